/*
 * Builds the XML of a code tooltip for one program element: a header naming it, then its source
 * position, summary, parameters and return type as far as its kind has them. HelpInsightXML picks
 * the parts by element type, and the helpers return finished, already escaped XML lines. Text is
 * escaped exactly once, where it enters a line, so the final join must not escape the body again.
 */
#include "php_personality/uHelpInsightXML.h"

#include "language/uElementInfo.h"
#include "language/uUnitInfo.h"
#include "shell/hub/uIDEIntf.h"

#include <QStringList>

#include <algorithm>

namespace {

// The text up to the first line break (exclusive) or the first "."
// (inclusive), whichever comes first.
QString firstSentence(const QString &text)
{
    // "Opens a file. Returns its handle" gives "Opens a file."; a text with neither a period nor a
    // line break comes back whole.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n')
            return text.left(i);
        if (c == u'.')
            return text.left(i + 1);
    }
    return text;
}

// Escapes the text and turns every "@link Name" into a link element.
QString linked(const QString &text)
{
    static const QString tag = QStringLiteral("@link");
    QString out;
    int from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(tag, from);
        // A tag with nothing after it is no link and stays as plain text.
        if (at < 0 || at + tag.size() >= text.size()) {
            out += HelpInsightEscape(text.mid(from));
            return out;
        }
        // The pieces are escaped one by one, since escaping the finished string would destroy the
        // link elements. In "See @link Foo now" the tag is at 4, the word runs from 10 to 13, and
        // " now" is handled by the next round.
        out += HelpInsightEscape(text.mid(from, at - from));
        // "@link", one character, then the word up to a line break or blank.
        int end = int(at + tag.size()) + 1;
        const int wordStart = end;
        while (end < text.size() && text.at(end) != u'\r' && text.at(end) != u'\n' && text.at(end) != u' ')
            ++end;
        const QString word = HelpInsightEscape(text.mid(wordStart, end - wordStart));
        out += QStringLiteral("<link cref=\"%1\" DisplayName=\"%1\"/>").arg(word);
        from = end;
    }
}

// Gives null for an element of another class, whatever its elementType says; callers test the
// result before using it.
TClassFuncElementInfo *classLike(TElementInfo *element)
{
    return dynamic_cast<TClassFuncElementInfo *>(element);
}

QString summaryText(TElementInfo *element)
{
    // Documentation takes precedence: once docInfo exists, an empty description gives a blank and
    // the implements text is not consulted.
    if (element->docInfo) {
        QString text = firstSentence(element->docInfo->desc.trimmed());
        text.replace(QStringLiteral("@@"), QStringLiteral("'"));
        return text.isEmpty() ? QStringLiteral(" ") : text;
    }
    if (const TClassFuncElementInfo *c = classLike(element); c && !c->implements.isEmpty()) {
        QString rest = c->implements;
        QString first;
        // A leading group in parentheses gets its own line, and the sentence is cut from what
        // follows: "(PHP 5) Opens a file. More" becomes "(PHP 5)", a line feed and "Opens a
        // file.". Without the split, a period inside the parentheses would end the summary there.
        if (rest.startsWith(u'(') && rest.contains(QStringLiteral(") "))) {
            const qsizetype close = rest.indexOf(u')');
            first = rest.left(close + 1).trimmed();
            rest = rest.mid(close + 1);
        }
        QString text = first.isEmpty() ? firstSentence(rest.trimmed())
                                       : first + u'\n' + firstSentence(rest.trimmed());
        text.replace(QStringLiteral("@@"), QStringLiteral("'"));
        // These entities are turned back into characters because linked() escapes the text
        // afterwards; left as they are, they would show as "&lt;" in the tooltip.
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
        text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        return QStringLiteral(" \r") + text;
    }
    return QStringLiteral(" ");
}

QString summaryLine(TElementInfo *element)
{
    return QStringLiteral("<summary>") + linked(summaryText(element)) + QStringLiteral("</summary>");
}

QString sourceLine(const TElementInfo *element)
{
    const QString file = element->parentUnit ? element->parentUnit->fileName : QString();
    QString shortName = file;
    // Both kinds of separator are accepted: "C:\proj\a.php" gives "a.php". Without a separator
    // lastIndexOf returns -1, and mid(0) keeps the whole name.
    shortName.replace(u'\\', u'/');
    shortName = shortName.mid(shortName.lastIndexOf(u'/') + 1);
    return QStringLiteral("<source declaredIn=\"%1\" declaredOn=\"%2,%3\" declaredInShort=\"%4\"/>")
        .arg(HelpInsightEscape(file))
        .arg(element->line)
        .arg(element->col)
        .arg(HelpInsightEscape(shortName));
}

