// The data explorer against a real PostgreSQL server started by the test:
// browsing a connection, closing it, testing connections, a table's rows
// edited and saved (seen by a second connection) or rolled back, an SQL
// module's Data view, the query builder's join, and the explorer in the
// IDE's main window.

#include "dataexplorer/uCommonPersonality.h"
#include "debugger/uDebuggerControl.h"
#include "debugger/uDebuggerCommands.h"
#include "dataexplorer/uConnectionsFile.h"
#include "dataexplorer/uDataExplorerFrame.h"
#include "dataexplorer/uDataManagementFrame.h"
#include "dataexplorer/uDataManagementModule.h"
#include "dataexplorer/uDatabaseExplorer.h"
#include "dataexplorer/uExceptionDialog.h"
#include "dataexplorer/uKeldaDriver.h"
#include "dataexplorer/uKeldaWorker.h"
#include "dataexplorer/uModifyConnection.h"
#include "dataexplorer/uSQLModule.h"
#include "dataexplorer/uVisualQueryBuilder.h"
#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "platform/Prompts.h"
#include "services/uDMLocalization.h"
#include "services/uRegisteredOptions.h"
#include "shell/menus/ActionBands.h"
#include "shell/commands/uBaseHubCommands.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/mainwindow/uEditWindow.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uMainForm.h"
#include "tests/common/TestSupport.h"
#include "tests/dataexplorer/PgTestServer.h"

#include <QDockWidget>
#include <QHeaderView>
#include <QTableView>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlTableModel>
#include <QStackedWidget>
#include <QTableView>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>

namespace {

// Tests the explorer, the row editor, the SQL module, the query builder and the whole main window
// against a live PostgreSQL server. initTestCase starts the server once and loads this script, and
// the slots then work on that one database in declaration order. Changes therefore carry over: the
// row editing test renames customer 2 to "Brook & Co", and the main window test changes the total
// of order 10 to 55. A test that creates a table has to drop it, because others expect exactly the
// two tables made here.
const char *const kFixture = R"sql(
CREATE TABLE customers (id integer PRIMARY KEY, name text NOT NULL);
CREATE TABLE orders (id integer PRIMARY KEY, customer_id integer REFERENCES customers (id), total integer);
CREATE INDEX orders_by_customer ON orders (customer_id, total);
INSERT INTO customers VALUES (1, 'Ada'), (2, 'Brook');
INSERT INTO orders VALUES (10, 1, 50), (11, 2, 70);
)sql";

}  // namespace

// The slots get their connection settings from params() and look at committed data through
// customerName(). Other state is local to each slot, apart from the server and the connections
// file.
class tst_explorer_postgres : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void browseTablesIndicesAndFields();
    void closeCollapses();
    void testConnection();
    void editSaveAndRollback();
    void savedRowsKeepOrderAndScale();
    void dataViewRunsTheNonCommentLines();
    void savedScriptKeepsItsConnection();
    void queryBuilderJoinsByForeignKey();
    void queryBuilderReadsSQLBack();
    void inTheMainWindow();

private:
    QStringList params(quint16 port) const;
    // Seen from a separate connection of the test.
    QString customerName(int id) const;
    // A member, so the server lives as long as the test object and serves all its slots.
    PgTestServer m_server;
};

// Qt Test calls this before the slots; when it fails, they are not run.
void tst_explorer_postgres::initTestCase()
{
    PG_TEST_SERVER_START(m_server);
    QString why;
    // The foreign key gives the query builder its join, and the two-column index gives the tree an
    // index with fields. Order 10 has total 50 and order 11 has 70, so a limit of 60 separates
    // them.
    QVERIFY2(m_server.execute(QString::fromLatin1(kFixture), &why), qPrintable(why));
    RegisterOptionCategories();
}

// Settings in the name=value form that SetParams takes. The names are also those of the Modify
// Connection dialog's edits, which the main window test relies on.
QStringList tst_explorer_postgres::params(quint16 port) const
{
    return {QStringLiteral("hostname=") + m_server.host(), QStringLiteral("Port=%1").arg(port),
            QStringLiteral("database=") + m_server.database(), QStringLiteral("user_name=") + m_server.user(),
            QStringLiteral("Password=") + m_server.password()};
}

// Opens a fresh connection on each call, so it sees only what others have committed and never
// their pending edits. An id that does not exist gives an empty text.
QString tst_explorer_postgres::customerName(int id) const
{
    TSQLConnection c;
    c.SetDriverName(QStringLiteral("DevartPostgreSQL"));
    c.SetParams(params(m_server.port()));
    // Declared after the connection it points to, so it is destroyed first.
    TSQLQuery q(&c);
    // The id is bound to the placeholder, not pasted into the text.
    q.SetSQL(QStringLiteral("SELECT name FROM customers WHERE id = ?"));
    q.SetParams({id});
    q.Open();
    return q.Next() ? q.Value(0).toString() : QString();
}

