// The data explorer without a server: the drivers' tree, the connection
// commands with their refusals, the connection dialogs, the SQL module's
// text rules and the component choices the packages fill.

#include "dataexplorer/uAddNewConnection.h"
#include "dataexplorer/uAdvancedProperties.h"
#include "dataexplorer/uConnectionProperties.h"
#include "dataexplorer/uConnectionsFile.h"
#include "dataexplorer/uDataExplorerFrame.h"
#include "dataexplorer/uDatabaseExplorer.h"
#include "dataexplorer/uDataExplorerModel.h"
#include "dataexplorer/uKeldaDriver.h"
#include "dataexplorer/uKeldaWorker.h"
#include "dataexplorer/uModifyConnection.h"
#include "dataexplorer/uSQLModule.h"
#include "dataexplorer/uVisualQueryBuilder.h"
#include "platform/Prompts.h"
#include "widgets/uVirtualPropTree.h"
#include "tests/common/TestSupport.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QLineEdit>
#include <QListWidget>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <memory>

// Exercises the explorer's tree, its commands, its dialogs and the SQL text rules in one process,
// with no database server. Dialogs are answered by ExecDialog hooks and message boxes by a queued
// TPromptScript, so a command runs to its end without a user. Tree tests select a node, execute a
// command on it, then compare the model's rows and sometimes the connections file read into a
// second registry. Qt Test runs the slots in declaration order and they share the file at
// ConnectionsFileName(), so the tests that depend on its starting state remove it before they
// build an explorer.
class tst_explorer : public QObject {
    Q_OBJECT

private slots:
    void tenDriversWithTheirDefaultConnections();
    void sqliteFileBrowsed();
    void duplicateNameInAnotherCaseIsRefused();
    void deletingTheMiddleOfThree();
    void renameRefusesEmptyAndUsedNames();
    void previewOfADriverNameAlone();
    void unsupportedParametersDroppedOnOk();
    void modifyDialogReadsAndWritesThePage();
    void bindingLine_data();
    void bindingLine();
    void commentLinesAreRemoved();
    void componentChoices();
    void conditionColumnOffersTheColumns();
    void treeAsTheSuitesDriveIt();
    void windowShowsTheSelectionsMenu();
};

