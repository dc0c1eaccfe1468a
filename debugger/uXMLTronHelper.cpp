#include "debugger/uXMLTronHelper.h"

TXMLTronHelper::TXMLTronHelper(const QByteArray &xml)
{
    FValid = bool(FDocument.setContent(xml));
    const QDomNodeList errors = FDocument.elementsByTagName(QStringLiteral("error"));
    if (!errors.isEmpty())
        FErrorCode = errors.at(0).toElement().attribute(QStringLiteral("code")).toInt();
}

QString TXMLTronHelper::Attribute(const QString &tag, const QString &attribute) const
{
    const QDomNodeList nodes = FDocument.elementsByTagName(tag);
    if (nodes.isEmpty())
        return QString();
    return nodes.at(0).toElement().attribute(attribute);
}

QString TXMLTronHelper::ErrorMessage() const
{
    const QDomNodeList errors = FDocument.elementsByTagName(QStringLiteral("error"));
    if (errors.isEmpty())
        return QString();
    const QDomElement message = errors.at(0).firstChildElement(QStringLiteral("message"));
    return message.text();
}

QString TXMLTronHelper::DecodedText(const QDomElement &element)
{
    const QString text = element.firstChild().nodeValue();
    if (element.attribute(QStringLiteral("encoding")).compare(QStringLiteral("base64"), Qt::CaseInsensitive) == 0) {
        QByteArray bytes = text.toLatin1();
        bytes.replace('\r', QByteArray()).replace('\n', QByteArray()).replace(' ', QByteArray());
        return QString::fromUtf8(QByteArray::fromBase64(bytes));
    }
    return text;
}

QString TXMLTronHelper::GetEvalString() const
{
    for (QDomElement property = FDocument.documentElement().firstChildElement(QStringLiteral("property"));
         !property.isNull(); property = property.nextSiblingElement(QStringLiteral("property"))) {
        if (property.hasChildNodes())
            return DecodedText(property);
    }
    return QString();
}