// Opens the tree level by level: driver, connection, folder, table, index. Folders are there at
// once, while rows that need the server arrive later and are waited for.
void tst_explorer_postgres::browseTablesIndicesAndFields()
{
    QFile::remove(ConnectionsFileName());
    TDatabaseExplorer explorer;
    explorer.resize(300, 500);
    explorer.show();
    explorer.LoadOnce();
    TDataExplorerFrame *f = explorer.Frame();
    TDataExplorerModel *m = f->Model();
    // The settings have to be in place before the connection is expanded, since expanding is what
    // makes the explorer contact the server.
    f->FindConnection(QStringLiteral("PGSQLCONNECTION"))->SetParams(params(m_server.port()));
    const QModelIndex tables = f->FindNode({"POSTGRESQL", "PGSQLCONNECTION", "Tables"});
    QVERIFY(!tables.isValid());  // nothing below a connection before it is expanded
    f->drivertree->expand(f->GetDriverNode(9));
    f->drivertree->expand(f->FindNode({"POSTGRESQL", "PGSQLCONNECTION"}));
    // No wait is needed here: the fixed folders come with the expansion itself.
    const QModelIndex folder = f->FindNode({"POSTGRESQL", "PGSQLCONNECTION", "Tables"});
    QVERIFY(folder.isValid());
    f->drivertree->expand(folder);
    // The window is not blocked while the server answers.
    QTRY_COMPARE_WITH_TIMEOUT(m->rowCount(folder), 2, 20000);
    QCOMPARE(m->Text(m->index(0, 0, folder)), QStringLiteral("customers"));
    // Nobody opened the connection explicitly; reading the tables did.
    QVERIFY(m->IsOpen(f->FindConnection(QStringLiteral("PGSQLCONNECTION"))));
    const QModelIndex orders = f->FindNode({"POSTGRESQL", "PGSQLCONNECTION", "Tables", "orders"});
    f->drivertree->expand(orders);
    // One Indices folder and the three columns of orders make four rows.
    QTRY_COMPARE_WITH_TIMEOUT(m->rowCount(orders), 4, 20000);
    QStringList children;
    for (int r = 0; r < 4; ++r)
        children << m->Text(m->index(r, 0, orders));
    // The folder stands before the columns, and these keep the order of the CREATE TABLE
    // statement.
    QCOMPARE(children, (QStringList{"Indices", "id", "customer_id", "total"}));
    const QModelIndex indices = m->index(0, 0, orders);
    f->drivertree->expand(indices);
    // PostgreSQL creates an index for the primary key by itself, so orders has that one besides
    // orders_by_customer.
    QTRY_COMPARE_WITH_TIMEOUT(m->rowCount(indices), 2, 20000);
    const QModelIndex byCustomer = f->FindNode({"POSTGRESQL", "PGSQLCONNECTION", "Tables", "orders", "Indices",
                                                "orders_by_customer"});
    QVERIFY(byCustomer.isValid());
    f->drivertree->expand(byCustomer);
    QTRY_COMPARE_WITH_TIMEOUT(m->rowCount(byCustomer), 2, 20000);
    // Index fields keep their order in the index, customer_id and then total, so row 1 is total.
    QCOMPARE(m->Text(m->index(1, 0, byCustomer)), QStringLiteral("total"));
    // An index field belongs to its table.
    f->SelectNode(m->index(1, 0, byCustomer));
    QCOMPARE(f->GetSelectedKind(), int(dnIndexField));
    QCOMPARE(f->GetSelectedTableName(), QStringLiteral("orders"));
    QVERIFY(f->IsSelectionDroppable());
    // The index itself cannot be dropped on a form, although each of its fields can.
    f->SelectNode(byCustomer);
    QVERIFY(!f->IsSelectionDroppable());
    // A view folder without views loses its expand button.
    const QModelIndex views = f->FindNode({"POSTGRESQL", "PGSQLCONNECTION", "Views"});
    f->drivertree->expand(views);
    // Both conditions matter: the folder offers an expand button until the answer is in, and only
    // an answer without views takes it away.
    QTRY_VERIFY_WITH_TIMEOUT(!m->IsLoading(views) && !m->hasChildren(views), 20000);
}

