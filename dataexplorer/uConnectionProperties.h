#pragma once
// The framework parameters of a connection as an object the property grid
// lists, in three categories, and the conversions between it and a
// connection's parameter lines, with the connection-string preview.

#include <QObject>
#include <QString>
#include <QStringList>

class TSQLConnection;

#define KELDA_STR(Name)                                                        \
    Q_PROPERTY(QString Name MEMBER F##Name)                                    \
public:                                                                        \
    QString F##Name;                                                           \
private:
#define KELDA_INT(Name)                                                        \
    Q_PROPERTY(int Name MEMBER F##Name)                                        \
public:                                                                        \
    int F##Name = 0;                                                           \
private:
#define KELDA_BOOL(Name)                                                       \
    Q_PROPERTY(bool Name MEMBER F##Name)                                       \
public:                                                                        \
    bool F##Name = false;                                                      \
private:

class TConnectionProperties : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString cat_Database READ Category)
    KELDA_STR(CommunicationProtocol)
    KELDA_STR(Database)
    KELDA_STR(VqAuthenticationPassword)
    KELDA_STR(VqAuthenticationUser)
    KELDA_STR(HostName)
    KELDA_STR(IsolationLevel)
    KELDA_STR(Password)
    KELDA_STR(Port)
    KELDA_STR(Role)
    KELDA_STR(ServerCharSet)
    KELDA_STR(TimeOut)
    KELDA_STR(URLPath)
    KELDA_STR(User_Name)
    Q_PROPERTY(QString cat_Driver_Configuration READ Category)
    KELDA_STR(DelegateConnection)
    KELDA_STR(ProductVersion)
    Q_PROPERTY(QString cat_Misc READ Category)
    KELDA_INT(blobsize)
    KELDA_BOOL(commitretain)
    KELDA_BOOL(compressed)
    KELDA_INT(connecttimeout)
    KELDA_STR(decimal__separator)
    KELDA_BOOL(encrypted)
    KELDA_STR(localecode)
    KELDA_BOOL(mars_connection)
    KELDA_INT(MaxBlobSize)
    KELDA_BOOL(multiple__transaction)
    KELDA_BOOL(os__authentication)
    KELDA_BOOL(prepare__sql)
    KELDA_STR(rolename)
    KELDA_INT(rowsetsize)
    KELDA_STR(SchemaOverride)
    KELDA_INT(sqldialect)
    KELDA_BOOL(trim__char)
    KELDA_BOOL(waitonlocks)

public:
    explicit TConnectionProperties(QObject *parent = nullptr) : QObject(parent) {}
    QString Category() const { return QStringLiteral("aaa"); }
    // The framework driver name (not a row).
    QString FDriverName;

    // The parameter name of a property ("decimal__separator" -> "decimal
    // separator"); empty for categories.
    static QString ParamNameOf(const QString &propertyName);
};

#undef KELDA_STR
#undef KELDA_INT
#undef KELDA_BOOL

QString BoolToParamText(bool value);
bool ParamTextToBool(const QString &text);

// The object takes the connection's driver name and parameter values.
void ConnectionToProperties(const TSQLConnection &connection, TConnectionProperties &properties);
// Every row's value goes into the connection's parameters (integers and
// Booleans always, texts when not empty or already present).
void PropertiesToConnection(const TConnectionProperties &properties, TSQLConnection &connection);
// Sets a parameter line (name any case): a non-empty value replaces the
// value; an empty one leaves "name="; an absent line is appended only for
// a non-empty value.
void SetConnectionParam(QStringList &params, const QString &name, const QString &value);
// The preview: "drivername=..." and the parameters; never the password.
QString BuildConnectionString(const TConnectionProperties &properties);
