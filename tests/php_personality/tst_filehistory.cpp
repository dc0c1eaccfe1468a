// The History view and Find in Files in the IDE as the program builds it:
// backups 1, 2 and 10 beside a file, ordered by number, a revision compared
// with itself, one changed line shown as two marked lines, a Cyrillic edit,
// the unsaved buffer, revert after a scripted Yes, a never-saved module;
// then a folder tree searched from Search > Find in Files with the hits in
// the Messages window, a double click that opens the file at the hit, the
// open files searched in their unsaved text, and "not found".

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"

#include "editor/HistoryComboBox.h"
#include "editor/MemoLines.h"
#include "editor/RegControls.h"
#include "editor/uCodeEditor.h"
#include "editor/uDiffUnit.h"
#include "editor/uFileSearch.h"
#include "editor/uFindDlg.h"
#include "platform/Prompts.h"
#include "shell/menus/ActionBands.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/toolwindows/uFindInFiles.h"
#include "shell/toolwindows/uHistoryFrame.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/toolwindows/uMessages.h"
#include "shell/hub/uModules.h"
#include "shell/toolwindows/uSearchResultsFrame.h"
#include "shell/hub/uSourceModule.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

QStringList revisionsOf(QTreeWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(1);
    return out;
}

QString panel(QStatusBar *bar, int index)
{
    const QList<QLabel *> labels = bar->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    return index < labels.size() ? labels.at(index)->text() : QString();
}

THistoryFrame *historyOf(TIDEIntf *hub, TSourceModule *module)
{
    hub->ActivateModule(module);
    hub->SetActiveViewIndex(1);
    return dynamic_cast<THistoryFrame *>(module->FHistoryFrame);
}

// Compares the rows of "From" and "To" with these revision texts.
void compare(THistoryFrame *frame, const QString &from, const QString &to)
{
    QVERIFY(frame->SelectRevision(frame->lvFrom, from));
    QVERIFY(frame->SelectRevision(frame->lvTo, to));
}

QStringList editorLines(TCodeEditor *editor)
{
    return editor->GetLines()->ToStringList();
}

}  // namespace

class tst_filehistory : public QObject
{
    Q_OBJECT

private slots:
    void historyView();
    void neverSavedModule();
    void findInFilesEndToEnd();
};

