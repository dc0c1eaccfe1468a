#include "selftest/uProjectManagementTest.h"

#include "selftest/uIDETestPrimitives.h"
#include "shell/hub/uHubLinks.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uCreateToolWindows.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QTreeWidget>

namespace {

QStringList activeProjectFiles()
{
    TProjectManagerLink *projects = IDEIntf()->ProjectManager();
    return projects ? projects->ActiveProjectFiles() : QStringList();
}

// The modal dialog of a class, when it is the one open.
QDialog *openDialog(const char *className)
{
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    return dialog && dialog->inherits(className) ? dialog : nullptr;
}

// Runs a step that answers a dialog once the dialog is open: it is tried
// every quarter second (a loaded machine opens the dialog later) and logs
// the failure when the dialog never comes.
void AnswerWhenOpen(TBaseAutoTest *suite, int slot, std::function<bool()> step, QString failure, int triesLeft = 120)
{
    suite->DelayedExecute(
        250,
        [suite, slot, step, failure, triesLeft](void *) {
            if (step())
                return;
            if (triesLeft > 0)
                AnswerWhenOpen(suite, slot, step, failure, triesLeft - 1);
            else
                LogError(failure);
        },
        nullptr, slot);
}

}  // namespace

const TAutoTestClass &TProjectManagementTests::Class()
{
    using T = TProjectManagementTests;
    static const TAutoTestClass suiteClass = MakeSuiteClass<T>(
        "TProjectManagementTests", {
                                       {"Test_ProjectImport", &T::Test_ProjectImport},
                                       {"Test_ProjectPerformance", &T::Test_ProjectPerformance},
                                       {"Test_Qrep279419", &T::Test_Qrep279419},
                                       {"Test_Qrep278163", &T::Test_Qrep278163},
                                   });
    return suiteClass;
}

QTreeWidget *TProjectManagementTests::ProjectTree()
{
    QWidget *window = ToolWindows().ProjectManager;
    return window ? window->findChild<QTreeWidget *>(QStringLiteral("vtProjectManager")) : nullptr;
}

int TProjectManagementTests::CountImportable(const QString &folder)
{
    int count = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString suffix = QFileInfo(it.next()).suffix().toLower();
        count += suffix == QLatin1String("php") || suffix == QLatin1String("html") || suffix == QLatin1String("htm");
    }
    return count;
}

qint64 TProjectManagementTests::ImportFolder(const QString &folder)
{
    ExecuteIDEAction(QStringLiteral("ViewProjectManagerCommand"));
    NewRepositoryItem(QStringLiteral("Blank Project"));
    Wait(500);
    QTreeWidget *tree = ProjectTree();
    Check(tree != nullptr, QStringLiteral("The Project Manager shows no project tree"));
    QTreeWidgetItem *root = tree ? tree->topLevelItem(0) : nullptr;
    QTreeWidgetItem *project = root ? root->child(root->childCount() - 1) : nullptr;
    Check(project != nullptr, QStringLiteral("The new project is not in the Project Manager"));
    if (!project)
        return 0;
    tree->clearSelection();
    project->setSelected(true);
    tree->setCurrentItem(project, 0, QItemSelectionModel::NoUpdate);
    QAction *addFolder = nullptr;
    for (QAction *action : ToolWindows().ProjectManager->findChildren<QAction *>())
        if (action->text() == QLatin1String("Add folder to project..."))
            addFolder = action;
    Check(addFolder != nullptr, QStringLiteral("The Project Manager has no \"Add folder to project...\" command"));
    if (!addFolder)
        return 0;

    // The folder is chosen in the folder dialog; then every file the
    // scan found (all ticked) is added and the dialog closed.
    static QString chosen;
    // The folder itself, never its parent: without a trailing separator.
    chosen = QDir::cleanPath(folder);
    AnswerWhenOpen(this, 0,
                   [] {
                       auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                       if (!dialog)
                           return false;
                       dialog->setDirectory(chosen);
                       // Choose, as the dialog's Choose button does.
                       QMetaObject::invokeMethod(dialog, "accept");
                       return true;
                   },
                   QStringLiteral("The folder dialog did not open"));
    AnswerWhenOpen(this, 1,
                   [] {
                       QDialog *dialog = openDialog("TfrmFolderAddition");
                       if (!dialog)
                           return false;
                       for (QPushButton *button : dialog->findChildren<QPushButton *>())
                           if (button->text() == QLatin1String("Add selected files to project"))
                               button->click();
                       Wait(100);
                       SendKeys(QStringLiteral("{ESC}"));
                       return true;
                   },
                   QStringLiteral("The \"Select files to add\" dialog did not open"));
    QElapsedTimer timer;
    timer.start();
    addFolder->trigger();
    const qint64 elapsed = timer.elapsed();
    Wait(1000);
    return elapsed;
}

