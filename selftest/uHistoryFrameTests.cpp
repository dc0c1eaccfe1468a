/*
 * Drives the History view of real modules and compares what its widgets hold with the files on
 * disk. Both tests create a module through the New gallery, switch the IDE to the History view and
 * reach its frame through HistoryFrameOf, which answers null when there is none. Keys for a modal
 * box are queued with DelayedType before the call that opens the box, because that call does not
 * return until the box is closed. The tests share the one IDE instance, so each closes the modules
 * it opened. The pauses between steps let the views catch up before they are read.
 */
#include "selftest/uHistoryFrameTests.h"

#include "editor/uCodeEditor.h"
#include "selftest/uIDETestPrimitives.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uSourceModule.h"
#include "shell/toolwindows/uHistoryFrame.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeWidget>

const TAutoTestClass &THistoryFrameTests::Class()
{
    using T = THistoryFrameTests;
    // The table ties each test's name to its method, so a new test needs a row here as well as a
    // declaration. The object is a function static: it is built on the first call, and the
    // reference handed out stays valid.
    static const TAutoTestClass suiteClass = MakeSuiteClass<T>("THistoryFrameTests",
                                                               {
                                                                   {"Test_HistoryCombo", &T::Test_HistoryCombo},
                                                                   {"Test_HistoryRevert", &T::Test_HistoryRevert},
                                                               });
    return suiteClass;
}

THistoryFrame *THistoryFrameTests::HistoryFrameOf(TModule *module)
{
    // The cast answers null for a null module as well as for one that is not a source module, so
    // callers may pass whatever GetActiveModule gave them.
    auto *source = qobject_cast<TSourceModule *>(module);
    if (!source || !source->FHistoryFrame)
        return nullptr;
    return qobject_cast<THistoryFrame *>(source->FHistoryFrame->Widget());
}

namespace {

// Selects the row of a revision list that stands for a backup (the older
// version); false when there is none.
bool selectBackup(QTreeWidget *list)
{
    // Rows without data are skipped. Image 1 is what tells a backup from the other rows, and the
    // first such row from the top wins. The selection is made through setCurrentItem, so the frame
    // reacts as it does to a chosen row.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (const TContentsTreeData *d = THistoryFrame::Data(list->topLevelItem(i)); d && d->image == 1) {
            list->setCurrentItem(list->topLevelItem(i));
            return true;
        }
    return false;
}

// Joins the entries with line breaks, so one comparison covers their number, their order and their
// text. A combo holding a.php and a.xml.php gives "a.php\na.xml.php"; an empty one gives an empty
// string.
QString comboText(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items.join(QLatin1Char('\n'));
}

}  // namespace

void THistoryFrameTests::Test_HistoryCombo()
{
    TIDEIntf *hub = IDEIntf();
    DeleteTempFiles();
    // A form page's history covers its unit and its form file.
    if (RunRepositoryItem(QStringLiteral("Form"), QStringLiteral("Cannot find repository item for Form"))) {
        Wait(100);
        QPointer<TModule> page = hub->GetActiveModule();
        Wait(100);
        // A form page has its design at view index 1, so its History view comes at 2. The plain
        // unit further down has no design, and its History view is at 1.
        hub->SetActiveViewIndex(2);
        Wait(100);
        THistoryFrame *pageFrame = HistoryFrameOf(page);
        Check(pageFrame && pageFrame->isVisible(), QStringLiteral("The History view of the new form page must show"));
        if (pageFrame) {
            // The form file's name is derived from the unit's: for unit1.php the base name is
            // unit1, so the combo must hold unit1.php and then unit1.xml.php.
            const QString unit = QFileInfo(page->GetFileName()).fileName();
            const QString expected =
                unit + QLatin1Char('\n') + QFileInfo(unit).completeBaseName() + QStringLiteral(".xml.php");
            // The result of the wait is not used. The check below compares again, so a timeout
            // ends in a message that shows both texts.
            WaitFor([pageFrame, &expected] { return comboText(pageFrame->cbFilenames) == expected; }, 2000);
            Check(comboText(pageFrame->cbFilenames) == expected,
                  QStringLiteral("History combo contains ") + comboText(pageFrame->cbFilenames) +
                      QStringLiteral(" but should contain ") + expected +
                      QLatin1Char('\n'));
        }
        CloseActiveAnsweringNo(this);
        // The page is held by a QPointer, which turns null when the module object is destroyed.
        // Waiting for that proves the page is really gone, not merely hidden.
        WaitFor([&page] { return page.isNull(); }, 5000);
        Check(page.isNull(), QStringLiteral("The new form page must be closed"));
    }
    RunRepositoryItem(QStringLiteral("Unit"), QStringLiteral("Cannot find repository item for Unit"));
    Wait(100);
    QPointer<TModule> module = hub->GetActiveModule();
    hub->SetActiveViewIndex(1);
    Wait(100);
    THistoryFrame *frame = HistoryFrameOf(module);
    Check(frame && frame->isVisible(), QStringLiteral("The History view of the new unit must show"));
    if (!frame)
        return;
    // A file never saved has no revisions; the list names the file alone.
    const QString before = module ? QFileInfo(module->GetFileName()).fileName() : QString();
    // For an unsaved unit the combo must show exactly the bare file name, without a folder and
    // without a second entry.
    Check(comboText(frame->cbFilenames) == before,
          QStringLiteral("History combo contains ") + comboText(frame->cbFilenames) +
              QStringLiteral(" but should contain ") + before + QLatin1Char('\n'));
    Check(frame->Revisions().isEmpty(), QStringLiteral("A new unit must have no revisions, but has %1")
                                            .arg(frame->Revisions().size()));
    // The file name must be queued before Save, since the first save of a new unit asks for a name
    // and Save waits for the answer.
    DelayedType(1000, QStringLiteral("unit3000.php{ENTER}"), 1, 0);
    if (module)
        module->Save();
    Wait(2000);
    // Saved: the list names the saved file and the file is the revision.
    const QString saved = module ? module->GetFileName() : QString();
    Check(QFileInfo(saved).fileName() == QLatin1String("unit3000.php") && QFileInfo::exists(saved),
          QStringLiteral("The unit must be saved as unit3000.php, but is ") + saved);
    Check(comboText(frame->cbFilenames) == QLatin1String("unit3000.php"),
          QStringLiteral("History combo contains ") + comboText(frame->cbFilenames) +
              QStringLiteral(" but should contain unit3000.php\n"));
    // Comparing whole lists checks two things at once: there is exactly one revision, and it
    // carries the full path of the saved file rather than its bare name.
    Check(frame->Revisions() == QStringList{saved},
          QStringLiteral("The saved unit must be its one revision, but the revisions are ") +
              frame->Revisions().join(QLatin1String(", ")));
    CloseActiveModule();
}