void tst_filehistory::historyView()
{
    TIdeFixture ide;
    QVERIFY(ide.Show());
    QTemporaryDir dir;
    const QString file = dir.filePath("page.php");
    testsupport::writeFile(file, QStringLiteral("a\nB\nc\nстрока ф\n").toUtf8());
    testsupport::writeFile(dir.filePath("__history/page.php.~1~"), QStringLiteral("a\nb\nc\nстрока ф\n").toUtf8());
    testsupport::writeFile(dir.filePath("__history/page.php.~2~"), QStringLiteral("a\nB\nc\nстрока ф\n").toUtf8());
    testsupport::writeFile(dir.filePath("__history/page.php.~10~"), QStringLiteral("a\nB\nc\nстрока д\n").toUtf8());
    testsupport::writeFile(dir.filePath("__history/other.php.~3~"), "not ours\n");

    auto *module = qobject_cast<TSourceModule *>(ide.hub->OpenFile(file, true));
    QVERIFY(module);
    THistoryFrame *frame = historyOf(ide.hub, module);
    QVERIFY(frame);
    QCOMPARE(frame->Revisions().size(), 4);
    QCOMPARE(frame->Revisions().first(), file);

    // By number, not by text; the file itself counts 0.
    frame->SortList(frame->lvContents, 1, Qt::AscendingOrder);
    QCOMPARE(revisionsOf(frame->lvContents), (QStringList{"File", "~1~", "~2~", "~10~"}));
    // The buffer row leads the "To" list.
    QVERIFY(revisionsOf(frame->lvTo).contains("Buffer"));
    QCOMPARE(frame->lvTo->topLevelItemCount(), 5);

    // Info: the header's "Label" section and the label list beside the
    // comment follow each other.
    frame->ShowPage(1);
    QCOMPARE(frame->hcInfo->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Label"));
    QCOMPARE(frame->hcInfo->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Comments"));
    QTRY_VERIFY(frame->lbLabels->isVisible());
    QCOMPARE(frame->hcInfo->height(), frame->hcInfo->sizeHint().height());
    frame->hcInfo->resizeSection(0, 150);
    QTRY_COMPARE(frame->lbLabels->width(), 150);
    frame->spInfo->setSizes({90, frame->spInfo->width() - 90});
    emit frame->spInfo->splitterMoved(90, 1);
    QCOMPARE(frame->hcInfo->sectionSize(0), frame->lbLabels->width());
    QCOMPARE(frame->hcInfo->minimumSectionSize(), 60);

    // A revision with itself: its text, no marks.
    frame->ShowPage(2);
    compare(frame, "~1~", "~1~");
    QCOMPARE(panel(frame->sbDiff, 0), QStringLiteral("No differences found"));
    QCOMPARE(panel(frame->sbDiff, 1), QStringLiteral("Diff from ~1~ to ~1~"));
    QCOMPARE(editorLines(frame->DiffEditor()), (QStringList{"a", "b", "c", QStringLiteral("строка ф")}));
    QVERIFY(frame->DiffUnit()->MarkedLines.isEmpty());

    // One changed line: the "From" line deleted, the "To" line added.
    compare(frame, "~1~", "~2~");
    QCOMPARE(panel(frame->sbDiff, 0), QStringLiteral("2 differences found"));
    QCOMPARE(editorLines(frame->DiffEditor()), (QStringList{"a", "b", "B", "c", QStringLiteral("строка ф")}));
    QCOMPARE(frame->DiffUnit()->MarkedLines, (QList<int>{1, 2}));
    const QList<TMemoBookmark *> marks = frame->DiffEditor()->Bookmarks();
    QCOMPARE(marks.size(), 2);
    QCOMPARE(marks.at(0)->ImageIndex, int(TDiffUnit::ImageDeleted));
    QCOMPARE(marks.at(1)->ImageIndex, int(TDiffUnit::ImageAdded));
    // The change marks stand in band 3, and no band shows fold buttons:
    // the two views fold nothing.
    {
        TCodeEditor *diff = frame->DiffEditor();
        auto mask = [](TCodeEditor *view, int band) {
            return unsigned(view->SendScintilla(QsciScintillaBase::SCI_GETMARGINMASKN, band));
        };
        const unsigned shownInBand3 = unsigned(diff->SendScintilla(QsciScintillaBase::SCI_MARKERGET, 1)) & mask(diff, 3);
        QVERIFY(shownInBand3 != 0);
        QCOMPARE(shownInBand3 & mask(diff, 0), 0u);
        for (TCodeEditor *view : {frame->DiffEditor(), frame->ContentsEditor()}) {
            QVERIFY(!view->FoldingEnabled());
            QCOMPARE(mask(view, 3) & unsigned(QsciScintillaBase::SC_MASK_FOLDERS), 0u);
        }
    }
    QVERIFY(frame->GotoNextDifferenceCommand->isEnabled());
    frame->GotoNextDifference();
    QCOMPARE(frame->DiffEditor()->CaretPos().y(), 1);
    frame->GotoNextDifference();
    QCOMPARE(frame->DiffEditor()->CaretPos().y(), 2);
    QVERIFY(!frame->GotoNextDifferenceCommand->isEnabled());
    GrabForReview(ide.form, QStringLiteral("history-diff"));

    // An edit of Cyrillic letters only.
    compare(frame, "~10~", "File");
    QCOMPARE(panel(frame->sbDiff, 0), QStringLiteral("2 differences found"));
    QCOMPARE(frame->DiffUnit()->MarkedLines, (QList<int>{3, 4}));

    // The unsaved buffer against the file.
    module->FEditor->GetLines()->SetText(QStringLiteral("a\nB\nc\nстрока ф\nnew line\n"));
    compare(frame, "File", "Buffer");
    QCOMPARE(panel(frame->sbDiff, 0), QStringLiteral("1 differences found"));
    QCOMPARE(editorLines(frame->DiffEditor()).last(), QStringLiteral("new line"));

    // Synchronized scrolling: a line of the diff view moves the module's
    // caret to the buffer line it stands for.
    frame->SynchronizeScrollingCommand->setChecked(true);
    frame->DiffEditor()->SetCaretPos(QPoint(2, 4));
    QTRY_COMPARE_WITH_TIMEOUT(module->FEditor->CaretPos(), QPoint(2, 4), 5000);

    // Revert to backup 1 after a scripted Yes.
    frame->ShowPage(0);
    QVERIFY(frame->SelectRevision(frame->lvContents, "~1~"));
    QCOMPARE(editorLines(frame->ContentsEditor()).at(1), QStringLiteral("b"));
    {
        TPromptScript script;
        script.Answer(mrYes);
        frame->RevertCommand->trigger();
        QCOMPARE(script.Asked().size(), 1);
        QVERIFY(script.Asked().first().text.startsWith(QStringLiteral("Reverting to revision ~1~ will result")));
    }
    QCOMPARE(module->FEditor->GetLines()->Strings(1), QStringLiteral("b"));
    QVERIFY(module->IsModified());
    {
        // No keeps the buffer.
        TPromptScript script;
        script.Answer(mrNo);
        QVERIFY(frame->SelectRevision(frame->lvContents, "File"));
        frame->RevertCommand->trigger();
        QVERIFY(script.Asked().first().text.startsWith(QStringLiteral("Reverting to the file on disk")));
    }
    QCOMPARE(module->FEditor->GetLines()->Strings(1), QStringLiteral("b"));
    TPromptScript closing;
    closing.Answer(mrNo);
    ide.hub->CloseActiveModule();
}

void tst_filehistory::neverSavedModule()
{
    TIdeFixture ide;
    QVERIFY(ide.Show());
    QTemporaryDir dir;
    auto *module = qobject_cast<TSourceModule *>(
        ide.hub->CreateModule(dir.filePath("Unit1.php"), ModuleClass<TSourceModule>(), true));
    QVERIFY(module);
    module->FEditor->GetLines()->SetText(QStringLiteral("<?php\n"));
    THistoryFrame *frame = historyOf(ide.hub, module);
    QVERIFY(frame);
    QVERIFY(frame->Revisions().isEmpty());
    QCOMPARE(frame->lvContents->topLevelItemCount(), 0);
    QCOMPARE(frame->lvFrom->topLevelItemCount(), 0);
    QCOMPARE(revisionsOf(frame->lvTo), QStringList{"Buffer"});
    TPromptScript closing;
    closing.Answer(mrNo);
    ide.hub->CloseActiveModule();
}

void tst_filehistory::findInFilesEndToEnd()
{
    TIdeFixture ide;
    QVERIFY(ide.Show());
    QTemporaryDir dir;
    testsupport::writeFile(dir.filePath("a.php"), "<?php\n$needle = 1;\n");
    testsupport::writeFile(dir.filePath("sub/b.php"), "<?php\n\techo $needle;\n");
    testsupport::writeFile(dir.filePath("sub/c.txt"), "needle\n");

    TFindInFiles *find = FindInFilesOf(ide.base);
    QVERIFY(find);
    TAction *command = ide.base->Action(QStringLiteral("SearchFindInFilesCommand"));
    QVERIFY(command);
    QString where = QStringLiteral("dir");
    QString text = QStringLiteral("needle");
    find->FileSearch->OnRunDialog = [&](TFindDlg &dialog) {
        dialog.FileSearchText->setEditText(text);
        dialog.rcbGroupResults->setChecked(false);
        if (where == "dir") {
            dialog.SearchDirectory->setChecked(true);
            dialog.DirSpec->setEditText(dir.path());
            dialog.IncludeSubDirs->setChecked(true);
        } else {
            dialog.SearchOpen->setChecked(true);
        }
        return true;
    };

    command->trigger();
    QCOMPARE(command->text(), QStringLiteral("Cancel Find in Files..."));
    QTRY_VERIFY_WITH_TIMEOUT(!find->FileSearch->Busy(), 20000);
    QCOMPARE(command->text(), QStringLiteral("Fin&d in Files..."));
    TMessages *messages = ToolWindows().Messages;
    QVERIFY(messages && messages->isVisible());
    TSearchResultsFrame *results = messages->CurrentFrame();
    QVERIFY(results);
    QCOMPARE(messages->TabNames().last(), QStringLiteral("Search for 'needle'"));
    QCOMPARE(results->RootCount(), 2);
    GrabForReview(ide.form, QStringLiteral("find-in-files-results"));

    // Double-click the hit in b.php: the file opens with the caret at it.
    int row = -1;
    for (int i = 0; i < results->RootCount(); ++i)
        if (results->GetResult(results->Model()->index(i, 0))->FFileName.endsWith("b.php"))
            row = i;
    QVERIFY(row >= 0);
    TSearchResult *hit = results->GetResult(results->Model()->index(row, 0));
    QCOMPARE(hit->FLine, 2);
    QCOMPARE(hit->FColumn, 11);  // the tab is shown as five blanks
    results->vtResults->setCurrentIndex(results->Model()->index(row, 0));
    results->vtResultsDblClick();
    auto *opened = qobject_cast<TSourceModule *>(ide.hub->GetActiveModule());
    QVERIFY(opened);
    QCOMPARE(QFileInfo(opened->FFileName).fileName(), QStringLiteral("b.php"));
    QCOMPARE(opened->FEditor->CaretPos(), QPoint(7, 1));

    // The open file is searched in its unsaved text.
    opened->FEditor->GetLines()->SetText(QStringLiteral("<?php\n// unsaved\n\n$other = $needle + $needle;\n"));
    where = QStringLiteral("open");
    command->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!find->FileSearch->Busy(), 20000);
    results = messages->CurrentFrame();
    QCOMPARE(results->RootCount(), 2);
    QCOMPARE(results->GetResult(results->Model()->index(0, 0))->FLine, 4);

    // Nothing found: the user is told.
    {
        TPromptScript script;
        script.Answer(mrOk);
        text = QStringLiteral("absent");
        where = QStringLiteral("dir");
        command->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!find->FileSearch->Busy(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(script.Asked().size(), 1, 5000);
        QCOMPARE(script.Asked().first().text, QStringLiteral("Search string 'absent' not found"));
    }
    TPromptScript closing;
    closing.Answer(mrNo);
    ide.hub->CloseActiveModule();
}

TESSALY_TEST(tst_filehistory)
#include "tst_filehistory.moc"
