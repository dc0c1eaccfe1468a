#include "designer/uFormFile.h"

#include "designer/uDesignComponent.h"
#include "designer/uDesignForm.h"
#include "designer/uDesignServices.h"
#include "designer/uEncodeDecode.h"
#include "designer/uStoredValue.h"
#include "php_personality/uNewComponent.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uModules.h"
#include "platform/ColorText.h"
#include "platform/Prompts.h"
#include "platform/TextEncoding.h"
#include "services/uAbort.h"
#include "services/uCommon.h"

#include <QDir>
#include <QDomDocument>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

const QString kFormExtension = QStringLiteral(".xml.php");

// The unit's name with its last extension replaced.
QString ReplaceLastExtension(const QString &fileName, const QString &extension)
{
    const QFileInfo info(fileName);
    const QString name = info.fileName();
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString folder = fileName.left(fileName.size() - name.size());
    return folder + stem + extension;
}

bool IsDefault(const QString &language)
{
    return language.isEmpty() || language == DefaultLanguage();
}

// How deep the elements of a form file may nest, as in the IDE's other
// readers of outside XML.
constexpr int kMaxNesting = 512;

// A text for a message: control characters as escapes, so a damaged
// name shows what it holds.
QString Visible(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'\r')
            out += QLatin1String("\\r");
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\t')
            out += QLatin1String("\\t");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.unicode() == 0xFEFF)
            out += QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

// Refuses a text whose elements nest deeper than kMaxNesting, before a
// document tree is built of it (building, walking and freeing one go by
// recursion). Other faults are left to the parser's message. lineOffset is
// the number of lines taken off before the text (a form file's PHP opening
// tag), so that the line named is the one the user finds in the file.
void CheckNesting(const QString &xml, int lineOffset)
{
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > kMaxNesting)
                throw ESilentException(QStringLiteral("The elements nest deeper than %1 levels (line %2).")
                                           .arg(kMaxNesting)
                                           .arg(reader.lineNumber() + lineOffset));
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
}

// ---- Arrays written by earlier versions ------------------------------------------------

// Reads one serialize() value at pos into out, strictly: every string's
// byte count must hold. A string whose count holds only when each of its
// line feeds is read as the two characters backslash and "n" is written to
// out that way and counted in mended. False for anything else. Every count
// is held against the bytes left before it is used: a damaged file may
// claim any number, and position plus count must not overflow.
bool MendSerialized(const QByteArray &in, qsizetype &pos, QByteArray &out, int &mended, int depth)
{
    // The count before a string's text or an array's values, as a number of
    // at most what the value can hold; -1 for anything else.
    auto count = [&in, &pos](qsizetype most) -> qsizetype {
        const qsizetype from = pos;
        while (pos < in.size() && in.at(pos) >= '0' && in.at(pos) <= '9')
            ++pos;
        bool ok = false;
        const qlonglong value = in.mid(from, pos - from).toLongLong(&ok);
        return ok && value <= most ? qsizetype(value) : -1;
    };
    auto digits = [&in, &pos](bool sign) {
        const qsizetype from = pos;
        if (sign && pos < in.size() && in.at(pos) == '-')
            ++pos;
        while (pos < in.size() && in.at(pos) >= '0' && in.at(pos) <= '9')
            ++pos;
        return pos > from;
    };
    auto expect = [&in, &pos](char c) {
        if (pos >= in.size() || in.at(pos) != c)
            return false;
        ++pos;
        return true;
    };
    if (depth > 512 || pos + 1 >= in.size())
        return false;
    const qsizetype start = pos;
    const char kind = in.at(pos++);
    switch (kind) {
    case 'N':
        if (!expect(';'))
            return false;
        break;
    case 'b':
    case 'i':
        if (!expect(':') || !digits(kind == 'i') || !expect(';'))
            return false;
        break;
    case 'd': {
        if (!expect(':'))
            return false;
        const qsizetype end = in.indexOf(';', pos);
        if (end < 0)
            return false;
        pos = end + 1;
        break;
    }
    case 's': {
        // The text is at most what follows the count, each of its line
        // feeds counting two bytes when mended.
        if (!expect(':'))
            return false;
        const qsizetype bytes = count(2 * (in.size() - pos));
        if (bytes < 0 || !expect(':') || !expect('"'))
            return false;
        const qsizetype text = pos;
        if (bytes + 2 <= in.size() - text && in.at(text + bytes) == '"' && in.at(text + bytes + 1) == ';') {
            pos = text + bytes + 2;
            break;
        }
        // Each line feed standing for backslash and n counts two bytes.
        qsizetype weight = 0, at = text;
        bool lineFeed = false;
        while (at < in.size() && weight < bytes) {
            lineFeed = lineFeed || in.at(at) == '\n';
            weight += in.at(at) == '\n' ? 2 : 1;
            ++at;
        }
        if (!lineFeed || weight != bytes || at + 1 >= in.size() || in.at(at) != '"' || in.at(at + 1) != ';')
            return false;
        out += in.mid(start, text - start);
        out += in.mid(text, at - text).replace('\n', QByteArrayLiteral("\\n"));
        out += "\";";
        pos = at + 2;
        ++mended;
        return true;
    }
    case 'a': {
        // Each entry is a key and a value of two bytes at least ("N;").
        if (!expect(':'))
            return false;
        const qsizetype entries = count((in.size() - pos) / 4);
        if (entries < 0 || !expect(':') || !expect('{'))
            return false;
        out += in.mid(start, pos - start);
        for (qsizetype i = 0; i < 2 * entries; ++i)
            if (!MendSerialized(in, pos, out, mended, depth + 1))
                return false;
        if (!expect('}'))
            return false;
        out += '}';
        return true;
    }
    default:
        return false;
    }
    out += in.mid(start, pos - start);
    return true;
}

