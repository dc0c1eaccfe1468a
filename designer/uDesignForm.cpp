/*
 * Holds the components of a page under design in creation order, makes new ones from a class name,
 * and turns Data Explorer drops into linked database components. A drop is vetted by
 * FormDesignerCustomDragOver, then FormDesignerCustomDragDrop stores the point and branches on the
 * kind of the selected node. The new components pass through AddComponent, which names and places
 * them, and then FinishDrop, which renders them, adds them to the page's source and reports the
 * change. Database, Table, Datasource and control refer to each other by component name, so each
 * must have its name before the next is linked to it. The root component is kept apart from the
 * component list and is freed here only when the form owns it.
 */
#include "designer/uDesignForm.h"

#include "designer/uDesignServices.h"
#include "designer/uPHPPageModule.h"
#include "designer/uStoredValue.h"
#include "php_personality/uFormPrinter.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "shell/hub/uHubLinks.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uModules.h"
#include "services/uCommon.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QResizeEvent>

#include <algorithm>

namespace {

// The Data Explorer's selection (null without the explorer).
TDataExplorerSelectionLink *Explorer()
{
    // Without a hub this gives null just as without an explorer, so callers need a single null
    // check.
    TIDEIntf *hub = IDEIntf();
    return hub ? hub->DataExplorerSelection() : nullptr;
}

// The library's class and property names of the data components.
const QString kDatabase = QStringLiteral("Database");
const QString kTable = QStringLiteral("Table");
const QString kDatasource = QStringLiteral("Datasource");
const QString kDataSetProp = QStringLiteral("DataSet");
const QString kDataSourceProp = QStringLiteral("DataSource");
const QString kDataFieldProp = QStringLiteral("DataField");
const QString kTableNameProp = QStringLiteral("TableName");

bool SameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A link value set the way the inspector sets it, when the class has it.
void SetLink(TDesignComponent *component, const QString &name, const QString &value)
{
    // A missing component or property is skipped silently, so a drop can offer its links to
    // whatever control class the explorer chose.
    if (component && component->HasProperty(name))
        component->SetPropertyValue(name, value);
}

}  // namespace

TDesignForm::TDesignForm(QWidget *parent)
    : QWidget(parent)
{
    // Qt sends drag and drop events only to widgets that accept drops.
    setAcceptDrops(true);
}

QString TDesignForm::ReadOnlyMessage()
{
    return QStringLiteral("The design is read-only: its form file could not be read, so nothing can be placed, "
                          "dropped, pasted, deleted, moved, sized or set on it. Start a New Design (in the bar above "
                          "the design) empties it and keeps the damaged file as a backup.");
}

TDesignForm::~TDesignForm()
{
    // The components go while the form's own members still exist. Left to the QWidget destructor,
    // they would be freed as child widgets after FComponents is gone, and a call back into
    // RemoveComponent would touch a dead list.
    ClearComponents();
    // FRoot is a QPointer, so a root already deleted elsewhere reads as null here and is not freed
    // twice.
    if (FOwnsRoot && FRoot)
        delete FRoot.data();
}

void TDesignForm::SetRootComponent(TDesignComponent *root, bool owned)
{
    // The previous root is freed only if the form owned it and it is really being replaced.
    // Passing the same root again merely changes who owns it.
    if (FOwnsRoot && FRoot && FRoot != root)
        delete FRoot.data();
    FRoot = root;
    FOwnsRoot = owned && root;
    if (root)
        root->SetDesignForm(this);
}

TModule *TDesignForm::Module() const
{
    return FModule.data();
}

void TDesignForm::SetModule(TModule *module)
{
    FModule = module;
}

QList<TDesignComponent *> TDesignForm::Components() const
{
    // The caller gets its own copy, so it can go on iterating while components join or leave the
    // form.
    return FComponents;
}

TDesignComponent *TDesignForm::FindComponent(const QString &name) const
{
    // The search runs in creation order and covers the owned components, not the root. UniqueName
    // therefore checks the form's own name separately.
    for (TDesignComponent *component : FComponents)
        if (component->Name().compare(name, Qt::CaseInsensitive) == 0)
            return component;
    return nullptr;
}

