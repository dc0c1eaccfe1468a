// The File Browser tool window on the real main window over a folder of the
// sandbox: the "*.php;*.inc" filter, a double click that opens files only,
// Delete moving an entry to the sandbox's trash after its question, and the
// path combo reaching every level, the selected folder's own included.

#include "tests/common/TestSupport.h"
#include "tests/shell/SubsystemCommands.h"

#include "platform/Prompts.h"
#include "shell/menus/ActionBands.h"
#include "services/uDMLocalization.h"
#include "shell/commands/uBaseHubCommands.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/mainwindow/uEditWindow.h"
#include "shell/toolwindows/uFileBrowser.h"
#include "shell/toolwindows/uFileBrowserTool.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/hub/uModules.h"
#include "shell/gallery/uNewMenuCommands.h"
#include "shell/hub/uSourceModule.h"
#include "tests/shell/MenusFixture.h"
#include "tests/shell/SubsystemParts.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QStandardPaths>
#include <QTest>
#include <QTreeView>

namespace {

struct TIde
{
    TIde()
    {
        ensureOptionCategories();
        SetEditWindowFactory([](QWidget *owner) { return new TEditWindow(owner); });
        form = new TMainForm({});
        new Tdmlocalization(form);
        RegisterSubsystemCommands();
        RegisterSubsystemToolWindows();
        base = CreateBasePersonality(IDEIntf());
        form->resize(1200, 800);
        form->show();
    }
    ~TIde()
    {
        for (TModule *module : IDEIntf()->Modules())
            module->FCloseQuietly = true;
        delete base;
        delete form;
    }
    TMainForm *form = nullptr;
    TBasePersonality *base = nullptr;
};

// The names the tree lists below a folder, once the model has read it.
QStringList listed(TFileBrowser *browser, const QString &folder)
{
    QStringList names;
    const QModelIndex source = browser->FModel->index(folder);
    if (browser->FModel->canFetchMore(source))
        browser->FModel->fetchMore(source);
    const QModelIndex index = browser->FFilter->mapFromSource(source);
    for (int i = 0; i < browser->FFilter->rowCount(index); ++i)
        names << browser->FFilter->index(i, 0, index).data().toString();
    names.sort();
    return names;
}

}  // namespace

class tst_filebrowser : public QObject
{
    Q_OBJECT
private slots:
    void browseFilterOpenDelete();
};

void tst_filebrowser::browseFilterOpenDelete()
{
    const QString root = testsupport::sandboxDir() + QStringLiteral("/home/site");
    for (const char *name : {"index.php", "lib.inc", "notes.txt", "INDEX.PHP", "sub/page.php"})
        testsupport::writeFile(root + QLatin1Char('/') + QString::fromLatin1(name), "<?php\n");
    TIde ide;
    QVERIFY(QTest::qWaitForWindowExposed(ide.form));
    TAction *view = ide.base->Action("ViewFileBrowserCommand");
    view->Update();
    QVERIFY(view->isEnabled());
    view->Execute();
    auto *tool = qobject_cast<TFileBrowserTool *>(FileBrowserWindow(IDEIntf(), false));
    QVERIFY(tool && tool->isVisible());
    TFileBrowser *browser = tool->FileBrowserPanel;
    browser->SetSelectedPath(root);
    QTRY_COMPARE_WITH_TIMEOUT(listed(browser, root).size(), 5, 20000);

    // The filter: folders stay, only .php and .inc files (case counts).
    {
        TPromptScript script;
        script.AnswerInput("*.php;*.inc");
        browser->FilterButtonClick();
        QCOMPARE(script.Asked().value(0).caption, QStringLiteral("Filter"));
    }
    QTRY_COMPARE_WITH_TIMEOUT(listed(browser, root), (QStringList{"index.php", "lib.inc", "sub"}), 20000);
    grabForReview(tool, "file-browser");

    // The path combo: every level, the selected folder last; choosing the
    // last level selects that folder itself.
    browser->SetSelectedPath(root + QStringLiteral("/sub"));
    const QStringList levels = browser->PathLevels();
    QCOMPARE(levels.last(), QDir(root + QStringLiteral("/sub")).absolutePath());
    QCOMPARE(levels.first(), QStringLiteral("/"));
    QCOMPARE(browser->FCombo->count(), levels.size());
    browser->SetSelectedPath(root + QStringLiteral("/index.php"));
    browser->ComboPathChange(browser->FCombo->count() - 1);
    QCOMPARE(browser->GetSelectedPath(), QDir(root).absolutePath());
    browser->ComboPathChange(browser->FCombo->count() - 2);
    QCOMPARE(browser->GetSelectedPath(), QDir(root).absolutePath().section('/', 0, -2));

    // A double click on a folder opens nothing; on a file opens its tab.
    const int before = int(IDEIntf()->Modules().size());
    browser->SetSelectedPath(root + QStringLiteral("/sub"));
    tool->FileBrowserPanelTreeDblClick();
    QCOMPARE(IDEIntf()->Modules().size(), before);
    browser->SetSelectedPath(root + QStringLiteral("/lib.inc"));
    tool->FileBrowserPanelTreeDblClick();
    auto *opened = qobject_cast<TSourceModule *>(IDEIntf()->GetActiveModule());
    QVERIFY(opened);
    QCOMPARE(QFileInfo(opened->FFileName).fileName(), QStringLiteral("lib.inc"));
    tool->AddToProjectCommandUpdate();
    QVERIFY(!tool->AddToProjectCommand->isEnabled());

    // Delete: No keeps the file, Yes moves it to the trash.
    browser->SetSelectedPath(root + QStringLiteral("/index.php"));
    browser->FTree->setFocus();
    {
        TPromptScript script;
        script.Answer(mrNo);
        QTest::keyClick(browser->FTree, Qt::Key_Delete);
        QCOMPARE(script.Asked().size(), 1);
    }
    QVERIFY(QFileInfo::exists(root + QStringLiteral("/index.php")));
    {
        TPromptScript script;
        script.Answer(mrYes);
        QTest::keyClick(browser->FTree, Qt::Key_Delete);
    }
    QVERIFY(!QFileInfo::exists(root + QStringLiteral("/index.php")));
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                          + QStringLiteral("/Trash/files/index.php");
    QVERIFY2(QFileInfo::exists(trash), qPrintable(trash));
    QVERIFY(trash.startsWith(testsupport::sandboxDir()));
    QTRY_COMPARE_WITH_TIMEOUT(listed(browser, root), (QStringList{"lib.inc", "sub"}), 20000);
}

TESSALY_TEST(tst_filebrowser)
#include "tst_filebrowser.moc"
