// Data Explorer nodes dropped on designed pages: the driver and host
// tables; a connection, a table and a field dropped with a stand-in
// explorer (names, values, links, reuse, the page's code, a data module,
// a drop near the page's left edge);
// and the real explorer over a throwaway PostgreSQL cluster and over an
// SQLite file, whose page, saved and run, reads the table.

#include "tests/common/TestSupport.h"
#include "tests/dataexplorer/PgTestServer.h"
#include "tests/php_personality/IdeFixture.h"

#include "dataexplorer/uConnectionsFile.h"
#include "dataexplorer/uDataExplorerFrame.h"
#include "dataexplorer/uDatabaseExplorer.h"
#include "dataexplorer/uKldSQLConnection.h"
#include "designer/uDesignComponent.h"
#include "designer/uDesignForm.h"
#include "designer/uDesignSurface.h"
#include "designer/uFormDesigner.h"
#include "designer/uPHPPageModule.h"
#include "designer/uPageModules.h"
#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "php_personality/uPHPPageLinks.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uPHPComponentCreation.h"
#include "shell/mainwindow/uMainForm.h"
#include "services/uCommon.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace {

// The explorer's selection as a test sets it.
class TFakeSelection : public TDataExplorerSelectionLink
{
public:
    // Starts as nothing selected, yet with a connection present. Tests change these fields on one
    // shared object, so a test that alters Connection, Params, Driver or Source puts it back
    // before the next one runs.
    TNodeKind Kind = nkNone;
    QString Text, Table, Driver = QStringLiteral("FIREBIRD");
    // SelectedConnectionParam() lowers the name it is asked for and then looks it up here, so a
    // key holding a capital letter would not be found. A missing key answers an empty string,
    // which is how a test plays a connection without a host or a port.
    QHash<QString, QString> Params;  // lower-case names
    bool Connection = true;
    QString Field = QStringLiteral("Label"), Dataset = QStringLiteral("DBGrid");
    // Compared by address only. While it is null no object counts as the drag's source, since
    // IsDragSource() turns down a null argument before comparing.
    QObject *Source = nullptr;

    bool IsDragSource(const QObject *source) const override { return source && source == Source; }
    TNodeKind SelectedKind() const override { return Kind; }
    QString SelectedText() const override { return Text; }
    QString SelectedTableName() const override { return Table; }
    bool HasSelectedConnection() const override { return Connection; }
    QString SelectedConnectionParam(const QString &name) const override { return Params.value(name.toLower()); }
    QString SelectedDriverName() const override { return Driver; }
    // The class the explorer's user has chosen for a drop: the multi-line one (DBGrid) serves a
    // whole table, the single-line one (Label) a field.
    QString ChosenComponent(bool multiLine) const override { return multiLine ? Dataset : Field; }

    // Sets the three values that describe a node together. Without a text the table's name serves
    // as both, as for a table node; a connection passes an empty table with its own text, and a
    // field passes its table and its name. Connection, Params and Driver keep what they had.
    void Select(TNodeKind kind, const QString &table, const QString &text = QString())
    {
        Kind = kind;
        Table = table;
        Text = text.isEmpty() ? table : text;
    }
};

QString Value(TDesignComponent *component, const QString &name)
{
    return component ? component->PropertyValue(name) : QStringLiteral("<none>");
}

// Keeps the order of Components(), so a test that compares the whole list checks the order as well
// as the absence of further components.
QStringList Names(TDesignForm *form)
{
    QStringList names;
    for (TDesignComponent *component : form->Components())
        names << component->Name();
    return names;
}

// Hands a drag over a point of a window to the widget there the way the
// window system's delivery does: the deepest widget under the point that
// takes drops, the point in its own coordinates. Answers the widget that
// took the drop.
QWidget *DropOnWindow(QWidget *window, const QPoint &at, const QMimeData *mime)
{
    // childAt() passes over hidden widgets and gives null where no child lies, so the view under
    // test must be showing. A null here ends in the nullptr answer below.
    QWidget *target = window->childAt(at);
    // Climbs from the deepest widget to the nearest one that takes drops, stopping at the window
    // itself. A child lying over the form that takes no drops thus leaves the drag to the form.
    while (target && !target->isWindow() && !target->acceptDrops())
        target = target->parentWidget();
    if (!target || !target->acceptDrops())
        return nullptr;
    const QPoint local = target->mapFrom(window, at);
    // Qt remembers the widget that accepts the enter as the drag's target and hands the later move
    // and drop to it. The enter must therefore come first and be accepted, or the drop would reach
    // nobody.
    QDragEnterEvent enter(local, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    // Cleared before sending, here and for the move and the drop, so that an accepted state read
    // afterwards can only have been set by a handler.
    enter.setAccepted(false);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return nullptr;
    // A widget may accept the enter and still refuse the position, so the move is sent and checked
    // on its own before the drop.
    QDragMoveEvent move(local, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    move.setAccepted(false);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted())
        return nullptr;
    QDropEvent drop(QPointF(local), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted() ? target : nullptr;
}

// PostgreSQL gets this script in one call, SQLite gets it cut at each semicolon, so no value in it
// may contain one. Ada comes first, and the page run at the end expects her in the bound label.
const char *const kCustomers = R"sql(
CREATE TABLE customers (id integer PRIMARY KEY, name text NOT NULL);
INSERT INTO customers VALUES (1, 'Ada'), (2, 'Brook');
)sql";

}  // namespace

