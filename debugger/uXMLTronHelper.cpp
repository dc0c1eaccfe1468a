/*
 * Turns an engine's XML reply into watches, variable lists and call stack frames. The constructor
 * reads the reply once into FNodes, in document order and linked by index; nothing changes the
 * nodes afterwards. A TXMLElement is just a pointer to the reply and an index, and it walks those
 * links. A null element answers with empty values and further null elements, so lookups can be
 * chained without a check at each step. ReadProperty() turns one element and those nested in it
 * into a watch, and the methods that fill watches, contexts and stack parameters build on it.
 */
#include "debugger/uXMLTronHelper.h"

#include "debugger/uCallStackList.h"
#include "shell/models/uWatches.h"

#include <QXmlStreamReader>

#include <memory>

// ---- TXMLElement

QString TXMLElement::tagName() const
{
    return FReply ? FReply->FNodes[size_t(FIndex)].Tag : QString();
}

QString TXMLElement::attribute(const QString &name, const QString &defaultValue) const
{
    if (!FReply)
        return defaultValue;
    for (const auto &attribute : FReply->FNodes[size_t(FIndex)].Attributes)
        if (attribute.first == name)
            return attribute.second;
    return defaultValue;
}

TXMLElement TXMLElement::firstChildElement(const QString &tag) const
{
    if (!FReply)
        return {};
    // The links are indexes into FNodes and -1 ends the chain. Just the direct children are
    // visited, so a matching element deeper down is not found here.
    for (int child = FReply->FNodes[size_t(FIndex)].FirstChild; child >= 0; child = FReply->FNodes[size_t(child)].Next)
        if (tag.isEmpty() || FReply->FNodes[size_t(child)].Tag == tag)
            return TXMLElement(FReply, child);
    return {};
}

TXMLElement TXMLElement::nextSiblingElement(const QString &tag) const
{
    if (!FReply)
        return {};
    for (int next = FReply->FNodes[size_t(FIndex)].Next; next >= 0; next = FReply->FNodes[size_t(next)].Next)
        if (tag.isEmpty() || FReply->FNodes[size_t(next)].Tag == tag)
            return TXMLElement(FReply, next);
    return {};
}

bool TXMLElement::hasChildNodes() const
{
    if (!FReply)
        return false;
    const auto &node = FReply->FNodes[size_t(FIndex)];
    return node.FirstChild >= 0 || !node.Text.isEmpty();
}

QString TXMLElement::ownText() const
{
    return FReply ? FReply->FNodes[size_t(FIndex)].Text : QString();
}

QString TXMLElement::text() const
{
    if (!FReply)
        return QString();
    // The elements inside this one follow it in the list, deeper than it.
    const auto &nodes = FReply->FNodes;
    const int depth = nodes[size_t(FIndex)].Depth;
    // The element's own text comes first as a whole, then that of its descendants:
    // <m>x<b>y</b>z</m> gives "xzy". The walk ends at the first node that is no deeper than this
    // one, which is a following sibling or an element further out.
    QString text = nodes[size_t(FIndex)].Text;
    for (size_t i = size_t(FIndex) + 1; i < nodes.size() && nodes[i].Depth > depth; ++i)
        text += nodes[i].Text;
    return text;
}

// ---- TXMLTronHelper

