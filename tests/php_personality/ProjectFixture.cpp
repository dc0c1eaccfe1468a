/*
 * Gives project tests a repeatable start: file dialogs answered from lists, an emptied project
 * model, fresh folders and folders that refuse writes. A scope object swaps the scripted link in
 * on the hub and puts the real one back, while the New Items helper works from a timer inside the
 * dialog's own event loop.
 */
#include "tests/php_personality/ProjectFixture.h"

#include "tests/common/TestSupport.h"

#include "php_personality/uProjectManagement.h"
#include "services/uConfigurationOptions.h"
#include "shell/models/uBreakpoints.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uModules.h"
#include "shell/gallery/uRepositoryDlg.h"
#include "shell/gallery/uRepositoryItems.h"
#include "shell/models/uWatchGroups.h"

#include <QApplication>
#include <QDir>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeWidget>
#include <QFile>
#include <QPointer>

#include <sys/fsuid.h>
#include <unistd.h>

void TScriptedDialogs::SetupCodeEditor(TCodeEditor *editor)
{
    if (FReal)
        FReal->SetupCodeEditor(editor);
}

QString TScriptedDialogs::AskSaveFileName(const QString &proposedName)
{
    // The proposal is recorded even when the answer is Cancel. Each answer is used once: with one
    // name queued, a second call returns an empty string.
    Proposed << proposedName;
    return FileNames.isEmpty() ? QString() : FileNames.takeFirst();
}

QString TScriptedDialogs::AskProjectFileName(const QString &proposedName)
{
    Proposed << proposedName;
    return ProjectNames.isEmpty() ? QString() : ProjectNames.takeFirst();
}

QString TScriptedDialogs::AskProjectGroupFileName(const QString &proposedName)
{
    Proposed << proposedName;
    return GroupNames.isEmpty() ? QString() : GroupNames.takeFirst();
}

QStringList TScriptedDialogs::AskOpenFileNames(const QString &, const QString &)
{
    // Unlike the save names, this list is not used up: each call gets the same files until the
    // test changes it.
    return OpenNames;
}

// Dialogs takes the hub's current link before the body installs the scripted one; in the other
// order it would forward to itself without end.
TScriptedDialogsScope::TScriptedDialogsScope(TIDEIntf *hub) : Hub(hub), Dialogs(hub->BasePersonality())
{
    Hub->SetBasePersonality(&Dialogs);
}

TScriptedDialogsScope::~TScriptedDialogsScope()
{
    // Restores the real link only if the scripted one is still installed, so a link set meanwhile
    // stays.
    if (Hub->BasePersonality() == &Dialogs)
        Hub->SetBasePersonality(Dialogs.FReal);
}

void ResetProjects(TIDEIntf *hub)
{
    ProjectManagerIntf().DropGroup();
    // Closing changes the hub's list and may destroy further modules, so the loop runs over a copy
    // whose QPointers turn null for those already gone.
    const QList<QPointer<TModule>> modules(hub->Modules().cbegin(), hub->Modules().cend());
    for (const QPointer<TModule> &module : modules)
        if (module && module != hub->WelcomePage()) {
            module->FCloseQuietly = true;
            hub->CloseModule(module, true);
        }
    BreakpointManager().DeleteAll();
    WatchGroups().ResetGroups();
    SetDesktopFiles(true);
}

QString ProjectFolder(const QString &name)
{
    const QString folder = testsupport::sandboxDir() + QStringLiteral("/home/projects/") + name;
    // Leftovers of an earlier test are removed first. The name must not be empty, or the whole
    // projects folder would be cleared.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

QByteArray ReadBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Golden(const QString &name)
{
    return ReadBytes(QStringLiteral(PROJECT_FIXTURES "/") + name);
}

void SetDesktopFiles(bool on)
{
    SetStringOption(QStringLiteral("Environment Options"), QStringLiteral("SaveDesktopFiles"),
                    on ? QStringLiteral("1") : QStringLiteral("0"));
}

TNoWriteAccess::TNoWriteAccess(const QString &folder) : FFolder(folder)
{
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                      | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    // Root ignores permission bits, hence the changed identity. It comes after setPermissions,
    // which still needs the owner's rights. setfsuid returns the previous id, so -1 in FOldFsuid
    // means nothing was switched.
    if (geteuid() == 0)
        FOldFsuid = setfsuid(65534);
}

TNoWriteAccess::~TNoWriteAccess()
{
    // Identity first: only then may the thread change the folder's mode again.
    if (FOldFsuid >= 0)
        setfsuid(uid_t(FOldFsuid));
    QFile::setPermissions(FFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void ChooseInNewItems(const QString &caption)
{
    // Call this before opening the dialog. It rearms every 10 ms until a visible New Items dialog
    // is the active modal one, so a call whose dialog never shows would answer a later one.
    QTimer::singleShot(10, [caption] {
        auto *dialog = qobject_cast<TfrmRepository *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            ChooseInNewItems(caption);
            return;
        }
        for (QTreeWidgetItemIterator it(dialog->tvCategories); *it; ++it) {
            dialog->tvCategories->setCurrentItem(*it);
            for (int r = 0; r < dialog->FModel->rowCount(); ++r)
                if (dialog->FModel->item(r)->text() == caption) {
                    dialog->lvItems->selectionModel()->setCurrentIndex(dialog->FModel->index(r, 0),
                                                                       QItemSelectionModel::ClearAndSelect);
                    dialog->btnOK->click();
                    return;
                }
        }
        // No category holds the caption: the dialog is closed so that its caller does not wait
        // forever.
        dialog->reject();
    });
}