void THistoryFrameTests::Test_HistoryRevert()
{
    TIDEIntf *hub = IDEIntf();
    RunRepositoryItem(QStringLiteral("Unit"), QStringLiteral("Cannot find repository item for Unit"));
    Wait(100);
    QPointer<TModule> module = hub->GetActiveModule();
    TCodeEditor *editor = hub->GetActiveEditor();
    Check(module && editor, QStringLiteral("Cannot get the current module"));
    if (!module || !editor)
        return;
    Wait(100);
    DelayedType(1000, QStringLiteral("unit4000.php{ENTER}"), 1, 0);
    module->Save();
    Wait(2000);
    // The text as first saved is kept here; the revert at the end must bring back exactly this
    // string.
    const QString first = editor->text();
    // The whole text is replaced, not extended, so the two saved versions differ and the new line
    // can be searched for in the difference page.
    editor->setText(QStringLiteral("<?php\n//this is a new line\n?>"));
    Wait(100);
    // The second save keeps the first version as a backup.
    module->Save();
    hub->SetActiveViewIndex(1);
    Wait(100);
    THistoryFrame *frame = HistoryFrameOf(module);
    Check(frame != nullptr, QStringLiteral("The History view of the unit must show"));
    if (!frame) {
        CloseActiveAnsweringNo(this);
        return;
    }
    // The two revisions are the file as it stands now and the backup of the first save.
    Check(frame->Revisions().size() == 2,
          QStringLiteral("The unit saved twice must have two revisions, but has %1").arg(frame->Revisions().size()));
    // The tab index selects the page: 2 is the difference page and 0 the contents page, used again
    // for the revert below.
    frame->tsPropertyTypes->setCurrentIndex(2);
    Wait(100);
    // The first version against the editor's text.
    Check(selectBackup(frame->lvFrom), QStringLiteral("The difference page must offer the first version"));
    Wait(100);
    // The difference page shows the two versions with the new line marked.
    TCodeEditor *diff = frame->DiffEditor();
    Check(frame->PageControl->currentIndex() == 2 && diff && diff->isVisible() &&
              diff->text().contains(QLatin1String("//this is a new line")),
          QStringLiteral("The difference page must show the new line"));
    Wait(100);
    frame->GotoNextDifferenceCommand->trigger();
    Wait(100);
    // Without a difference editor the caret is reported as (-1,-1), which fails the next check
    // instead of reaching through a null pointer.
    const QPoint caret = diff ? diff->CaretPos() : QPoint(-1, -1);
    Check(caret.y() == 1, QStringLiteral("Caret pos must be 0,1, but is (%1,%2)").arg(caret.x()).arg(caret.y()));
    Wait(100);
    frame->tsPropertyTypes->setCurrentIndex(0);
    Check(selectBackup(frame->lvContents), QStringLiteral("The contents page must offer the first version"));
    // The Enter is queued before the command is triggered, so it can answer a box that the command
    // itself waits on.
    DelayedType(1000, QStringLiteral("{ENTER}"), 1, 0);
    frame->RevertCommand->trigger();
    Wait(100);
    Check(editor->text() == first, QStringLiteral("Source code has not been reverted!!!!"));
    LogMultiline(QStringLiteral("Source code"), editor->text());
    // The revert changed the editor's text after the last save, so closing may ask whether to
    // save; the answer is No.
    CloseActiveAnsweringNo(this);
}