TDesignComponent *TDesignForm::FindComponentById(quint64 id) const
{
    for (TDesignComponent *component : FComponents)
        if (component->DesignId() == id)
            return component;
    return nullptr;
}

QString TDesignForm::UniqueName(const QString &baseName) const
{
    // Gaps are filled: with Button1 and Button3 on the form, "Button" gives Button2. The number is
    // appended to the base name as it stands, so "Table2" gives Table21 when that is free.
    for (int number = 1;; ++number) {
        const QString name = baseName + QString::number(number);
        if (!FindComponent(name) && Name().compare(name, Qt::CaseInsensitive) != 0)
            return name;
    }
}

QList<TDesignComponent *> TDesignForm::ChildComponents() const
{
    QList<TDesignComponent *> result;
    // The root can be a child of the form too and is left out, since it stands for the page and is
    // not placed on it.
    for (QObject *child : children())
        if (auto *component = qobject_cast<TDesignComponent *>(child); component && component != FRoot)
            result << component;
    return result;
}

void TDesignForm::ClearComponents()
{
    // Children first, so a container never frees a component the list
    // still holds.
    FClearing = true;
    // Each component is taken out of the list before it is deleted, so a RemoveComponent call made
    // during its destruction finds nothing and emits no ComponentsChanged. The list is tested
    // afresh on each round because deleting one component may take others out.
    while (!FComponents.isEmpty())
        delete FComponents.takeLast();
    FClearing = false;
}

void TDesignForm::RegisterReferenceLinks()
{
    // The root's properties can name components as well, so it joins this local copy; FComponents
    // itself stays without it.
    QList<TDesignComponent *> all = FComponents;
    if (FRoot)
        all.prepend(FRoot);
    for (TDesignComponent *component : all) {
        // The links are built from the values stored now, so the properties must have been read
        // before this runs.
        const TStringList &props = component->Properties();
        for (int i = 0; i < props.Count(); ++i) {
            const QString name = props.Names(i);
            // Lines without a name part and properties whose value list offers no references get
            // no link.
            if (name.isEmpty() || !HasReferenceValueList(component, name))
                continue;
            AddLinkedProperty(component, name);
            UpdatePropertyLink(component, name, props.ValueFromIndex(i), QString());
        }
    }
}

void TDesignForm::RenderComponents(const QList<TDesignComponent *> &components)
{
    // An installed renderer takes over the whole batch; the individual Render calls below are then
    // not made.
    if (FManyRenderer) {
        FManyRenderer(components);
        return;
    }
    for (TDesignComponent *component : components)
        component->Render();
}

TDesignComponent *TDesignForm::CreateComponent(const QString &className)
{
    TDesignComponent *component = nullptr;
    if (FFactory) {
        // A factory has to load the class information itself: the two calls in the other branch
        // are not repeated for its result, yet the ancestor test below depends on Parents being
        // filled.
        component = FFactory(this, className);
    } else {
        component = TDesignComponent::CreateDesign(this, nullptr, className);
        component->SetRequires(DesignServices().ComponentUnit(className));
        DesignServices().LoadClassInfo(component);
    }
    // The factory may refuse a class by returning null, and AddComponent passes that refusal on.
    if (!component)
        return nullptr;
    // A class that is a component but no control is non-visual: an icon of
    // fixed size whose place the form file keeps.
    const TStringList &parents = component->Parents();
    // Both conditions count: a class with Control among its parents keeps its normal size, and so
    // does one that has neither name there.
    if (parents.IndexOf(QStringLiteral("Control")) < 0 && parents.IndexOf(QStringLiteral("Component")) >= 0) {
        component->SetIsIconic(true);
        component->setFixedSize(32, 32);
    }
    return component;
}

void TDesignForm::NotifyModified()
{
    emit Modified();
}