namespace {

// A frame with its drivers, as the explorer makes it on first showing.
struct TExplorer {
    // Declared before frame because members initialise in declaration order and frame's
    // initialiser calls explorer.Frame().
    TDatabaseExplorer explorer;
    TDataExplorerFrame *frame = explorer.Frame();
    // The explorer is not shown here, so the load that a first showing would bring is asked for
    // directly. Whatever a test wants in the connections file has to be in place before this
    // object is built.
    TExplorer() { explorer.LoadOnce(); }
    // Adds a connection through the command, answering the dialog.
    void add(int driver, const QString &name)
    {
        // The new connection goes under the selected driver, so the selection comes before the
        // command.
        frame->SelectNode(frame->GetDriverNode(driver));
        // Captured by value: the hook stays in the frame after this function has returned, when
        // references to the parameters would dangle.
        frame->ExecDialog = [driver, name](QDialog *dialog) {
            auto *add = qobject_cast<TAddNewConnection *>(dialog);
            add->cbProviderName->setCurrentIndex(driver);
            add->edConnectionName->setText(name);
            // The dialog is never run; the hook's return value stands for the user's choice. A
            // disabled OK button counts as a cancel, so a test cannot accept what a user could
            // not.
            return add->btnOK->isEnabled() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        // Runs the hook above before it returns, so callers can compare the tree straight after
        // add().
        frame->DriverAddNewConnectionCommandExecute();
    }
    // Reads the names from the tree model, not from the driver's own list, so a comparison also
    // proves that the tree followed a change. The order is the row order; a driver without
    // connections gives an empty list.
    QStringList connectionTexts(int driver) const
    {
        QStringList texts;
        const QModelIndex node = frame->GetDriverNode(driver);
        for (int r = 0; r < frame->Model()->rowCount(node); ++r)
            texts << frame->Model()->Text(frame->Model()->index(r, 0, node));
        return texts;
    }
};

}  // namespace

// Checks what a user without a connections file sees: one root, the drivers below it and one
// default connection below each driver.
void tst_explorer::tenDriversWithTheirDefaultConnections()
{
    // A file left by an earlier run would add or rename connections and break the exact lists
    // below.
    QFile::remove(ConnectionsFileName());
    TExplorer e;
    const QModelIndex root = e.frame->Model()->index(0, 0);
    QCOMPARE(e.frame->Model()->Text(root), QStringLiteral("Kelda"));
    // The ten servers, and SQLite files where the framework opens them.
    const bool sqlite = QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"));
    QCOMPARE(e.frame->Model()->rowCount(root), sqlite ? 11 : 10);
    // Listed in driver order, so the position is the driver index used throughout these tests: 3
    // is Firebird, 7 MySQL, 8 Oracle, 9 PostgreSQL, and SQLite comes last at 10.
    QStringList defaults = {"ASACONNECTION", "ASECONNECTION", "DB2CONNECTION", "FBCONNECTION",
                            "INFORMIXCONNECTION", "AMBRCONNECTION", "MSSQLCONNECTION", "MYSQLCONNECTION",
                            "ORACLECONNECTION", "PGSQLCONNECTION"};
    if (sqlite)
        defaults << QStringLiteral("SQLITECONNECTION");
    for (int d = 0; d < defaults.size(); ++d)
        QCOMPARE(e.connectionTexts(d), QStringList{defaults.at(d)});
    // A driver's text need not match the prefix of its connection: POSTGRESQL holds
    // PGSQLCONNECTION. FindNode paths use the texts as the tree shows them.
    QCOMPARE(e.frame->Model()->Text(e.frame->GetDriverNode(9)), QStringLiteral("POSTGRESQL"));
    // Popup menus follow the selection.
    e.frame->SelectNode(e.frame->GetDriverNode(3));
    QCOMPARE(e.frame->CurrentPopupMenu(), e.frame->pmDrivers);
    e.frame->SelectNode(e.frame->FindNode({"FIREBIRD", "FBCONNECTION"}));
    QCOMPARE(e.frame->CurrentPopupMenu(), e.frame->pmConnections);
    QVERIFY(e.frame->IsSelectionDroppable());
    // The root is neither a driver nor a connection, so it has no menu and nothing to drop on a
    // form.
    e.frame->SelectNode(root);
    QVERIFY(!e.frame->CurrentPopupMenu());
    QVERIFY(!e.frame->IsSelectionDroppable());
}

// A SQLite database file: its connection names the file in the Modify
// Connection dialog's one field, and the tree lists its tables.
void tst_explorer::sqliteFileBrowsed()
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        QSKIP("the SQL framework has no SQLite driver");
    // The file lies in the test's sandbox; SQLite creates it when the database is opened below.
    const QString file = testsupport::sandboxDir() + QStringLiteral("/shop.sqlite");
    {
        // A named connection of the test's own, apart from the explorer's. The block ends the
        // lifetime of db and q before removeDatabase, because Qt warns about a connection that is
        // still in use when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("shopfixture"));
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT)")));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY, total REAL)")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("shopfixture"));
    QFile::remove(ConnectionsFileName());
    TExplorer e;
    TDataExplorerFrame *f = e.frame;
    const QModelIndex node = f->FindNode({"SQLITE", "SQLITECONNECTION"});
    QVERIFY(node.isValid());
    // The modify command works on the selected connection.
    f->SelectNode(node);
    bool onePage = false;
    // The locals are captured by reference, which holds because the command calls the hook before
    // it returns; the check of onePage further down relies on the same thing.
    f->ExecDialog = [&](QDialog *dialog) {
        auto *modify = qobject_cast<TModifyConnection *>(dialog);
        // Any other dialog is turned down, which leaves onePage false and fails the test below
        // instead of crashing on a null pointer.
        if (!modify)
            return int(QDialog::Rejected);
        // The dialog has a page for each driver; the current one has to be SQLite's, with a single
        // edit for the file name.
        QWidget *page = modify->PageControlConn->currentWidget();
        const QList<QLineEdit *> edits = page->findChildren<QLineEdit *>();
        onePage = edits.size() == 1 && edits.first()->objectName() == QLatin1String("database");
        if (!onePage)
            return int(QDialog::Rejected);
        edits.first()->setText(file);
        // The click runs the dialog's own OK handling, which collects the parameters. Returning
        // Accepted alone would tell the frame to go on without them.
        modify->btnOK->click();
        return int(QDialog::Accepted);
    };
    f->ConnectionModifyCommandExecute();
    QVERIFY(onePage);
    // Lets the worker finish what the changed connection set off before the connection and the
    // tree are examined.
    QVERIFY(f->Worker()->WaitIdle(10000));
    TKldSQLConnection *c = f->FindConnection(QStringLiteral("SQLITECONNECTION"));
    QVERIFY(c);
    QCOMPARE(c->ParamValue(QStringLiteral("database")), file);
    // The folders below a connection appear only once it is expanded, so both levels are opened
    // before the Tables folder is looked up.
    f->drivertree->expand(f->FindNode({"SQLITE"}));
    f->drivertree->expand(f->FindNode({"SQLITE", "SQLITECONNECTION"}));
    const QModelIndex folder = f->FindNode({"SQLITE", "SQLITECONNECTION", "Tables"});
    QVERIFY(folder.isValid());
    f->drivertree->expand(folder);
    TDataExplorerModel *m = f->Model();
    // The table names come from the worker. The macro keeps the event loop running until both rows
    // are there or 20 seconds have passed.
    QTRY_COMPARE_WITH_TIMEOUT(m->rowCount(folder), 2, 20000);
    QCOMPARE(m->Text(m->index(0, 0, folder)), QStringLiteral("customers"));
    QCOMPARE(m->Text(m->index(1, 0, folder)), QStringLiteral("orders"));
    // The file keeps the connection.
    QVERIFY(f->Worker()->WaitIdle(10000));
    // A second registry, filled only from the file, shows what was really saved. The drivers have
    // to be registered before LoadConnections, which needs them to hold the connections.
    TKeldaDrivers read;
    read.RegisterDrivers();
    LoadConnections(read, ConnectionsFileName());
    QCOMPARE(read.FindConnection(QStringLiteral("SQLITECONNECTION"))->ParamValue(QStringLiteral("database")), file);
}