bool hasFile(const TElementInfo *element)
{
    return element->parentUnit && !element->parentUnit->fileName.isEmpty();
}

// Whether a "@param" line names the parameter (a whole name, not the start
// of a longer one).
qsizetype nameAt(const QString &line, const QString &name)
{
    // Only the character after the match is tested. Looking for "$id" in "int $idx $id the key",
    // the match at 4 is followed by "x" and passed over; the search goes on behind it and returns
    // 9.
    qsizetype at = line.indexOf(name);
    while (at >= 0) {
        const qsizetype end = at + name.size();
        if (end >= line.size() || !(line.at(end).isLetterOrNumber() || line.at(end) == u'_'))
            return at;
        at = line.indexOf(name, end);
    }
    return -1;
}

QStringList parameterLines(TClassFuncElementInfo *function)
{
    QStringList lines;
    for (const auto &child : function->elements()) {
        if (child->elementType != etParameter)
            continue;
        // The declared type, when known, goes before the name, as in "int $id".
        const QString name = child->stringType.isEmpty() ? child->display : child->stringType + u' ' + child->display;
        QString description;
        if (function->docInfo)
            for (const QString &par : std::as_const(function->docInfo->pars)) {
                // The first documentation line naming the parameter wins, and what follows the
                // name there is its description. A parameter without such a line is still listed,
                // with an empty description.
                const qsizetype at = nameAt(par, child->display);
                if (at >= 0) {
                    description = par.mid(at + child->display.size()).trimmed();
                    break;
                }
            }
        lines << QStringLiteral("<param name=\"%1\">%2</param>")
                     .arg(HelpInsightEscape(name), HelpInsightEscape(description));
    }
    return lines;
}

QString returnsLine(const TElementInfo *element)
{
    if (element->docInfo) {
        const QString text = element->docInfo->return_.trimmed();
        // Documentation without a return text gives no line at all; the element's own type is used
        // only when there is no docInfo.
        if (text.isEmpty())
            return QString();
        // The first word is taken as the type and set apart by six blanks, so "int number of rows"
        // shows "int", the gap, then "number of rows".
        const qsizetype blank = text.indexOf(u' ');
        const QString shown = blank < 0 ? text
                                        : text.left(blank) + QStringLiteral("      ") + text.mid(blank + 1).trimmed();
        return QStringLiteral("<returns>") + HelpInsightEscape(shown) + QStringLiteral("</returns>");
    }
    if (!element->stringType.trimmed().isEmpty())
        return QStringLiteral("<returns>") + HelpInsightEscape(element->stringType.trimmed())
               + QStringLiteral("</returns>");
    return QString();
}

// The word may come with the object or class it is called on
// ("$q->get_posts", "Query::find"): only the member's own name tells a
// method from a property made of a getter or setter.
QString memberName(const QString &name)
{
    // The separator furthest to the right decides, whichever kind it is: "$a->b::c" gives "c".
    // Without one, from stays 0 and the whole name is returned.
    qsizetype from = 0;
    for (const QString &separator : {QStringLiteral("->"), QStringLiteral("::")}) {
        const qsizetype at = name.lastIndexOf(separator);
        if (at >= 0)
            from = std::max(from, at + separator.size());
    }
    return name.mid(from);
}

QString parentName(const TElementInfo *element)
{
    return element->parent ? element->parent->display : QString();
}

}  // namespace

QString HelpInsightEscape(QString text)
{
    // This has to come before the escaping, which would turn the "&" of "&nbsp;" into "&amp;" and
    // leave the entity visible as text.
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    text = text.toHtmlEscaped();
    text.replace(u'\'', QStringLiteral("&apos;"));
    return text;
}