TXMLTronHelper::TXMLTronHelper(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    // Prefixes are kept as part of the names ("xdebug:message"); an
    // undeclared one is no reason to drop the reply.
    reader.setNamespaceProcessing(false);
    // The index of the innermost open element, -1 outside the root; depth counts the elements open
    // at that moment.
    int current = -1;
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // The outermost element has depth 0, so 512 nested levels are read and the 513th stops
            // the parse. Returning here leaves FValid false and the error code 0.
            if (depth >= MaxDepth()) {
                FTooDeep = true;
                FNodes.clear();
                return;
            }
            TNode node;
            node.Tag = reader.qualifiedName().toString();
            const QXmlStreamAttributes attributes = reader.attributes();
            node.Attributes.reserve(attributes.size());
            for (const QXmlStreamAttribute &attribute : attributes)
                node.Attributes.append({attribute.qualifiedName().toString(), attribute.value().toString()});
            node.Parent = current;
            node.Depth = depth;
            const int index = int(FNodes.size());
            // The new node gets the index it will have after push_back(), and its neighbours are
            // linked to that number beforehand. The reference to the parent must not be used after
            // push_back(), which may move the whole vector; this is also why links are indexes and
            // not pointers. LastChild makes appending a child take the same time however many
            // siblings it has.
            if (current >= 0) {
                TNode &parent = FNodes[size_t(current)];
                if (parent.LastChild >= 0)
                    FNodes[size_t(parent.LastChild)].Next = index;
                else
                    parent.FirstChild = index;
                parent.LastChild = index;
            }
            FNodes.push_back(std::move(node));
            current = index;
            ++depth;
            break;
        }
        case QXmlStreamReader::EndElement:
            if (current >= 0)
                current = FNodes[size_t(current)].Parent;
            --depth;
            break;
        case QXmlStreamReader::Characters:
            // Indentation between elements is dropped, otherwise hasChildNodes() would be true for
            // an element holding nothing but a line break. Blanks inside CDATA are kept, as they
            // can be a real value. Text is appended because it may arrive in several pieces, split
            // by CDATA sections or child elements.
            if (current >= 0 && (reader.isCDATA() || !reader.isWhitespace()))
                FNodes[size_t(current)].Text += reader.text();
            break;
        default:
            break;
        }
    }
    // A reply that breaks off halfway loses the nodes already read too. The search for "error"
    // then finds nothing and the code stays 0, so IsError() is false for a malformed reply and
    // IsValid() has to be asked as well.
    FValid = !reader.hasError() && !FNodes.empty();
    if (!FValid)
        FNodes.clear();
    const TXMLElement error = firstByTag(QStringLiteral("error"));
    if (!error.isNull())
        FErrorCode = error.attribute(QStringLiteral("code")).toInt();
}

TXMLElement TXMLTronHelper::firstByTag(const QString &tag) const
{
    // Nodes are stored in the order of their start tags, so this finds the first match in the
    // document at whatever depth.
    for (size_t i = 0; i < FNodes.size(); ++i)
        if (FNodes[i].Tag == tag)
            return TXMLElement(this, int(i));
    return {};
}

TXMLElement TXMLTronHelper::DocumentElement() const
{
    return FNodes.empty() ? TXMLElement() : TXMLElement(this, 0);
}

QString TXMLTronHelper::Attribute(const QString &tag, const QString &attribute) const
{
    return firstByTag(tag).attribute(attribute);
}

QString TXMLTronHelper::ErrorMessage() const
{
    return firstByTag(QStringLiteral("error")).firstChildElement(QStringLiteral("message")).text();
}