// Closing has to undo what expanding did: the node folds up, its rows go and the connection is no
// longer open. The node can then be expanded again.
void tst_explorer_postgres::closeCollapses()
{
    QFile::remove(ConnectionsFileName());
    TDatabaseExplorer explorer;
    explorer.resize(300, 500);
    explorer.show();
    explorer.LoadOnce();
    TDataExplorerFrame *f = explorer.Frame();
    TDataExplorerModel *m = f->Model();
    TKldSQLConnection *c = f->FindConnection(QStringLiteral("PGSQLCONNECTION"));
    c->SetParams(params(m_server.port()));
    // This index stays usable throughout, since only rows below the connection come and go and not
    // the connection's own row.
    const QModelIndex node = f->FindNode({"POSTGRESQL", "PGSQLCONNECTION"});
    f->drivertree->expand(f->GetDriverNode(9));
    f->drivertree->expand(node);
    const QModelIndex folder = f->FindNode({"POSTGRESQL", "PGSQLCONNECTION", "Tables"});
    f->drivertree->expand(folder);
    QTRY_COMPARE_WITH_TIMEOUT(m->rowCount(folder), 2, 20000);
    f->SelectNode(node);
    // The update function tells whether the command applies: true while the connection is open,
    // false once it is closed.
    QVERIFY(f->ConnectionCloseCommandUpdate());
    f->ConnectionCloseCommandExecute();
    // The close is finished by the worker, so the state is examined only when that is idle.
    QVERIFY(f->Worker()->WaitIdle(20000));
    QVERIFY(!f->drivertree->isExpanded(node));
    // The folder rows are removed, not just hidden, so indexes taken from below the node must not
    // be used after this.
    QCOMPARE(m->rowCount(node), 0);
    QVERIFY(!m->IsOpen(c));
    QVERIFY(!f->ConnectionCloseCommandUpdate());
    // Expanding again reopens it.
    f->drivertree->expand(node);
    // Looked up anew, because the earlier folder index belongs to rows that closing removed.
    f->drivertree->expand(f->FindNode({"POSTGRESQL", "PGSQLCONNECTION", "Tables"}));
    QTRY_VERIFY_WITH_TIMEOUT(m->IsOpen(c), 20000);
}

// The two outcomes take different routes: success is a prompt answered by the script, failure is
// an exception dialog that goes through the ExecDialog hook.
void tst_explorer_postgres::testConnection()
{
    TKeldaDrivers drivers;
    drivers.RegisterDrivers();
    TKldSQLConnection *c = drivers.GetDriver(9)->GetConnection(0);
    c->SetParams(params(m_server.port()));
    TModifyConnection dialog;
    dialog.PageControlConn->setCurrentIndex(9);
    dialog.SetConnection(c);
    QString shown;
    // Keeps the text of the exception dialog. It stays empty as long as no such dialog was opened,
    // which is what proves the successful case.
    dialog.ExecDialog = [&shown](QDialog *d) {
        if (auto *e = qobject_cast<TfrmExceptionDialog *>(d))
            shown = e->Memo->toPlainText();
        return int(QDialog::Accepted);
    };
    {
        // Limited to the successful attempt; the failing one shows no prompt and needs no script.
        TPromptScript script;
        script.Answer(mrOk);
        dialog.TestConnectionClick();
        QCOMPARE(script.Asked().first().text, QStringLiteral("Test connection succeeded."));
    }
    QVERIFY(shown.isEmpty());
    // A port the helper reports as free has no server listening, so the attempt fails without
    // stopping the real one. The test uses the dialog's current edits, not the stored parameters.
    dialog.Edit(QStringLiteral("Port"))->setText(QString::number(testsupport::freeLoopbackPort()));
    dialog.TestConnectionClick();
    // The text starts with the class name of the error. On a mismatch the macro prints the whole
    // text.
    QVERIFY2(shown.startsWith(QStringLiteral("EKeldaError: ")), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("connect"), Qt::CaseInsensitive), qPrintable(shown));
}

