#pragma once
// The database drivers of the data explorer, one per kind of server, each
// owning its named connections, and the ordered set of them: the ten
// servers, and SQLite database files when the system's SQL framework has
// its SQLite driver.

#include "dataexplorer/uKldSQLConnection.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Creates a connection of one connection class.
using TKldSQLConnectionClass = TKldSQLConnection *(*)();

template <class C>
TKldSQLConnection *NewKldConnection()
{
    return new C;
}

class TKeldaDriver {
public:
    virtual ~TKeldaDriver();
    TKeldaDriver(const TKeldaDriver &) = delete;
    TKeldaDriver &operator=(const TKeldaDriver &) = delete;

    // A new connection of this driver's connection class, with the
    // framework driver name set and the login prompt off, appended last.
    virtual TKldSQLConnection *AddConnection();
    // Display name.
    virtual QString GetName() const = 0;
    // Framework driver name given to the driver's connections.
    virtual QString GetDriverName() const = 0;
    virtual QString GetDefaultConnectionName() const;
    // The connection at that position, null outside the list.
    virtual TKldSQLConnection *GetConnection(int index) const;
    // The class name stored in the connections file.
    virtual QString ClassName() const = 0;

    int ConnectionCount() const { return int(FConnections.size()); }
    void ClearConnections();
    bool HasConnection(const QString &name) const;
    TKldSQLConnection *FindConnection(const QString &name) const;
    void DeleteConnection(int index);
    // Removes the connection at that position from the list and hands it
    // over (null outside the list); the caller frees it.
    std::unique_ptr<TKldSQLConnection> TakeConnection(int index);
    // The position of a connection in the list, -1 when not there.
    int IndexOfConnection(const TKldSQLConnection *connection) const;
    QString GetConnectionName(int index) const;
    bool IsConnected(int index) const;
    // Appends one connections-file block per connection, numbered from
    // firstBlock.
    void SaveConnections(QStringList &lines, int firstBlock) const;

    TKldSQLConnectionClass ConnectionClass() const { return FConnectionClass; }

protected:
    TKeldaDriver() = default;
    // The construction steps that depend on the concrete driver: every
    // concrete driver's constructor calls it, so the driver starts with
    // exactly one connection, named by its default connection name.
    void Initialize();
    virtual void InitConnectionClass();

    TKldSQLConnectionClass FConnectionClass = nullptr;
    std::vector<std::unique_ptr<TKldSQLConnection>> FConnections;
};

// A concrete driver; Extra holds further member declarations.
#define KELDA_DRIVER(Class, Name, DriverName, Extra)                           \
    class Class final : public TKeldaDriver {                                  \
    public:                                                                    \
        Class() { Initialize(); }                                              \
        QString GetName() const override { return QStringLiteral(Name); }      \
        QString GetDriverName() const override { return QStringLiteral(DriverName); } \
        QString ClassName() const override { return QStringLiteral(#Class); }  \
        Extra                                                                  \
                                                                               \
    protected:                                                                 \
        void InitConnectionClass() override;                                   \
    };

#define KELDA_OWN_DEFAULT_NAME QString GetDefaultConnectionName() const override;

KELDA_DRIVER(TASADriver, "ASA", "ASA", )
KELDA_DRIVER(TASEDriver, "ASE", "ASE", )
KELDA_DRIVER(TDB2Driver, "DB2", "DB2", )
KELDA_DRIVER(TFireBirdDriver, "FIREBIRD", "FIREBIRD", KELDA_OWN_DEFAULT_NAME)
KELDA_DRIVER(TInformixDriver, "INFORMIX", "INFORMIX", )
KELDA_DRIVER(TAmbrionDriver, "AMBRION", "AMBRION", KELDA_OWN_DEFAULT_NAME)
KELDA_DRIVER(TMSSQLDriver, "MSSQL", "MSSQL", )
KELDA_DRIVER(TMySQLDriver, "MYSQL", "MYSQL", )
KELDA_DRIVER(TOracleDriver, "ORACLE", "ORACLE", )
KELDA_DRIVER(TPostgreSQLDriver, "POSTGRESQL", "DevartPostgreSQL", KELDA_OWN_DEFAULT_NAME)
KELDA_DRIVER(TSQLiteDriver, "SQLITE", "Sqlite", )

#undef KELDA_OWN_DEFAULT_NAME
#undef KELDA_DRIVER

// The drivers in registration order, owned.
class TKeldaDrivers {
public:
    TKeldaDrivers() = default;
    TKeldaDrivers(const TKeldaDrivers &) = delete;
    TKeldaDrivers &operator=(const TKeldaDrivers &) = delete;

    // Creates the drivers in order (replacing any earlier ones): the ten
    // servers, then SQLite when the SQL framework can open its files.
    void RegisterDrivers();
    int Count() const { return int(FDrivers.size()); }
    TKeldaDriver *GetDriver(int index) const;
    void GetDriverNames(QStringList &names) const;
    TKeldaDriver *FindDriverByClassName(const QString &className) const;
    // The first connection of that name, drivers visited in order.
    TKldSQLConnection *FindConnection(const QString &name) const;
    bool ConnectionNameUsed(const QString &name) const;
    void ClearConnections();
    // A new connection of the driver at that index, or null (nothing
    // added) when any driver already has a connection of that name.
    TKldSQLConnection *AddNewConnection(int driverIndex, const QString &name);

private:
    std::vector<std::unique_ptr<TKeldaDriver>> FDrivers;
};
