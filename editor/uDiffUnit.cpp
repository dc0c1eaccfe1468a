/*
 * Compares two texts line by line and writes the merged result, with deleted and added lines
 * marked, into an editor. Each side is kept as a list of lines plus a parallel list of hashes; the
 * difference runs on the hashes, and its records index back into the lines. Compare() drives it
 * all: load both sides, run the difference, build the merged text with its line maps, then replace
 * the editor's text and set one bookmark per marked line. Because events are served during the
 * run, the object's own existence is checked before any member is touched again.
 */
#include "editor/uDiffUnit.h"

#include "editor/HashUnit.h"
#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "editor/uFileSearchScan.h"
#include "services/uDMLocalization.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>

namespace {

QPixmap signPixmap(bool plus)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QColor color = plus ? QColor(0x20, 0x90, 0x20) : QColor(0xC0, 0x20, 0x20);
    p.fillRect(QRect(3, 7, 10, 2), color);
    if (plus)
        p.fillRect(QRect(7, 3, 2, 10), color);
    return pixmap;
}

// Looks the style up by name first, then by position, and returns null when there is no analyzer
// or the position is past the end. The pointer refers into the analyzer's own list, so it holds
// only while that list is unchanged.
const TSyntaxStyle *diffStyle(TCodeEditor *editor, const QString &name, int fallback)
{
    TSyntaxAnalyzer *analyzer = editor->GetSyntaxAnalyzer();
    if (!analyzer)
        return nullptr;
    for (const TSyntaxStyle &style : std::as_const(analyzer->Styles))
        if (style.Name == name)
            return &style;
    return fallback < analyzer->Styles.size() ? &analyzer->Styles[fallback] : nullptr;
}

}  // namespace

QList<QPixmap> DiffGutterImages()
{
    // The order must match ImageDeleted = 0 and ImageAdded = 1, which are used as image indexes.
    return {signPixmap(false), signPixmap(true)};
}

// An unreadable file and an empty one both give an empty list; only ok tells them apart.
QStringList ReadTextFileLines(const QString &fileName, bool *ok)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return {};
    }
    if (ok)
        *ok = true;
    const QString text = DecodeSearchedText(file.readAll());
    // Splitting an empty text would give one empty line, and Compare would then take an empty file
    // for a side with content.
    if (text.isEmpty())
        return {};
    // The two-character break comes first, so "\r\n" counts as one break and not as two with an
    // empty line between.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(breaks);
    // A final line break ends the last line; it starts no new one.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

TDiffUnit::TDiffUnit(QObject *owner)
    : QObject(owner)
{
}

TDiffUnit::~TDiffUnit()
{
    FDiff.Cancel();
}

// One hash per line at the same index, so an index in the difference is also a line number. Both
// sides must be hashed with the same flags, or equal lines would not match.
void TDiffUnit::buildHashes(const QStringList &lines, QList<quint32> &hashes)
{
    hashes.clear();
    hashes.reserve(lines.size());
    for (const QString &line : lines)
        hashes << HashLine(line, false, false);
}

void TDiffUnit::loadSide(QStringList &lines, QList<quint32> &hashes, const QString &fileName,
                         const QStringList *given)
{
    // Given lines win over the file name, and an empty list given here empties the side.
    if (given) {
        lines = *given;
    } else if (!fileName.isEmpty() && QFileInfo(fileName).isFile()) {
        // Emptied before reading, so a file that exists but cannot be opened leaves the side
        // without lines, not with the previous text.
        lines.clear();
        hashes.clear();
        FDiff.Clear();
        lines = ReadTextFileLines(fileName);
    } else {
        return;
    }
    buildHashes(lines, hashes);
}

void TDiffUnit::LoadText1(const QString &fileName, const QStringList *lines)
{
    loadSide(FLines1, FHashes1, fileName, lines);
}

void TDiffUnit::LoadText2(const QString &fileName, const QStringList *lines)
{
    loadSide(FLines2, FHashes2, fileName, lines);
}

void TDiffUnit::ClearTexts(bool side1, bool side2)
{
    if (side1) {
        FLines1.clear();
        FHashes1.clear();
    }
    if (side2) {
        FLines2.clear();
        FHashes2.clear();
    }
    // The result depends on both sides, so it is dropped even when only one is cleared.
    FDiff.Clear();
}

int TDiffUnit::DifferenceCount() const
{
    const TDiffStats s = FDiff.DiffStats();
    // A modified line appears twice in the merged text, once deleted and once added. With 2 adds,
    // 1 delete and 3 modifies the result is 2 + 1 + 6 = 9.
    return s.adds + s.deletes + 2 * s.modifies;
}