// Edits are held in the model until ApplyUpdates writes them or CancelUpdates drops them.
// customerName() checks from outside what the server really holds after each step.
void tst_explorer_postgres::editSaveAndRollback()
{
    TSQLConnection c;
    c.SetDriverName(QStringLiteral("DevartPostgreSQL"));
    c.SetParams(params(m_server.port()));
    c.Open();
    // Declared after the connection, so the frame and its model are gone before the connection
    // they use.
    TDataManagementFrame frame;
    // The frame needs the connection and the table name before OpenTable can read the rows.
    frame.SetConnection(&c);
    frame.SetTableName(QStringLiteral("customers"));
    frame.OpenTable();
    // Rows and titles are 17 pixels high.
    QCOMPARE(frame.grid->rowHeight(0), 17);
    QCOMPARE(frame.grid->horizontalHeader()->height(), 17);
    QSqlTableModel *model = frame.TableModel();
    // The row is searched by its id, so the test does not depend on the order the server returns.
    // The index is used again after the save, which relies on saved rows keeping their place.
    int row = -1;
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->data(model->index(r, 0)).toInt() == 2)
            row = r;
    QVERIFY(row >= 0);
    QVERIFY(model->setData(model->index(row, 1), QStringLiteral("Brook & Co")));
    // The edit is pending in the model only; the server learns of it in ApplyUpdates.
    QVERIFY(frame.IsModified());
    QCOMPARE(customerName(2), QStringLiteral("Brook"));  // nothing written before Save
    frame.ApplyUpdates();
    QVERIFY(!frame.IsModified());
    QCOMPARE(customerName(2), QStringLiteral("Brook & Co"));

    // Rollback discards.
    QVERIFY(model->setData(model->index(row, 1), QStringLiteral("Nobody")));
    frame.CancelUpdates();
    QVERIFY(!frame.IsModified());
    QCOMPARE(customerName(2), QStringLiteral("Brook & Co"));

    // A change the server refuses: nothing of the batch is written.
    int first = -1;
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->data(model->index(r, 0)).toInt() == 1)
            first = r;
    QVERIFY(model->setData(model->index(first, 1), QStringLiteral("Ada 2")));
    // A null text variant is written as SQL NULL, which the name column refuses.
    QVERIFY(model->setData(model->index(row, 1), QVariant(QMetaType(QMetaType::QString))));  // NOT NULL
    // The refusal reaches the caller as an exception and not as a return value, so code that saves
    // has to be ready for it.
    QVERIFY_THROWS_EXCEPTION(EKeldaError, frame.ApplyUpdates());
    // Still the old name: the batch is written as a whole or not at all.
    QCOMPARE(customerName(1), QStringLiteral("Ada"));
}

// PostgreSQL gives no fixed row order without ORDER BY, and an updated row often comes back last.
// This test makes sure the grid does not reshuffle after a save.
void tst_explorer_postgres::savedRowsKeepOrderAndScale()
{
    QString why;
    // Amounts ending in zero are chosen because a conversion to a floating-point number would show
    // 0.5 and 2 instead of 0.50 and 2.00.
    QVERIFY2(m_server.execute(QStringLiteral("CREATE TABLE prices (id integer PRIMARY KEY, amount numeric(8,2));"
                                             "INSERT INTO prices VALUES (1, 0.50), (2, 1.25), (3, 2.00);"),
                              &why),
             qPrintable(why));
    TSQLConnection c;
    c.SetDriverName(QStringLiteral("DevartPostgreSQL"));
    c.SetParams(params(m_server.port()));
    c.Open();
    TDataManagementFrame frame;
    frame.SetConnection(&c);
    frame.SetTableName(QStringLiteral("prices"));
    frame.OpenTable();
    QSqlTableModel *model = frame.TableModel();
    // Reads the model afresh at each call, so it can be used before and after the save. Its
    // parameter c is a column number and hides the connection of the same name.
    auto column = [model](int c) {
        QStringList values;
        for (int r = 0; r < model->rowCount(); ++r)
            values << model->data(model->index(r, c)).toString();
        return values;
    };
    // The column's scale shows.
    QCOMPARE(column(1), (QStringList{"0.50", "1.25", "2.00"}));
    // The saved row stays where it was.
    QVERIFY(model->setData(model->index(0, 1), QStringLiteral("0.75")));
    frame.ApplyUpdates();
    // Without a stable order the changed row 1 could move to the end, giving 2, 3, 1.
    QCOMPARE(column(0), (QStringList{"1", "2", "3"}));
    QCOMPARE(column(1), (QStringList{"0.75", "1.25", "2.00"}));
    // The frame closes before its connection, and both before the table is dropped. In PostgreSQL
    // a transaction still open on the table would hold a lock that makes DROP TABLE wait.
    frame.Close();
    c.Close();
    // Leaves the database with two tables again, as the main window test counts them.
    QVERIFY2(m_server.execute(QStringLiteral("DROP TABLE prices;"), &why), qPrintable(why));
}

// Assembles an SQL module by hand, without the IDE around it, then runs one good and one failing
// statement through it.
void tst_explorer_postgres::dataViewRunsTheNonCommentLines()
{
    TSQLModule module;
    // The Code page has to exist before CreateViews adds the others; it is view 0, where the
    // editor goes.
    module.FNotebook->AddPage(QStringLiteral("Code"));
    module.CreateViews(true);
    // The module has no connection of its own here; it runs its SQL on the one the query builder
    // holds.
    TSQLConnection *c = module.FBuilder->SQLConnection();
    c->SetDriverName(QStringLiteral("DevartPostgreSQL"));
    c->SetParams(params(m_server.port()));
    c->Open();
    auto *editor = new TCodeEditor(module.GetView(0));
    module.SetEditor(editor);
    // The module reads the SQL to run from the editor and the builder writes its statements into
    // it, so both are given the same one.
    module.FBuilder->Editor = editor;
    // The comment line alone would be an error on the server.
    editor->Lines()->SetText(QStringLiteral("-- Connection: PG \n\nSELECT name FROM customers ORDER BY id"));
    module.RunSQL();
    QSqlQueryModel *rows = module.FDataFrame->QueryModel();
    // QueryModel() is null when there is no result to show, so it is checked before use.
    QVERIFY(rows);
    QCOMPARE(rows->rowCount(), 2);
    // A failing query shows its message and leaves the module usable.
    editor->Lines()->SetText(QStringLiteral("SELECT nothing FROM nowhere"));
    // The error is shown in a prompt, so the answer has to be queued before the failing run.
    TPromptScript script;
    script.Answer(mrOk);
    module.RunSQL();
    QVERIFY(script.Asked().first().text.contains(QStringLiteral("nowhere")));
    // The two rows of the earlier query are gone as well, so the grid cannot pass old data off as
    // the new result.
    QVERIFY(!module.FDataFrame->QueryModel());
}

