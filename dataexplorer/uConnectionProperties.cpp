/*
 * Carries connection parameters between "name=value" lines and the typed properties of an object,
 * and formats them as a preview string. One table pairs property names with parameter names and
 * drives both directions through Qt's property system. ConnectionToProperties fills the object,
 * and PropertiesToConnection later merges its values back into the connection's lines. The preview
 * does not use the table: it reads the fields directly, in its own order and with its own
 * spellings, so a new parameter needs an entry in both places.
 */
#include "dataexplorer/uConnectionProperties.h"

#include "dataexplorer/uSQLConnection.h"

#include <QMetaProperty>

namespace {

// The rows with their parameter names, in the order they are written back.
struct TParamRow {
    // Must equal the Q_PROPERTY name exactly, case included, because the lookup by name is
    // case-sensitive and its result is used unchecked.
    const char *Property;
    // The name used in the connection's lines. It can hold a space, which a property name cannot:
    // trim__char stands for "trim char".
    const char *Param;
};
// The order shows only in lines that are newly appended; a line the connection already has keeps
// its place.
const TParamRow kWriteOrder[] = {
    {"CommunicationProtocol", "communicationprotocol"},
    {"Database", "database"},
    {"VqAuthenticationPassword", "vqauthenticationpassword"},
    {"VqAuthenticationUser", "vqauthenticationuser"},
    {"HostName", "hostname"},
    {"IsolationLevel", "isolationlevel"},
    {"Password", "Password"},
    {"Port", "Port"},
    {"Role", "role"},
    {"ServerCharSet", "servercharset"},
    {"TimeOut", "timeout"},
    {"URLPath", "urlpath"},
    {"User_Name", "user_name"},
    {"DelegateConnection", "delegateconnection"},
    {"ProductVersion", "productversion"},
    {"blobsize", "blobsize"},
    {"compressed", "compressed"},
    {"connecttimeout", "connecttimeout"},
    {"encrypted", "encrypted"},
    {"localecode", "localecode"},
    {"MaxBlobSize", "maxblobsize"},
    {"SchemaOverride", "SchemaOverride"},
    {"commitretain", "commitretain"},
    {"rolename", "rolename"},
    {"sqldialect", "sqldialect"},
    {"trim__char", "trim char"},
    {"waitonlocks", "waitonlocks"},
    {"decimal__separator", "decimal separator"},
    {"mars_connection", "mars_connection"},
    {"multiple__transaction", "multiple transaction"},
    {"os__authentication", "os authentication"},
    {"prepare__sql", "prepare sql"},
    {"rowsetsize", "rowsetsize"},
};

// Booleans and integers always give some text, "False" or "0" at the least, so SetConnectionParam
// never sees them as empty and writes them each time.
QString valueText(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return BoolToParamText(value.toBool());
    if (value.typeId() == QMetaType::Int)
        return QString::number(value.toInt());
    return value.toString();
}

}  // namespace

QString TConnectionProperties::ParamNameOf(const QString &propertyName)
{
    for (const TParamRow &row : kWriteOrder)
        if (propertyName == QLatin1String(row.Property))
            return QString::fromLatin1(row.Param);
    return {};
}

QString BoolToParamText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Any other text, including "1" and the empty text of an unset parameter, counts as false.
bool ParamTextToBool(const QString &text)
{
    return KeldaSameText(text, QStringLiteral("true"));
}

void ConnectionToProperties(const TSQLConnection &connection, TConnectionProperties &properties)
{
    // Copied in this direction only; PropertiesToConnection does not write the driver name back.
    properties.FDriverName = connection.DriverName();
    for (const TParamRow &row : kWriteOrder) {
        const QString text = connection.ParamValue(QString::fromLatin1(row.Param));
        const int index = properties.metaObject()->indexOfProperty(row.Property);
        const QMetaProperty property = properties.metaObject()->property(index);
        // The declared type of the property decides how the text is converted, so changing a type
        // in the header changes the reading here as well.
        switch (property.typeId()) {
        case QMetaType::Bool:
            property.write(&properties, ParamTextToBool(text));
            break;
        case QMetaType::Int: {
            bool ok = false;
            // " 30 " gives 30. Empty text, other words and numbers beyond the int range leave ok
            // false and store 0, which PropertiesToConnection would then write as "0".
            const int value = text.trimmed().toInt(&ok);
            property.write(&properties, ok ? value : 0);
            break;
        }
        default:
            property.write(&properties, text);
            break;
        }
    }
}