void TDesignForm::InsertComponent(TDesignComponent *component)
{
    // A second insert of the same component is ignored, which keeps the list free of duplicates
    // and the signal tied to real changes.
    if (component && !FComponents.contains(component)) {
        FComponents << component;
        emit ComponentsChanged();
    }
}

void TDesignForm::RemoveComponent(TDesignComponent *component)
{
    // The signal depends on something having been removed, so removing an unknown component is
    // silent.
    if (FComponents.removeAll(component) > 0)
        emit ComponentsChanged();
}

void TDesignForm::MoveComponent(TDesignComponent *component, int index)
{
    const qsizetype from = FComponents.indexOf(component);
    if (from < 0)
        return;
    // An index out of range goes to the nearest end: among four components, 9 becomes 3 and -2
    // becomes 0. The check above ensures that the list is not empty, so the upper bound is at
    // least 0, as std::clamp requires.
    const qsizetype to = std::clamp<qsizetype>(index, 0, FComponents.size() - 1);
    if (from == to)
        return;
    // The index is the place after the move: moving D from 3 to 1 in A, B, C, D gives A, D, B, C.
    FComponents.move(from, to);
    emit ComponentsChanged();
}

void TDesignForm::SetBorderStyle(TBorderStyle style)
{
    if (style == FBorderStyle)
        return;
    FBorderStyle = style;
    emit FrameChanged();
}

void TDesignForm::SetBorderIcons(int icons)
{
    if (icons == FBorderIcons)
        return;
    FBorderIcons = icons;
    emit FrameChanged();
}

QString TDesignForm::FrameCaption() const
{
    const QString caption = FRoot ? FRoot->PropertyValue(QStringLiteral("Caption")) : QString();
    return caption.isEmpty() ? Name() : caption;
}

// ---- Size and printing ------------------------------------------------------------------

void TDesignForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The root takes the new size before the children are realigned.
    KeepRootSize();
    TDesignComponent::RealignChildren(this);
}

void TDesignForm::SetBounds(const QRect &bounds)
{
    setGeometry(bounds);
    // A visible form has already done these two steps in its resize event; repeating them gives
    // the same result, while a hidden form depends on them here.
    KeepRootSize();
    TDesignComponent::RealignChildren(this);
}

void TDesignForm::KeepRootSize()
{
    // The page's size is the root's: written into its list directly, so a
    // size the form is given is no change of the page by itself.
    if (!FRoot || DesignServices().IsLoadingForm())
        return;
    // While a form file is loading, the check above leaves the root's size lines as they are, so
    // an interim widget size cannot replace them. Later, only lines that exist are updated; a root
    // without "Width" or "Height" does not gain one.
    TStringList &props = FRoot->Properties();
    if (props.IndexOfName(QStringLiteral("Width")) >= 0)
        props.SetValues(QStringLiteral("Width"), QString::number(width()));
    if (props.IndexOfName(QStringLiteral("Height")) >= 0)
        props.SetValues(QStringLiteral("Height"), QString::number(height()));
}

void TDesignForm::PrintForm(const QString &title)
{
    // Without the personality or its printer the request is dropped silently.
    if (TPHPPersonality *php = PHPPersonality(); php && php->FFormPrinter)
        php->FFormPrinter->Print(this, title);
}

// ---- Data Explorer drops ----------------------------------------------------------------

QString TDesignForm::MapDriverName(const QString &explorerDriver)
{
    // The PDO drivers the library's Database opens connections with.
    static const QList<QPair<QString, QString>> map = {
        {QStringLiteral("asa"), QStringLiteral("sybase")},
        {QStringLiteral("ase"), QStringLiteral("sybase")},
        {QStringLiteral("db2"), QStringLiteral("ibm")},
        {QStringLiteral("firebird"), QStringLiteral("firebird")},
        {QStringLiteral("informix"), QStringLiteral("informix")},
        {QStringLiteral("ambrion"), QStringLiteral("firebird")},
        {QStringLiteral("mssql"), QStringLiteral("mssql")},
        {QStringLiteral("mysql"), QStringLiteral("mysql")},
        {QStringLiteral("oracle"), QStringLiteral("oci")},
        {QStringLiteral("devartpostgresql"), QStringLiteral("pgsql")},
        {QStringLiteral("postgresql"), QStringLiteral("pgsql")},
        {QStringLiteral("sqlite"), QStringLiteral("sqlite")},
    };
    // Spaces around the name and its case are ignored: " Oracle " gives "oci". An unlisted driver
    // gives an empty string, which CreateDatabase writes out on purpose.
    for (const auto &entry : map)
        if (SameText(entry.first, explorerDriver.trimmed()))
            return entry.second;
    return QString();
}