// An array value as an earlier version wrote it when one of its strings
// held a backslash followed by "n": it wrote a line feed there, so the
// string's byte count no longer matches its text. Read back as it was
// typed; any other value is returned as it is.
QString MendWrittenArray(const QString &value, bool *mended)
{
    *mended = false;
    if (!value.startsWith(QLatin1String("a:")) || !value.contains(QLatin1Char('\n')))
        return value;
    const QByteArray in = value.toUtf8();
    QByteArray out;
    qsizetype pos = 0;
    int count = 0;
    if (!MendSerialized(in, pos, out, count, 0) || pos != in.size() || count == 0)
        return value;
    *mended = true;
    return QString::fromUtf8(out);
}

bool IsBoundsProperty(const QString &name)
{
    return SamePropertyName(name, QLatin1String("Left")) || SamePropertyName(name, QLatin1String("Top"))
        || SamePropertyName(name, QLatin1String("Width")) || SamePropertyName(name, QLatin1String("Height"));
}

// ---- Reading ----------------------------------------------------------------------------

class TFormReader
{
public:
    TFormReader(TDesignForm *form, bool isMain)
        : FForm(form)
        , FMain(isMain)
    {
    }

    // Reads objects that are not a page: each top-level object becomes a
    // component with the parent, named as nameFor says (the name it was
    // written with is not read again).
    QList<TDesignComponent *> ReadComponents(const QDomElement &holder, QWidget *parent,
                                             const std::function<QString(const QString &, const QString &)> &nameFor)
    {
        FRootSeen = true;
        FParent = parent;
        FNameFor = nameFor;
        QList<TDesignComponent *> topLevel;
        for (QDomNode node = holder.firstChild(); !node.isNull(); node = node.nextSibling()) {
            if (!node.isElement() || node.toElement().tagName() != QLatin1String("object"))
                continue;
            const int before = int(FRead.size());
            walkObject(node.toElement(), nullptr);
            if (FRead.size() > before && FRead.at(before))
                topLevel << FRead.at(before).data();
        }
        for (TDesignComponent *component : FRead) {
            if (!component)
                continue;
            component->ApplyBoundsFromProperties();
            component->show();
        }
        return topLevel;
    }

    QList<TDesignComponent *> Components() const
    {
        QList<TDesignComponent *> all;
        for (const QPointer<TDesignComponent> &c : FRead)
            if (c)
                all << c.data();
        return all;
    }

    void Read(const QDomElement &rootElement)
    {
        walkObject(rootElement, nullptr);
        // Bounds once everything is read, containers before what they hold:
        // whatever the order of the elements, each component is sized in
        // its container's final size (applied one by one while reading, a
        // left edge read before the width, or a container's size read after
        // its children, would move components).
        for (TDesignComponent *component : FRead) {
            if (!component)
                continue;
            component->ApplyBoundsFromProperties();
            component->SetInitialized(true);
        }
    }

private:

    void walkObject(const QDomElement &element, TDesignComponent *enclosing)
    {
        const QString className = element.attribute(QStringLiteral("class"));
        const QString name = element.attribute(QStringLiteral("name"));
        TDesignComponent *component = nullptr;
        bool found = true;
        // The class goes into PHP code as it stands (the render script
        // creates the component with it): nothing but a PHP identifier.
        if (FMain && !className.isEmpty() && !IsPHPIdentifier(className))
            throw ESilentException(QStringLiteral("The class \"%1\" of the object \"%2\" is not a PHP identifier.")
                                       .arg(Visible(className), Visible(name)));
        if (!FRootSeen) {
            FRootSeen = true;
            component = FForm->RootComponent();
            // A translation names the page as it was when it was written;
            // only the main file gives the page its class and name.
            if (component) {
                if (FMain) {
                    component->SetDesignClassName(className);
                    if (!name.isEmpty() && component->Name() != name)
                        component->SetName(name);
                }
                FRead << component;
            }
        } else {
            if (FMain && className.trimmed().isEmpty())
                throw ESilentException(QStringLiteral("The object \"%1\" has no class.").arg(name));
            component = FMain ? FForm->CreateComponent(className) : FForm->FindComponent(name);
            if (component) {
                // A translation neither renames nor moves the page's
                // components: its nesting could even put one inside itself.
                if (FMain) {
                    component->SetName(FNameFor ? FNameFor(className, name) : name);
                    TDesignComponent *root = FForm->RootComponent();
                    QWidget *parent =
                        (!enclosing || enclosing == root) ? (FParent ? FParent : static_cast<QWidget *>(FForm)) : enclosing;
                    component->SetParentControl(parent);
                    // The library knows nothing of the class: the
                    // component keeps what its file says, as it says it.
                    if (component->Parents().Count() == 0) {
                        component->SetPlaceholder(true);
                        FUnknown << qMakePair(component->Name(), className);
                    }
                }
                FRead << component;
            } else {
                found = false;
                TFormFile::OnMissingComponent()(TFormFile::MissingComponentMessage());
            }
        }
        for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
            if (!node.isElement())
                continue;
            const QDomElement child = node.toElement();
            if (child.tagName() == QLatin1String("object"))
                walkObject(child, found ? component : enclosing);
            else if (child.tagName() == QLatin1String("property") && found && component && FMain
                     && component->IsPlaceholder())
                component->AddReadProperty(readKept(child, QString(), component));
            else if (child.tagName() == QLatin1String("property") && found && component)
                walkProperty(child, QString(), component);
            // The properties of an object the page does not hold go nowhere.
        }
    }

    // What a property element holds: member elements (a group), or its
    // value: all of its text and CDATA sections in their order, the text as
    // XML reads it, the sections through the entity decoder the writer
    // encodes them for.
    struct TPropertyContent
    {
        bool HasElements = false;
        QString Value;
    };

    static TPropertyContent readContent(const QDomElement &element)
    {
        TPropertyContent content;
        // Sections next to each other are decoded as one: the writer splits
        // a value where it holds "]]>".
        QString sections;
        const auto endSections = [&content, &sections] {
            content.Value += EncodeDecode().Decode(sections);
            sections.clear();
        };
        for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
            if (node.isCDATASection()) {
                sections += node.toCDATASection().data();
            } else if (node.isText()) {
                endSections();
                content.Value += node.toText().data();
            } else if (node.isElement()) {
                content.HasElements = true;
            }
        }
        endSections();
        return content;
    }

    // A property element of a placeholder, kept as it is for the writer;
    // the values with a plain name are what the surface shows of it.
    TReadProperty readKept(const QDomElement &element, const QString &prefix, TDesignComponent *component)
    {
        TReadProperty property;
        property.HasName = element.hasAttribute(QStringLiteral("name"));
        property.Name = element.attribute(QStringLiteral("name"));
        const TPropertyContent content = readContent(element);
        property.IsGroup = content.HasElements;
        if (property.IsGroup) {
            for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling())
                if (node.isElement() && node.toElement().tagName() == QLatin1String("property"))
                    property.Members << readKept(node.toElement(), prefix + property.Name + QLatin1Char('.'), component);
            return property;
        }
        property.Value = content.Value;
        if (!property.Name.isEmpty() && !property.Name.contains(QLatin1Char('=')))
            component->AddReadValue(prefix + property.Name, property.Value);
        return property;
    }

    void walkProperty(const QDomElement &element, const QString &prefix, TDesignComponent *component)
    {
        const QString name = element.attribute(QStringLiteral("name"));
        const TPropertyContent content = readContent(element);
        if (content.HasElements) {
            // A group: its members are the dotted properties of its name.
            for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling())
                if (node.isElement() && node.toElement().tagName() == QLatin1String("property"))
                    walkProperty(node.toElement(), name + QLatin1Char('.'), component);
            return;
        }
        QString value = content.Value;
        bool mended = false;
        if (!component->IsPlaceholder())
            value = MendWrittenArray(value, &mended);
        if (mended)
            FNotes << QStringLiteral("%1.%2 was written with a line break in place of a backslash and \"n\" in its "
                                     "text; read as typed.")
                          .arg(component->Name(), prefix + name);
        apply(component, prefix, name, value);
    }

    void apply(TDesignComponent *component, const QString &prefix, const QString &name, const QString &rawValue)
    {
        // A placeholder keeps what its file says; the surface shows its
        // place and size within what it draws (SetBounds).
        if (component->IsPlaceholder()) {
            component->AddReadValue(prefix + name, rawValue);
            return;
        }
        const QString value = prefix.isEmpty() && IsBoundsProperty(name) ? boundedValue(component, name, rawValue)
                                                                         : rawValue;
        if (prefix.isEmpty() && name.startsWith(QLatin1String("On"))) {
            SetDesignComponentEvent(component, name, value);
            return;
        }
        if (prefix.isEmpty() && name.startsWith(QLatin1String("jsOn"))) {
            SetDesignComponentJSEvent(component, name.mid(2), value);
            return;
        }
        if (prefix.isEmpty() && component->IsIconic()
            && (SamePropertyName(name, QLatin1String("Left")) || SamePropertyName(name, QLatin1String("Top")))) {
            const int position = value.trimmed().toInt();
            if (SamePropertyName(name, QLatin1String("Left")))
                component->move(position, component->y());
            else
                component->move(component->x(), position);
            return;
        }
        // Names are never translated: a translation's Name renames nothing;
        // its language is the one it is read into.
        if (!FMain && prefix.isEmpty()
            && (SamePropertyName(name, QLatin1String("Name")) || SamePropertyName(name, QLatin1String("Language"))))
            return;
        // Components read beside a page keep the names they were given.
        if (FNameFor && prefix.isEmpty() && SamePropertyName(name, QLatin1String("Name")))
            return;
        // The bounds follow once the whole file is read (Read).
        component->SetPropertyValue(prefix + name, value);
    }

    // A place or size beyond what the surface draws is read as the nearest
    // one it draws, with a note.
    QString boundedValue(TDesignComponent *component, const QString &name, const QString &value)
    {
        bool ok = false;
        const qlonglong number = value.trimmed().toLongLong(&ok);
        if (!ok)
            return value;
        const bool size = SamePropertyName(name, QLatin1String("Width")) || SamePropertyName(name, QLatin1String("Height"));
        const qlonglong low = size ? 0 : -kDesignExtent;
        if (number >= low && number <= kDesignExtent)
            return value;
        const QString bounded = QString::number(std::clamp<qlonglong>(number, low, kDesignExtent));
        FNotes << QStringLiteral("%1.%2 is %3, beyond what the design surface shows (%4 to %5); read as %6.")
                      .arg(component->Name(), name, value.trimmed())
                      .arg(low)
                      .arg(kDesignExtent)
                      .arg(bounded);
        return bounded;
    }