void TProjectManagementTests::Test_ProjectImport()
{
    DeleteTempFiles();
    CloseAllAnsweringNo(this);
    const QString folder = GetTestResourcePath(QStringLiteral("ErrorInsight/drupal/"));
    const int expected = CountImportable(folder);
    ImportFolder(folder);
    const int actual = int(activeProjectFiles().size());
    Check(actual == expected,
          QStringLiteral("Import not succesful, project should have %1 files, but have %2").arg(expected).arg(actual));
    CloseAllAnsweringNo(this);
}

void TProjectManagementTests::Test_ProjectPerformance()
{
    DeleteTempFiles();
    CloseAllAnsweringNo(this);
    // A large site of our own: 946 small PHP files in nested folders,
    // written into this run's projects folder.
    const QString folder = DefaultProjectsDir() + QStringLiteral("/largesite/");
    for (int i = 0; i < 946; ++i) {
        const QString sub = folder + QStringLiteral("module%1/part%2/").arg(i / 50).arg(i % 5);
        QDir().mkpath(sub);
        QFile file(sub + QStringLiteral("page%1.php").arg(i));
        if (file.open(QIODevice::WriteOnly))
            file.write(QStringLiteral("<?php\nfunction page%1()\n{\n    return %1;\n}\n").arg(i).toUtf8());
    }
    const qint64 importTime = ImportFolder(folder);
    const int actual = int(activeProjectFiles().size());
    Check(actual == 946, QStringLiteral("Import not succesful, project should have %1 files, but have %2").arg(946).arg(actual));
    LogMessage(QStringLiteral("Adding 946 files to the project took %1 ms").arg(importTime));
    // Saving asks for the project's and the group's names.
    DelayedType(1500, QStringLiteral("{ENTER}"), 2, 2);
    QElapsedTimer timer;
    timer.start();
    IDEIntf()->SaveAll();
    LogMessage(QStringLiteral("Saving everything after the import took %1 ms").arg(timer.elapsed()));
    Wait(1000);
    CloseAllAnsweringNo(this);
}

void TProjectManagementTests::Test_Qrep279419()
{
    LogMessage(QStringLiteral("Qrep 279419"));
    CloseAllAnsweringNo(this);
    Wait(1200);
    Check(IDEActionEnabled(QStringLiteral("ProjectNewCommand")), QStringLiteral("ERROR Qrep 279419"));
}

void TProjectManagementTests::Test_Qrep278163()
{
    LogMessage(QStringLiteral("Qrep 278163"));
    ExecuteIDEAction(QStringLiteral("ViewProjectManagerCommand"));
    NewRepositoryItem(QStringLiteral("Project Group"));
    Wait(1000);
    // A new group holds no project: its node is there, with no children.
    QTreeWidget *tree = ProjectTree();
    QTreeWidgetItem *root = tree ? tree->topLevelItem(0) : nullptr;
    Check(root != nullptr && root->childCount() == 0,
          QStringLiteral("ERROR Qrep 278163, point 1: %1")
              .arg(root ? QStringLiteral("%1 children").arg(root->childCount()) : QStringLiteral("no group node")));
    CloseAllAnsweringNo(this);
}
