#pragma once
// One parsed reply of the engine.

#include <QByteArray>
#include <QDomDocument>
#include <QString>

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

    // The text of an element, base64-decoded when its encoding says so
    // (line breaks inside the base64 are skipped).
    static QString DecodedText(const QDomElement &element);

private:
    QDomDocument FDocument;
    bool FValid = false;
    int FErrorCode = 0;
};
