#pragma once
// The visual query builder of an SQL module: the tables of its own
// connection to pick from, their columns, joins found from the catalog's
// foreign keys, and conditions; every change writes the SELECT statement
// it makes into the module's editor (through the owner's handler). SQL
// typed in the editor is read back into the builder's choices when the
// builder can make it (tables, columns, joins by the foreign keys, AND-ed
// conditions); other SQL leaves the choices as they were, with a message,
// and the typed text is kept.

#include <QHash>
#include <QList>
#include <QStringList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QTreeWidget;
class QTableWidget;
class TCodeEditor;
class TSQLConnection;
struct TForeignKeyColumn;
struct TSQLSelect;

class TfrmVisualQueryBuilder : public QWidget {
    Q_OBJECT
public:
    explicit TfrmVisualQueryBuilder(QWidget *parent = nullptr);
    ~TfrmVisualQueryBuilder() override;

    // The builder's own connection (login prompt off).
    TSQLConnection *SQLConnection() const { return FConnection.get(); }
    // The editor it writes into (none: nothing is written).
    TCodeEditor *Editor = nullptr;
    // Called with the new statement after every change in the builder.
    std::function<void(const QString &sql)> OnSQLUpdated;

    QListWidget *lbTables = nullptr;
    QListWidget *lbColumns = nullptr;
    QTableWidget *tbConditions = nullptr;
    QPlainTextEdit *memoSQL = nullptr;
    // Why the SQL of the editor is not shown by the choices (hidden when it is).
    QLabel *lbSQLStatus = nullptr;
    // The query's structure ("UNIONS" > "FIELDS", "FROM"), shown in the
    // Structure window while the builder is; it goes with the builder
    // wherever it was moved.
    QPointer<QTreeWidget> QueryTree;

    // Reads the tables of the open connection again; the query is cleared.
    void RefreshMetadata();
    // The editor's text as the builder's SQL, read into the choices when
    // the builder can make it: true then (nothing is written back).
    bool SetSQL(const QString &sql);
    QString SQL() const;

    // Builder steps (also the tests' way in).
    void SetTableChecked(const QString &table, bool checked);
    void SetColumnChecked(const QString &table, const QString &column, bool checked);
    void AddCondition(const QString &column, const QString &op, const QString &value);
    void ClearQuery();
    // The statement of the current choice (empty when no table is chosen).
    QString BuildSQL() const;

    // A value as an SQL literal: numbers as they are, texts in single quotes.
    static QString SQLLiteral(const QString &value);

private:
    struct TTableInfo {
        QStringList Columns;
        QList<TForeignKeyColumn> Keys;
    };
    void TableItemChanged(QListWidgetItem *item);
    void ColumnsChanged();
    void FillColumns();
    void Changed();
    void FillQueryTree();
    const TTableInfo &Info(const QString &table);
    QString JoinCondition(const QString &table, const QStringList &before) const;
    // The choices of a read statement; false with the reason when the
    // connection's tables and keys cannot make it.
    bool ApplySelect(const TSQLSelect &select, QString &why);
    QString FindTable(const QString &written) const;

    std::unique_ptr<TSQLConnection> FConnection;
    QStringList FOrder;  // chosen tables in the order they were chosen
    QHash<QString, TTableInfo> FInfo;
    bool FUpdating = false;
};
