/*
 * Hosts the tree frame and two combo boxes and makes them reachable to the rest of the program
 * through links set on the hub. RegisterDataExplorer creates the single instance, sets the links
 * and watches the dock window, whose first showing calls LoadOnce to register the drivers and read
 * the connections file. When the frame reports changed connections, they are saved to that same
 * file. Selection queries read the frame's current node, while the component choices live in the
 * combo boxes themselves.
 */
#include "dataexplorer/uDatabaseExplorer.h"

#include "dataexplorer/uConnectionsFile.h"
#include "dataexplorer/uDataExplorerFrame.h"
#include "dataexplorer/uDataExplorerModel.h"
#include "dataexplorer/uDataExplorerTreeAccess.h"
#include "dataexplorer/uKeldaDriver.h"
#include "dataexplorer/uKeldaWorker.h"
#include "platform/Prompts.h"
#include "services/uCommon.h"
#include "shell/hub/uIDEIntf.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QEvent>
#include <QAbstractItemView>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// A guarded pointer: it turns null by itself when the explorer is deleted, also when its parent
// window does that.
QPointer<TDatabaseExplorer> GExplorer;
}

TDatabaseExplorer *DataExplorer()
{
    return GExplorer.data();
}

TDatabaseExplorer::TDatabaseExplorer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TDatabaseExplorer"));
    cbSingleLine = new QComboBox(this);
    cbSingleLine->setObjectName(QStringLiteral("cbSingleLine"));
    cbMultiline = new QComboBox(this);
    cbMultiline->setObjectName(QStringLiteral("cbMultiline"));
    auto *top = new QFormLayout;
    top->setContentsMargins(2, 2, 2, 2);
    top->addRow(QStringLiteral("  Fields: "), cbSingleLine);
    top->addRow(QStringLiteral("  Datasets: "), cbMultiline);
    FFrame = new TDataExplorerFrame(this);
    FFrame->OnConnectionsUpdated = [this] { DataExplorerConnectionsUpdated(); };
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(FFrame, 1);
    FTreeAccess = std::make_unique<TDataExplorerTreeAccess>(this);
}

TDatabaseExplorer::~TDatabaseExplorer()
{
    // Each link is cleared only while it still points to this explorer, so one set by another
    // object stays. FTreeAccess can still be compared here, as members are destroyed after the
    // body.
    if (IDEIntf() && IDEIntf()->DataExplorerChoices() == this)
        IDEIntf()->SetDataExplorerChoices(nullptr);
    if (IDEIntf() && IDEIntf()->DataExplorerSelection() == this)
        IDEIntf()->SetDataExplorerSelection(nullptr);
    if (IDEIntf() && IDEIntf()->DataExplorerTree() == FTreeAccess.get())
        IDEIntf()->SetDataExplorerTree(nullptr);
}

TDataExplorerTreeLink *TDatabaseExplorer::TreeAccess() const
{
    return FTreeAccess.get();
}

void TDatabaseExplorer::AddComponentChoice(bool multiLine, const QString &className)
{
    QComboBox *box = multiLine ? cbMultiline : cbSingleLine;
    // Adding a name twice keeps one entry; the match is exact and case-sensitive.
    if (box->findText(className) < 0)
        box->addItem(className);
}

void TDatabaseExplorer::RemoveComponentChoice(bool multiLine, const QString &className)
{
    QComboBox *box = multiLine ? cbMultiline : cbSingleLine;
    const int index = box->findText(className);
    if (index >= 0)
        box->removeItem(index);
}

void TDatabaseExplorer::SelectComponentChoice(bool multiLine, const QString &className)
{
    QComboBox *box = multiLine ? cbMultiline : cbSingleLine;
    const int index = box->findText(className);
    // An unknown name falls back to the first entry: with A and B listed, B gives 1 and C gives 0.
    // An empty box gets -1, no selection.
    box->setCurrentIndex(index >= 0 ? index : (box->count() > 0 ? 0 : -1));
}

void TDatabaseExplorer::LoadOnce()
{
    if (FLoaded)
        return;
    // Set before the work, so a Show event handled while the message box is open returns at once,
    // and an unreadable file is not tried again.
    FLoaded = true;
    FFrame->RegisterDrivers();
    const QString file = ConnectionsFileName();
    if (QFileInfo::exists(file)) {
        try {
            LoadConnections(FFrame->Drivers(), file);
        } catch (const EConnectionsFileError &e) {
            MessageDlg(e.Message(), mtError, mbOK);
        }
        // Runs after a failed read too, so the tree shows whatever the drivers hold by then.
        FFrame->RebuildTree();
    }
}