class tst_pagedrops : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void driverMap_data();
    void driverMap();
    void host_data();
    void host();
    void connectionTableAndFields();
    void databaseFoundAgain_data();
    void databaseFoundAgain();
    void dataModuleTableAddsNoGrid();
    void dropNearTheLeftEdgeStaysOnThePage_data();
    void dropNearTheLeftEdgeStaysOnThePage();
    void formAcceptsTheExplorersDrag();
    void dropThroughTheDesignSurface_data();
    void dropThroughTheDesignSurface();
    void noConnectionCreatesNothing();
    void tableAndFieldRunOnThePage_data();
    void tableAndFieldRunOnThePage();

private:
    TPHPPageModule *NewPageIn(const QString &folder, bool dataModule = false);
    TIdeFixture *FIde = nullptr;
    // A plain member, so it lives as long as the test object; the hub holds only its address and
    // is told to let go of it in cleanupTestCase().
    TFakeSelection FFake;
};

// A failed check here stops the whole run, as Qt Test skips the test functions when initTestCase()
// fails. A component class that could not be created is therefore reported by name at this point
// and not as a puzzling drop failure later.
void tst_pagedrops::initTestCase()
{
    FIde = new TIdeFixture();
    RegisterPageModules(FIde->hub);
    QVERIFY(FIde->Show());
    QVERIFY2(FIde->php->FCreationFailures.isEmpty(), qPrintable(FIde->php->FCreationFailures.join(u'\n')));
    // The connection the drop tests expect to see copied to a Database: the host and port come out
    // joined as "dbhost:3050", and the file name shop.fdb gives the component name dbshop1.
    FFake.Params = {{"database", "/srv/data/shop.fdb"}, {"user_name", "sysdba"}, {"password", "masterkey"},
                    {"hostname", "dbhost"}, {"port", "3050"}};
}

// The hub is told to forget the selection while it still exists, then the IDE that owns the hub's
// window goes.
void tst_pagedrops::cleanupTestCase()
{
    FIde->hub->SetDataExplorerSelection(nullptr);
    delete FIde;
    FIde = nullptr;
}

// Opens a new page, or a data module, as unit1.php in a folder of its own under the sandbox, so
// pages of different tests do not share a file. Gives back whatever NewPage() answers; callers
// check it for null before use.
TPHPPageModule *tst_pagedrops::NewPageIn(const QString &folder, bool dataModule)
{
    const QString path = testsupport::sandboxDir() + QStringLiteral("/home/work/") + folder + QLatin1Char('/');
    // Makes the missing parent folders too and succeeds when the folder is already there, which
    // happens when two rows of one test use the same name.
    QDir().mkpath(path);
    const TPHPPageModuleClasses &classes = PHPPageModuleClasses();
    return NewPage(FIde->hub, dataModule ? classes.DataModule : classes.PageModule, path + QStringLiteral("unit1.php"));
}

// Explorer driver names on the left, the names a Database's DriverName takes on the right. The map
// is not one to one: ASA and ASE both give sybase, FIREBIRD and AMBRION both give firebird, so it
// can't be read backwards.
void tst_pagedrops::driverMap_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("php");
    QTest::newRow("asa") << "ASA" << "sybase";
    QTest::newRow("ase") << "ASE" << "sybase";
    QTest::newRow("db2") << "DB2" << "ibm";
    QTest::newRow("firebird") << "FIREBIRD" << "firebird";
    QTest::newRow("informix") << "INFORMIX" << "informix";
    QTest::newRow("ambrion") << "AMBRION" << "firebird";
    QTest::newRow("mssql") << "MSSQL" << "mssql";
    QTest::newRow("mysql") << "MYSQL" << "mysql";
    QTest::newRow("oracle") << "ORACLE" << "oci";
    QTest::newRow("postgresql") << "DevartPostgreSQL" << "pgsql";
    // The lookup ignores case, since the same name in lower case must give the same answer as the
    // row above.
    QTest::newRow("any case") << "devartpostgresql" << "pgsql";
    QTest::newRow("sqlite") << "Sqlite" << "sqlite";
    // A name outside the map gives an empty string, not the name itself. databaseFoundAgain()
    // relies on the same name to get a Database without a driver.
    QTest::newRow("unknown") << "Paradox" << "";
}