// A connection name is unique across all drivers and without regard to case: "fbconnection" is
// refused under PostgreSQL because Firebird already has FBCONNECTION.
void tst_explorer::duplicateNameInAnotherCaseIsRefused()
{
    QFile::remove(ConnectionsFileName());
    TExplorer e;
    TPromptScript script;
    // One answer for the one message expected; the count of questions is checked after the
    // command.
    script.Answer(mrOk);
    e.add(9, QStringLiteral("fbconnection"));
    QCOMPARE(script.Asked().size(), 1);
    QCOMPARE(script.Asked().first().text, QStringLiteral("Connection name already in use"));
    QCOMPARE(e.connectionTexts(9), QStringList{"PGSQLCONNECTION"});
    // The file was removed at the start, so its absence shows that a refused name writes nothing.
    QVERIFY(!QFile::exists(ConnectionsFileName()));
    // A new name is added and written to the file.
    e.add(9, QStringLiteral("Shop"));
    QCOMPARE(e.connectionTexts(9), (QStringList{"PGSQLCONNECTION", "Shop"}));
    // The file exists as soon as the command has returned; no wait is needed for it.
    QVERIFY(QFile::exists(ConnectionsFileName()));
}

// Deleting from the middle is the case where later rows move up: "third" goes from position 2 to
// position 1, and tree, driver list and file have to agree on that.
void tst_explorer::deletingTheMiddleOfThree()
{
    QFile::remove(ConnectionsFileName());
    TExplorer e;
    e.add(7, QStringLiteral("second"));
    e.add(7, QStringLiteral("third"));
    QCOMPARE(e.connectionTexts(7), (QStringList{"MYSQLCONNECTION", "second", "third"}));
    e.frame->SelectNode(e.frame->FindNode({"MYSQL", "second"}));
    // Created after the two additions, so the first question it records is the delete
    // confirmation.
    TPromptScript script;
    script.Answer(mrYes);
    e.frame->ConnectionDeleteCommandExecute();
    QCOMPARE(script.Asked().first().text, QStringLiteral("Do you want to delete second?"));
    QCOMPARE(e.connectionTexts(7), (QStringList{"MYSQLCONNECTION", "third"}));
    // The file is read back only when the worker has nothing left to do.
    QVERIFY(e.frame->Worker()->WaitIdle(10000));
    // The file holds what the tree shows.
    TKeldaDrivers read;
    read.RegisterDrivers();
    LoadConnections(read, ConnectionsFileName());
    QCOMPARE(read.GetDriver(7)->ConnectionCount(), 2);
    // Position 1 was "second" before the deletion, so a wrong index in the list or the file would
    // show here.
    QCOMPARE(read.GetDriver(7)->GetConnectionName(1), QStringLiteral("third"));
}

