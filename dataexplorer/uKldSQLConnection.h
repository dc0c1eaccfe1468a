#pragma once
// The data explorer's connection: a framework connection with a metadata
// cache (tables with fields and indexes, views, procedures, functions,
// synonyms) filled on demand and emptied whenever the connection closes, and
// the per-server classes that list what the framework does not.

#include "dataexplorer/uSQLConnection.h"

#include <QStringList>
#include <QVariantList>

#include <memory>
#include <vector>

class TKldSQLConnection : public TSQLConnection {
    Q_OBJECT

public:
    explicit TKldSQLConnection(QObject *parent = nullptr);
    ~TKldSQLConnection() override;

    // Parameters this server accepts; the others are left out when the
    // connection's parameters are edited.
    virtual bool IsParamSupported(const QString &name) const;
    // Adjusts the server's schema list before objects are listed per schema.
    virtual void FilterSchemas(QStringList &schemas) const;
    virtual void LoadFunctionNames(const QString &schema, QStringList &names);
    virtual void LoadSynonymNames(const QString &schema, QStringList &names);

    // Loaders: each opens the connection, then (re)fills one list.
    void LoadTables();
    void LoadViews();
    void LoadProcedures();
    void LoadFunctions();
    void LoadSynonyms();
    void LoadFields(int table);
    void LoadIndexes(int table);
    void LoadIndexFields(int table, int index);

    // Accessors: no server access; what is not loaded reads as 0 or "".
    int TableCount() const { return int(FTables.size()); }
    QString GetTableName(int table) const;
    int FieldCount(int table) const;
    QString GetFieldName(int table, int field) const;
    int IndexCount(int table) const;
    QString GetIndexName(int table, int index) const;
    QString GetIndexEntry(int table, int index) const { return GetIndexName(table, index); }
    int IndexFieldCount(int table, int index) const;
    QString GetIndexFieldName(int table, int index, int field) const;
    const QStringList &Views() const { return FViews; }
    const QStringList &Procedures() const { return FProcedures; }
    const QStringList &Functions() const { return FFunctions; }
    const QStringList &Synonyms() const { return FSynonyms; }

    bool SchemaQualified() const { return FSchemaQualified; }

    // Runs one query and appends the first column of every row, trimmed.
    void QueryNames(const QString &sql, const QVariantList &values, QStringList &names);
    // "HR.EMP" -> HR, EMP; a text without "." -> empty schema, whole text.
    static void SplitSchemaName(const QString &qualified, QString &schema, QString &name);
    void ClearTableDetails();
    void ClearMetadata();

protected:
    bool FSchemaQualified = false;

private:
    struct TIndexEntry {
        QString Name;
        std::unique_ptr<QStringList> Fields;
    };
    struct TTableEntry {
        QString Name;
        std::unique_ptr<QStringList> Fields;                    // table's fields
        std::unique_ptr<std::vector<TIndexEntry>> Indexes;      // table's indexes
    };

    // The server's schemas ("" alone when it reports none), filtered before
    // or after that empty check.
    QStringList Schemas(bool filterFirst);
    void LoadTableNames(TTableScope scope, QStringList &target);
    // The table's name as the framework is asked for it: the stored name on
    // schema-qualified servers, else (schema, quoted bare name).
    void TableAddress(int table, QString &schema, QString &name) const;
    const TTableEntry *Table(int table) const;
    const TIndexEntry *Index(int table, int index) const;

    // FTables and FIndexes of the model are one list here: each table entry
    // carries its field list and its index list.
    std::vector<TTableEntry> FTables;
    QStringList FViews;
    QStringList FProcedures;
    QStringList FFunctions;
    QStringList FSynonyms;
};

// Firebird and its sibling: functions from the server's function table.
class TAmbrionSQLConnection : public TKldSQLConnection {
    Q_OBJECT
public:
    using TKldSQLConnection::TKldSQLConnection;
    void LoadFunctionNames(const QString &schema, QStringList &names) override;
};

class TOracleSQLConnection : public TKldSQLConnection {
    Q_OBJECT
public:
    explicit TOracleSQLConnection(QObject *parent = nullptr);
    void FilterSchemas(QStringList &schemas) const override;
    void LoadFunctionNames(const QString &schema, QStringList &names) override;
    void LoadSynonymNames(const QString &schema, QStringList &names) override;
};

class TDB2SQLConnection : public TKldSQLConnection {
    Q_OBJECT
public:
    explicit TDB2SQLConnection(QObject *parent = nullptr);
    void LoadSynonymNames(const QString &schema, QStringList &names) override;
};

class TMSSQLConnection : public TKldSQLConnection {
    Q_OBJECT
public:
    explicit TMSSQLConnection(QObject *parent = nullptr);
    void LoadSynonymNames(const QString &schema, QStringList &names) override;
};

class TASEConnection : public TKldSQLConnection {
    Q_OBJECT
public:
    explicit TASEConnection(QObject *parent = nullptr);
    bool IsParamSupported(const QString &name) const override;
};

class TASAConnection : public TKldSQLConnection {
    Q_OBJECT
public:
    explicit TASAConnection(QObject *parent = nullptr);
    bool IsParamSupported(const QString &name) const override;
};