void tst_pagedrops::driverMap()
{
    QFETCH(QString, driver);
    QFETCH(QString, php);
    QCOMPARE(TDesignForm::MapDriverName(driver), php);
}

void tst_pagedrops::host_data()
{
    QTest::addColumn<QString>("hostName");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("host");
    QTest::newRow("host and port") << "H" << "3306" << "H:3306";
    QTest::newRow("host alone") << "H" << "" << "H";
    // A port with no host gives an empty string and not ":3306", so a database file, which names
    // no server, ends up with an empty Host.
    QTest::newRow("no host") << "" << "3306" << "";
}

void tst_pagedrops::host()
{
    QFETCH(QString, hostName);
    QFETCH(QString, port);
    QFETCH(QString, host);
    QCOMPARE(TDesignForm::DatabaseHost(hostName, port), host);
}

void tst_pagedrops::connectionTableAndFields()
{
    FIde->hub->SetDataExplorerSelection(&FFake);
    TPHPPageModule *page = NewPageIn(QStringLiteral("drops"));
    QVERIFY(page);
    TDesignForm *form = page->FDesignForm.get();
    // Records each request to select components; the argument of the last one shows what a drop
    // left selected.
    QSignalSpy selected(form, &TDesignForm::SelectRequested);

    // A connection: a Database with the connection's values, selected.
    FFake.Select(TDataExplorerSelectionLink::nkConnection, QString(), QStringLiteral("SHOP"));
    // Calls the form's drop handler directly with form coordinates, leaving out the drag events;
    // formAcceptsTheExplorersDrag() and dropThroughTheDesignSurface() cover those.
    form->FormDesignerCustomDragDrop(300, 40);
    TDesignComponent *db1 = form->FindComponent(QStringLiteral("dbshop1"));
    QVERIFY2(db1, qPrintable(Names(form).join(u' ')));
    QCOMPARE(db1->Bounds().topLeft(), QPoint(300, 40));
    QCOMPARE(Value(db1, QStringLiteral("DatabaseName")), QStringLiteral("/srv/data/shop.fdb"));
    QCOMPARE(Value(db1, QStringLiteral("UserName")), QStringLiteral("sysdba"));
    QCOMPARE(Value(db1, QStringLiteral("UserPassword")), QStringLiteral("masterkey"));
    // Host and port come from two parameters and are joined with a colon, in the form host()
    // checks: "dbhost" and "3050" give "dbhost:3050".
    QCOMPARE(Value(db1, QStringLiteral("Host")), QStringLiteral("dbhost:3050"));
    QCOMPARE(Value(db1, QStringLiteral("DriverName")), QStringLiteral("firebird"));
    QCOMPARE(Value(db1, QStringLiteral("Connected")), QStringLiteral("true"));
    // One drop asks for one selection, however many components it creates, with the component the
    // user will want to edit as its only member.
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.last().at(0).value<QList<TDesignComponent *>>(), QList<TDesignComponent *>{db1});
    // A second drop of the connection: a second Database.
    form->FormDesignerCustomDragDrop(400, 40);
    // Dropping the connection itself adds a Database even when an equal one is there. Reuse
    // applies only to drops of tables and fields, which need a Database to hang on.
    QVERIFY(form->FindComponent(QStringLiteral("dbshop2")));

    // A table of the connection: the first matching Database is reused.
    FFake.Select(TDataExplorerSelectionLink::nkTable, QStringLiteral("customers"));
    // Taken with both Databases on the form, so the three added next can only be the table, the
    // data source and the grid; a third Database would make it four.
    const int before = form->ComponentCount();
    form->FormDesignerCustomDragDrop(200, 100);
    QCOMPARE(form->ComponentCount(), before + 3);
    // Names are built from the table's name: tb for the table component, ds for the data source,
    // no prefix for the visible control, each followed by a number.
    TDesignComponent *table = form->FindComponent(QStringLiteral("tbcustomers1"));
    TDesignComponent *source = form->FindComponent(QStringLiteral("dscustomers1"));
    TDesignComponent *grid = form->FindComponent(QStringLiteral("customers1"));
    QVERIFY2(table && source && grid, qPrintable(Names(form).join(u' ')));
    // The grid sits at the drop point (200, 100). The table goes 50 to its left and 50 down,
    // giving (150, 150), and the data source 50 further down, giving (150, 200).
    QCOMPARE(table->Bounds().topLeft(), QPoint(150, 150));
    QCOMPARE(source->Bounds().topLeft(), QPoint(150, 200));
    QCOMPARE(grid->Bounds().topLeft(), QPoint(200, 100));
    QCOMPARE(grid->DesignClassName(), QStringLiteral("DBGrid"));
    QCOMPARE(Value(table, QStringLiteral("TableName")), QStringLiteral("customers"));
    QCOMPARE(Value(table, QStringLiteral("Active")), QStringLiteral("true"));
    // Both Databases carry the same values, so this pins the choice to the first one and not the
    // one dropped last.
    QCOMPARE(Value(table, QStringLiteral("Database")), QStringLiteral("dbshop1"));
    // The chain the page needs at run time: grid to data source, data source to table, table to
    // Database. A break in any link would leave the grid without rows.
    QCOMPARE(Value(source, QStringLiteral("DataSet")), QStringLiteral("tbcustomers1"));
    QCOMPARE(Value(grid, QStringLiteral("DataSource")), QStringLiteral("dscustomers1"));
    QCOMPARE(selected.last().at(0).value<QList<TDesignComponent *>>(), QList<TDesignComponent *>{grid});

    // A field twice: only the bound controls are added.
    FFake.Select(TDataExplorerSelectionLink::nkField, QStringLiteral("customers"), QStringLiteral("name"));
    form->FormDesignerCustomDragDrop(20, 300);
    // A field listed under an index is treated like a field of the table, so the second drop must
    // give the same kind of control and find the same data source.
    FFake.Select(TDataExplorerSelectionLink::nkIndexField, QStringLiteral("customers"), QStringLiteral("name"));
    form->FormDesignerCustomDragDrop(20, 340);
    // Three from the table drop and one label for each field drop. The existing Database, table
    // and data source are found again, so nothing else is added.
    QCOMPARE(form->ComponentCount(), before + 5);
    for (const char *name : {"name1", "name2"}) {
        TDesignComponent *label = form->FindComponent(QLatin1String(name));
        QVERIFY2(label, name);
        QCOMPARE(label->DesignClassName(), QStringLiteral("Label"));
        QCOMPARE(Value(label, QStringLiteral("DataSource")), QStringLiteral("dscustomers1"));
        QCOMPARE(Value(label, QStringLiteral("DataField")), QStringLiteral("name"));
    }

    // The page's code has a field and the unit of each.
    const QString code = page->FEditor->GetLines()->Text();
    for (const char *field : {"$dbshop1", "$dbshop2", "$tbcustomers1", "$dscustomers1", "$customers1", "$name2"})
        QVERIFY2(code.contains(QLatin1String(field)), field);
    QVERIFY2(code.contains(QLatin1String("use_unit(\"db.inc.php\");")), qPrintable(code));
    QVERIFY(page->IsModified());
    FIde->hub->CloseModule(page, true);
}