// Each refused rename asks twice, for the name and then with a message. The script therefore
// records input, message, input, message, which puts the two refusals at positions 1 and 3.
void tst_explorer::renameRefusesEmptyAndUsedNames()
{
    QFile::remove(ConnectionsFileName());
    TExplorer e;
    e.frame->SelectNode(e.frame->FindNode({"ORACLE", "ORACLECONNECTION"}));
    TPromptScript script;
    // Three spaces count as an empty name, so the input is judged without its surrounding blanks.
    script.AnswerInput(QStringLiteral("   ")).Answer(mrOk);
    e.frame->ConnnectionRenameCommandExecute();
    // Matches ASACONNECTION, which belongs to another driver and differs in case.
    script.AnswerInput(QStringLiteral("asaConnection")).Answer(mrOk);
    e.frame->ConnnectionRenameCommandExecute();
    QCOMPARE(script.Asked().at(1).text, QStringLiteral("Connection name cannot be empty"));
    QCOMPARE(script.Asked().at(3).text, QStringLiteral("Connection name already in use"));
    QCOMPARE(e.connectionTexts(8), QStringList{"ORACLECONNECTION"});
    // A case change of its own name is a rename.
    script.AnswerInput(QStringLiteral("Warehouse"));
    // Only an input answer is queued this time, because an accepted name brings no message.
    e.frame->ConnnectionRenameCommandExecute();
    QCOMPARE(e.connectionTexts(8), QStringList{"Warehouse"});
    // Found under a different case than it was typed in, as the lookup ignores case.
    QVERIFY(e.frame->FindConnection(QStringLiteral("WAREHOUSE")));
}

