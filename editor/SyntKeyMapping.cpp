/*
 * Looks up commands by their keys, converts a mapping to and from its binary records, and builds
 * the default mapping from the bindings of a QScintilla editor. Saving turns the items into one
 * byte array that is written in a single step; loading goes the other way through a bounds-checked
 * reader and changes only items the mapping already has. The mapping therefore has to be filled,
 * for example from DefaultKeyMapping, before a file is loaded into it. Failures in reading or
 * writing surface as EKeyMappingError.
 */
#include "editor/SyntKeyMapping.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

namespace {

constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

// The byte order is fixed whatever the host: 2300 (0x08FC) is stored as FC 08 00 00.
void appendInt(QByteArray &bytes, qint32 value)
{
    char buffer[4];
    qToLittleEndian<qint32>(value, buffer);
    bytes.append(buffer, 4);
}

// Reads the bytes of a file from its start, never past its end.
class TRecordReader
{
public:
    explicit TRecordReader(const QByteArray &bytes)
        : FBytes(bytes)
    {
    }
    bool AtEnd() const { return FPos >= FBytes.size(); }
    qint64 Remaining() const { return FBytes.size() - FPos; }
    qint32 ReadInt()
    {
        if (Remaining() < 4)
            throw EKeyMappingError("Stream read error: the key mapping ends inside a record");
        const qint32 value = qFromLittleEndian<qint32>(FBytes.constData() + FPos);
        FPos += 4;
        return value;
    }
    // A count of entries of at least four bytes each.
    qint32 ReadCount()
    {
        const qint32 count = ReadInt();
        // The remaining bytes are measured after the count itself was read: with 12 bytes left, 3
        // is the largest count accepted. This holds for keystrokes too, since each starts with its
        // own four-byte key count. It keeps a false count from driving a long loop.
        if (count < 0 || qint64(count) > Remaining() / 4)
            throw EKeyMappingError("Stream read error: a count of the key mapping exceeds its remaining bytes");
        return count;
    }

private:
    // Only a reference, so the byte array must outlive the reader.
    const QByteArray &FBytes;
    qint64 FPos = 0;
};

// True only for a strictly shorter sequence; equal sequences are a complete match, which
// CommandOfKeys tests separately.
bool isPrefixOf(const TSyntKeyStroke &prefix, const TSyntKeyStroke &stroke)
{
    if (prefix.size() >= stroke.size())
        return false;
    for (int i = 0; i < prefix.size(); ++i)
        if (prefix[i] != stroke[i])
            return false;
    return true;
}

}  // namespace

// The first item wins if a command is listed twice. The pointer leads into Items and is good only
// until that list is changed.
TSyntKeyCommandItem *TSyntKeyMapping::FindCommand(int command)
{
    for (TSyntKeyCommandItem &item : Items)
        if (item.Command == command)
            return &item;
    return nullptr;
}

const TSyntKeyCommandItem *TSyntKeyMapping::FindCommand(int command) const
{
    return const_cast<TSyntKeyMapping *>(this)->FindCommand(command);
}

// The first matching keystroke in item order gives the command, but the search runs on to the end
// because a longer keystroke may follow. With K bound to one command and K, C to another, the keys
// K give the first command and set *isPrefix to true. No keys at all give 0 and false.
int TSyntKeyMapping::CommandOfKeys(const TSyntKeyStroke &keys, bool *isPrefix) const
{
    int command = 0;
    bool prefix = false;
    if (!keys.isEmpty())
        for (const TSyntKeyCommandItem &item : Items)
            for (const TSyntKeyStroke &stroke : item.KeyStrokes) {
                if (command == 0 && stroke == keys)
                    command = item.Command;
                else if (isPrefixOf(keys, stroke))
                    prefix = true;
            }
    if (isPrefix)
        *isPrefix = prefix;
    return command;
}

// A command with one keystroke of one key takes four numbers, 16 bytes: command, 1, 1, key. A
// command without keystrokes is written too, with a count of 0, so that loading the file clears
// its keys.
QByteArray TSyntKeyMapping::SaveToBytes() const
{
    QByteArray bytes;
    for (const TSyntKeyCommandItem &item : Items) {
        if (item.Command == 0)
            continue;
        appendInt(bytes, item.Command);
        appendInt(bytes, qint32(item.KeyStrokes.size()));
        for (const TSyntKeyStroke &stroke : item.KeyStrokes) {
            appendInt(bytes, qint32(stroke.size()));
            for (TShortCut key : stroke)
                appendInt(bytes, qint32(quint32(key)));
        }
    }
    return bytes;
}

