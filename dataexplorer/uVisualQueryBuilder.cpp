/*
 * Builds a SELECT from checked tables, checked columns and a grid of conditions, and can set those
 * choices again from SQL text. User changes arrive as itemChanged signals and end in Changed(),
 * which rebuilds the tree and the SQL and reports it through OnSQLUpdated. In the other direction
 * SetSQL() parses the text and ApplySelect() checks all of it against the catalog before touching
 * the lists, without reporting back. FOrder holds the chosen tables in join order and FInfo caches
 * their columns and keys. FUpdating must be true while code fills the lists, because the same
 * signals fire then too.
 */
#include "dataexplorer/uVisualQueryBuilder.h"

#include "dataexplorer/uSQLConnection.h"
#include "dataexplorer/uSQLSelectReader.h"
#include "platform/Prompts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Quotes schema, table and column one by one, since quoting "sales.orders" as a whole would make
// it a single name.
QString quoted(const QString &table, const QString &column = QString())
{
    QString schema, name;
    KeldaSplitObjectName(table, schema, name);
    QString text = schema.isEmpty() ? KeldaQuoteIdentifier(name)
                                    : KeldaQuoteIdentifier(schema) + QLatin1Char('.') + KeldaQuoteIdentifier(name);
    if (!column.isEmpty())
        text += QLatin1Char('.') + KeldaQuoteIdentifier(column);
    return text;
}

QWidget *labelled(const QString &caption, QWidget *content)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(caption));
    // The stretch of 1 gives the spare height to the content and not to its label.
    layout->addWidget(content, 1);
    return box;
}

// A condition's column is picked from the chosen tables' columns (the box
// still takes any expression typed into it).
class TConditionColumnDelegate : public QStyledItemDelegate
{
public:
    // The list is borrowed, not owned. It must live as long as the condition grid that uses this
    // delegate.
    TConditionColumnDelegate(QListWidget *columns, QObject *owner) : QStyledItemDelegate(owner), FColumns(columns) {}

    // The items are copied when editing starts, so the box offers the columns of the tables chosen
    // at that moment. NoInsert keeps typed text out of its list.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("cbConditionColumn"));
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        for (int i = 0; i < FColumns->count(); ++i)
            box->addItem(FColumns->item(i)->text());
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        // Text that is not among the columns is put in the edit field, so opening and closing the
        // editor does not lose it.
        const int found = box->findText(text);
        if (found >= 0)
            box->setCurrentIndex(found);
        else
            box->setEditText(text);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // Writing to the model makes the grid emit itemChanged, and that is how an edit reaches
        // Changed().
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
    }

private:
    QListWidget *FColumns;
};

}  // namespace