// Builds the preview text from parameters alone; the connection is never opened. Empty text
// parameters are left out, while numbers and switches appear with their defaults of 0 and False
// even when nobody set them.
void tst_explorer::previewOfADriverNameAlone()
{
    TSQLConnection c;
    c.SetDriverName(QStringLiteral("DevartPostgreSQL"));
    TConnectionProperties p;
    ConnectionToProperties(c, p);
    QCOMPARE(BuildConnectionString(p),
             QStringLiteral("drivername=DevartPostgreSQL;blobsize=0;compressed=False;encrypted=False;"
                            "connecttimeout=0;maxblobsize=0;commitretain=False;sqldialect=0;trim char=False;"
                            "waitonlocks=False;mars_connection=False;multiple transaction=False;"
                            "os authentication=False;prepare sql=False;rowsetsize=0"));
    // The password never shows; other filled parameters do, in their place.
    c.SetParams({QStringLiteral("Password=secret"), QStringLiteral("HOSTNAME=db"), QStringLiteral("port=5433")});
    // The same properties object is filled a second time, so the new values have to replace those
    // of the first conversion.
    ConnectionToProperties(c, p);
    const QString preview = BuildConnectionString(p);
    // The order and spelling come from the property list, not from the parameters: HOSTNAME was
    // given second and in capitals, yet appears in lower case right after the driver name.
    QVERIFY(preview.startsWith(QStringLiteral("drivername=DevartPostgreSQL;hostname=db;blobsize=0;")));
    QVERIFY(preview.contains(QStringLiteral(";port=5433;")));
    // Looks for the value and not the word, so the secret would be caught under any parameter
    // name.
    QVERIFY(!preview.contains(QStringLiteral("secret")));
    // The grid's rows come in declaration order, in three categories.
    const QMetaObject *meta = p.metaObject();
    // propertyOffset() skips what is inherited from the base class, such as QObject's objectName,
    // and gives the class's own first property. That one is a category row, so category rows are
    // properties too.
    QCOMPARE(QString::fromLatin1(meta->property(meta->propertyOffset()).name()), QStringLiteral("cat_Database"));
    // The total minus the offset counts the class's own properties, category rows included. A
    // parameter added to the grid changes this number.
    QCOMPARE(meta->propertyCount() - meta->propertyOffset(), 36);
}

// Runs the same steps for one driver that refuses the advanced parameters and one that takes them,
// so the test fails both when too many and when too few are dropped.
void tst_explorer::unsupportedParametersDroppedOnOk()
{
    // Written in lower case, as the names taken from the results are lowered before they are
    // compared.
    const QStringList rejected = {"compressed", "connecttimeout", "encrypted", "commitretain", "sqldialect",
                                  "trim char", "waitonlocks", "mars_connection", "multiple transaction",
                                  "os authentication", "prepare sql", "rowsetsize"};
    TKeldaDrivers drivers;
    drivers.RegisterDrivers();
    for (int driver : {0, 7}) {  // ASA rejects twelve; MySQL keeps them
        TKldSQLConnection *c = drivers.GetDriver(driver)->GetConnection(0);
        TModifyConnection dialog;
        // The pages stand in driver order, so the driver index picks the page. It is chosen before
        // SetConnection, which then fills that page.
        dialog.PageControlConn->setCurrentIndex(driver);
        dialog.SetConnection(c);
        dialog.ExecDialog = [](QDialog *d) {
            auto *advanced = qobject_cast<TfrmAdvancedProperties *>(d);
            if (!advanced)
                return int(QDialog::Rejected);
            // exec() blocks in its own event loop, so the accept is queued beforehand and runs
            // inside that loop.
            QMetaObject::invokeMethod(advanced, [advanced] { advanced->accept(); }, Qt::QueuedConnection);
            return advanced->exec();
        };
        // Advanced comes before OK: accepting it brings the full parameter set into the dialog,
        // and OK then removes what the driver does not support.
        dialog.AdvancedClick();
        dialog.OkClick();
        QStringList names;
        // Takes the part before the first equals sign, so "trim char=False" gives "trim char".
        for (const QString &line : dialog.ResultParams())
            names << line.section(QLatin1Char('='), 0, 0).toLower();
        // One comparison for both directions: each name has to be present for driver 7 and absent
        // for driver 0.
        for (const QString &name : rejected)
            QCOMPARE(names.contains(name), driver == 7);
        // Untouched switches are written with their default too, in the same spelling as in the
        // preview.
        if (driver == 7)
            QVERIFY(dialog.ResultParams().contains(QStringLiteral("trim char=False")));
    }
}