namespace {

bool IsBase64(const TXMLElement &element)
{
    // Without the attribute the comparison is against an empty string, and the text is taken as
    // plain.
    return element.attribute(QStringLiteral("encoding")).compare(QStringLiteral("base64"), Qt::CaseInsensitive) == 0;
}

QByteArray FromBase64Text(const QString &text)
{
    QByteArray bytes = text.toLatin1();
    bytes.replace('\r', QByteArray()).replace('\n', QByteArray()).replace(' ', QByteArray());
    return QByteArray::fromBase64(bytes);
}

// The length of the UTF-8 sequence at i and its code point; 0 when the
// bytes there are no well-formed sequence (overlong forms, surrogates and
// code points past U+10FFFF included).
int Utf8Sequence(const QByteArray &bytes, qsizetype i, char32_t &code)
{
    const uchar lead = uchar(bytes.at(i));
    int length = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        // The smallest code point that needs this many bytes; a result below it is an overlong
        // form. For E2 82 AC the lead gives 2, the next byte 0x82 and the last 0x20AC, which is
        // above 0x800 and accepted; E0 80 80 gives 0 and is refused.
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the data is refused before the loop reads past it.
    if (i + length > bytes.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        const uchar next = uchar(bytes.at(i + k));
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

QString HexEscape(uint value)
{
    return QStringLiteral("\\x") + QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

}  // namespace

QString TXMLTronHelper::DecodedText(const TXMLElement &element)
{
    const QString text = element.ownText();
    if (IsBase64(element))
        return QString::fromUtf8(FromBase64Text(text));
    return text;
}

QString TXMLTronHelper::EscapedText(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t code = 0;
        const int length = Utf8Sequence(bytes, i, code);
        if (length == 0) {
            // One bad byte is consumed and decoding resumes at the next, so the bytes 41 FF 0A
            // give A\xFF\n, the line break written as two characters.
            text += HexEscape(uchar(bytes.at(i)));
            ++i;
            continue;
        }
        // Advanced before the switch, since each "continue" below goes straight to the next round
        // and the loop header has no step of its own.
        i += length;
        switch (code) {
        case 0: text += QLatin1String("\\0"); continue;
        case '\t': text += QLatin1String("\\t"); continue;
        case '\n': text += QLatin1String("\\n"); continue;
        case '\r': text += QLatin1String("\\r"); continue;
        default: break;
        }
        if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) {
            text += HexEscape(code);
            continue;
        }
        // QString holds UTF-16, so a code point this high takes two units: U+1F600 becomes D83D
        // DE00.
        if (code >= 0x10000) {
            text += QChar::highSurrogate(code);
            text += QChar::lowSurrogate(code);
        } else {
            text += QChar(char16_t(code));
        }
    }
    return text;
}

QString TXMLTronHelper::GetEvalString() const
{
    for (TXMLElement property = DocumentElement().firstChildElement(QStringLiteral("property"));
         !property.isNull(); property = property.nextSiblingElement(QStringLiteral("property"))) {
        // Empty properties are passed over. One that holds nested elements ends the search too,
        // and its direct text alone is returned.
        if (property.hasChildNodes())
            return DecodedText(property);
    }
    return QString();
}

namespace {

QList<TXMLElement> childProperties(const TXMLElement &parent)
{
    QList<TXMLElement> list;
    for (TXMLElement e = parent.firstChildElement(QStringLiteral("property")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("property")))
        list << e;
    return list;
}

// Lines count from 1: a line the engine reports below that (or none, or
// no number) is no place in the file, and the frame is kept without one
// (0), so nothing counts back from it.
int FrameLine(const QString &value)
{
    bool ok = false;
    // "12" gives 12, while "-1", "0", "abc" and an empty text give 0.
    const int line = value.trimmed().toInt(&ok);
    return ok && line >= 1 ? line : 0;
}

short visibilityOf(const QString &facet)
{
    // The facet may list several words, so "static private" gives 2; a missing facet gives 1.
    const QString f = facet.toLower();
    if (f.contains(QLatin1String("private")))
        return 2;
    if (f.contains(QLatin1String("protected")))
        return 3;
    return 1;
}

}  // namespace

TWatch *TXMLTronHelper::ReadProperty(const TXMLElement &property, bool asChild, bool escaped)
{
    // The caller takes over the returned watch. The recursion below goes no deeper than the
    // elements read, which MaxDepth() bounds.
    auto *watch = new TWatch;
    QString fullName = property.attribute(QStringLiteral("fullname"));
    // The reader has already resolved entities once, so a "&gt;" left here was escaped twice:
    // "$a-&amp;gt;b" in the reply arrives as "$a-&gt;b" and becomes "$a->b".
    fullName.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    if (asChild) {
        watch->Name = property.attribute(QStringLiteral("name"));
        watch->Visibility = visibilityOf(property.attribute(QStringLiteral("facet")));
    } else {
        watch->Name = fullName;
    }
    watch->FullName = fullName;
    watch->TypeName = property.attribute(QStringLiteral("type"));
    if (watch->IsArray() || watch->IsObject()) {
        TWatches *children = watch->EnsureChildren();
        for (const TXMLElement &child : childProperties(property))
            children->Append(ReadProperty(child, true, escaped));
        // Children beyond the depth asked for are counted, not sent.
        watch->HasMore = children->Count() == 0 && property.attribute(QStringLiteral("numchildren")).toInt() > 0;
        watch->Value = watch->GetValueText();
    } else if (escaped) {
        // The raw bytes are passed on, not DecodedText(), which would already have replaced those
        // that are not UTF-8.
        watch->Value = EscapedText(IsBase64(property) ? FromBase64Text(property.ownText())
                                                      : property.ownText().toUtf8());
    } else {
        watch->Value = DecodedText(property);
    }
    return watch;
}

void TXMLTronHelper::ReadIntoWatch(TWatch *watch) const
{
    // Set even when the reply carries no property; the watch then keeps its former type, value and
    // children.
    watch->Valid = true;
    const QList<TXMLElement> properties = childProperties(DocumentElement());
    if (properties.isEmpty())
        return;
    std::unique_ptr<TWatch> read(ReadProperty(properties.last(), false));
    // An evaluation's result has no name: the watch keeps its expression.
    if (!read->FullName.isEmpty())
        watch->FullName = read->FullName;
    watch->TypeName = read->TypeName;
    watch->Value = read->Value;
    watch->HasMore = read->HasMore;
    // The old children go even if the new value is a scalar. The new ones are taken out of the
    // temporary watch from the front, which keeps their order and leaves it none to delete at the
    // end of the scope.
    TWatches *children = watch->EnsureChildren();
    children->FreeAll();
    if (read->Children())
        while (read->Children()->Count() > 0)
            children->Append(read->Children()->Extract(0));
}

void TXMLTronHelper::ReadContext(TWatches *list) const
{
    list->FreeAll();
    for (const TXMLElement &property : childProperties(DocumentElement()))
        list->Append(ReadProperty(property, false));
}

void TXMLTronHelper::ReadErrorIntoWatch(TWatch *watch) const
{
    watch->Valid = false;
    const TXMLElement error = DocumentElement().firstChildElement(QStringLiteral("error"));
    const TXMLElement message = error.firstChildElement(QStringLiteral("message"));
    // Without a message the watch is marked not valid but keeps its type and value.
    if (error.isNull() || message.isNull())
        return;
    watch->TypeName = QStringLiteral("Error");
    watch->Value = message.text();
}

void TXMLTronHelper::ReadCallStack(TCallStackList *list, const QString &mainScript) const
{
    static const QStringList includes = {QStringLiteral("include"), QStringLiteral("include_once"),
                                         QStringLiteral("require"), QStringLiteral("require_once")};
    list->FreeAll();
    // The first element under the root holds the frames, whatever its tag. If it has no
    // properties, the list stays empty but for the main frame added at the end.
    const TXMLElement result = DocumentElement().firstChildElement();
    for (const TXMLElement &frame : childProperties(result)) {
        if (!frame.hasChildNodes())
            continue;
        auto *item = new TCallStackItem;
        for (const TXMLElement &field : childProperties(frame)) {
            const QString name = field.attribute(QStringLiteral("name")).toLower();
            if (name == QLatin1String("params") || name == QLatin1String("args")) {
                for (const TXMLElement &param : childProperties(field))
                    item->Parameters.Append(ReadProperty(param, true, true));
                continue;
            }
            const QString value = DecodedText(field);
            if (name == QLatin1String("function"))
                item->Function = value;
            else if (name == QLatin1String("file"))
                item->File = value;
            else if (name == QLatin1String("class"))
                item->ClassName = value;
            else if (name == QLatin1String("line"))
                item->Line = FrameLine(value);
            else if (name == QLatin1String("include_filename"))
                item->IncludeFile = value;
        }
        // PHP's own backtrace names the included file as the argument of
        // the include.
        if (item->IncludeFile.isEmpty() && includes.contains(item->Function) && item->Parameters.Count() > 0) {
            // The name is taken before FreeAll() empties the parameters. A "require_once" frame
            // whose first argument is "/app/db.php" ends with that as IncludeFile and no
            // parameters.
            item->IncludeFile = item->Parameters.Item(0)->Value;
            item->Parameters.FreeAll();
        }
        list->Append(item);
    }
    // PHP's own backtrace has no frame for the script's top level.
    if (!mainScript.isEmpty() && (list->Count() == 0 || !list->Item(0)->IsMain())) {
        // Goes in at position 0 because the outermost frame leads the list. With an empty
        // mainScript the stack is left as the engine sent it.
        auto *main = new TCallStackItem;
        main->Function = QStringLiteral("{main}");
        main->File = mainScript;
        list->Insert(0, main);
    }
}
