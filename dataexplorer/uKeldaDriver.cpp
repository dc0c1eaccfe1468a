/*
 * Keeps an ordered set of database drivers, each owning its named connections, and finds or adds
 * connections across them. A concrete driver's constructor runs Initialize, which picks the
 * connection class and creates one default connection; later ones come from AddConnection through
 * the same factory pointer. TKeldaDrivers answers lookups by asking its drivers in registration
 * order, so RegisterDrivers has to run before anything can be found. Pointers handed out stay
 * owned by the driver, except the one TakeConnection gives away.
 */
#include "dataexplorer/uKeldaDriver.h"

#include <QSqlDatabase>

TKeldaDriver::~TKeldaDriver()
{
    ClearConnections();
}

// Has to run from the concrete class's constructor, because only there do the virtual calls below
// reach that class's overrides.
void TKeldaDriver::Initialize()
{
    // Comes before AddConnection, which calls through FConnectionClass; that pointer is null until
    // this step.
    InitConnectionClass();
    FConnections.clear();
    AddConnection()->SetConnectionName(GetDefaultConnectionName());
}

void TKeldaDriver::InitConnectionClass()
{
    FConnectionClass = &NewKldConnection<TKldSQLConnection>;
}

TKldSQLConnection *TKeldaDriver::AddConnection()
{
    // Owned from the moment it is created, so an exception in the setters or in push_back cannot
    // leak it.
    auto connection = std::unique_ptr<TKldSQLConnection>(FConnectionClass());
    connection->SetDriverName(GetDriverName());
    connection->SetLoginPrompt(false);
    FConnections.push_back(std::move(connection));
    return FConnections.back().get();
}

QString TKeldaDriver::GetDefaultConnectionName() const
{
    // For example, the DB2 driver's first connection is named "DB2CONNECTION".
    return GetName() + QStringLiteral("CONNECTION");
}

TKldSQLConnection *TKeldaDriver::GetConnection(int index) const
{
    // The sign is tested first: cast to size_t, a negative index would become a huge number.
    if (index < 0 || size_t(index) >= FConnections.size())
        return nullptr;
    return FConnections[size_t(index)].get();
}

void TKeldaDriver::ClearConnections()
{
    // Frees the connections from last to first, each one leaving the list as it is destroyed.
    while (!FConnections.empty())
        FConnections.pop_back();
}

bool TKeldaDriver::HasConnection(const QString &name) const
{
    return FindConnection(name) != nullptr;
}

// Compares names with KeldaSameText and returns the first match, which the driver still owns.
TKldSQLConnection *TKeldaDriver::FindConnection(const QString &name) const
{
    for (const auto &c : FConnections) {
        if (KeldaSameText(c->ConnectionName(), name))
            return c.get();
    }
    return nullptr;
}

// Frees the connection as well as removing it, and later connections move down one position. An
// index outside the list does nothing.
void TKeldaDriver::DeleteConnection(int index)
{
    if (index >= 0 && size_t(index) < FConnections.size())
        FConnections.erase(FConnections.begin() + index);
}

std::unique_ptr<TKldSQLConnection> TKeldaDriver::TakeConnection(int index)
{
    if (index < 0 || size_t(index) >= FConnections.size())
        return nullptr;
    // Moving the pointer out first leaves a null entry, so the erase removes the slot without
    // freeing the connection.
    std::unique_ptr<TKldSQLConnection> taken = std::move(FConnections[size_t(index)]);
    FConnections.erase(FConnections.begin() + index);
    return taken;
}

int TKeldaDriver::IndexOfConnection(const TKldSQLConnection *connection) const
{
    for (size_t i = 0; i < FConnections.size(); ++i)
        if (FConnections[i].get() == connection)
            return int(i);
    return -1;
}

QString TKeldaDriver::GetConnectionName(int index) const
{
    const TKldSQLConnection *c = GetConnection(index);
    return c ? c->ConnectionName() : QString();
}

bool TKeldaDriver::IsConnected(int index) const
{
    const TKldSQLConnection *c = GetConnection(index);
    return c && c->Connected();
}

// A block is a header, the driver's class name, the connection name, the parameter lines and an
// empty line. With firstBlock 3 and two connections the headers are [Connection_3] and
// [Connection_4], so the next driver has to start at 5.
void TKeldaDriver::SaveConnections(QStringList &lines, int firstBlock) const
{
    int block = firstBlock;
    for (const auto &c : FConnections) {
        lines << QStringLiteral("[Connection_%1]").arg(block++);
        lines << ClassName();
        lines << c->ConnectionName();
        lines << c->Params();
        lines << QString();
    }
}