QString HelpInsightXML(const QString &name, TElementInfo *element, const std::function<QString(int)> &texts)
{
    if (name.isEmpty() || !element)
        return QString();
    // Has to run before the helpers below, which all read docInfo.
    element->processDocInfo();
    // Calling an empty std::function throws, so without a text source each numbered format is an
    // empty string.
    auto ids = [&texts](int n) { return texts ? texts(n) : QString(); };

    // Stays the header for kinds the switch doesn't handle, and for a function or class kind whose
    // object isn't a TClassFuncElementInfo; the body is then empty.
    QString header = element->display;
    QStringList body;
    TClassFuncElementInfo *function = classLike(element);
    switch (element->elementType) {
    case etClassFunction: {
        if (!function)
            break;
        const QString member = memberName(name);
        // The first letters tell the two apart, with case: "Count" resolved to "getCount" differs
        // in "C" and "g" and is shown as a property, while "getCount" itself goes on to the method
        // branch.
        if (!element->display.isEmpty() && !member.isEmpty() && member.at(0) != element->display.at(0)) {
            // A property entry made from its getter or setter.
            QString type;
            // Only the first word of the documented return is the type: "int the count" gives
            // "int". The declared type is used when the documentation names none.
            if (element->docInfo && !element->docInfo->return_.trimmed().isEmpty())
                type = element->docInfo->return_.trimmed().section(u' ', 0, 0);
            else
                type = element->stringType.trimmed();
            // The blanks are part of the value put into the header; without a type a single blank
            // takes its place.
            const QString returnType = type.isEmpty() ? QStringLiteral(" ") : u' ' + type + u' ';
            header = FormatHubText(ids(47), {returnType, parentName(element), member});
            if (hasFile(element))
                body << sourceLine(element);
            body << summaryLine(element);
            break;
        }
        header = FormatHubText(ids(52), {parentName(element), element->display, element->value});
        if (hasFile(element))
            body << sourceLine(element);
        body << summaryLine(element) << parameterLines(function) << returnsLine(element);
        break;
    }
    case etFunction:
        if (!function)
            break;
        header = FormatHubText(ids(58), {element->display, element->value});
        if (hasFile(element))
            body << sourceLine(element);
        body << summaryLine(element) << parameterLines(function) << returnsLine(element);
        break;
    case etClass:
    case etInterface: {
        if (!function)
            break;
        // The extends text decides between two header formats, so an element without a parent
        // class gets no dangling "extends".
        const bool extends = !function->extends.isEmpty();
        if (element->elementType == etClass)
            header = extends ? FormatHubText(ids(65), {element->display, function->extends})
                             : FormatHubText(ids(66), {element->display});
        else
            header = extends ? FormatHubText(QStringLiteral("interface %s extends %s"), {element->display, function->extends})
                             : FormatHubText(QStringLiteral("interface %s"), {element->display});
        if (hasFile(element))
            body << sourceLine(element);
        body << summaryLine(element);
        break;
    }
    case etDefine:
        header = FormatHubText(ids(74), {element->display});
        if (hasFile(element))
            body << sourceLine(element);
        // The name with its value forms a summary element of its own, ahead of the one with the
        // description.
        body << QStringLiteral("<summary>")
                    + HelpInsightEscape(FormatHubText(QStringLiteral("%s = %s"), {element->display, element->value}))
                    + QStringLiteral("</summary>")
             << summaryLine(element);
        break;
    case etClassField:
        header = FormatHubText(ids(101), {element->display});
        // No hasFile() test here: the source element is written even without a file, with an empty
        // declaredIn and the position filled in.
        body << sourceLine(element) << summaryLine(element);
        break;
    case etGlobalVar:
        header = FormatHubText(ids(84), {element->display});
        if (hasFile(element))
            body << sourceLine(element);
        body << summaryLine(element);
        break;
    case etLocalVar:
        header = FormatHubText(ids(89), {element->display});
        if (hasFile(element))
            body << sourceLine(element);
        body << summaryLine(element);
        break;
    case etClassConstant:
        header = FormatHubText(QStringLiteral("constant %s::%s"), {parentName(element), element->display});
        if (hasFile(element))
            body << sourceLine(element);
        body << QStringLiteral("<summary>")
                    + HelpInsightEscape(FormatHubText(QStringLiteral("%s::%s = %s"),
                                                  {parentName(element), element->display, element->value}))
                    + QStringLiteral("</summary>")
             << summaryLine(element);
        break;
    case etParameter:
        header = FormatHubText(ids(95), {element->display});
        body << sourceLine(element) << summaryLine(element);
        break;
    default:
        break;
    }
    // returnsLine() gives an empty string when there is nothing to show; removing it avoids a
    // blank line in the XML. Blank summaries survive, since their elements are not empty.
    body.removeAll(QString());

    // The header is put together from raw names and goes into an attribute, so it is escaped here
    // as a whole.
    QStringList lines{QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"),
                      QStringLiteral("<member DisplayName=\"") + HelpInsightEscape(header) + QStringLiteral("\">")};
    lines << body << QStringLiteral("</member>");
    return lines.join(u'\n');
}