void tst_pagedrops::databaseFoundAgain_data()
{
    QTest::addColumn<QStringList>("leftOut");
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("driverName");
    QTest::newRow("host without port") << QStringList{"port"} << "FIREBIRD" << "dbhost" << "firebird";
    // A database file names no host: the Database holds none either (not
    // the class's "localhost"); a driver outside the map gives no name.
    QTest::newRow("no host") << QStringList{"hostname", "port"} << "Paradox" << "" << "";
}

void tst_pagedrops::databaseFoundAgain()
{
    // A table drop on a page without a Database creates one; the field drop after it must
    // recognise that Database by its values, including an empty host or an empty driver name.
    QFETCH(QStringList, leftOut);
    QFETCH(QString, driver);
    QFETCH(QString, host);
    QFETCH(QString, driverName);
    FIde->hub->SetDataExplorerSelection(&FFake);
    const auto params = FFake.Params;
    const QString oldDriver = FFake.Driver;
    TPHPPageModule *page = nullptr;
    const auto restore = qScopeGuard([&] {
        FFake.Params = params;
        FFake.Driver = oldDriver;
        if (page)
            FIde->hub->CloseModule(page, true);
    });
    for (const QString &name : std::as_const(leftOut))
        FFake.Params.remove(name);
    FFake.Driver = driver;
    page = NewPageIn(QStringLiteral("foundagain"));
    QVERIFY(page);
    TDesignForm *form = page->FDesignForm.get();
    FFake.Select(TDataExplorerSelectionLink::nkTable, QStringLiteral("orders"));
    form->FormDesignerCustomDragDrop(200, 100);
    // The selected text is "orders" here, so the "shop" in the name can only come from the
    // database parameter /srv/data/shop.fdb.
    TDesignComponent *db = form->FindComponent(QStringLiteral("dbshop1"));
    QVERIFY(db);
    QCOMPARE(Value(db, QStringLiteral("Host")), host);
    QCOMPARE(Value(db, QStringLiteral("DriverName")), driverName);
    // An empty value could also mean that the component has no such property, so its presence is
    // checked separately.
    QVERIFY(db->HasProperty(QStringLiteral("Host")));
    // FindDatabase() compares against the current selection, not against a given name, which is
    // why the same call answers differently once the parameters are put back below.
    QCOMPARE(form->FindDatabase(), db);
    // A field of the table: only its control, bound to the data source.
    FFake.Select(TDataExplorerSelectionLink::nkField, QStringLiteral("orders"), QStringLiteral("total"));
    form->FormDesignerCustomDragDrop(20, 300);
    // The exact list, in order: a second Database, table or data source made by the field drop
    // would show up here.
    QCOMPARE(Names(form), (QStringList{"dbshop1", "tborders1", "dsorders1", "orders1", "total1"}));
    // The same connection with a host and a port is another server.
    FFake.Params = params;
    // The selection now gives "dbhost:3050", while the Database holds "dbhost" in one row and
    // nothing in the other. A differing host alone is enough to rule it out.
    QCOMPARE(form->FindDatabase(), nullptr);
}