public:
    // What the reading changed (bounds brought within the surface).
    QStringList FNotes;
    // The components of unknown classes read: name and class.
    QList<QPair<QString, QString>> FUnknown;

private:
    TDesignForm *FForm;
    bool FMain;
    bool FRootSeen = false;
    QWidget *FParent = nullptr;
    std::function<QString(const QString &, const QString &)> FNameFor;
    // The components read, in document order (a container before its
    // children).
    QList<QPointer<TDesignComponent>> FRead;
};

// The root of a page read again: every property with a class default takes
// it and every handler is cleared, so what the file leaves out is the
// default again; the other languages are read again too.
void ResetRoot(TDesignComponent *root)
{
    root->SetLanguage(DefaultLanguage());
    root->ResetLanguages();
    TStringList &props = root->Properties();
    const TStringList &defaults = root->Defaults();
    for (int i = 0; i < props.Count(); ++i) {
        const int d = defaults.IndexOfName(props.Names(i));
        if (d >= 0 && !SamePropertyName(props.Names(i), QLatin1String("Name")))
            SetLineValue(props, i, defaults.ValueFromIndex(d));
    }
    for (TStringList *events : {&root->Events(), &root->JSEvents()})
        for (int i = 0; i < events->Count(); ++i)
            SetLineValue(*events, i, QString());
}

}  // namespace

// ---- Names ------------------------------------------------------------------------------

QString FormFileName(const QString &unitFileName, const QString &language)
{
    if (IsDefault(language))
        return ReplaceLastExtension(unitFileName, kFormExtension);
    return ReplaceLastExtension(unitFileName, QLatin1Char('.') + language + kFormExtension);
}

QString FormFileLanguage(const QString &formFileName)
{
    const QString name = QFileInfo(formFileName).fileName();
    if (!name.endsWith(kFormExtension, Qt::CaseInsensitive))
        return DefaultLanguage();
    const QString stem = name.left(name.size() - kFormExtension.size());
    const int dot = int(stem.lastIndexOf(QLatin1Char('.')));
    if (dot < 0)
        return DefaultLanguage();
    const QString language = stem.mid(dot + 1).trimmed();
    return language.isEmpty() ? DefaultLanguage() : language;
}

QStringList TranslationFormFiles(const QString &unitFileName)
{
    const QFileInfo unit(unitFileName);
    const QString pattern = QFileInfo(ReplaceLastExtension(unit.fileName(), QStringLiteral(".*") + kFormExtension)).fileName();
    QDir dir = unit.absoluteDir();
    QStringList result;
    for (const QString &name : dir.entryList({pattern}, QDir::Files, QDir::Unsorted))
        result << dir.filePath(name);
    return result;
}