void tst_explorer_postgres::savedScriptKeepsItsConnection()
{
    // A script typed into a new SQL window is written with the connection
    // line above it, once.
    TSQLModule module;
    module.FNotebook->AddPage(QStringLiteral("Code"));
    module.CreateViews(true);
    // The name alone is enough: nothing in this test opens the connection.
    module.FBuilder->SQLConnection()->SetConnectionName(QStringLiteral("PG"));
    auto *editor = new TCodeEditor(module.GetView(0));
    module.SetEditor(editor);
    module.FBuilder->Editor = editor;
    editor->Lines()->SetText(QStringLiteral("SELECT name FROM customers"));
    // Called twice on purpose: the second call has to notice the line and not add another.
    module.EnsureConnectionLine();
    module.EnsureConnectionLine();
    QCOMPARE(editor->Lines()->Text(), QStringLiteral("-- Connection: PG \nSELECT name FROM customers"));
    // The name is read back without the blank that the written line ends with.
    QCOMPARE(TSQLModule::ConnectionNameOfLine(editor->Lines()->Strings(0)), QStringLiteral("PG"));

    // The builder replaces typed SQL only when the user agrees; its own
    // text it replaces without asking.
    {
        TPromptScript script;
        script.Answer(mrNo);
        // Calls the builder's hook directly, as though a choice in the builder had produced this
        // statement.
        module.FBuilder->OnSQLUpdated(QStringLiteral("SELECT * FROM orders"));
        QCOMPARE(script.Asked().size(), 1);
        // After a No, the typed SQL and the connection line are both untouched.
        QCOMPARE(editor->Lines()->Text(), QStringLiteral("-- Connection: PG \nSELECT name FROM customers"));
    }
    {
        TPromptScript script;
        script.Answer(mrYes);
        // After a Yes only the SQL is replaced; the connection line above it stays.
        module.FBuilder->OnSQLUpdated(QStringLiteral("SELECT * FROM orders"));
        QCOMPARE(editor->Lines()->Text(), QStringLiteral("-- Connection: PG \nSELECT * FROM orders"));
    }
    // No script is active here, since the editor now holds the builder's own text and nothing
    // should be asked.
    module.FBuilder->OnSQLUpdated(QStringLiteral("SELECT id FROM orders"));
    QCOMPARE(editor->Lines()->Text(), QStringLiteral("-- Connection: PG \nSELECT id FROM orders"));
}

// Ticks tables and columns as a user would and compares the statement the builder writes after
// each change, then runs it on the server.
void tst_explorer_postgres::queryBuilderJoinsByForeignKey()
{
    TfrmVisualQueryBuilder builder;
    TSQLConnection *c = builder.SQLConnection();
    c->SetDriverName(QStringLiteral("DevartPostgreSQL"));
    c->SetParams(params(m_server.port()));
    c->Open();
    // The connection has to be open by now: tables, columns and foreign keys are read from the
    // server, and SetTableChecked needs them.
    builder.RefreshMetadata();
    QString written;
    // Each change writes a whole new statement, so the variable holds the latest one.
    builder.OnSQLUpdated = [&written](const QString &sql) { written = sql; };
    builder.SetTableChecked(QStringLiteral("customers"), true);
    builder.SetTableChecked(QStringLiteral("orders"), true);
    builder.SetColumnChecked(QStringLiteral("customers"), QStringLiteral("name"), true);
    builder.SetColumnChecked(QStringLiteral("orders"), QStringLiteral("total"), true);
    builder.AddCondition(QStringLiteral("orders.total"), QStringLiteral(">"), QStringLiteral("60"));
    // The join condition comes from the foreign key orders.customer_id, not from equal column
    // names. Identifiers are quoted, while 60 stays bare because total is a number.
    const QString expected = QStringLiteral(
        "SELECT \"customers\".\"name\", \"orders\".\"total\" FROM \"customers\" INNER JOIN \"orders\""
        " ON \"orders\".\"customer_id\" = \"customers\".\"id\" WHERE \"orders\".\"total\" > 60");
    QCOMPARE(written, expected);
    QSqlQuery q(c->Database());
    QVERIFY2(q.exec(written), qPrintable(q.lastError().text()));
    QVERIFY(q.next());
    // Only the start is compared, because the row editing test has renamed this customer to "Brook
    // & Co" if it ran before.
    QVERIFY(q.value(0).toString().startsWith(QStringLiteral("Brook")));
    // Order 11 with 70 passes the limit of 60 and order 10 with 50 does not, so there is exactly
    // one row.
    QCOMPARE(q.value(1).toInt(), 70);
    QVERIFY(!q.next());
    // A text value is a quoted literal.
    QCOMPARE(TfrmVisualQueryBuilder::SQLLiteral(QStringLiteral("O'Neil")), QStringLiteral("'O''Neil'"));
    builder.ClearQuery();
    // Clearing reports an empty statement through the same hook, so the editor can follow.
    QCOMPARE(written, QString());
}