QString TDesignForm::DatabaseHost(const QString &hostName, const QString &port)
{
    // "dbhost" with port "3306" gives "dbhost:3306"; a port without a host is dropped.
    // FindDatabase and CreateDatabase both build the host here, and must go on doing so for a
    // repeated drop to recognise its Database.
    if (hostName.isEmpty())
        return QString();
    return port.isEmpty() ? hostName : hostName + QLatin1Char(':') + port;
}

bool TDesignForm::FormDesignerCustomDragOver(const QObject *source) const
{
    const TDataExplorerSelectionLink *explorer = Explorer();
    // Being dragged from the explorer is not enough: a node that stands for nothing droppable is
    // refused as well.
    return explorer && explorer->IsDragSource(source)
           && explorer->SelectedKind() != TDataExplorerSelectionLink::nkNone;
}

bool TDesignForm::FormDesignerCustomDragOver(const QDropEvent *event) const
{
    // The type is tested first, so other drags are turned away without asking the explorer.
    if (!event->mimeData() || !event->mimeData()->hasFormat(QString::fromLatin1(DataExplorerNodeMimeType)))
        return false;
    if (event->source())
        return FormDesignerCustomDragOver(event->source());
    const TDataExplorerSelectionLink *explorer = Explorer();
    return explorer && explorer->SelectedKind() != TDataExplorerSelectionLink::nkNone;
}

void TDesignForm::FormDesignerCustomDragDrop(int x, int y)
{
    TDataExplorerSelectionLink *explorer = Explorer();
    // The read-only check of a drop is made here. AddComponent and the Create methods do not
    // repeat it, so code calling them directly has to check for itself.
    if (!explorer || IsReadOnly())
        return;
    // DropTable and DropField take their point from this field, so it must be set before the
    // switch.
    FDropPoint = QPoint(x, y);
    switch (explorer->SelectedKind()) {
    case TDataExplorerSelectionLink::nkConnection:
        if (TDesignComponent *database = CreateDatabase(FDropPoint))
            RequestSelect({database});
        break;
    case TDataExplorerSelectionLink::nkTable:
        DropTable();
        break;
    case TDataExplorerSelectionLink::nkField:
    case TDataExplorerSelectionLink::nkIndexField:
        DropField();
        break;
    case TDataExplorerSelectionLink::nkNone:
        break;
    }
}

// A drop at (200, 120) gives (150, 120); one at (30, 120) gives (0, 120).
QPoint TDesignForm::NonVisualColumn(const QPoint &drop)
{
    // 50 pixels left of the drop, but on the page: a drop near the left
    // edge would put them half outside it.
    return QPoint(qMax(0, drop.x() - 50), drop.y());
}

void TDesignForm::DropTable()
{
    // Copied because rendering a component runs events, and another drop handled meanwhile would
    // overwrite FDropPoint.
    const QPoint p = FDropPoint;
    const QPoint column = NonVisualColumn(p);
    // Only the Database is reused here. Unlike DropField, a table drop makes a new Table and
    // Datasource each time.
    const TDesignComponent *database = FindDatabase();
    if (!database)
        database = CreateDatabase(column);
    if (!database)
        return;
    // For a drop at (200, 100) the Database goes to (150, 100), the Table to (150, 150), the
    // Datasource to (150, 200) and the control to (200, 100). With a reused Database the first
    // place stays empty.
    TDesignComponent *table = CreateLinkedTable(database, column + QPoint(0, 50));
    TDesignComponent *datasource = CreateLinkedDatasource(table, column + QPoint(0, 100));
    // On a data module no control is made, and the new Table is selected instead.
    if (TDesignComponent *control = CreateTableControl(p)) {
        SetLink(control, kDataSourceProp, datasource ? datasource->Name() : QString());
        RequestSelect({control});
    } else if (table) {
        RequestSelect({table});
    }
}