void tst_pagedrops::dataModuleTableAddsNoGrid()
{
    FIde->hub->SetDataExplorerSelection(&FFake);
    TPHPPageModule *page = NewPageIn(QStringLiteral("datamodule"), true);
    // The cast gives null for a null page as well as for a page of another class, so this one
    // check covers both.
    QVERIFY(qobject_cast<TPHPDataModule *>(page));
    TDesignForm *form = page->FDesignForm.get();
    QSignalSpy selected(form, &TDesignForm::SelectRequested);
    FFake.Select(TDataExplorerSelectionLink::nkTable, QStringLiteral("customers"));
    form->FormDesignerCustomDragDrop(200, 100);
    QCOMPARE(Names(form), (QStringList{"dbshop1", "tbcustomers1", "dscustomers1"}));
    // With no grid to select, the selection falls to the table component.
    QCOMPARE(selected.last().at(0).value<QList<TDesignComponent *>>(),
             QList<TDesignComponent *>{form->FindComponent(QStringLiteral("tbcustomers1"))});
    FIde->hub->CloseModule(page, true);
}

void tst_pagedrops::dropNearTheLeftEdgeStaysOnThePage_data()
{
    QTest::addColumn<int>("kind");
    // The kind travels as an int, as a test column needs a type known to Qt's meta-type system,
    // and is cast back to the enum in the test.
    QTest::newRow("table") << int(TDataExplorerSelectionLink::nkTable);
    QTest::newRow("field") << int(TDataExplorerSelectionLink::nkField);
}

// The database, table and data source go left of the drop point; a drop
// near the page's left edge keeps them on the page, at its edge.
void tst_pagedrops::dropNearTheLeftEdgeStaysOnThePage()
{
    QFETCH(int, kind);
    FIde->hub->SetDataExplorerSelection(&FFake);
    TPHPPageModule *page = NewPageIn(QStringLiteral("leftedge%1").arg(kind));
    QVERIFY(page);
    TDesignForm *form = page->FDesignForm.get();
    // Both rows pass the text "name", yet the table component is expected as tbcustomers1, so its
    // name must come from the selected table and not from the node's text.
    FFake.Select(TDataExplorerSelectionLink::TNodeKind(kind), QStringLiteral("customers"), QStringLiteral("name"));
    // The usual shift of 50 to the left would put these at 23 - 50 = -27, so the left position is
    // held at 0. The vertical steps stay as they are: 100, 150 and 200.
    form->FormDesignerCustomDragDrop(23, 100);
    TDesignComponent *db = form->FindComponent(QStringLiteral("dbshop1"));
    TDesignComponent *table = form->FindComponent(QStringLiteral("tbcustomers1"));
    TDesignComponent *source = form->FindComponent(QStringLiteral("dscustomers1"));
    QVERIFY2(db && table && source, qPrintable(Names(form).join(u' ')));
    QCOMPARE(db->Bounds().topLeft(), QPoint(0, 100));
    QCOMPARE(table->Bounds().topLeft(), QPoint(0, 150));
    QCOMPARE(source->Bounds().topLeft(), QPoint(0, 200));
    // Covers the visible control too, whose name differs between the rows.
    for (TDesignComponent *component : form->Components())
        QVERIFY2(component->PropertyValue(QStringLiteral("Left")).toInt() >= 0,
                 qPrintable(component->Name() + QStringLiteral(" at Left ") + component->PropertyValue(QStringLiteral("Left"))));
    FIde->hub->CloseModule(page, true);
}

