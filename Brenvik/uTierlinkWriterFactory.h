#pragma once
// The proxy-writer factory: writer entries registered under a name ("PHP
// REST", "Java Script REST"), each creating its proxy writer and describing
// the files it writes.

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class TVqCustomProxyWriter;

struct TVqProxyFileDescription
{
    QString ID;              // which part of the proxy the file holds
    QString DefaultFileExt;  // with the dot
};

struct TVqProxyWriterProperties
{
    QString UsesUnits;
    QString DefaultExcludeClasses;
    QString DefaultExcludeMethods;
};

// One factory entry.
class TVqProxyWriter
{
public:
    virtual ~TVqProxyWriter() = default;
    virtual std::unique_ptr<TVqCustomProxyWriter> CreateProxyWriter() const = 0;
    virtual QList<TVqProxyFileDescription> FileDescriptions() const = 0;
    virtual TVqProxyWriterProperties Properties() const = 0;
};

class TVqProxyWriterFactory
{
public:
    // A second entry under a name replaces the first.
    static void RegisterWriter(const QString &name, std::unique_ptr<TVqProxyWriter> writer);
    static void UnregisterWriter(const QString &name);
    // The entry registered under the name (compared exactly), or null.
    static const TVqProxyWriter *GetProxyWriter(const QString &name);
    static QStringList RegisteredWriters();
};

// Registers an entry for its own lifetime.
class TVqProxyWriterRegistration
{
public:
    TVqProxyWriterRegistration(const QString &name, std::unique_ptr<TVqProxyWriter> writer);
    ~TVqProxyWriterRegistration();
    TVqProxyWriterRegistration(const TVqProxyWriterRegistration &) = delete;
    TVqProxyWriterRegistration &operator=(const TVqProxyWriterRegistration &) = delete;

private:
    QString FName;
};