// The reverse direction: SQL text is parsed back into ticked tables, ticked columns and condition
// rows. SetSQL takes over either the whole statement or nothing of it.
void tst_explorer_postgres::queryBuilderReadsSQLBack()
{
    TfrmVisualQueryBuilder builder;
    TSQLConnection *c = builder.SQLConnection();
    c->SetDriverName(QStringLiteral("DevartPostgreSQL"));
    c->SetParams(params(m_server.port()));
    c->Open();
    builder.RefreshMetadata();
    // Counts the writes instead of keeping them, because what matters here is that reading causes
    // none.
    int written = 0;
    builder.OnSQLUpdated = [&written](const QString &) { ++written; };
    // Returns the ticked entries in list order, not in the order they were ticked.
    const auto checked = [](QListWidget *list) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                items << list->item(i)->text();
        return items;
    };
    // Joins column, operator and value of each row with blanks, for example "orders.total > 60".
    const auto conditions = [&builder] {
        QStringList rows;
        for (int r = 0; r < builder.tbConditions->rowCount(); ++r)
            rows << builder.tbConditions->item(r, 0)->text() + QLatin1Char(' ') + builder.tbConditions->item(r, 1)->text()
                        + QLatin1Char(' ') + builder.tbConditions->item(r, 2)->text();
        return rows;
    };

    // SQL the builder can make, typed in any case and quoting.
    const QString typed = QStringLiteral(
        "-- Connection: PG \nselect customers.name, \"orders\".\"total\"\n  from customers join orders"
        " on customers.id = orders.customer_id\n where orders.total > 60 and customers.name like 'Br%' ;");
    QVERIFY(builder.SetSQL(typed));
    // The ON clause has its sides the other way round from what the builder writes, and is still
    // recognised as the foreign key.
    QCOMPARE(checked(builder.lbTables), (QStringList{"customers", "orders"}));
    QCOMPARE(checked(builder.lbColumns), (QStringList{"customers.name", "orders.total"}));
    // The operator is normalised to LIKE, and the value loses its quotes because the table holds
    // plain values.
    QCOMPARE(conditions(), (QStringList{"orders.total > 60", "customers.name LIKE Br%"}));
    QVERIFY(builder.lbSQLStatus->isHidden());
    // SQL() gives back the text as typed, with its comment, line breaks and semicolon, and not a
    // rebuilt statement.
    QCOMPARE(builder.SQL(), typed);
    // Reading writes nothing back; the builder's own statement reads as well.
    QCOMPARE(written, 0);
    QVERIFY(builder.SetSQL(builder.BuildSQL()));
    QCOMPARE(conditions().size(), 2);

    // SQL it cannot make leaves the choices as they were, says why, and
    // keeps the text.
    const struct
    {
        const char *Sql;
        // A fragment of the message expected for this statement, enough to show that it was
        // refused for the right reason.
        const char *Why;
    } refused[] = {
        {"SELECT c.name FROM customers c", "aliases"},
        {"SELECT * FROM customers INNER JOIN orders ON orders.id = customers.id", "joined by"},
        {"SELECT * FROM customers LEFT JOIN orders ON orders.customer_id = customers.id", "inner and cross"},
        {"SELECT * FROM nowhere", "no table \"nowhere\""},
        {"SELECT count(*) FROM orders", "functions"},
        {"SELECT * FROM orders WHERE total > 60 OR total < 10", "OR"},
        {"SELECT * FROM orders WHERE total = '60'", "as a number"},
        {"SELECT * FROM orders GROUP BY total", "GROUP"},
    };
    for (const auto &row : refused) {
        QVERIFY2(!builder.SetSQL(QLatin1String(row.Sql)), row.Sql);
        // The choices still come from the last statement that was read, so a refused one has not
        // been applied in part.
        QCOMPARE(checked(builder.lbTables), (QStringList{"customers", "orders"}));
        QCOMPARE(checked(builder.lbColumns), (QStringList{"customers.name", "orders.total"}));
        QCOMPARE(conditions().size(), 2);
        QVERIFY2(!builder.lbSQLStatus->isHidden(), row.Sql);
        QVERIFY2(builder.lbSQLStatus->text().contains(QLatin1String(row.Why)), qPrintable(builder.lbSQLStatus->text()));
        // From here the text and the choices differ: SQL() is the refused statement, while the
        // lists show the earlier one.
        QCOMPARE(builder.SQL(), QLatin1String(row.Sql));
    }
    QCOMPARE(written, 0);
    // A change in the builder takes the message away.
    builder.SetColumnChecked(QStringLiteral("orders"), QStringLiteral("total"), false);
    QVERIFY(builder.lbSQLStatus->isHidden());
    // One change gives one write. The refused statements and the successful readings gave none.
    QCOMPARE(written, 1);
}