QString RenderCacheFileName(TDesignForm *form, TDesignComponent *component, const QString &language)
{
    if (!form || !component)
        return QString();
    TModule *module = form->Module();
    const QString pagePath = module ? module->GetFileName() : QString();
    const TStringList *values = component->LanguageProperties(language);
    if (!values)
        values = &component->Properties();
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(pagePath.toUtf8());
    hash.addData(QByteArrayView("\n", 1));
    hash.addData(language.toUtf8());
    for (int i = 0; i < values->Count(); ++i) {
        hash.addData(QByteArrayView("\n", 1));
        hash.addData(values->Strings(i).toUtf8());
    }
    return GetTempDirectory()
        + QStringList{form->Name(), component->Name(), language, QString::fromLatin1(hash.result().toHex().left(16))}
              .join(QLatin1Char('_'))
        + QStringLiteral(".bmp");
}

EFormFileError::EFormFileError(const QString &fileName, const QString &message)
    : std::runtime_error((fileName + QStringLiteral(": ") + message).toStdString())
    , FFileName(fileName)
    , FMessage(message)
{
}

// ---- Writing ----------------------------------------------------------------------------

QStringList TFormFile::GetFormText(TDesignForm *form, const QString &language)
{
    QStringList lines;
    TDesignComponent *root = form ? form->RootComponent() : nullptr;
    if (!root)
        return lines;
    lines << QStringLiteral("<?php");
    root->WriteXML(lines, 0, IsDefault(language) ? DefaultLanguage() : language);
    lines << QStringLiteral("?>");
    return lines;
}

QByteArray TFormFile::FormBytes(TDesignForm *form, const QStringList &lines)
{
    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    if (!form || form->IsUtf8())
        return text.toUtf8();
    // Values are entity-encoded already (their sections hold ASCII only);
    // anything else above ASCII (a module's own lines) becomes a character
    // reference, so the file is ASCII: never "?", and readable by XML
    // readers that take it for UTF-8.
    QString safe;
    safe.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x80)
            safe += QChar(char16_t(c));
        else
            safe += QStringLiteral("&#%1;").arg(uint(c));
    }
    return EncodeWindows1252(safe);
}

bool TFormFile::WriteFormFile(TDesignForm *form, const QString &fileName, const QString &language, QString *error)
{
    if (!form || !form->RootComponent())
        return true;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.write(FormBytes(form, GetFormText(form, language)));
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

void TFormFile::SaveRenderCache(TDesignForm *form, const QString &language)
{
    if (!form)
        return;
    for (TDesignComponent *component : form->Components())
        component->SaveRenderCache(RenderCacheFileName(form, component, language));
}

void TFormFile::SavePage(TDesignForm *form, const QString &unitFileName)
{
    TDesignComponent *root = form ? form->RootComponent() : nullptr;
    if (!root)
        return;
    for (const QString &language : root->LanguageNames()) {
        const QString fileName = FormFileName(unitFileName, language);
        QString error;
        if (!WriteFormFile(form, fileName, language, &error))
            throw EFormFileError(fileName, error);
        SaveRenderCache(form, language);
    }
}

// ---- Reading ----------------------------------------------------------------------------

QString TFormFile::ReadFormText(TDesignForm *form, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFormFileError(fileName, file.errorString());
    const QByteArray bytes = file.readAll();
    if (form && !form->IsUtf8())
        return DecodeWindows1252(bytes);
    return DecodeText(bytes);
}

void TFormFile::LoadFormFile(TDesignForm *form, const QString &fileName, bool isMain)
{
    if (!form || !form->RootComponent())
        return;
    QStringList lines = ReadFormText(form, fileName).split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // The frame: the first line and the last one (the PHP tags).
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    if (lines.size() < 2)
        throw EFormFileError(fileName, QStringLiteral("The form file holds no form."));
    lines.removeFirst();
    lines.removeLast();

    const QString xml = lines.join(QLatin1Char('\n'));
    // The parser counts from the line after the PHP opening tag.
    const int lineOffset = 1;
    try {
        CheckNesting(xml, lineOffset);
    } catch (const ESilentException &e) {
        throw EFormFileError(fileName, e.Message());
    }
    QDomDocument document;
    QString message;
    int line = 0, column = 0;
    if (!document.setContent(xml, false, &message, &line, &column))
        throw EFormFileError(fileName,
                             QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line + lineOffset).arg(column));
    const QDomElement rootElement = document.documentElement();
    if (rootElement.tagName() != QLatin1String("object"))
        throw EFormFileError(fileName, QStringLiteral("The form file holds no form."));

    TLoadingFormGuard loading;
    TDesignComponent *root = form->RootComponent();
    if (isMain) {
        // Read again from scratch: nothing of the former design remains.
        form->ClearComponents();
        ResetRoot(root);
    }
    TFormReader reader(form, isMain);
    try {
        reader.Read(rootElement);
    } catch (const ESilentException &e) {
        throw EFormFileError(fileName, e.Message());
    }
    for (const QString &note : std::as_const(reader.FNotes))
        OnReadNote()(QStringLiteral("%1: %2").arg(fileName, note));
    if (!reader.FUnknown.isEmpty()) {
        QStringList components;
        for (const auto &[name, className] : std::as_const(reader.FUnknown))
            components << QStringLiteral("%1 (class %2)").arg(name, className);
        OnUnknownClasses()(UnknownClassesMessage(fileName, components, DesignServices().ClassSearchPlaces()));
    }
    if (!isMain)
        return;
    QList<TDesignComponent *> all = form->Components();
    all.prepend(root);
    // The components without a cached picture render together.
    QList<TDesignComponent *> toRender;
    for (TDesignComponent *component : all) {
        component->UpdateLayoutInfo();
        if (component != root) {
            const QString cache = RenderCacheFileName(form, component, DefaultLanguage());
            const bool loaded = QFileInfo::exists(cache) && component->LoadRenderCache(cache);
            if (!loaded && !component->Requires().isEmpty())
                toRender << component;
        }
        component->ApplyActiveLayer();
    }
    // The page's own values (its colour above all) take effect on the form
    // it is designed on, as when they are set in the inspector.
    root->ApplyProperties();
    form->RenderComponents(toRender);
    form->RegisterReferenceLinks();
}

