#pragma once
// One parsed reply of the engine.

#include <QByteArray>
#include <QDomDocument>
#include <QString>

class TCallStackList;
class TWatch;
class TWatches;

class TXMLTronHelper
{
public:
    explicit TXMLTronHelper(const QByteArray &xml);

    bool IsValid() const { return FValid; }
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
    const QDomDocument &Document() const { return FDocument; }

    // One "property" element as a new watch: as a child its name is the
    // "name" attribute and its visibility the "facet", at the top its name
    // is the "fullname". Arrays and objects get their children and the
    // compact value text; other values the (decoded) text.
    static TWatch *ReadProperty(const QDomElement &property, bool asChild);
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
    // has none.
    void ReadCallStack(TCallStackList *list, const QString &mainScript = QString()) const;

    // The text of an element, base64-decoded when its encoding says so
    // (line breaks inside the base64 are skipped).
    static QString DecodedText(const QDomElement &element);

private:
    QDomDocument FDocument;
    bool FValid = false;
    int FErrorCode = 0;
};