TKldSQLConnection *TDatabaseExplorer::FindConnection(const QString &name) const
{
    return FFrame->FindConnection(name);
}

void TDatabaseExplorer::DataExplorerConnectionsUpdated()
{
    try {
        SaveConnections(FFrame->Drivers(), ConnectionsFileName());
    } catch (const EConnectionsFileError &e) {
        MessageDlg(e.Message(), mtError, mbOK);
    }
}

void TDatabaseExplorer::FocusContent()
{
    if (FFrame->drivertree->isEnabled() && FFrame->drivertree->isVisible())
        FFrame->drivertree->setFocus();
}

bool TDatabaseExplorer::IsDragSource(const QObject *source) const
{
    return source && source == FFrame->drivertree;
}

TDataExplorerSelectionLink::TNodeKind TDatabaseExplorer::SelectedKind() const
{
    // A node that cannot be dropped counts as none, as do kinds without a counterpart here, such
    // as folders and views.
    if (!FFrame->IsSelectionDroppable())
        return nkNone;
    switch (FFrame->GetSelectedKind()) {
    case dnConnection: return nkConnection;
    case dnTable: return nkTable;
    case dnIndexField: return nkIndexField;
    case dnField: return nkField;
    default: return nkNone;
    }
}

QString TDatabaseExplorer::SelectedText() const
{
    return FFrame->GetSelectedText();
}

QString TDatabaseExplorer::SelectedTableName() const
{
    return FFrame->GetSelectedTableName();
}

bool TDatabaseExplorer::HasSelectedConnection() const
{
    return FFrame->GetSelectedConnection() != nullptr;
}

QString TDatabaseExplorer::SelectedConnectionParam(const QString &name) const
{
    const TKldSQLConnection *connection = FFrame->GetSelectedConnection();
    if (!connection)
        return {};
    for (const QString &line : connection->Params()) {
        const int eq = int(line.indexOf(QLatin1Char('=')));
        // Name and value split at the first equals sign: Options=a=b has eq 7 and yields a=b for
        // the name options. Lines without the sign (-1) or with nothing before it (0) are skipped.
        // Case and outer spaces of the name do not matter, the value is returned as written, and
        // the first match wins.
        if (eq > 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

QString TDatabaseExplorer::SelectedDriverName() const
{
    const TKldSQLConnection *connection = FFrame->GetSelectedConnection();
    return connection ? connection->DriverName() : QString();
}

QString TDatabaseExplorer::ChosenComponent(bool multiLine) const
{
    return (multiLine ? cbMultiline : cbSingleLine)->currentText();
}

bool TDatabaseExplorer::eventFilter(QObject *watched, QEvent *event)
{
    // The dock window is the watched object; its event is only observed and then passed on.
    if (event->type() == QEvent::Show)
        LoadOnce();
    return QWidget::eventFilter(watched, event);
}

void TDatabaseExplorer::contextMenuEvent(QContextMenuEvent *event)
{
    // Accepted also without a menu: the window's menu is the selection's,
    // never the main window's list of bars.
    event->accept();
    FFrame->PopupSelectionMenu(event->globalPos());
}

TDatabaseExplorer *RegisterDataExplorer(QDockWidget *window, QWidget *parent)
{
    // A second call returns the existing explorer and ignores its arguments.
    if (GExplorer)
        return GExplorer;
    auto *explorer = new TDatabaseExplorer(window ? static_cast<QWidget *>(window) : parent);
    GExplorer = explorer;
    if (IDEIntf()) {
        IDEIntf()->SetDataExplorerChoices(explorer);
        IDEIntf()->SetDataExplorerSelection(explorer);
        IDEIntf()->SetDataExplorerTree(explorer->TreeAccess());
    }
    if (window) {
        window->setWidget(explorer);
        // Help > Topic Search (F1) in the window shows its page.
        window->setProperty("HelpTopic", QStringLiteral("data-explorer"));
        window->installEventFilter(explorer);
        // Showing the window puts the focus in its tree.
        if (auto *tree = explorer->findChild<QAbstractItemView *>())
            explorer->setFocusProxy(tree);
        const QString icon = GetInstallRoot() + QStringLiteral("/images/dataexplorer/dataexplorer.png");
        if (QFileInfo::exists(icon))
            window->setWindowIcon(QIcon(icon));
        // A window already on screen may send no further Show event, so the load happens here.
        if (window->isVisible())
            explorer->LoadOnce();
    }
    return explorer;
}

void FreeDataExplorer()
{
    // Deleting null does nothing. Otherwise the destructor clears the links and GExplorer turns
    // null, so an explorer can be registered again.
    delete GExplorer.data();
}