void TDesignForm::DropField()
{
    TDataExplorerSelectionLink *explorer = Explorer();
    const QPoint p = FDropPoint;
    const QPoint column = NonVisualColumn(p);
    TDesignComponent *database = FindDatabase();
    TDesignComponent *table = nullptr;
    TDesignComponent *datasource = nullptr;
    // A Table is looked for only under a Database that was already there, as nothing can be linked
    // to one made just now.
    if (database) {
        table = FindTable(database);
        if (table) {
            FFoundName = table->Name();
            datasource = FindDatasource(table);
            // A Table found without a Datasource gets one, so the control below has something to
            // bind to.
            if (!datasource)
                datasource = CreateLinkedDatasource(table, column + QPoint(0, 50));
        }
    } else {
        database = CreateDatabase(column);
        if (!database)
            return;
    }
    if (!table) {
        table = CreateLinkedTable(database, column + QPoint(0, 50));
        datasource = CreateLinkedDatasource(table, column + QPoint(0, 100));
    }
    // A field control needs the whole chain. If a part could not be made, no control follows, but
    // the components created so far stay on the form.
    if (!table || !datasource)
        return;
    if (TDesignComponent *control = CreateFieldControl(p)) {
        // CreateFieldControl has already rendered the control, so the links are set through
        // SetPropertyValue and not written straight into its property list.
        SetLink(control, kDataSourceProp, datasource->Name());
        SetLink(control, kDataFieldProp, explorer ? explorer->SelectedText() : QString());
        RequestSelect({control});
    }
}

TDesignComponent *TDesignForm::CreateLinkedTable(const TDesignComponent *database, const QPoint &at)
{
    TDesignComponent *table = CreateTable(at);
    // kDatabase is the name of the link property here, while FindDatabase uses the same constant
    // as a class name.
    if (table && database)
        SetLink(table, kDatabase, database->Name());
    return table;
}

TDesignComponent *TDesignForm::CreateLinkedDatasource(const TDesignComponent *table, const QPoint &at)
{
    TDesignComponent *datasource = CreateDatasource(at);
    if (datasource && table)
        SetLink(datasource, kDataSetProp, table->Name());
    return datasource;
}

TDesignComponent *TDesignForm::FindDatabase() const
{
    const TDataExplorerSelectionLink *explorer = Explorer();
    // Without a selected connection there is nothing to compare with, and CreateDatabase refuses
    // for the same reason.
    if (!explorer || !explorer->HasSelectedConnection())
        return nullptr;
    const QString host = DatabaseHost(explorer->SelectedConnectionParam(QStringLiteral("HostName")),
                                      explorer->SelectedConnectionParam(QStringLiteral("Port")));
    for (TDesignComponent *component : FComponents) {
        if (component->DesignClassName() != kDatabase)
            continue;
        // All these values have to match for a Database to be reused; a single difference moves on
        // to the next component. They are read through PropertyText because CreateDatabase writes
        // them with ToStoredValue.
        if (SameText(component->PropertyText(QStringLiteral("DatabaseName")),
                     explorer->SelectedConnectionParam(QStringLiteral("Database")))
            && SameText(component->PropertyText(QStringLiteral("UserName")),
                        explorer->SelectedConnectionParam(QStringLiteral("User_Name")))
            && SameText(component->PropertyText(QStringLiteral("UserPassword")),
                        explorer->SelectedConnectionParam(QStringLiteral("Password")))
            && SameText(component->PropertyText(QStringLiteral("Host")), host))
            return component;
    }
    return nullptr;
}