// Changes the first line whose key matches and stops there. With "Port=1" in the list, the name
// "port" and the value "2" give "Port=2", keeping the line's spelling, while an empty value gives
// "port=" in the caller's spelling.
void SetConnectionParam(QStringList &params, const QString &name, const QString &value)
{
    for (QString &line : params) {
        // A line without "=" counts as a key with no value, so it can be matched and completed
        // too.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? line : line.left(eq);
        if (!KeldaSameText(key, name))
            continue;
        if (!value.isEmpty())
            line = key + QLatin1Char('=') + value;
        else
            line = name + QLatin1Char('=');
        return;
    }
    // An absent parameter with no value stays absent, so unset texts do not add empty lines.
    if (!value.isEmpty())
        params.append(name + QLatin1Char('=') + value);
}

void PropertiesToConnection(const TConnectionProperties &properties, TSQLConnection &connection)
{
    // Works on a copy and hands it back once at the end. Lines whose names are not in the table
    // pass through unchanged.
    QStringList params = connection.Params();
    for (const TParamRow &row : kWriteOrder)
        SetConnectionParam(params, QString::fromLatin1(row.Param),
                           valueText(properties.property(row.Property)));
    connection.SetParams(params);
}

QString BuildConnectionString(const TConnectionProperties &p)
{
    QString s = QStringLiteral("drivername=") + p.FDriverName;
    // Used for numbers and Booleans, which have no empty state: 0 and False are shown as well.
    // Texts go through "filled" and are left out when empty. With only the host name h set, the
    // string begins "drivername=;hostname=h;blobsize=0;compressed=False".
    auto always = [&s](const char *name, const QString &value) {
        s += QLatin1Char(';') + QLatin1String(name) + QLatin1Char('=') + value;
    };
    auto filled = [&](const char *name, const QString &value) {
        if (!value.isEmpty())
            always(name, value);
    };
    auto num = [](int v) { return QString::number(v); };
    filled("hostname", p.FHostName);
    filled("database", p.FDatabase);
    filled("user_name", p.FUser_Name);
    always("blobsize", num(p.Fblobsize));
    filled("localecode", p.Flocalecode);
    always("compressed", BoolToParamText(p.Fcompressed));
    always("encrypted", BoolToParamText(p.Fencrypted));
    always("connecttimeout", num(p.Fconnecttimeout));
    filled("communicationprotocol", p.FCommunicationProtocol);
    filled("vqauthenticationpassword", p.FVqAuthenticationPassword);
    filled("vqauthenticationuser", p.FVqAuthenticationUser);
    filled("isolationlevel", p.FIsolationLevel);
    filled("port", p.FPort);
    filled("role", p.FRole);
    filled("servercharset", p.FServerCharSet);
    filled("timeout", p.FTimeOut);
    filled("urlpath", p.FURLPath);
    filled("delegateconnection", p.FDelegateConnection);
    filled("productversion", p.FProductVersion);
    always("maxblobsize", num(p.FMaxBlobSize));
    filled("schemaoverride", p.FSchemaOverride);
    always("commitretain", BoolToParamText(p.Fcommitretain));
    filled("rolename", p.Frolename);
    always("sqldialect", num(p.Fsqldialect));
    always("trim char", BoolToParamText(p.Ftrim__char));
    always("waitonlocks", BoolToParamText(p.Fwaitonlocks));
    filled("decimal separator", p.Fdecimal__separator);
    always("mars_connection", BoolToParamText(p.Fmars_connection));
    always("multiple transaction", BoolToParamText(p.Fmultiple__transaction));
    always("os authentication", BoolToParamText(p.Fos__authentication));
    always("prepare sql", BoolToParamText(p.Fprepare__sql));
    always("rowsetsize", num(p.Frowsetsize));
    return s;
}