void TSyntKeyMapping::SaveToFile(const QString &fileName) const
{
    QSaveFile file(fileName);
    const QByteArray bytes = SaveToBytes();
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failure in
    // any of the three steps leaves the old file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EKeyMappingError(QStringLiteral("Cannot create file \"%1\". %2")
                                   .arg(fileName, file.errorString())
                                   .toStdString());
}

void TSyntKeyMapping::LoadFromBytes(const QByteArray &bytes)
{
    TRecordReader reader(bytes);
    // One to three stray bytes at the end do not count as the end; ReadInt raises the error for
    // them.
    while (!reader.AtEnd()) {
        // A record is applied once it has been read whole.
        const qint32 command = reader.ReadInt();
        QList<TSyntKeyStroke> strokes;
        const qint32 strokeCount = reader.ReadCount();
        for (qint32 s = 0; s < strokeCount; ++s) {
            TSyntKeyStroke stroke;
            const qint32 keys = reader.ReadCount();
            // Only the low half of each number is kept as the shortcut value.
            for (qint32 k = 0; k < keys; ++k)
                stroke.append(TShortCut(reader.ReadInt() & 0xFFFF));
            strokes.append(stroke);
        }
        // Records of command 0 or of an unknown command still had to be read in full, since only
        // their counts tell where the next record begins. The new list replaces the old keystrokes
        // instead of adding to them.
        if (TSyntKeyCommandItem *item = command != 0 ? FindCommand(command) : nullptr)
            item->KeyStrokes = strokes;
    }
}

void TSyntKeyMapping::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EKeyMappingError(QStringLiteral("Cannot open file \"%1\". %2")
                                   .arg(fileName, file.errorString())
                                   .toStdString());
    if (file.size() > MaxFileSize)
        throw EKeyMappingError(QStringLiteral("\"%1\" is too large for a key mapping").arg(fileName).toStdString());
    // The read has the same limit as the size check, so no more than this is taken into memory
    // even if the file has grown in between.
    LoadFromBytes(file.read(MaxFileSize));
}

// Compares commands and keystrokes in their order; display names and categories do not count. The
// same items in another order are a different mapping.
bool TSyntKeyMapping::operator==(const TSyntKeyMapping &other) const
{
    if (Items.size() != other.Items.size())
        return false;
    for (int i = 0; i < Items.size(); ++i)
        if (Items[i].Command != other.Items[i].Command || Items[i].KeyStrokes != other.Items[i].KeyStrokes)
            return false;
    return true;
}

// The strings must match those of KeyCommandCategory exactly, because the mapping editor groups by
// them; a differing spelling would show up as an additional group after these.
const QStringList &KeyCommandCategories()
{
    static const QStringList categories = {
        QStringLiteral("Navigation, no select"), QStringLiteral("Navigation, normal select"),
        QStringLiteral("Navigation, columnar select"), QStringLiteral("Scrolling"),
        QStringLiteral("Standard actions"), QStringLiteral("Deleting text"), QStringLiteral("Inserting text"),
        QStringLiteral("Indents and Tabs"), QStringLiteral("Selection modes"), QStringLiteral("Change case"),
        QStringLiteral("Text folding"), QStringLiteral("Bookmarks"), QStringLiteral("Markers"),
        QStringLiteral("Macros"), QStringLiteral("Miscellaneous"), QStringLiteral("Search & Replace"),
        QStringLiteral("Block operations"), QStringLiteral("Tools")};
    return categories;
}