TDesignComponent *TDesignForm::FindTable(const TDesignComponent *database) const
{
    const TDataExplorerSelectionLink *explorer = Explorer();
    if (!explorer || !database)
        return nullptr;
    // The table name alone is not enough: a Table of the same name linked to another Database must
    // not be taken.
    for (TDesignComponent *component : FComponents)
        if (component->DesignClassName() == kTable
            && SameText(component->PropertyText(kTableNameProp), explorer->SelectedTableName())
            && SameText(component->PropertyValue(kDatabase), database->Name()))
            return component;
    return nullptr;
}

TDesignComponent *TDesignForm::FindDatasource(const TDesignComponent *table) const
{
    // The table must not be null here; DropField calls this only with a Table it has found.
    for (TDesignComponent *component : FComponents)
        if (component->DesignClassName() == kDatasource && SameText(component->PropertyValue(kDataSetProp), table->Name()))
            return component;
    return nullptr;
}

TDesignComponent *TDesignForm::AddComponent(const QString &className, const QPoint &point, const QString &baseName)
{
    // An empty class name, as when the explorer offers no component for the node, ends in null and
    // not in a nameless class.
    if (className.isEmpty())
        return nullptr;
    TDesignComponent *component = CreateComponent(className);
    if (!component)
        return nullptr;
    // The base name is made valid before the number is added, so the uniqueness test sees the name
    // that will really be used.
    const QString name = UniqueName(MakeValidIdentifier(baseName));
    {
        // The caption is the one filled below, not one following the name.
        TLoadingFormGuard placing;
        component->SetName(name);
    }
    // Only an empty caption is filled; one that the class information supplies is kept.
    if (component->HasProperty(QStringLiteral("Caption")) && component->PropertyValue(QStringLiteral("Caption")).isEmpty())
        component->SetPropertyValue(QStringLiteral("Caption"), name);
    PlaceNewComponent(component, this, point);
    return component;
}

void TDesignForm::PlaceNewComponent(TDesignComponent *component, QWidget *parent, const QPoint &point)
{
    component->SetParentControl(parent);
    // The class's default size is read from its properties first; the position found there is
    // replaced by the drop point below.
    component->ApplyBoundsFromProperties();
    QRect bounds = component->Bounds();
    // One missing dimension replaces both: 0 by 40 becomes 75 by 25.
    if (bounds.width() <= 0 || bounds.height() <= 0)
        bounds.setSize(QSize(75, 25));
    component->SetBounds(point.x(), point.y(), bounds.width(), bounds.height());
    component->show();
    // Marked as initialised last, once parent, size and visibility are settled.
    component->SetInitialized(true);
}

TDesignComponent *TDesignForm::CreateDatabase(const QPoint &point)
{
    const TDataExplorerSelectionLink *explorer = Explorer();
    // This refusal also stops a table or field drop when no matching Database is on the page.
    if (!explorer || !explorer->HasSelectedConnection())
        return nullptr;
    const QString databaseParam = explorer->SelectedConnectionParam(QStringLiteral("Database"));
    // Only the file name without its last extension goes into the name: "/data/shop.fdb" gives
    // "dbshop" and, if free, dbshop1. A plain database name such as "shop" gives the same.
    TDesignComponent *database =
        AddComponent(kDatabase, point, QStringLiteral("db") + QFileInfo(databaseParam).completeBaseName());
    if (!database)
        return nullptr;
    // The values go straight into the list, so nothing is rendered between them. The single render
    // in FinishDrop has to come after the last one.
    TStringList &props = database->Properties();
    auto put = [&props](const QString &name, const QString &value) {
        // Empty values are left out here, so the class's own default line stays.
        if (!value.isEmpty())
            props.SetValues(name, ToStoredValue(value));
    };
    put(QStringLiteral("DatabaseName"), databaseParam);
    put(QStringLiteral("UserName"), explorer->SelectedConnectionParam(QStringLiteral("User_Name")));
    put(QStringLiteral("UserPassword"), explorer->SelectedConnectionParam(QStringLiteral("Password")));
    // Written also when the connection names no host (a database file):
    // the class's default host would be a server the connection never
    // named, and the next drop of the same connection would not find this
    // component again.
    // (An empty value is a line of its own: the list's SetValues would
    // take the line out.)
    auto set = [&props](const QString &name, const QString &value) {
        // Unlike put, this writes empty values too, but only where the class already has the
        // property line.
        if (props.IndexOfName(name) >= 0)
            SetLineValue(props, name, ToStoredValue(value));
    };
    set(QStringLiteral("Host"), DatabaseHost(explorer->SelectedConnectionParam(QStringLiteral("HostName")),
                                             explorer->SelectedConnectionParam(QStringLiteral("Port"))));
    props.SetValues(QStringLiteral("Connected"), QStringLiteral("true"));
    // A driver the library has no name for gives an empty name: the class's
    // default would open another kind of server than the connection's.
    set(QStringLiteral("DriverName"), MapDriverName(explorer->SelectedDriverName()));
    FinishDrop(database);
    return database;
}