TfrmVisualQueryBuilder::TfrmVisualQueryBuilder(QWidget *parent)
    : QWidget(parent), FConnection(std::make_unique<TSQLConnection>())
{
    setObjectName(QStringLiteral("TfrmVisualQueryBuilder"));
    FConnection->SetLoginPrompt(false);
    lbTables = new QListWidget;
    lbTables->setObjectName(QStringLiteral("lbTables"));
    lbColumns = new QListWidget;
    lbColumns->setObjectName(QStringLiteral("lbColumns"));
    tbConditions = new QTableWidget(0, 3);
    tbConditions->setObjectName(QStringLiteral("tbConditions"));
    tbConditions->setHorizontalHeaderLabels({QStringLiteral("Column"), QStringLiteral("Operator"), QStringLiteral("Value")});
    tbConditions->horizontalHeader()->setStretchLastSection(true);
    tbConditions->verticalHeader()->hide();
    // setItemDelegateForColumn() does not take ownership, so the grid is also passed as the
    // delegate's parent.
    tbConditions->setItemDelegateForColumn(0, new TConditionColumnDelegate(lbColumns, tbConditions));
    memoSQL = new QPlainTextEdit;
    memoSQL->setObjectName(QStringLiteral("memoSQL"));
    memoSQL->setReadOnly(true);
    lbSQLStatus = new QLabel;
    lbSQLStatus->setObjectName(QStringLiteral("lbSQLStatus"));
    lbSQLStatus->setWordWrap(true);
    lbSQLStatus->hide();
    auto *addCondition = new QPushButton(QStringLiteral("Add Condition"));
    auto *removeCondition = new QPushButton(QStringLiteral("Remove Condition"));
    // The new row starts with the current column of the list, or empty when there is none;
    // BuildSQL() skips a row until its column is filled in.
    connect(addCondition, &QPushButton::clicked, this, [this] {
        AddCondition(lbColumns->currentItem() ? lbColumns->currentItem()->text() : QString(), QStringLiteral("="),
                     QString());
    });
    connect(removeCondition, &QPushButton::clicked, this, [this] {
        if (tbConditions->currentRow() >= 0) {
            tbConditions->removeRow(tbConditions->currentRow());
            // Removing a row emits no itemChanged, so the rebuild is asked for here.
            Changed();
        }
    });
    // itemChanged fires for changes made by code as well as by the user, which is why the handlers
    // test FUpdating.
    connect(lbTables, &QListWidget::itemChanged, this, &TfrmVisualQueryBuilder::TableItemChanged);
    connect(lbColumns, &QListWidget::itemChanged, this, &TfrmVisualQueryBuilder::ColumnsChanged);
    connect(tbConditions, &QTableWidget::itemChanged, this, [this] {
        if (!FUpdating)
            Changed();
    });

    auto *conditions = new QWidget;
    auto *conditionsLayout = new QVBoxLayout(conditions);
    conditionsLayout->setContentsMargins(0, 0, 0, 0);
    conditionsLayout->addWidget(new QLabel(QStringLiteral("Conditions")));
    conditionsLayout->addWidget(tbConditions, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(addCondition);
    buttons->addWidget(removeCondition);
    buttons->addStretch();
    conditionsLayout->addLayout(buttons);

    auto *top = new QSplitter(Qt::Horizontal);
    top->addWidget(labelled(QStringLiteral("Tables"), lbTables));
    top->addWidget(labelled(QStringLiteral("Columns"), lbColumns));
    top->addWidget(conditions);
    top->setStretchFactor(2, 1);
    auto *all = new QSplitter(Qt::Vertical);
    all->addWidget(top);
    all->addWidget(labelled(QStringLiteral("SQL"), memoSQL));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(all);
    layout->addWidget(lbSQLStatus);

    // Hidden here because it is meant to be shown elsewhere: TSQLModule passes it to the Structure
    // window while the Design view is active.
    QueryTree = new QTreeWidget(this);
    QueryTree->setObjectName(QStringLiteral("QueryTree"));
    QueryTree->setHeaderHidden(true);
    QueryTree->hide();
    FillQueryTree();
}

TfrmVisualQueryBuilder::~TfrmVisualQueryBuilder()
{
    // The tree may have been moved into another window, where the cleanup of this widget's
    // children would not reach it.
    delete QueryTree.data();
}

// Rebuilt from nothing each time: the fields come from the checked columns in list order, the
// tables from FOrder.
void TfrmVisualQueryBuilder::FillQueryTree()
{
    if (!QueryTree)
        return;
    QueryTree->clear();
    auto *unions = new QTreeWidgetItem(QueryTree, {QStringLiteral("UNIONS")});
    auto *fields = new QTreeWidgetItem(unions, {QStringLiteral("FIELDS")});
    for (int i = 0; i < lbColumns->count(); ++i)
        if (const QListWidgetItem *item = lbColumns->item(i); item->checkState() == Qt::Checked)
            new QTreeWidgetItem(fields, {item->text()});
    auto *from = new QTreeWidgetItem(unions, {QStringLiteral("FROM")});
    for (const QString &table : std::as_const(FOrder))
        new QTreeWidgetItem(from, {table});
    QueryTree->expandAll();
}

// Starts over for the current connection: choices, conditions and cached catalog data are dropped,
// as they may not fit the new database. Changed() is not called, so binding a connection does not
// send an empty query to the editor.
void TfrmVisualQueryBuilder::RefreshMetadata()
{
    FUpdating = true;
    lbTables->clear();
    lbColumns->clear();
    tbConditions->setRowCount(0);
    FOrder.clear();
    FInfo.clear();
    if (FConnection->Connected()) {
        for (const QString &table : FConnection->GetTableNames(QString(), TTableScope::Tables)) {
            auto *item = new QListWidgetItem(table, lbTables);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    FUpdating = false;
}

// Reads a table's columns and keys on first use and answers from FInfo afterwards. When a read
// throws, nothing is stored and the next call tries again. The reference points into FInfo, so
// don't hold it across a refresh.
const TfrmVisualQueryBuilder::TTableInfo &TfrmVisualQueryBuilder::Info(const QString &table)
{
    auto found = FInfo.find(table);
    if (found == FInfo.end()) {
        TTableInfo info;
        info.Columns = FConnection->GetFieldNames(quoted(table));
        info.Keys = FConnection->GetForeignKeys(quoted(table));
        found = FInfo.insert(table, info);
    }
    return *found;
}

void TfrmVisualQueryBuilder::TableItemChanged(QListWidgetItem *item)
{
    if (FUpdating)
        return;
    const QString table = item->text();
    if (item->checkState() == Qt::Checked) {
        // The signal can arrive for a table that is already chosen; adding it twice would join it
        // to itself.
        if (!FOrder.contains(table)) {
            try {
                Info(table);
            } catch (const EKeldaError &e) {
                MessageDlg(e.Message(), mtError, mbOK);
            }
            // Added even when its catalog data could not be read. The table then lists no columns
            // and has no keys of its own, but still appears in the FROM part. New tables go to the
            // end, so FOrder follows the order of checking and not that of the list.
            FOrder << table;
        }
    } else {
        FOrder.removeAll(table);
    }
    FillColumns();
    Changed();
}

void TfrmVisualQueryBuilder::FillColumns()
{
    // The checked texts are saved first, because clear() deletes the items that hold them. Columns
    // of a table that has left FOrder are not added again and so lose their check.
    QStringList checked;
    for (int i = 0; i < lbColumns->count(); ++i)
        if (lbColumns->item(i)->checkState() == Qt::Checked)
            checked << lbColumns->item(i)->text();
    FUpdating = true;
    lbColumns->clear();
    for (const QString &table : FOrder) {
        for (const QString &column : FInfo.value(table).Columns) {
            const QString text = table + QLatin1Char('.') + column;
            auto *item = new QListWidgetItem(text, lbColumns);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(checked.contains(text) ? Qt::Checked : Qt::Unchecked);
            // Table and column are also kept apart, so BuildSQL() does not have to split the shown
            // text, which fails when a column name contains a dot.
            item->setData(Qt::UserRole, table);
            item->setData(Qt::UserRole + 1, column);
        }
    }
    // Cleared here even if the caller had set it, so a caller with more to fill must set it again,
    // as ApplySelect() does.
    FUpdating = false;
}

void TfrmVisualQueryBuilder::ColumnsChanged()
{
    if (!FUpdating)
        Changed();
}

// Takes the same path as a click: the check state changes and TableItemChanged() does the rest. An
// unknown table is ignored.
void TfrmVisualQueryBuilder::SetTableChecked(const QString &table, bool checked)
{
    const auto items = lbTables->findItems(table, Qt::MatchExactly);
    if (!items.isEmpty())
        items.first()->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// The column list holds the chosen tables only, so the table has to be checked before its columns;
// otherwise the call finds nothing and does nothing.
void TfrmVisualQueryBuilder::SetColumnChecked(const QString &table, const QString &column, bool checked)
{
    const auto items = lbColumns->findItems(table + QLatin1Char('.') + column, Qt::MatchExactly);
    if (!items.isEmpty())
        items.first()->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TfrmVisualQueryBuilder::AddCondition(const QString &column, const QString &op, const QString &value)
{
    // The guard turns the three cell changes into one rebuild, made once the row is complete.
    FUpdating = true;
    const int row = tbConditions->rowCount();
    tbConditions->insertRow(row);
    tbConditions->setItem(row, 0, new QTableWidgetItem(column));
    tbConditions->setItem(row, 1, new QTableWidgetItem(op));
    tbConditions->setItem(row, 2, new QTableWidgetItem(value));
    FUpdating = false;
    Changed();
}

void TfrmVisualQueryBuilder::ClearQuery()
{
    FUpdating = true;
    for (int i = 0; i < lbTables->count(); ++i)
        lbTables->item(i)->setCheckState(Qt::Unchecked);
    // Has to be emptied by hand, because TableItemChanged() returns early while FUpdating is set.
    // FInfo is kept, so choosing a table again needs no new catalog read.
    FOrder.clear();
    lbColumns->clear();
    tbConditions->setRowCount(0);
    FUpdating = false;
    Changed();
}

// Decides by the look of the value, not by the column's type: -3.5 stays bare, while O'Brien
// becomes 'O''Brien'. An empty value becomes an empty text in quotes, and 1e5 is quoted too, as
// the pattern knows no exponent.
QString TfrmVisualQueryBuilder::SQLLiteral(const QString &value)
{
    static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    if (number.match(value).hasMatch())
        return value;
    QString text = value;
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// Returns the ON text for adding a table to those before it, or an empty string when no foreign
// key links them. With orders chosen first and items holding a key order_id to orders.id, adding
// items gives items.order_id = orders.id, each name quoted. Both tables' data must be in FInfo
// already; a table without it counts as having no keys.
QString TfrmVisualQueryBuilder::JoinCondition(const QString &table, const QStringList &before) const
{
    // A key of the new table that refers to a table before it, or a key of
    // a table before it that refers to the new one.
    auto bare = [](const QString &name) {
        // Schemas are left out of the comparison, so a key that names its target without a schema
        // still matches.
        QString schema, n;
        KeldaSplitObjectName(name, schema, n);
        return n;
    };
    // Earlier tables are tried in join order and the first one with a matching key wins. A key
    // over several columns gives several equalities, joined by AND.
    for (const QString &other : before) {
        QStringList parts;
        for (const TForeignKeyColumn &k : FInfo.value(table).Keys)
            if (KeldaSameText(bare(k.RefTable), bare(other)))
                parts << quoted(table, k.Column) + QStringLiteral(" = ") + quoted(other, k.RefColumn);
        if (parts.isEmpty())
            for (const TForeignKeyColumn &k : FInfo.value(other).Keys)
                if (KeldaSameText(bare(k.RefTable), bare(table)))
                    parts << quoted(table, k.RefColumn) + QStringLiteral(" = ") + quoted(other, k.Column);
        if (!parts.isEmpty())
            return parts.join(QStringLiteral(" AND "));
    }
    return {};
}

// Depends on the widgets and cached keys alone and changes nothing. Without a table there is no
// query and the result is empty.
QString TfrmVisualQueryBuilder::BuildSQL() const
{
    if (FOrder.isEmpty())
        return {};
    QStringList columns;
    for (int i = 0; i < lbColumns->count(); ++i) {
        const QListWidgetItem *item = lbColumns->item(i);
        if (item->checkState() == Qt::Checked)
            columns << quoted(item->data(Qt::UserRole).toString(), item->data(Qt::UserRole + 1).toString());
    }
    // No checked column means all columns, which is also how ApplySelect() represents "SELECT *".
    QString sql = QStringLiteral("SELECT ") + (columns.isEmpty() ? QStringLiteral("*") : columns.join(QStringLiteral(", ")));
    sql += QStringLiteral(" FROM ") + quoted(FOrder.first());
    for (int i = 1; i < FOrder.size(); ++i) {
        // The joined table sees just the tables before it, since SQL can refer in ON only to
        // tables already named.
        const QString condition = JoinCondition(FOrder.at(i), FOrder.mid(0, i));
        if (condition.isEmpty())
            sql += QStringLiteral(" CROSS JOIN ") + quoted(FOrder.at(i));
        else
            sql += QStringLiteral(" INNER JOIN ") + quoted(FOrder.at(i)) + QStringLiteral(" ON ") + condition;
    }
    QStringList where;
    for (int r = 0; r < tbConditions->rowCount(); ++r) {
        // A cell that was never filled has no item and reads as empty.
        auto cell = [this, r](int c) {
            const QTableWidgetItem *item = tbConditions->item(r, c);
            return item ? item->text().trimmed() : QString();
        };
        const QString column = cell(0);
        // Split at the last dot, so sales.orders.id gives table sales.orders and column id. A row
        // without a table part is left out of the query.
        const qsizetype dot = column.lastIndexOf(QLatin1Char('.'));
        if (column.isEmpty() || dot <= 0)
            continue;
        static const QStringList operators = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
                                              QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="),
                                              QStringLiteral("LIKE")};
        // Upper-cased so that a typed "like" is found in the list; an operator not in the list is
        // written as "=".
        QString op = cell(1).toUpper();
        if (!operators.contains(op))
            op = QStringLiteral("=");
        where << quoted(column.left(dot), column.mid(dot + 1)) + QLatin1Char(' ') + op + QLatin1Char(' ')
                     + SQLLiteral(cell(2));
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return sql;
}

// The common end of user changes. The status is hidden because the shown SQL is now the builder's
// own and no longer a refused text.
void TfrmVisualQueryBuilder::Changed()
{
    lbSQLStatus->hide();
    FillQueryTree();
    const QString sql = BuildSQL();
    memoSQL->setPlainText(sql);
    if (OnSQLUpdated)
        OnSQLUpdated(sql);
}

// Returns true when the choices now match the text. Otherwise they stay as they were, while
// memoSQL shows the text as given. OnSQLUpdated is not called either way, so the editor's wording
// survives until the next change in the builder.
bool TfrmVisualQueryBuilder::SetSQL(const QString &sql)
{
    memoSQL->setPlainText(sql);
    lbSQLStatus->hide();
    // Blank text or bare comments are no error, so no status is shown.
    if (TSQLSelectReader::IsEmpty(sql))
        return false;
    TSQLSelectReader reader;
    QString why;
    if (reader.Read(sql) && ApplySelect(reader.Select, why))
        return true;
    // ApplySelect() fills why when it refuses; if the parser refused first, why is still empty and
    // the reason is in reader.Error.
    lbSQLStatus->setText(QStringLiteral("The builder cannot show this SQL (%1); it is kept as typed.")
                             .arg(why.isEmpty() ? reader.Error : why));
    lbSQLStatus->show();
    return false;
}

// Returns the table as spelled in the list, or an empty string. A name without a schema matches in
// any schema, and the first hit wins: orders finds dbo.orders, but sales.orders does not.
QString TfrmVisualQueryBuilder::FindTable(const QString &written) const
{
    QString schema, name;
    KeldaSplitObjectName(written, schema, name);
    for (int i = 0; i < lbTables->count(); ++i) {
        const QString table = lbTables->item(i)->text();
        QString tableSchema, tableName;
        KeldaSplitObjectName(table, tableSchema, tableName);
        if (KeldaSameText(table, written)
            || (KeldaSameText(tableName, name) && (schema.isEmpty() || KeldaSameText(tableSchema, schema))))
            return table;
    }
    return QString();
}

bool TfrmVisualQueryBuilder::ApplySelect(const TSQLSelect &select, QString &why)
{
    if (!FConnection->Connected()) {
        why = QStringLiteral("no connection");
        return false;
    }
    // Every check comes before the choices change.
    QStringList order;
    // The first table takes index 0, so the join at index i belongs to order.at(i + 1) below.
    QStringList written{select.FirstTable};
    for (const TSQLJoin &join : select.Joins)
        written << join.Table;
    try {
        for (const QString &name : std::as_const(written)) {
            const QString table = FindTable(name);
            if (table.isEmpty()) {
                why = QStringLiteral("no table \"%1\"").arg(name);
                return false;
            }
            // FOrder can hold a table once only, so a self-join cannot be shown.
            if (order.contains(table)) {
                why = QStringLiteral("the table \"%1\" is named twice").arg(table);
                return false;
            }
            // Fills FInfo now, because resolve() needs the columns and JoinCondition() the keys.
            Info(table);
            order << table;
        }
    } catch (const EKeldaError &e) {
        why = e.Message();
        return false;
    }
    // A column reference as "table.column" of the builder's lists.
    const auto resolve = [&](const TSQLColumnRef &ref, QString &text) {
        // A reference without a table is looked up in all tables of the statement, one with a
        // table in that table alone. If the table is not part of the statement, the list is empty
        // and the lookup fails.
        QStringList tables = order;
        if (!ref.Table.isEmpty()) {
            const QString table = FindTable(ref.Table);
            tables = order.contains(table) ? QStringList{table} : QStringList();
        }
        QStringList found;
        for (const QString &table : std::as_const(tables))
            for (const QString &column : FInfo.value(table).Columns)
                if (KeldaSameText(column, ref.Column))
                    found << table + QLatin1Char('.') + column;
        // Exactly one hit is needed: a bare id that exists in two of the tables is as unusable as
        // one that exists in none.
        if (found.size() != 1) {
            why = QStringLiteral("no single column \"%1\"")
                      .arg(ref.Table.isEmpty() ? ref.Column : ref.Table + QLatin1Char('.') + ref.Column);
            return false;
        }
        text = found.first();
        return true;
    };
    // A join is the one the builder makes from the catalog's keys.
    for (int i = 0; i < select.Joins.size(); ++i) {
        const TSQLJoin &join = select.Joins.at(i);
        // Asks for the ON text BuildSQL() would write at this place. The statement is accepted
        // only if its own join says the same, otherwise the next change would alter its meaning.
        const QString made = JoinCondition(order.at(i + 1), order.mid(0, i + 1));
        QStringList pairs;
        for (const auto &[left, right] : join.On) {
            QString a, b;
            if (!resolve(left, a) || !resolve(right, b))
                return false;
            QStringList pair{quoted(a.section(QLatin1Char('.'), 0, -2), a.section(QLatin1Char('.'), -1)),
                             quoted(b.section(QLatin1Char('.'), 0, -2), b.section(QLatin1Char('.'), -1))};
            // Sides are sorted and lower-cased, so "a.x = b.y" and "B.Y = A.X" compare equal;
            // sorting the pair lists further down does the same for the order of the equalities.
            pair.sort(Qt::CaseInsensitive);
            pairs << pair.join(QStringLiteral(" = ")).toLower();
        }
        QStringList madePairs;
        // Empty made text gives no pairs, so a cross join passes when no key links the tables. If
        // a key does, the lists differ and the cross join is refused, because the builder would
        // write an INNER JOIN.
        for (const QString &part : made.split(QStringLiteral(" AND "), Qt::SkipEmptyParts)) {
            QStringList pair = part.split(QStringLiteral(" = "));
            pair.sort(Qt::CaseInsensitive);
            madePairs << pair.join(QStringLiteral(" = ")).toLower();
        }
        pairs.sort();
        madePairs.sort();
        if (pairs != madePairs) {
            why = made.isEmpty() ? QStringLiteral("no foreign key joins \"%1\"").arg(order.at(i + 1))
                                 : QStringLiteral("\"%1\" is joined by %2").arg(order.at(i + 1), made);
            return false;
        }
    }
    // Stays empty for "SELECT *", which leaves all columns unchecked below.
    QStringList columns;
    for (const TSQLColumnRef &ref : select.Columns) {
        QString text;
        if (!resolve(ref, text))
            return false;
        columns << text;
    }
    QList<QStringList> conditions;
    for (const TSQLCondition &c : select.Conditions) {
        QString text;
        if (!resolve(c.Column, text))
            return false;
        // The Text flag can be dropped: SQLLiteral() chooses the quotes from the value, and the
        // reader has already refused quoted texts that look like numbers.
        conditions << QStringList{text, c.Operator, c.Value};
    }

    // From here on nothing is refused. The guard keeps TableItemChanged() from editing FOrder
    // while the checks are set.
    FUpdating = true;
    for (int i = 0; i < lbTables->count(); ++i)
        lbTables->item(i)->setCheckState(order.contains(lbTables->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    FOrder = order;
    // Cleared first so that FillColumns() finds no old checks to carry over.
    lbColumns->clear();
    FillColumns();
    // FillColumns() has just reset the flag, and the checks and conditions below must not trigger
    // a rebuild each.
    FUpdating = true;
    for (int i = 0; i < lbColumns->count(); ++i)
        lbColumns->item(i)->setCheckState(columns.contains(lbColumns->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    tbConditions->setRowCount(0);
    for (const QStringList &c : std::as_const(conditions)) {
        const int row = tbConditions->rowCount();
        tbConditions->insertRow(row);
        for (int column = 0; column < 3; ++column)
            tbConditions->setItem(row, column, new QTableWidgetItem(c.at(column)));
    }
    FUpdating = false;
    // Called instead of Changed(), which would replace the text just read with the builder's own
    // wording.
    FillQueryTree();
    return true;
}

// The text on display, which after a refused SetSQL() is the given SQL and not what BuildSQL()
// would return.
QString TfrmVisualQueryBuilder::SQL() const
{
    return memoSQL->toPlainText();
}