void tst_pagedrops::formAcceptsTheExplorersDrag()
{
    FIde->hub->SetDataExplorerSelection(&FFake);
    QObject tree;
    // The local object plays the explorer's tree. Only its address matters, as the form asks the
    // selection whether the drag's source is its own.
    FFake.Source = &tree;
    TPHPPageModule *page = NewPageIn(QStringLiteral("drag"));
    QVERIFY(page);
    TDesignForm *form = page->FDesignForm.get();
    QVERIFY(form->acceptDrops());
    // Drags over the form go through its designer's custom drag events.
    QVERIFY(page->FDesignSurface);
    TFormDesigner *designer = page->FDesignSurface->FormDesigner();
    // Both handlers must be set: with the first missing the drag would be refused, with the second
    // missing an accepted drop would create nothing.
    QVERIFY(designer->OnCustomDragOver && designer->OnCustomDragDrop);
    FFake.Select(TDataExplorerSelectionLink::nkConnection, QString(), QStringLiteral("SHOP"));
    QVERIFY(form->FormDesignerCustomDragOver(&tree));
    // The same valid selection with another source is refused, so the answer depends on where the
    // drag began and not just on what is selected.
    QVERIFY(!form->FormDesignerCustomDragOver(form));
    // A node the page makes nothing of (a view) is refused.
    FFake.Kind = TDataExplorerSelectionLink::nkNone;
    QVERIFY(!form->FormDesignerCustomDragOver(&tree));

    // Dropped through the window system's drop (no drag source in the
    // process): the type alone says where it comes from.
    FFake.Select(TDataExplorerSelectionLink::nkConnection, QString(), QStringLiteral("SHOP"));
    QMimeData mime;
    // Four parts separated by line breaks; the third is empty here, while the table drop in
    // dropThroughTheDesignSurface() fills it with the connection's name.
    mime.setData(QString::fromLatin1(DataExplorerNodeMimeType), "2\nSHOP\n\nSHOP");
    QDragEnterEvent enter(QPoint(60, 70), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(60, 70), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form, &drop);
    QVERIFY(drop.isAccepted());
    TDesignComponent *db = form->FindComponent(QStringLiteral("dbshop1"));
    QVERIFY(db);
    // A dropped connection lands on the drop point itself, without the shift to the left that a
    // table's helpers get.
    QCOMPARE(db->Bounds().topLeft(), QPoint(60, 70));
    // Other data is not the explorer's.
    QMimeData text;
    text.setText(QStringLiteral("SHOP"));
    QDragEnterEvent other(QPoint(60, 70), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Cleared first, so the check below can't be met or missed because of the event's starting
    // state.
    other.setAccepted(false);
    QApplication::sendEvent(form, &other);
    QVERIFY(!other.isAccepted());
    FFake.Source = nullptr;
    FIde->hub->CloseModule(page, true);
}

void tst_pagedrops::dropThroughTheDesignSurface_data()
{
    QTest::addColumn<bool>("overComponent");
    QTest::addColumn<bool>("scrolled");
    QTest::newRow("empty part of the form") << false << false;
    QTest::newRow("over a component") << true << false;
    QTest::newRow("scrolled surface") << false << true;
}

// The Design view as the main window shows it: a table dragged there from
// the explorer lands on the form at the point under the mouse, whatever
// lies over the form there.
void tst_pagedrops::dropThroughTheDesignSurface()
{
    QFETCH(bool, overComponent);
    QFETCH(bool, scrolled);
    FIde->hub->SetDataExplorerSelection(&FFake);
    TPHPPageModule *page = NewPageIn(QStringLiteral("surfacedrop"));
    QVERIFY(page);
    // Turns the page to its Design view. The surface has to be visible, as DropOnWindow() finds
    // its target among visible widgets only.
    page->FNotebook->SetPageIndex(1);
    TDesignSurfaceForm *surface = page->FDesignSurface;
    QVERIFY(surface && surface->isVisible());
    TDesignForm *form = page->FDesignForm.get();
    QPoint at(120, 96);
    if (overComponent) {
        auto *button = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Button")));
        QVERIFY(button);
        // The geometry is in the coordinates of the button's parent, and at is read as a point on
        // the form. The drop then falls on the button, which must not keep it from reaching the
        // form.
        at = button->geometry().center();
    }
    if (scrolled) {
        // Makes the form far larger than the view, so that there is something to scroll.
        form->resize(2000, 2000);
        QScrollArea *box = surface->ScrollBox();
        // The scroll range is updated as events are processed, so it is awaited. It must exceed
        // 300, or the value set next would be cut to a smaller one and the point would lie
        // elsewhere.
        QTRY_VERIFY(box->verticalScrollBar()->maximum() > 300);
        box->verticalScrollBar()->setValue(300);
        // With 300 scrolled away, y = 420 on the form shows 120 below the top of the view, so the
        // point is visible, while a drop that ignored scrolling would place the grid at 120.
        at = QPoint(120, 420);
    }
    // mapTo() follows the widgets' present positions, so it has to come after the scrolling. A
    // point outside the window would find no widget at all.
    const QPoint onWindow = form->mapTo(FIde->form, at);
    QVERIFY(FIde->form->rect().contains(onWindow));

    FFake.Select(TDataExplorerSelectionLink::nkTable, QStringLiteral("customers"));
    QMimeData mime;
    mime.setData(QString::fromLatin1(DataExplorerNodeMimeType), "3\ncustomers\nSHOP\ncustomers");
    // The form itself must take the drop in every row. The cast is there because QCOMPARE needs
    // both sides to be of the same type.
    QCOMPARE(DropOnWindow(FIde->form, onWindow, &mime), static_cast<QWidget *>(form));
    TDesignComponent *grid = form->FindComponent(QStringLiteral("customers1"));
    QVERIFY2(grid, qPrintable(Names(form).join(u' ')));
    QCOMPARE(grid->Bounds().topLeft(), at);
    QVERIFY(form->FindComponent(QStringLiteral("tbcustomers1")));
    // Other data dropped there is not the page's.
    QMimeData text;
    text.setText(QStringLiteral("customers"));
    const int count = form->ComponentCount();
    // Plain text may be refused outright (nullptr) or taken by some other widget above the form;
    // the only thing ruled out is the form taking it, and the component count confirms that.
    QVERIFY(DropOnWindow(FIde->form, onWindow, &text) != form);
    QCOMPARE(form->ComponentCount(), count);
    FIde->hub->CloseModule(page, true);
}

void tst_pagedrops::noConnectionCreatesNothing()
{
    FIde->hub->SetDataExplorerSelection(&FFake);
    // The selected kind is still a table or a field, so the drop handler itself has to ask for the
    // connection and stop before it creates anything.
    FFake.Connection = false;
    TPHPPageModule *page = NewPageIn(QStringLiteral("noconnection"));
    QVERIFY(page);
    TDesignForm *form = page->FDesignForm.get();
    FFake.Select(TDataExplorerSelectionLink::nkTable, QStringLiteral("customers"));
    form->FormDesignerCustomDragDrop(200, 100);
    FFake.Select(TDataExplorerSelectionLink::nkField, QStringLiteral("customers"), QStringLiteral("name"));
    form->FormDesignerCustomDragDrop(200, 100);
    // Zero, so neither a Database nor a table, data source or control without one is left behind
    // by the refused drops.
    QCOMPARE(form->ComponentCount(), 0);
    FFake.Connection = true;
    FIde->hub->CloseModule(page, true);
}

void tst_pagedrops::tableAndFieldRunOnThePage_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("connectionName");
    QTest::addColumn<int>("driverIndex");
    QTest::addColumn<QString>("databaseName");
    QTest::addColumn<QString>("phpDriver");
    // The PHP driver and the Database's name are expected results; the driver, the connection and
    // the index serve to find the nodes in the explorer's tree.
    QTest::newRow("postgresql") << "POSTGRESQL" << "PGSQLCONNECTION" << 9 << "dbpostgres1" << "pgsql";
    // A database file: no host, so the Database found again for the
    // field's drops is the one whose host is empty as well.
    QTest::newRow("sqlite") << "SQLITE" << "SQLITECONNECTION" << 10 << "dbshop1" << "sqlite";
}