TDesignComponent *TDesignForm::CreateTable(const QPoint &point)
{
    const TDataExplorerSelectionLink *explorer = Explorer();
    // Without an explorer the table name is empty and the component is still made, named from "tb"
    // alone.
    const QString tableName = explorer ? explorer->SelectedTableName() : QString();
    TDesignComponent *table = AddComponent(kTable, point, QStringLiteral("tb") + tableName);
    if (!table)
        return nullptr;
    // Table name and state are stored before FinishDrop, so the first render already has them. The
    // link to the Database follows later, in CreateLinkedTable.
    table->Properties().SetValues(kTableNameProp, ToStoredValue(tableName));
    table->Properties().SetValues(QStringLiteral("Active"), QStringLiteral("true"));
    FinishDrop(table);
    return table;
}

TDesignComponent *TDesignForm::CreateDatasource(const QPoint &point)
{
    const TDataExplorerSelectionLink *explorer = Explorer();
    TDesignComponent *datasource =
        AddComponent(kDatasource, point, QStringLiteral("ds") + (explorer ? explorer->SelectedTableName() : QString()));
    // The Datasource is finished without its link; CreateLinkedDatasource sets "DataSet"
    // afterwards.
    if (datasource)
        FinishDrop(datasource);
    return datasource;
}

TDesignComponent *TDesignForm::CreateFieldControl(const QPoint &point)
{
    const TDataExplorerSelectionLink *explorer = Explorer();
    if (!explorer)
        return nullptr;
    // The explorer decides the class: false asks for the control of a field, true in
    // CreateTableControl for that of a table. The selected node's text is the base of the name.
    TDesignComponent *control = AddComponent(explorer->ChosenComponent(false), point, explorer->SelectedText());
    if (control)
        FinishDrop(control);
    return control;
}

TDesignComponent *TDesignForm::CreateTableControl(const QPoint &point)
{
    const TDataExplorerSelectionLink *explorer = Explorer();
    // A data module holds no visual components.
    if (!explorer || qobject_cast<TPHPDataModule *>(FModule.data()))
        return nullptr;
    TDesignComponent *control = AddComponent(explorer->ChosenComponent(true), point, explorer->SelectedTableName());
    if (control)
        FinishDrop(control);
    return control;
}

void TDesignForm::FinishDrop(TDesignComponent *component)
{
    // The render runs the engine, and events with it.
    const QPointer<TDesignComponent> alive(component);
    // Those events may delete the component or the form itself. Both pointers turn null in that
    // case, and the method returns before touching either.
    const QPointer<TDesignForm> self(this);
    component->Render();
    if (!alive || !self)
        return;
    // A form whose module is not a page has no source to extend, but the change is still reported
    // below.
    if (TPHPPageModule *page = TPHPPageModule::PageOf(FModule.data()))
        page->AddComponentSource(component);
    // Reported last, so listeners find the component rendered and the page's source already
    // extended.
    NotifyModified();
}
