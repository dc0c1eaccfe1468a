/*
 * Puts a table's rows on a page of their own. ShowTableData tries the connection with a temporary
 * TSQLConnection, then creates the page, gives the module its own connection with the same
 * settings and lets the grid frame open the table. After that the module passes questions about
 * changes and saving on to the frame. QuerySave deletes the frame, so FDataFrame can be null and
 * later calls test for it.
 */
#include "dataexplorer/uDataManagementModule.h"

#include "dataexplorer/uDataManagementFrame.h"
#include "dataexplorer/uKeldaWait.h"
#include "dataexplorer/uKldSQLConnection.h"
#include "platform/Prompts.h"
#include "services/uAbort.h"
#include "shell/hub/uIDEIntf.h"

#include <QVBoxLayout>

TDataManagementModule::TDataManagementModule(QWidget *owner)
    : TModule(owner), FConnection(std::make_unique<TSQLConnection>())
{
    FConnection->SetLoginPrompt(false);
    FDataFrame = new TDataManagementFrame(this);
    connect(FDataFrame, &TDataManagementFrame::ModifiedChanged, this, [this] { RepaintTab(); });
}

TDataManagementModule::~TDataManagementModule()
{
    // Deleted by hand because FConnection, a member, is destroyed before the base class deletes
    // child widgets, and the frame's model reads through that connection.
    delete FDataFrame;
    FDataFrame = nullptr;
}

int TDataManagementModule::GetImageIndex()
{
    return -1;
}

bool TDataManagementModule::IsModified()
{
    return FDataFrame && FDataFrame->IsModified();
}

void TDataManagementModule::Save()
{
    if (!FDataFrame)
        return;
    try {
        FDataFrame->ApplyUpdates();
    } catch (const EKeldaError &e) {
        MessageDlg(e.Message(), mtError, mbOK);
        Abort();
    }
}

void TDataManagementModule::QuerySave()
{
    // The frame goes only once the base call has returned; if that throws, the grid and its
    // pending edits stay.
    TModule::QuerySave();
    delete FDataFrame;
    FDataFrame = nullptr;
}

void TDataManagementModule::ShowDataFrame()
{
    FDisplayName = Caption();
    QWidget *view = GetView(0);
    if (!view || !FDataFrame)
        return;
    if (!view->layout()) {
        auto *layout = new QVBoxLayout(view);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    FDataFrame->setParent(view);
    view->layout()->addWidget(FDataFrame);
    // Changing the parent hides a widget, so it has to be shown again.
    FDataFrame->show();
}

void TDataManagementModule::CopyConnection(const TKldSQLConnection *connection)
{
    FConnection->SetDriverName(connection->DriverName());
    FConnection->SetConnectionName(connection->ConnectionName());
    FConnection->SetParams(connection->Params());
}

TDataManagementModule *ShowTableData(TKldSQLConnection *connection, const QString &tableName, QWidget *parent)
{
    TIDEIntf *hub = ExistingIDEIntf();
    if (!hub)
        return nullptr;
    // Connection Sales and table ORDERS give Kelda:Sales:ORDERS.
    const QString caption = QStringLiteral("Kelda:") + connection->ConnectionName() + QLatin1Char(':') + tableName;
    // The connection is opened before the tab appears: a refused one
    // leaves no empty tab behind.
    auto own = std::make_unique<TSQLConnection>();
    own->SetLoginPrompt(false);
    own->SetDriverName(connection->DriverName());
    own->SetParams(connection->Params());
    try {
        KeldaOpenInForeground(parent, own.get());
    } catch (const EKeldaError &e) {
        MessageDlg(e.Message(), mtError, mbOK);
        return nullptr;
    }
    auto *module = qobject_cast<TDataManagementModule *>(
        hub->CreateModulePage({caption}, ModuleClass<TDataManagementModule>()));
    if (!module)
        return nullptr;
    module->CopyConnection(connection);
    // Replaces the parameters CopyConnection just set with those held after the successful open,
    // so anything the open changed in them is kept.
    module->Connection()->SetParams(own->Params());
    own->Close();
    // Must precede ShowDataFrame, which copies the caption to FDisplayName.
    module->SetCaption(caption);
    module->ShowDataFrame();
    module->FDataFrame->SetConnection(module->Connection());
    module->FDataFrame->SetTableName(tableName);
    try {
        module->FDataFrame->OpenTable();
    } catch (const EKeldaError &e) {
        MessageDlg(e.Message(), mtError, mbOK);
    }
    module->FNotebook->SetPageIndex(0);
    hub->ActivateModule(module);
    return module;
}