QString TFormFile::ComponentsText(const QList<TDesignComponent *> &components)
{
    QStringList lines;
    for (TDesignComponent *component : components)
        component->WriteXML(lines, 0, DefaultLanguage());
    return lines.join(QLatin1Char('\n'));
}

QList<TDesignComponent *> TFormFile::ReadComponents(TDesignForm *form, const QString &text, QWidget *parent,
                                                    const TComponentNamer &nameFor,
                                                    QList<TDesignComponent *> *all)
{
    if (!form || !form->RootComponent())
        return {};
    const QString xml = QStringLiteral("<components>") + text + QStringLiteral("</components>");
    // The wrapping element shares the text's first line: lines count as in the text.
    CheckNesting(xml, 0);
    QDomDocument document;
    QString message;
    int line = 0, column = 0;
    if (!document.setContent(xml, false, &message, &line, &column))
        throw ESilentException(QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column));
    TLoadingFormGuard loading;
    TFormReader reader(form, true);
    const TComponentNamer namer = nameFor ? nameFor : [](const QString &, const QString &name) { return name; };
    const QList<TDesignComponent *> topLevel = reader.ReadComponents(document.documentElement(), parent, namer);
    if (all)
        *all = reader.Components();
    return topLevel;
}

void TFormFile::ClearPage(TDesignForm *form)
{
    if (!form || !form->RootComponent())
        return;
    TLoadingFormGuard loading;
    form->ClearComponents();
    ResetRoot(form->RootComponent());
}

void TFormFile::LoadPage(TDesignForm *form, const QString &unitFileName)
{
    TDesignComponent *root = form ? form->RootComponent() : nullptr;
    if (!root)
        return;
    TLoadingFormGuard loading;
    LoadFormFile(form, FormFileName(unitFileName), true);
    for (const QString &fileName : TranslationFormFiles(unitFileName)) {
        root->SwitchLanguage(FormFileLanguage(fileName));
        LoadFormFile(form, fileName, false);
    }
    root->SwitchLanguage(DefaultLanguage());
}

