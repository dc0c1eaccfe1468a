#include "debugger/uXMLTronHelper.h"

#include "debugger/uCallStackList.h"
#include "shell/toolwindows/uWatches.h"

#include <memory>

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

namespace {

QList<QDomElement> childProperties(const QDomElement &parent)
{
    QList<QDomElement> list;
    for (QDomElement e = parent.firstChildElement(QStringLiteral("property")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("property")))
        list << e;
    return list;
}

short visibilityOf(const QString &facet)
{
    const QString f = facet.toLower();
    if (f.contains(QLatin1String("private")))
        return 2;
    if (f.contains(QLatin1String("protected")))
        return 3;
    return 1;
}

}  // namespace

TWatch *TXMLTronHelper::ReadProperty(const QDomElement &property, bool asChild)
{
    auto *watch = new TWatch;
    QString fullName = property.attribute(QStringLiteral("fullname"));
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
        for (const QDomElement &child : childProperties(property))
            children->Append(ReadProperty(child, true));
        // Children beyond the depth asked for are counted, not sent.
        watch->HasMore = children->Count() == 0 && property.attribute(QStringLiteral("numchildren")).toInt() > 0;
        watch->Value = watch->GetValueText();
    } else {
        watch->Value = DecodedText(property);
    }
    return watch;
}

void TXMLTronHelper::ReadIntoWatch(TWatch *watch) const
{
    watch->Valid = true;
    const QList<QDomElement> properties = childProperties(FDocument.documentElement());
    if (properties.isEmpty())
        return;
    std::unique_ptr<TWatch> read(ReadProperty(properties.last(), false));
    // An evaluation's result has no name: the watch keeps its expression.
    if (!read->FullName.isEmpty())
        watch->FullName = read->FullName;
    watch->TypeName = read->TypeName;
    watch->Value = read->Value;
    watch->HasMore = read->HasMore;
    TWatches *children = watch->EnsureChildren();
    children->FreeAll();
    if (read->Children())
        while (read->Children()->Count() > 0)
            children->Append(read->Children()->Extract(0));
}

void TXMLTronHelper::ReadContext(TWatches *list) const
{
    list->FreeAll();
    for (const QDomElement &property : childProperties(FDocument.documentElement()))
        list->Append(ReadProperty(property, false));
}

void TXMLTronHelper::ReadErrorIntoWatch(TWatch *watch) const
{
    watch->Valid = false;
    const QDomElement error = FDocument.documentElement().firstChildElement(QStringLiteral("error"));
    const QDomElement message = error.firstChildElement(QStringLiteral("message"));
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
    const QDomElement result = FDocument.documentElement().firstChildElement();
    for (const QDomElement &frame : childProperties(result)) {
        if (!frame.hasChildNodes())
            continue;
        auto *item = new TCallStackItem;
        for (const QDomElement &field : childProperties(frame)) {
            const QString name = field.attribute(QStringLiteral("name")).toLower();
            if (name == QLatin1String("params") || name == QLatin1String("args")) {
                for (const QDomElement &param : childProperties(field))
                    item->Parameters.Append(ReadProperty(param, true));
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
                item->Line = value.toInt();
            else if (name == QLatin1String("include_filename"))
                item->IncludeFile = value;
        }
        // PHP's own backtrace names the included file as the argument of
        // the include.
        if (item->IncludeFile.isEmpty() && includes.contains(item->Function) && item->Parameters.Count() > 0) {
            item->IncludeFile = item->Parameters.Item(0)->Value;
            item->Parameters.FreeAll();
        }
        list->Append(item);
    }
    // PHP's own backtrace has no frame for the script's top level.
    if (!mainScript.isEmpty() && (list->Count() == 0 || !list->Item(0)->IsMain())) {
        auto *main = new TCallStackItem;
        main->Function = QStringLiteral("{main}");
        main->File = mainScript;
        list->Insert(0, main);
    }
}