// The numbers of QsciCommand are the Scintilla message numbers, so a command number can be
// switched on directly. Numbers from elsewhere end in the default branch.
QString KeyCommandCategory(int command)
{
    using C = QsciCommand;
    switch (command) {
    case C::LineDown: case C::LineUp: case C::ParaDown: case C::ParaUp: case C::CharLeft: case C::CharRight:
    case C::WordLeft: case C::WordRight: case C::WordLeftEnd: case C::WordRightEnd: case C::WordPartLeft:
    case C::WordPartRight: case C::Home: case C::HomeDisplay: case C::HomeWrap: case C::VCHome: case C::VCHomeWrap:
    case C::LineEnd: case C::LineEndDisplay: case C::LineEndWrap: case C::DocumentStart: case C::DocumentEnd:
    case C::PageUp: case C::PageDown: case C::StutteredPageUp: case C::StutteredPageDown:
        return QStringLiteral("Navigation, no select");
    case C::LineDownExtend: case C::LineUpExtend: case C::ParaDownExtend: case C::ParaUpExtend:
    case C::CharLeftExtend: case C::CharRightExtend: case C::WordLeftExtend: case C::WordRightExtend:
    case C::WordLeftEndExtend: case C::WordRightEndExtend: case C::WordPartLeftExtend:
    case C::WordPartRightExtend: case C::HomeExtend: case C::HomeDisplayExtend: case C::HomeWrapExtend:
    case C::VCHomeExtend: case C::VCHomeWrapExtend: case C::LineEndExtend: case C::LineEndDisplayExtend:
    case C::LineEndWrapExtend: case C::DocumentStartExtend: case C::DocumentEndExtend: case C::PageUpExtend:
    case C::PageDownExtend: case C::StutteredPageUpExtend: case C::StutteredPageDownExtend:
        return QStringLiteral("Navigation, normal select");
    case C::LineDownRectExtend: case C::LineUpRectExtend: case C::CharLeftRectExtend:
    case C::CharRightRectExtend: case C::HomeRectExtend: case C::VCHomeRectExtend: case C::LineEndRectExtend:
    case C::PageUpRectExtend: case C::PageDownRectExtend:
        return QStringLiteral("Navigation, columnar select");
    case C::LineScrollDown: case C::LineScrollUp: case C::ScrollToStart: case C::ScrollToEnd:
    case C::VerticalCentreCaret:
        return QStringLiteral("Scrolling");
    case C::SelectionCut: case C::SelectionCopy: case C::Paste: case C::Undo: case C::Redo: case C::SelectAll:
    case C::LineCut: case C::LineCopy:
        return QStringLiteral("Standard actions");
    case C::Delete: case C::DeleteBack: case C::DeleteBackNotLine: case C::DeleteWordLeft: case C::DeleteWordRight:
    case C::DeleteWordRightEnd: case C::DeleteLineLeft: case C::DeleteLineRight: case C::LineDelete:
        return QStringLiteral("Deleting text");
    case C::Newline: case C::Formfeed:
        return QStringLiteral("Inserting text");
    case C::Tab: case C::Backtab:
        return QStringLiteral("Indents and Tabs");
    case C::SelectionLowerCase: case C::SelectionUpperCase:
        return QStringLiteral("Change case");
    case C::LineTranspose: case C::LineDuplicate: case C::MoveSelectedLinesUp: case C::MoveSelectedLinesDown:
    case C::SelectionDuplicate: case C::ReverseLines:
        return QStringLiteral("Block operations");
    default:
        return QStringLiteral("Miscellaneous");
    }
}

const QList<int> &KeysLeftToCommands()
{
    static const QList<int> keys = {int(Qt::CTRL | Qt::Key_D)};
    return keys;
}

// The static is filled by the lambda on the first call, and later calls return the same object.
const TSyntKeyMapping &DefaultKeyMapping()
{
    static const TSyntKeyMapping mapping = [] {
        TSyntKeyMapping m;
        // The editing commands of the editor control, with the keys it
        // binds them to out of the box.
        QsciScintilla probe;
        // The command objects belong to the probe, which is gone when the lambda returns, so only
        // numbers and strings are taken from them.
        for (QsciCommand *command : probe.standardCommands()->commands()) {
            TSyntKeyCommandItem item;
            item.Command = int(command->command());
            item.DisplayName = command->description();
            item.Category = KeyCommandCategory(item.Command);
            for (int key : {command->key(), command->alternateKey()}) {
                // Zero means that the command has no such key. Keys left to other commands are
                // dropped here, while the command itself stays in the mapping.
                if (key == 0 || KeysLeftToCommands().contains(key))
                    continue;
                const TShortCut value = KeyToShortCut(QKeyCombination::fromCombined(key));
                if (value != 0)
                    item.KeyStrokes.append(TSyntKeyStroke{value});
            }
            // Commands without any key are added as well; otherwise LoadFromBytes would skip their
            // records and the mapping editor could not offer them.
            m.Items.append(item);
        }
        return m;
    }();
    return mapping;
}