// Walks through a whole session in the real main window: add a connection, browse, edit and save a
// row, run an SQL file, read it into the builder and open an SQL window. Each step builds on the
// one before.
void tst_explorer_postgres::inTheMainWindow()
{
    QFile::remove(ConnectionsFileName());
    // Set before the form is created, so the factory is in place when an edit window is first
    // needed.
    SetEditWindowFactory([](QWidget *owner) { return new TEditWindow(owner); });
    auto *form = new TMainForm({});
    new Tdmlocalization(form);
    TIDEIntf *hub = IDEIntf();
    RegisterDebuggerCommands();
    RegisterDataExplorerWindow();
    TBasePersonality *base = CreateBasePersonality(hub);
    TCommonPersonality *common = CreateCommonPersonality(hub);
    // Takes the base personality, so that has to exist first.
    TDebuggerControl *control = CreateDebuggerControl(hub, base);
    form->resize(1200, 760);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    TDatabaseExplorer *explorer = DataExplorer();
    QVERIFY(explorer);
    QDockWidget *window = TIDEIntf::ToolWindow(QStringLiteral("DatabaseExplorer"));
    QCOMPARE(window->widget(), explorer);
    // Showing the window is what loads the explorer here; LoadOnce is not called. It is raised as
    // well because a docked window may lie behind another tab.
    window->show();
    window->raise();
    QTRY_VERIFY_WITH_TIMEOUT(explorer->Loaded(), 10000);
    TDataExplorerFrame *f = explorer->Frame();

    // A new user adds a PostgreSQL connection and gives it the server.
    f->SelectNode(f->GetDriverNode(9));
    // Fills in only the name; the driver comes from the selected node.
    f->ExecDialog = [](QDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("edConnectionName"))->setText(QStringLiteral("Shop"));
        return int(QDialog::Accepted);
    };
    f->DriverAddNewConnectionCommandExecute();
    f->SelectNode(f->FindNode({"POSTGRESQL", "Shop"}));
    const QStringList serverParams = params(m_server.port());
    f->ExecDialog = [serverParams](QDialog *dialog) {
        auto *modify = qobject_cast<TModifyConnection *>(dialog);
        // The name is the part before the first equals sign and the value is all that follows it,
        // so a value may itself contain one.
        for (const QString &line : serverParams)
            modify->Edit(line.section(QLatin1Char('='), 0, 0))->setText(line.section(QLatin1Char('='), 1));
        // Collects the edits into the dialog's result, as the dialog is not run and no button is
        // pressed.
        modify->OkClick();
        return int(QDialog::Accepted);
    };
    f->ConnectionModifyCommandExecute();
    QVERIFY(f->Worker()->WaitIdle(10000));

    // Browses its tables and opens one's rows.
    f->drivertree->expand(f->FindNode({"POSTGRESQL", "Shop"}));
    const QModelIndex folder = f->FindNode({"POSTGRESQL", "Shop", "Tables"});
    f->drivertree->expand(folder);
    QTRY_COMPARE_WITH_TIMEOUT(f->Model()->rowCount(folder), 2, 20000);
    f->SelectNode(f->FindNode({"POSTGRESQL", "Shop", "Tables", "orders"}));
    QCOMPARE(f->CurrentPopupMenu(), f->pmTables);
    f->TableRetrieveDataCommandExecute();
    // The command opens the rows in a module and makes it the active one.
    auto *data = qobject_cast<TDataManagementModule *>(hub->GetActiveModule());
    QVERIFY(data);
    QCOMPARE(data->Caption(), QStringLiteral("Kelda:Shop:orders"));
    QCOMPARE(data->GetImageIndex(), -1);
    QSqlTableModel *rows = data->FDataFrame->TableModel();
    QCOMPARE(rows->rowCount(), 2);
    // Column 2 is total. Row 0 is order 10, whose total goes from 50 to 55; the SQL file opened
    // below looks for that value.
    QVERIFY(rows->setData(rows->index(0, 2), 55));
    QVERIFY(data->IsModified());
    data->Save();
    QVERIFY(!data->IsModified());
    data->FDataFrame->grab().save(testsupport::sandboxDir() + QStringLiteral("/data.png"));

    // An SQL file bound to the connection runs on the Data view.
    const QString file = testsupport::writeFile(
        testsupport::sandboxDir() + QStringLiteral("/work/orders.sql"),
        "-- Connection: SHOP \nSELECT id, total FROM orders WHERE total = 55\n");
    auto *sql = qobject_cast<TSQLModule *>(hub->OpenFile(file, true));
    QVERIFY(sql);
    // The file says SHOP and the caption shows Shop: the name is matched without regard to case,
    // and the connection's own spelling is displayed.
    QCOMPARE(sql->Caption(), QStringLiteral("orders.sql [Shop]"));
    hub->ActivateModule(sql);
    // Run (F9) on it shows the Data view instead of starting a debug run.
    QCOMPARE(sql->ActiveViewName(), strsCode);
    // Run is the shared IDE action, not one of the SQL module's, so this shows that the active
    // module gets to handle it first.
    TAction *run = base->Action(QStringLiteral("RunInDebuggerCommand"));
    QVERIFY(run);
    QVERIFY(run->Execute());
    QCOMPARE(sql->ActiveViewName(), strsData);
    // No debugger was created, so the command ended with the SQL module.
    QVERIFY(!control->Debugger());
    QVERIFY(sql->FDataFrame->QueryModel());
    // Exactly one order has total 55, the one saved above, so the module sees what the row editor
    // committed.
    QCOMPARE(sql->FDataFrame->QueryModel()->rowCount(), 1);
    QCOMPARE(sql->FDataFrame->QueryModel()->data(sql->FDataFrame->QueryModel()->index(0, 0)).toInt(), 10);
    form->grab().save(testsupport::sandboxDir() + QStringLiteral("/ide.png"));
    // The extra picture is taken only when the variable names a folder, so an ordinary run writes
    // to the sandbox alone.
    if (!qEnvironmentVariableIsEmpty("TESSALY_GRAB_DIR"))
        form->grab().save(qEnvironmentVariable("TESSALY_GRAB_DIR") + QStringLiteral("/explorer-ide.png"));

    // The Design view reads the file's SQL back into the query builder.
    hub->SetActiveViewIndex(1);
    // View 1 is the Design view; switching to it is what makes the module hand its SQL to the
    // builder.
    QCOMPARE(sql->ActiveViewName(), strsDesign);
    const auto checkedItems = [](QListWidget *list) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                items << list->item(i)->text();
        return items;
    };
    QCOMPARE(checkedItems(sql->FBuilder->lbTables), QStringList{QStringLiteral("orders")});
    // The file's SELECT names its columns without a table, and the builder lists them in full, as
    // orders.id and orders.total.
    QCOMPARE(checkedItems(sql->FBuilder->lbColumns), (QStringList{"orders.id", "orders.total"}));
    QCOMPARE(sql->FBuilder->tbConditions->rowCount(), 1);
    QCOMPARE(sql->FBuilder->tbConditions->item(0, 2)->text(), QStringLiteral("55"));
    QVERIFY(sql->FBuilder->lbSQLStatus->isHidden());
    if (!qEnvironmentVariableIsEmpty("TESSALY_GRAB_DIR"))
        form->grab().save(qEnvironmentVariable("TESSALY_GRAB_DIR") + QStringLiteral("/explorer-sql-readback.png"));

    // The SQL window opens on the query builder, with its tab chosen too.
    f->SelectNode(f->FindNode({"POSTGRESQL", "Shop"}));
    f->ConnectionSQLWindowCommandExecute();
    auto *window2 = qobject_cast<TSQLModule *>(hub->GetActiveModule());
    QVERIFY(window2);
    QCOMPARE(window2->ActiveViewName(), strsDesign);
    // The hub's own index is checked too, because the tab could otherwise still point at the Code
    // view while the module shows Design.
    QCOMPARE(hub->GetActiveViewIndex(), 1);
    if (!qEnvironmentVariableIsEmpty("TESSALY_GRAB_DIR"))
        form->grab().save(qEnvironmentVariable("TESSALY_GRAB_DIR") + QStringLiteral("/explorer-sql-window.png"));

    // Set on all open modules before anything is destroyed, so that none of them holds up the end
    // of the test with a question.
    for (TModule *module : hub->Modules())
        module->FCloseQuietly = true;
    // The personalities go before the form, in the reverse order of their creation.
    delete common;
    delete base;
    delete form;
}

TESSALY_TEST(tst_explorer_postgres)
#include "tst_explorer_postgres.moc"