// Takes parameters into the page's edits and back out again, covering a changed case, a cleared
// field, a newly filled field and an empty line that nobody touched.
void tst_explorer::modifyDialogReadsAndWritesThePage()
{
    TKeldaDrivers drivers;
    drivers.RegisterDrivers();
    TKldSQLConnection *c = drivers.GetDriver(9)->GetConnection(0);
    // The names differ in case from the page's on purpose, and "role=" has no value.
    c->SetParams({QStringLiteral("PORT=6543"), QStringLiteral("hostname=db.example"), QStringLiteral("role=")});
    TModifyConnection dialog;
    dialog.PageControlConn->setCurrentIndex(9);
    dialog.SetConnection(c);
    // PORT=6543 fills the Port edit, so parameters find their field without regard to case.
    QCOMPARE(dialog.Edit(QStringLiteral("Port"))->text(), QStringLiteral("6543"));
    QCOMPARE(dialog.Edit(QStringLiteral("Password"))->echoMode(), QLineEdit::Password);
    // Clearing the edit drops the whole hostname line from the result; it does not leave
    // "hostname=" behind.
    dialog.Edit(QStringLiteral("hostname"))->clear();
    dialog.Edit(QStringLiteral("user_name"))->setText(QStringLiteral("shop"));
    dialog.OkClick();
    const QStringList result = dialog.ResultParams();
    QVERIFY(!result.join(QLatin1Char('\n')).contains(QStringLiteral("hostname"), Qt::CaseInsensitive));
    // Written back in the page's spelling, Port, although it came in as PORT.
    QVERIFY(result.contains(QStringLiteral("Port=6543")));
    QVERIFY(result.contains(QStringLiteral("user_name=shop")));
    // An empty line that was already there is kept, unlike the field that was cleared here.
    QVERIFY(result.contains(QStringLiteral("role=")));
}

// Each row pairs a first line of a script with the connection name expected from it. An empty name
// means that the line binds no connection.
void tst_explorer::bindingLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "-- Connection: MYCONN" << "MYCONN";
    // The trailing blank belongs to the line as the SQL module writes it, so reading has to strip
    // it.
    QTest::newRow("as written") << "-- Connection: MYCONN " << "MYCONN";
    // The blanks around the marker are optional, but one inside the name is part of it.
    QTest::newRow("any case, tight") << "--connection:Shop Db" << "Shop Db";
    QTest::newRow("dashes only") << "--" << "";
    QTest::newRow("other comment") << "-- list the orders" << "";
    // The marker counts only when the line itself starts as a comment, not when it follows a
    // statement.
    QTest::newRow("a statement") << "SELECT 1 -- Connection: X" << "";
    QTest::newRow("empty") << "" << "";
}

void tst_explorer::bindingLine()
{
    QFETCH(QString, line);
    QFETCH(QString, name);
    QCOMPARE(TSQLModule::ConnectionNameOfLine(line), name);
}

// Only lines with the dashes in the first column go, together with their line break. Of the five
// lines here the first and fourth vanish; the empty line, the statement and the indented comment
// stay as they are.
void tst_explorer::commentLinesAreRemoved()
{
    QCOMPARE(TSQLModule::RemoveCommentLines(QStringLiteral("-- Connection: A \n\nSELECT 1\n-- end\n  -- kept")),
             QStringLiteral("\nSELECT 1\n  -- kept"));
}

// The flag picks the list: true for the multi-line components, false for the single-line ones.
void tst_explorer::componentChoices()
{
    TDatabaseExplorer explorer;
    // Called through the link interface, as a package does that knows nothing of the explorer's
    // window.
    TDataExplorerChoicesLink &choices = explorer;
    choices.AddComponentChoice(true, QStringLiteral("ListBox"));
    choices.AddComponentChoice(true, QStringLiteral("DBGrid"));
    choices.AddComponentChoice(true, QStringLiteral("DBGrid"));
    choices.AddComponentChoice(false, QStringLiteral("Edit"));
    // Three were added, but the second DBGrid was already offered, so the list holds two.
    QCOMPARE(explorer.cbMultiline->count(), 2);
    choices.SelectComponentChoice(true, QStringLiteral("DBGrid"));
    QCOMPARE(explorer.cbMultiline->currentText(), QStringLiteral("DBGrid"));
    // A class that is not offered selects the first choice.
    choices.SelectComponentChoice(false, QStringLiteral("Label"));
    QCOMPARE(explorer.cbSingleLine->currentText(), QStringLiteral("Edit"));
    choices.RemoveComponentChoice(true, QStringLiteral("ListBox"));
    // Removing a class that is not in the list does nothing.
    choices.RemoveComponentChoice(true, QStringLiteral("Missing"));
    QCOMPARE(explorer.cbMultiline->count(), 1);
    QCOMPARE(explorer.cbMultiline->itemText(0), QStringLiteral("DBGrid"));
}