void tst_pagedrops::tableAndFieldRunOnThePage()
{
    QFETCH(QString, driver);
    QFETCH(QString, connectionName);
    QFETCH(int, driverIndex);
    QFETCH(QString, databaseName);
    QFETCH(QString, phpDriver);
    // Declared outside the branch so that the cluster lives until the page has run; the SQLite row
    // never starts it.
    PgTestServer server;
    QStringList params;
    // Both stay empty for SQLite and are then compared as they are, so that row also checks that
    // its Database gets no host and no user.
    QString host, user;
    if (driver == QLatin1String("POSTGRESQL")) {
        PG_TEST_SERVER_START(server);
        QString why;
        QVERIFY2(server.execute(QString::fromLatin1(kCustomers), &why), qPrintable(why));
        params = {QStringLiteral("hostname=") + server.host(), QStringLiteral("Port=%1").arg(server.port()),
                  QStringLiteral("database=") + server.database(), QStringLiteral("user_name=") + server.user(),
                  QStringLiteral("Password=") + server.password()};
        host = QStringLiteral("127.0.0.1:%1").arg(server.port());
        user = server.user();
    } else {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
            QSKIP("the SQL framework has no SQLite driver");
        const QString file = testsupport::sandboxDir() + QStringLiteral("/home/data/shop.db");
        QDir().mkpath(QFileInfo(file).path());
        {
            // The inner block ends the connection object's life before removeDatabase(): Qt wants
            // no object still using a connection when it is removed, and warns otherwise.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("shopfixture"));
            db.setDatabaseName(file);
            QVERIFY(db.open());
            // Qt's SQLite driver runs one statement per exec(), so the script is cut up. The line
            // break after the last semicolon remains as a piece of its own, which the trimmed test
            // skips.
            for (const QString &statement : QString::fromLatin1(kCustomers).split(u';', Qt::SkipEmptyParts))
                if (!statement.trimmed().isEmpty())
                    QVERIFY2(QSqlQuery(db).exec(statement), qPrintable(statement));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("shopfixture"));
        params = {QStringLiteral("database=") + file};
    }

    // Removed before the explorer is registered and loaded, so connections written by an earlier
    // row can't replace the one looked up below.
    QFile::remove(ConnectionsFileName());
    TDatabaseExplorer *explorer = RegisterDataExplorer(nullptr, FIde->form);
    QVERIFY(explorer);
    QCOMPARE(FIde->hub->DataExplorerSelection(), explorer);
    // The choices the library's packages offer (they fill the explorer
    // that exists when they load).
    explorer->AddComponentChoice(false, QStringLiteral("Label"));
    explorer->AddComponentChoice(true, QStringLiteral("DBGrid"));
    explorer->SelectComponentChoice(false, QStringLiteral("Label"));
    explorer->SelectComponentChoice(true, QStringLiteral("DBGrid"));
    explorer->LoadOnce();
    TDataExplorerFrame *frame = explorer->Frame();
    TKldSQLConnection *connection = frame->FindConnection(connectionName);
    QVERIFY(connection);
    // The parameters go in before any node is expanded, as the tables listed below have to come
    // from this database.
    connection->SetParams(params);
    const QStringList tables{driver, connectionName, QStringLiteral("Tables")};
    frame->drivertree->expand(frame->GetDriverNode(driverIndex));
    frame->drivertree->expand(frame->FindNode({driver, connectionName}));
    // Looked up only after the connection node was expanded, since the Tables folder is one of its
    // children.
    const QModelIndex folder = frame->FindNode(tables);
    QVERIFY(folder.isValid());
    frame->drivertree->expand(folder);
    // Children appear while events are processed, after a real query, so the lookup is repeated
    // until it succeeds or 20 seconds have passed. The same goes for the table's fields.
    QTRY_VERIFY_WITH_TIMEOUT(frame->FindNode(tables + QStringList{"customers"}).isValid(), 20000);
    const QModelIndex customers = frame->FindNode(tables + QStringList{"customers"});
    frame->drivertree->expand(customers);
    QTRY_VERIFY_WITH_TIMEOUT(frame->FindNode(tables + QStringList{"customers", "name"}).isValid(), 20000);

    TPHPPageModule *page = NewPageIn(driver.toLower());
    QVERIFY(page);
    TDesignForm *form = page->FDesignForm.get();
    frame->SelectNode(customers);
    // The drag check is given the explorer's actual tree, which it must recognise as its own drag
    // source.
    QVERIFY(form->FormDesignerCustomDragOver(frame->drivertree));
    form->FormDesignerCustomDragDrop(100, 40);
    frame->SelectNode(frame->FindNode(tables + QStringList{"customers", "name"}));
    // With a field selected the explorer has to answer the table above it; the field drops need
    // that name to find the data source already on the page.
    QCOMPARE(explorer->SelectedTableName(), QStringLiteral("customers"));
    // Two fields of the table: only the bound controls are added.
    form->FormDesignerCustomDragDrop(20, 250);
    form->FormDesignerCustomDragDrop(20, 280);
    QCOMPARE(Names(form), (QStringList{databaseName, "tbcustomers1", "dscustomers1", "customers1", "name1", "name2"}));
    TDesignComponent *db = form->FindComponent(databaseName);
    QCOMPARE(Value(db, QStringLiteral("DriverName")), phpDriver);
    QCOMPARE(Value(db, QStringLiteral("Host")), host);
    QCOMPARE(Value(db, QStringLiteral("UserName")), user);

    // Saved and run, the page reads the table: the grid shows its rows, the
    // bound label the first row's field.
    page->SaveFile();
    const QString php = testsupport::findProgram(QStringLiteral("php8.2"));
    QVERIFY(!php.isEmpty());
    QProcess run;
    // The "." in the include path below stands for this folder, so the page's own files are found
    // first and the library's in the install root after them.
    run.setWorkingDirectory(QFileInfo(page->FFileName).path());
    run.start(php, {QStringLiteral("-d"), QStringLiteral("include_path=.:") + GetInstallRoot(), page->FFileName});
    // Answers false on a timeout and also when the program could not be started, so both end here
    // before the output is read.
    QVERIFY(run.waitForFinished(30000));
    const QByteArray html = run.readAllStandardOutput();
    QVERIFY2(run.exitCode() == 0, (html + run.readAllStandardError()).constData());
    // Both rows must come out as cells, which takes the whole chain from grid to Database to work
    // in the running page.
    QVERIFY2(html.contains("<td>Ada</td>") && html.contains("<td>Brook</td>"), html.constData());
    // The closing div tells the label's text from the grid's cell, which also holds Ada but ends
    // in td, so the grid alone can't satisfy this.
    QVERIFY2(html.contains("id=\"name1\"") && html.contains(">Ada</div>"), html.constData());
    FIde->hub->CloseModule(page, true);
    // The page is closed first, then the explorer with its connection is freed, and only then does
    // the database server stop, so nothing is left connected to a server that is gone.
    FreeDataExplorer();
    server.stop();
}

TESSALY_TEST(tst_pagedrops)
#include "tst_pagedrops.moc"