// ---------------------------------------------------------------------------

#define KELDA_CONNECTION_CLASS(Driver, Connection)                             \
    void Driver::InitConnectionClass()                                         \
    {                                                                          \
        FConnectionClass = &NewKldConnection<Connection>;                      \
    }

// The class named here decides which catalog queries and parameter rules a driver's connections
// follow; TFireBirdDriver shares the one of TAmbrionDriver.
KELDA_CONNECTION_CLASS(TASADriver, TASAConnection)
KELDA_CONNECTION_CLASS(TASEDriver, TASEConnection)
KELDA_CONNECTION_CLASS(TDB2Driver, TDB2SQLConnection)
KELDA_CONNECTION_CLASS(TFireBirdDriver, TAmbrionSQLConnection)
KELDA_CONNECTION_CLASS(TInformixDriver, TKldSQLConnection)
KELDA_CONNECTION_CLASS(TAmbrionDriver, TAmbrionSQLConnection)
KELDA_CONNECTION_CLASS(TMSSQLDriver, TMSSQLConnection)
KELDA_CONNECTION_CLASS(TMySQLDriver, TKldSQLConnection)
KELDA_CONNECTION_CLASS(TOracleDriver, TOracleSQLConnection)
KELDA_CONNECTION_CLASS(TPostgreSQLDriver, TKldSQLConnection)
KELDA_CONNECTION_CLASS(TSQLiteDriver, TKldSQLConnection)

#undef KELDA_CONNECTION_CLASS

QString TFireBirdDriver::GetDefaultConnectionName() const
{
    return QStringLiteral("FBCONNECTION");
}

QString TAmbrionDriver::GetDefaultConnectionName() const
{
    return QStringLiteral("AMBRCONNECTION");
}

QString TPostgreSQLDriver::GetDefaultConnectionName() const
{
    return QStringLiteral("PGSQLCONNECTION");
}

// ---------------------------------------------------------------------------

void TKeldaDrivers::RegisterDrivers()
{
    // Destroys earlier drivers together with their connections, so pointers obtained before this
    // call are no longer valid.
    FDrivers.clear();
    FDrivers.push_back(std::make_unique<TASADriver>());
    FDrivers.push_back(std::make_unique<TASEDriver>());
    FDrivers.push_back(std::make_unique<TDB2Driver>());
    FDrivers.push_back(std::make_unique<TFireBirdDriver>());
    FDrivers.push_back(std::make_unique<TInformixDriver>());
    FDrivers.push_back(std::make_unique<TAmbrionDriver>());
    FDrivers.push_back(std::make_unique<TMSSQLDriver>());
    FDrivers.push_back(std::make_unique<TMySQLDriver>());
    FDrivers.push_back(std::make_unique<TOracleDriver>());
    FDrivers.push_back(std::make_unique<TPostgreSQLDriver>());
    // The list has ten or eleven drivers depending on this test, and SQLite comes last so the
    // other indexes stay the same either way.
    if (QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        FDrivers.push_back(std::make_unique<TSQLiteDriver>());
}

TKeldaDriver *TKeldaDrivers::GetDriver(int index) const
{
    if (index < 0 || size_t(index) >= FDrivers.size())
        return nullptr;
    return FDrivers[size_t(index)].get();
}

void TKeldaDrivers::GetDriverNames(QStringList &names) const
{
    for (const auto &d : FDrivers)
        names << d->GetName();
}

TKeldaDriver *TKeldaDrivers::FindDriverByClassName(const QString &className) const
{
    for (const auto &d : FDrivers) {
        if (KeldaSameText(d->ClassName(), className))
            return d.get();
    }
    return nullptr;
}

TKldSQLConnection *TKeldaDrivers::FindConnection(const QString &name) const
{
    for (const auto &d : FDrivers) {
        if (TKldSQLConnection *c = d->FindConnection(name))
            return c;
    }
    return nullptr;
}

bool TKeldaDrivers::ConnectionNameUsed(const QString &name) const
{
    return FindConnection(name) != nullptr;
}

void TKeldaDrivers::ClearConnections()
{
    for (const auto &d : FDrivers)
        d->ClearConnections();
}

// The name is checked across all drivers, not just the chosen one, since FindConnection stops at
// the first match and would hide a second connection of the same name.
TKldSQLConnection *TKeldaDrivers::AddNewConnection(int driverIndex, const QString &name)
{
    TKeldaDriver *driver = GetDriver(driverIndex);
    if (!driver || ConnectionNameUsed(name))
        return nullptr;
    TKldSQLConnection *c = driver->AddConnection();
    c->SetConnectionName(name);
    return c;
}
