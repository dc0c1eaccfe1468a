#pragma once
// One parsed reply of the engine.
//
// A reply is read in one pass by a streaming reader into a flat list of
// elements (each with its parent, first child and next sibling), so the
// time taken grows with the size of the reply and never with the square of
// its nesting. Elements deeper than MaxDepth() are not read: the reply is
// then not valid and TooDeep() says why.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

class TCallStackList;
class TWatch;
class TWatches;
class TXMLTronHelper;

// One element of a reply; a null element stands for a missing one. Valid
// only while the reply it came from lives.
class TXMLElement
{
public:
    TXMLElement() = default;

    bool isNull() const { return !FReply; }
    QString tagName() const;
    QString attribute(const QString &name, const QString &defaultValue = QString()) const;
    // The first child element, of that tag when one is given.
    TXMLElement firstChildElement(const QString &tag = QString()) const;
    // The next element beside this one, of that tag when one is given.
    TXMLElement nextSiblingElement(const QString &tag = QString()) const;
    // Whether the element holds another element or any text.
    bool hasChildNodes() const;
    // The text standing directly in the element (text and CDATA joined).
    QString ownText() const;
    // Every text inside the element, its descendants' included.
    QString text() const;

private:
    friend class TXMLTronHelper;
    TXMLElement(const TXMLTronHelper *reply, int index) : FReply(reply), FIndex(index) {}
    const TXMLTronHelper *FReply = nullptr;
    int FIndex = -1;
};

class TXMLTronHelper
{
public:
    explicit TXMLTronHelper(const QByteArray &xml);

    // The deepest nesting of elements a reply may have (the engine's own
    // replies stay far below it, whatever depth the views ask for).
    static constexpr int MaxDepth() { return 512; }

    bool IsValid() const { return FValid; }
    // The reply nests its elements deeper than MaxDepth().
    bool TooDeep() const { return FTooDeep; }
    // The "code" of the first "error" element; 0 when there is none.
    int ErrorCode() const { return FErrorCode; }
    bool IsError() const { return FErrorCode > 0; }
    // The attribute of the first element with that tag; empty when either
    // is missing.
    QString Attribute(const QString &tag, const QString &attribute) const;
    // The text of the "message" element inside "error".
    QString ErrorMessage() const;
    // The text of the first "property" that has a child, decoded.
    QString GetEvalString() const;
    // The outermost element.
    TXMLElement DocumentElement() const;

    // One "property" element as a new watch: as a child its name is the
    // "name" attribute and its visibility the "facet", at the top its name
    // is the "fullname". Arrays and objects get their children and the
    // compact value text; other values the (decoded) text, with escaped
    // set as EscapedText gives it (for it and every child).
    static TWatch *ReadProperty(const TXMLElement &property, bool asChild, bool escaped = false);
    // The reply's value into an existing watch (marked valid; the last
    // "property" under the root wins; old children freed).
    void ReadIntoWatch(TWatch *watch) const;
    // The list emptied, then every "property" under the root added.
    void ReadContext(TWatches *list) const;
    // Marks the watch not valid; an error message becomes its value with
    // the type "Error".
    void ReadErrorIntoWatch(TWatch *watch) const;
    // The frames of an evaluated stack, outermost first: the form of
    // xdebug_get_function_stack() ("params", "include_filename") or of
    // PHP's debug_backtrace() reversed ("args"; an include's argument is the
    // included file). A "{main}" frame of mainScript leads when the stack
    // has none. The arguments' texts are escaped (EscapedText): a line of
    // the Call Stack shows a binary string as readable text. A frame's line
    // below 1 (or none) is no place in a file: the frame keeps the line 0.
    void ReadCallStack(TCallStackList *list, const QString &mainScript = QString()) const;

    // The text of an element, base64-decoded when its encoding says so
    // (line breaks inside the base64 are skipped).
    static QString DecodedText(const TXMLElement &element);
    // The bytes of a value as text to show on one line: UTF-8 as it is,
    // but "\0", "\t", "\n", "\r" for those controls, "\xNN" for every
    // other control character and for each byte that is no part of UTF-8
    // (a backslash stays as it is).
    static QString EscapedText(const QByteArray &bytes);

private:
    friend class TXMLElement;
    struct TNode
    {
        QString Tag;
        QList<QPair<QString, QString>> Attributes;
        QString Text;
        int Parent = -1;
        int Depth = 0;
        int FirstChild = -1;
        int LastChild = -1;
        int Next = -1;
    };
    TXMLElement firstByTag(const QString &tag) const;

    std::vector<TNode> FNodes;
    bool FValid = false;
    bool FTooDeep = false;
    int FErrorCode = 0;
};