bool TDiffUnit::Compare(const QString &file1, const QString &file2, TCodeEditor *editorArg,
                        const QStringList *lines1, const QStringList *lines2)
{
    // An event handled during the run could call Compare again; that second call is refused.
    if (FRunning)
        return false;
    QPointer<TCodeEditor> editor(editorArg);
    LoadText1(file1, lines1);
    LoadText2(file2, lines2);
    if (FHashes1.isEmpty() || FHashes2.isEmpty()) {
        FDiff.Clear();
        return false;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QPointer<TDiffUnit> self(this);
    FRunning = true;
    // The run serves the event loop: this unit and the editor may be gone
    // when it returns.
    const bool done = FDiff.Execute(FHashes1.constData(), FHashes2.constData(), int(FHashes1.size()),
                                    int(FHashes2.size()));
    // Restored before the checks below, so the wait cursor goes away on each path, even when this
    // unit no longer exists.
    QApplication::restoreOverrideCursor();
    // Once the unit is gone no member may be touched, not even FRunning.
    if (!self)
        return false;
    FRunning = false;
    if (!done || !editor)
        return false;

    const TSyntaxStyle *added = diffStyle(editor, strsDiffaddition, ssDiffAddition);
    const TSyntaxStyle *deleted = diffStyle(editor, strsDiffdeletion, ssDiffDeletion);

    QStringList merged;
    Line1.clear();
    Line2.clear();
    Near2.clear();
    MarkedLines.clear();
    QList<bool> addedMark;
    // Adds one merged line and keeps Line1, Line2 and Near2 the same length as the text. A mark of
    // -1 means an unmarked line; otherwise the line's index is recorded before the text is
    // appended.
    auto append = [&](const QString &text, int l1, int l2, int near2, int mark) {
        if (mark >= 0) {
            MarkedLines << int(merged.size());
            addedMark << (mark == ImageAdded);
        }
        merged << text;
        Line1 << l1;
        Line2 << l2;
        Near2 << near2;
    };
    // Example: text 1 is "a", "b" and text 2 is "a", "c", reported as one equal and one modified
    // line. The merged text is a, b, c, with Line1 0, 1, -1, Line2 0, -1, 1, Near2 0, 1, 1 and
    // MarkedLines 1, 2.
    for (int i = 0; i < FDiff.Count(); ++i) {
        const TCompareRec r = FDiff.GetCompare(i);
        switch (r.Kind) {
        case ckNone:
            append(FLines1.value(r.oldIndex1), r.oldIndex1, r.oldIndex2, r.oldIndex2, -1);
            break;
        case ckAdd:
            append(FLines2.value(r.oldIndex2), -1, r.oldIndex2, r.oldIndex2, ImageAdded);
            break;
        case ckDelete:
            // The text 2 line that follows a deleted one is oldIndex2 + 1; a modified line needs
            // no such step, as its replacement has index oldIndex2 itself.
            append(FLines1.value(r.oldIndex1), r.oldIndex1, -1, r.oldIndex2 + 1, ImageDeleted);
            break;
        case ckModify:
            // The old line first, then the line that took its place.
            append(FLines1.value(r.oldIndex1), r.oldIndex1, -1, r.oldIndex2, ImageDeleted);
            append(FLines2.value(r.oldIndex2), -1, r.oldIndex2, r.oldIndex2, ImageAdded);
            break;
        }
    }

    // Remembered because the editor must be writable for the update and gets its earlier state
    // back at the end.
    const bool readOnly = editor->isReadOnly();
    editor->SetChangeHandlingSuspended(true);
    editor->setUpdatesEnabled(false);
    editor->setReadOnly(false);
    while (!editor->Bookmarks().isEmpty()) {
        TMemoBookmark *old = editor->Bookmarks().last();
        editor->OnDeleteBookmark = nullptr;
        editor->DeleteBookmark(old);
        // If the same bookmark is still last, it was not removed, and going on would loop forever.
        if (!editor->Bookmarks().isEmpty() && editor->Bookmarks().last() == old)
            break;
    }
    editor->GetLines()->SetText(merged.join(QLatin1Char('\n')));
    // Written text is no edit: no changed-line colours, nothing to save.
    editor->ResetLineStates();
    editor->setModified(false);
    // Accepts each bookmark set below. The handler stays installed after Compare returns.
    editor->OnSetBookmark = [](TMemoBookmark *, bool &accept) { accept = true; };
    for (int m = 0; m < MarkedLines.size(); ++m) {
        const int line = MarkedLines[m];
        // Needs the new text in place, since the line number is turned into a position in it.
        // Bookmark numbers start at 1.
        TMemoBookmark *mark = editor->SetBookmark(1 + m, editor->CaretPosToStrPos(QPoint(0, line)));
        if (!mark)
            continue;
        const TSyntaxStyle *style = addedMark[m] ? added : deleted;
        mark->Band = 3;
        mark->ImageIndex = addedMark[m] ? ImageAdded : ImageDeleted;
        // Without a style the mark still gets its gutter image, only no colours of its own.
        if (style) {
            mark->BgColor = style->BgColor;
            mark->ForeColor = style->Color;
        }
        mark->Update();
    }
    editor->setReadOnly(readOnly);
    editor->setUpdatesEnabled(true);
    editor->SetChangeHandlingSuspended(false);
    return true;
}