void tst_explorer::conditionColumnOffersTheColumns()
{
    // The column cell of a condition offers the chosen tables' columns and
    // writes the one picked.
    TfrmVisualQueryBuilder builder;
    // An item constructed with a list joins it and is owned by it, so the choices exist without
    // any table being read from a server.
    for (const char *column : {"customers.id", "customers.name"})
        new QListWidgetItem(QString::fromLatin1(column), builder.lbColumns);
    builder.AddCondition(QStringLiteral("customers.id"), QStringLiteral("="), QStringLiteral("1"));
    const QModelIndex cell = builder.tbConditions->model()->index(0, 0);
    QAbstractItemDelegate *delegate = builder.tbConditions->itemDelegateForColumn(0);
    QVERIFY(delegate);
    // The delegate is driven by hand through its three steps, create, load and store, so the view
    // needs neither to be shown nor clicked.
    QWidget *editor = delegate->createEditor(builder.tbConditions->viewport(), QStyleOptionViewItem(), cell);
    auto *box = qobject_cast<QComboBox *>(editor);
    QVERIFY(box);
    QCOMPARE(box->count(), 2);
    QCOMPARE(box->itemText(1), QStringLiteral("customers.name"));
    // Loading selects the column the cell already holds, so opening the editor does not change the
    // condition.
    delegate->setEditorData(box, cell);
    QCOMPARE(box->currentText(), QStringLiteral("customers.id"));
    box->setCurrentIndex(1);
    delegate->setModelData(box, builder.tbConditions->model(), cell);
    QCOMPARE(builder.tbConditions->item(0, 0)->text(), QStringLiteral("customers.name"));
    // The editor was made by the test and not by the view, so the view will not dispose of it when
    // editing ends.
    delete editor;
}

