#pragma once
// The Help Insight XML of a PHP code element: a "member" document with the
// element's header (kind, class, name and parameters), where it is
// declared, the first sentence of its doc comment, its parameters and its
// return type. The base personality turns it into the HTML page the hint
// windows show (TBasePersonality::TransformHelpInsight).
//
// Every text taken from code or doc comments is escaped for XML ("<", ">",
// "&", both quotes); a character reference or entity in a doc comment stays
// text and never becomes markup. The only markup made from a comment is the
// link element of an "@link Name" tag.

#include <QString>

#include <functional>

class TElementInfo;

// name: the text the entry shows (for a property entry made from a getter
// or setter, the property's name); the header texts come from texts(n),
// the localized "IDS_n" of the PHP personality. Empty without a name or
// an element.
QString HelpInsightXML(const QString &name, TElementInfo *element, const std::function<QString(int)> &texts);

// The escaping of texts put between tags and into attributes.
QString HelpInsightEscape(QString text);