namespace {

// The root first, then the components in creation order.
QList<TDesignComponent *> PageComponents(TDesignForm *form)
{
    QList<TDesignComponent *> all = form->Components();
    if (TDesignComponent *root = form->RootComponent())
        all.prepend(root);
    return all;
}

// Walks a value of serialize() text from pos (UTF-8 bytes, as PHP counts
// string lengths) and answers the position after it, or -1 when the text
// is no value the walk knows (it is then left alone). In every array, a
// string entry with a string key that match takes (key, value) is noted in
// found as the byte range of its value.
using TEntryMatch = std::function<bool(const QString &key, const QString &value)>;

qsizetype WalkSerialized(const QByteArray &text, qsizetype pos, const TEntryMatch &match,
                         QList<std::pair<qsizetype, qsizetype>> &found, int depth = 0)
{
    if (pos < 0 || pos + 1 >= text.size() || depth > 64)
        return -1;
    const char type = text.at(pos);
    if (type == 'N')
        return text.at(pos + 1) == ';' ? pos + 2 : -1;
    if (text.at(pos + 1) != ':')
        return -1;
    if (type == 'i' || type == 'b' || type == 'd') {
        const qsizetype end = text.indexOf(';', pos + 2);
        return end < 0 ? -1 : end + 1;
    }
    const qsizetype colon = text.indexOf(':', pos + 2);
    if (colon < 0)
        return -1;
    bool ok = false;
    const qsizetype count = text.mid(pos + 2, colon - pos - 2).toLongLong(&ok);
    if (!ok || count < 0)
        return -1;
    if (type == 's') {
        // The count is held against the bytes left: a damaged one may claim
        // any number, and start plus count must not overflow.
        const qsizetype start = colon + 2;
        if (colon + 1 >= text.size() || text.at(colon + 1) != '"' || count > text.size() - start - 2
            || text.at(start + count) != '"' || text.at(start + count + 1) != ';')
            return -1;
        return start + count + 2;
    }
    if (type != 'a' || colon + 1 >= text.size() || text.at(colon + 1) != '{')
        return -1;
    qsizetype at = colon + 2;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype key = at;
        const qsizetype value = WalkSerialized(text, key, match, found, depth + 1);
        if (value < 0)
            return -1;
        const qsizetype next = WalkSerialized(text, value, match, found, depth + 1);
        if (next < 0)
            return -1;
        if (text.at(key) == 's' && text.at(value) == 's') {
            const auto content = [&text](qsizetype from, qsizetype to) {
                const qsizetype quote = text.indexOf('"', from);
                return QString::fromUtf8(text.mid(quote + 1, to - 2 - quote - 1));
            };
            if (match(content(key, value), content(value, next)))
                found.append({value, next});
        }
        at = next;
    }
    return at < text.size() && text.at(at) == '}' ? at + 1 : -1;
}

// The serialize() text of an array property with the value of every entry
// that match takes replaced by the string replacement gives for it; the
// text itself when there is none or it cannot be read. The result is built
// in one pass: replacing each entry in place would move the rest of the
// text every time.
QString ReplaceArrayEntries(const QString &value, const TEntryMatch &match,
                            const std::function<QString(const QString &value)> &replacement)
{
    if (!value.startsWith(QLatin1String("a:")))
        return value;
    const QByteArray text = value.toUtf8();
    QList<std::pair<qsizetype, qsizetype>> found;
    if (WalkSerialized(text, 0, match, found) != text.size() || found.isEmpty())
        return value;
    QByteArray result;
    result.reserve(text.size());
    qsizetype kept = 0;
    for (const auto &[from, to] : std::as_const(found)) {
        result.append(QByteArrayView(text).sliced(kept, from - kept));
        const qsizetype quote = text.indexOf('"', from);
        const QByteArray string = replacement(QString::fromUtf8(text.mid(quote + 1, to - 2 - quote - 1))).toUtf8();
        result.append("s:" + QByteArray::number(string.size()) + ":\"" + string + "\";");
        kept = to;
    }
    result.append(QByteArrayView(text).sliced(kept));
    return QString::fromUtf8(result);
}

// Whether an entry of an array item names a PHP event handler (an
// action's "OnExecute", a rule's "OnValidate").
bool IsEventEntry(const QString &key)
{
    return key.startsWith(QLatin1String("On"));
}

// The entries of array items that name a component of the page, as the
// property editors fill them from the page's components (a validation
// rule's "Control" and "Equals").
bool IsComponentEntry(const QString &key)
{
    return key == QLatin1String("Control") || key == QLatin1String("Equals");
}

// The serialize() text of an array property with every event entry that
// names a removed handler emptied.
QString ClearRemovedHandlerEntries(const QString &value, const QStringList &removed)
{
    return ReplaceArrayEntries(
        value,
        [&removed](const QString &key, const QString &entry) {
            return IsEventEntry(key) && removed.contains(entry.trimmed(), Qt::CaseInsensitive);
        },
        [](const QString &) { return QString(); });
}

}  // namespace

void TFormFile::ClearRemovedHandlers(TDesignForm *form, const QStringList &removed, bool javaScript)
{
    if (!form || removed.isEmpty())
        return;
    for (TDesignComponent *component : PageComponents(form)) {
        TStringList &events = javaScript ? component->JSEvents() : component->Events();
        for (int i = 0; i < events.Count(); ++i) {
            const QString handler = events.ValueFromIndex(i).trimmed();
            if (!handler.isEmpty() && removed.contains(handler, Qt::CaseInsensitive)) {
                SetLineValue(events, i, QString());
                component->DesignerModified();
            }
        }
        // Items of array properties name PHP handlers too: left naming a
        // removed one, an action would silently do nothing. They are
        // cleared whichever pass removed the method: a handler made by the
        // Actions or Rules editor (its body "?>", blank lines, "<?php")
        // counts as an empty JavaScript handler.
        TStringList &properties = component->Properties();
        for (int i = 0; i < properties.Count(); ++i) {
            const QString text = FromStoredValue(properties.ValueFromIndex(i));
            const QString kept = ClearRemovedHandlerEntries(text, removed);
            if (kept != text) {
                SetLineValue(properties, i, ToStoredValue(kept));
                component->DesignerModified();
            }
        }
    }
}