// Drives the tree by driver, connection and command names through TreeAccess(). Names that do not
// exist give empty lists, empty texts or false.
void tst_explorer::treeAsTheSuitesDriveIt()
{
    TDatabaseExplorer explorer;
    TDataExplorerFrame *frame = explorer.Frame();
    TDataExplorerTreeLink *tree = explorer.TreeAccess();
    // Asking loads the explorer as its first showing would.
    const QStringList drivers = tree->DriverNames();
    QCOMPARE(drivers.size(), QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")) ? 11 : 10);
    QCOMPARE(drivers.value(7), QStringLiteral("MYSQL"));
    QCOMPARE(tree->ConnectionNames(QStringLiteral("MYSQL")), QStringList{QStringLiteral("MYSQLCONNECTION")});
    QVERIFY(tree->ConnectionNames(QStringLiteral("NOSUCH")).isEmpty());
    QVERIFY(!tree->FocusNode(QStringLiteral("NOSUCH")));
    QVERIFY(!tree->FocusNode(QStringLiteral("MYSQL"), QStringLiteral("NOSUCH")));

    QVERIFY(tree->FocusNode(QStringLiteral("MYSQL")));
    QCOMPARE(frame->GetSelectedKind(), int(dnDriver));
    // The driver's menu has no connection commands.
    QVERIFY(!tree->RunMenuCommand(QStringLiteral("ConnectionDeleteCommand")));
    // Sets the name only: the provider already follows from the driver node selected above.
    frame->ExecDialog = [](QDialog *dialog) {
        auto *add = qobject_cast<TAddNewConnection *>(dialog);
        add->edConnectionName->setText(QStringLiteral("Extra"));
        return int(QDialog::Accepted);
    };
    QVERIFY(tree->RunMenuCommand(QStringLiteral("DriverAddNewConnectionCommand")));
    QCOMPARE(tree->ConnectionNames(QStringLiteral("MYSQL")),
             (QStringList{QStringLiteral("MYSQLCONNECTION"), QStringLiteral("Extra")}));

    QVERIFY(tree->FocusNode(QStringLiteral("MYSQL"), QStringLiteral("Extra")));
    QCOMPARE(frame->GetSelectedKind(), int(dnConnection));
    QCOMPARE(frame->GetSelectedText(), QStringLiteral("Extra"));
    // Focusing a connection also opens its node, which a selection alone would not show.
    QVERIFY(frame->drivertree->isExpanded(frame->FindNode({QStringLiteral("MYSQL"), QStringLiteral("Extra")})));
    // The mirror of the refusal above: a command runs only when the menu of the selected node
    // holds it.
    QVERIFY(!tree->RunMenuCommand(QStringLiteral("DriverAddNewConnectionCommand")));
    frame->FindConnection(QStringLiteral("Extra"))->SetParams({QStringLiteral("Port=3307")});
    QCOMPARE(tree->ConnectionParam(QStringLiteral("Extra"), QStringLiteral("port")), QStringLiteral("3307"));
    // A parameter that was never set and a connection that does not exist both give an empty text,
    // so a caller cannot tell them apart.
    QVERIFY(tree->ConnectionParam(QStringLiteral("Extra"), QStringLiteral("HostName")).isEmpty());
    QVERIFY(tree->ConnectionParam(QStringLiteral("NOSUCH"), QStringLiteral("Port")).isEmpty());
}

// A right-click on the window beside the tree (the labels of the component
// lists) shows the selected node's menu, as on the tree; with no menu for the
// selection it shows none and the event goes no further.
void tst_explorer::windowShowsTheSelectionsMenu()
{
    TExplorer e;
    // Sends one right-click to the explorer window and returns the menu that came up, or null,
    // together with whether the event was accepted.
    const auto rightClick = [&e] {
        // Shared, so the timer's callback still has a valid target whenever it runs. The QPointer
        // turns null should the menu be destroyed meanwhile.
        auto shown = std::make_shared<QPointer<QMenu>>();
        // Runs inside the menu's own loop, or after the click when no menu
        // came up; the explorer going first cancels it.
        QTimer::singleShot(0, &e.explorer, [shown] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                *shown = menu;
                // Ends the menu's loop; without this sendEvent below would not return.
                menu->close();
            }
        });
        const QPoint at(4, 4);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, e.explorer.mapToGlobal(at));
        // A new event starts out accepted. Clearing that first means an accepted event afterwards
        // was accepted by a handler.
        event.ignore();
        // A menu runs its own loop: it has closed when the event returns.
        QApplication::sendEvent(&e.explorer, &event);
        // When no menu opened, no inner loop has run the timer, so it is run here and finds no
        // popup.
        QCoreApplication::processEvents();
        return std::make_pair(shown->data(), event.isAccepted());
    };
    e.frame->SelectNode(e.frame->GetDriverNode(1));
    const auto [driverMenu, driverAccepted] = rightClick();
    QCOMPARE(driverMenu, e.frame->pmDrivers);
    QVERIFY(driverAccepted);
    e.frame->SelectNode(e.frame->Model()->index(0, 0));
    const auto [rootMenu, rootAccepted] = rightClick();
    QVERIFY(!rootMenu);
    // Accepted although nothing was shown, which keeps the click from passing on to a parent
    // window.
    QVERIFY(rootAccepted);
}

TESSALY_TEST(tst_explorer)
#include "tst_explorer.moc"
