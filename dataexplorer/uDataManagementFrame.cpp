/*
 * Shows rows in a grid through one of two Qt SQL models: an editable table model or a read-only
 * query model. Both open calls, a new connection and a change of mode go through Close first, so
 * at most one model exists. Edits stay in the table model's cache until ApplyUpdates submits them
 * or CancelUpdates throws them away, and ModifiedChanged tells listeners to ask IsModified again.
 * SetConnection and SetTableName must come before OpenTable.
 */
#include "dataexplorer/uDataManagementFrame.h"

#include "dataexplorer/uSQLConnection.h"
#include "platform/Prompts.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QSqlError>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlTableModel>
#include <QTableView>
#include <QVBoxLayout>

TDataManagementFrame::TDataManagementFrame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TDataManagementFrame"));
    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("grid"));
    // Rows and titles are 17 pixels high, whatever the font would ask for.
    grid->verticalHeader()->setMinimumSectionSize(17);
    grid->verticalHeader()->setDefaultSectionSize(17);
    grid->horizontalHeader()->setFixedHeight(17);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->setAlternatingRowColors(false);
    pmGrid = new QMenu(this);
    QAction *update = pmGrid->addAction(QStringLiteral("Update"));
    update->setObjectName(QStringLiteral("Update"));
    QAction *rollback = pmGrid->addAction(QStringLiteral("Rollback"));
    rollback->setObjectName(QStringLiteral("Rollback"));
    connect(update, &QAction::triggered, this, &TDataManagementFrame::UpdateClick);
    connect(rollback, &QAction::triggered, this, &TDataManagementFrame::RollbackClick);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates, so the viewport maps it to the screen.
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmGrid->exec(grid->viewport()->mapToGlobal(pos)); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
}

TDataManagementFrame::~TDataManagementFrame()
{
    // The grid still exists here; child widgets are deleted later, in the QWidget destructor.
    Close();
}

void TDataManagementFrame::SetConnection(TSQLConnection *connection)
{
    Close();
    FConnection = connection;
}

void TDataManagementFrame::SetUseQuery(bool useQuery)
{
    if (useQuery == FUseQuery)
        return;
    Close();
    FUseQuery = useQuery;
}

void TDataManagementFrame::Close()
{
    // The view lets go of the model before it is deleted. Both pointers end up null, so Close may
    // be called repeatedly or with nothing open.
    grid->setModel(nullptr);
    delete FTable;
    FTable = nullptr;
    delete FQuery;
    FQuery = nullptr;
}

void TDataManagementFrame::OpenTable()
{
    Close();
    if (!FConnection)
        throw EKeldaError(QStringLiteral("No connection"));
    FConnection->Open();
    FTable = new QSqlTableModel(this, FConnection->Database());
    FTable->setEditStrategy(QSqlTableModel::OnManualSubmit);
    // The model quotes the name as an identifier (schema and table apart).
    FTable->setTable(FTableName);
    // Rows come in key order, so a saved row keeps its place (a server may
    // hand out changed rows last).
    const QSqlIndex key = FTable->primaryKey();
    // setSort only records the order for the next select(). The first key field alone decides;
    // without a primary key no order is requested.
    if (!key.isEmpty())
        FTable->setSort(FTable->fieldIndex(key.fieldName(0)), Qt::AscendingOrder);
    if (!FTable->select()) {
        // The text is copied out first because Close deletes the model that holds it.
        const QString why = FTable->lastError().text().trimmed();
        Close();
        throw EKeldaError(why.isEmpty() ? QStringLiteral("Table %1 not found").arg(FTableName) : why);
    }
    // Some drivers hand rows over in batches, so the loop reads to the end. The signals are
    // connected afterwards, so loading is not reported as a change.
    while (FTable->canFetchMore())
        FTable->fetchMore();
    connect(FTable, &QAbstractItemModel::dataChanged, this, &TDataManagementFrame::ModifiedChanged);
    connect(FTable, &QAbstractItemModel::rowsInserted, this, &TDataManagementFrame::ModifiedChanged);
    connect(FTable, &QAbstractItemModel::rowsRemoved, this, &TDataManagementFrame::ModifiedChanged);
    grid->setModel(FTable);
}

void TDataManagementFrame::OpenQuery(const QString &sql)
{
    Close();
    if (!FConnection)
        throw EKeldaError(QStringLiteral("No connection"));
    FConnection->Open();
    QSqlQuery query(FConnection->Database());
    if (!query.exec(sql))
        throw EKeldaError(query.lastError().text().trimmed());
    FQuery = new QSqlQueryModel(this);
    FQuery->setQuery(std::move(query));
    while (FQuery->canFetchMore())
        FQuery->fetchMore();
    grid->setModel(FQuery);
}

bool TDataManagementFrame::IsModified() const
{
    return FTable && FTable->isDirty();
}

void TDataManagementFrame::ApplyUpdates()
{
    if (!IsModified())
        return;
    QSqlDatabase db = FConnection->Database();
    // False when the driver could not begin a transaction; commit and rollback are then skipped.
    const bool transaction = db.transaction();
    if (!FTable->submitAll()) {
        // Taken before the new select(), which can replace the model's last error. That select()
        // also discards the pending edits.
        const QString why = FTable->lastError().text().trimmed();
        if (transaction)
            db.rollback();
        // The model counts the rows before the refused one as written; the
        // rows are read again so the grid shows what the table holds.
        FTable->select();
        emit ModifiedChanged();
        throw EKeldaError(why);
    }
    if (transaction && !db.commit()) {
        const QString why = db.lastError().text().trimmed();
        db.rollback();
        FTable->select();
        throw EKeldaError(why);
    }
    emit ModifiedChanged();
}

void TDataManagementFrame::CancelUpdates()
{
    if (FTable)
        FTable->revertAll();
    emit ModifiedChanged();
}

void TDataManagementFrame::UpdateClick()
{
    // This runs from a menu signal, and an exception must not escape through Qt's event delivery,
    // so it ends here as a message.
    try {
        ApplyUpdates();
    } catch (const EKeldaError &e) {
        MessageDlg(e.Message(), mtError, mbOK);
    }
}

void TDataManagementFrame::RollbackClick()
{
    CancelUpdates();
}