void TFormFile::CheckEventHandlers(TDesignForm *form, const QStringList &methods)
{
    if (!form)
        return;
    const auto ask = [](const QString &handler, const QString &component, const QString &event) {
        switch (MessageDlg(MissingHandlerQuestion().arg(handler, component, event), mtError, mbYesNoCancel | mbHelp)) {
        case mrYes:
            return true;
        case mrNo:
            return false;
        default:
            Abort();
        }
        return false;
    };
    for (TDesignComponent *component : PageComponents(form)) {
        TStringList &events = component->Events();
        for (int i = 0; i < events.Count(); ++i) {
            const QString handler = events.ValueFromIndex(i).trimmed();
            if (handler.isEmpty() || methods.contains(handler, Qt::CaseInsensitive))
                continue;
            if (ask(handler, component->Name(), events.Names(i))) {
                SetLineValue(events, i, QString());
                component->DesignerModified();
            }
        }
        // The event entries of array items (an action's OnExecute) are
        // asked about the same way, named by the property that holds them.
        TStringList &properties = component->Properties();
        for (int i = 0; i < properties.Count(); ++i) {
            const QString text = FromStoredValue(properties.ValueFromIndex(i));
            if (!text.startsWith(QLatin1String("a:")))
                continue;
            QStringList missing;
            QList<std::pair<qsizetype, qsizetype>> unused;
            const QByteArray bytes = text.toUtf8();
            // A text the walk cannot read whole is left alone, as it is by
            // the clearing.
            const qsizetype end = WalkSerialized(bytes, 0,
                           [&](const QString &key, const QString &entry) {
                               const QString handler = entry.trimmed();
                               if (IsEventEntry(key) && !handler.isEmpty()
                                   && !methods.contains(handler, Qt::CaseInsensitive)
                                   && !missing.contains(handler, Qt::CaseInsensitive))
                                   missing << handler;
                               return false;
                           },
                           unused);
            if (end != bytes.size())
                continue;
            QStringList cleared;
            for (const QString &handler : std::as_const(missing))
                if (ask(handler, component->Name(), properties.Names(i)))
                    cleared << handler;
            const QString kept = ClearRemovedHandlerEntries(text, cleared);
            if (kept != text) {
                SetLineValue(properties, i, ToStoredValue(kept));
                component->DesignerModified();
            }
        }
    }
}

void TFormFile::RenameArrayReferences(TDesignForm *form, const QString &oldName, const QString &newName)
{
    if (!form || oldName.isEmpty() || oldName == newName)
        return;
    for (TDesignComponent *component : PageComponents(form)) {
        TStringList &properties = component->Properties();
        bool modified = false;
        for (int i = 0; i < properties.Count(); ++i) {
            const QString text = FromStoredValue(properties.ValueFromIndex(i));
            const QString renamed = ReplaceArrayEntries(
                text, [&oldName](const QString &key, const QString &entry) {
                    return IsComponentEntry(key) && entry == oldName;
                },
                [&newName](const QString &) { return newName; });
            if (renamed != text) {
                SetLineValue(properties, i, ToStoredValue(renamed));
                modified = true;
            }
        }
        if (modified)
            component->DesignerModified();
    }
}

QString TFormFile::MissingHandlerQuestion()
{
    return QStringLiteral("The %1 method referenced by %2.%3 does not exist. Remove the reference?");
}

std::function<void(const QString &)> &TFormFile::OnMissingComponent()
{
    static std::function<void(const QString &)> handler = [](const QString &message) { ShowMessage(message); };
    return handler;
}

std::function<void(const QString &)> &TFormFile::OnReadNote()
{
    static std::function<void(const QString &)> handler = [](const QString &note) {
        if (TIDEIntf *hub = ExistingIDEIntf())
            hub->LogEvent(note, int(clRed));
    };
    return handler;
}

std::function<void(const QString &)> &TFormFile::OnUnknownClasses()
{
    static std::function<void(const QString &)> handler = [](const QString &message) {
        MessageDlg(message, mtWarning, mbOK, 0);
    };
    return handler;
}

QString TFormFile::UnknownClassesMessage(const QString &fileName, const QStringList &components,
                                         const QString &searchPlaces)
{
    return QStringLiteral("The form file \"%1\" holds components whose class the component library does not "
                          "have: %2. A class is looked for in %3. Each is shown as a marked placeholder and kept "
                          "as it was read: saving writes it back unchanged.")
        .arg(fileName, components.join(QStringLiteral(", ")), searchPlaces);
}

QString TFormFile::MissingComponentMessage()
{
    return QStringLiteral("There was an error loading your resource form, probably is because you have named a unit "
                          "with some extra extension (ie. unit.inc.php)");
}
