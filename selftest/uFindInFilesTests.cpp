/*
 * Runs Find in Files through 128 settings of its dialog, with two search texts for each, and
 * compares what the IDE shows with a table from the test resources. The test makes two projects in
 * one group that hold the same PHP files, then searches 256 times. One TSearchRecord serves the
 * whole run: it carries the choices to the delayed code that fills the dialog and brings back
 * whether the box for an empty search was answered. That code runs from timers while the dialog is
 * open, so it must be armed before the search command and stopped before the next search.
 */
#include "selftest/uFindInFilesTests.h"

#include "editor/HistoryComboBox.h"
#include "editor/RegControls.h"
#include "editor/uFileSearch.h"
#include "editor/uFindDlg.h"
#include "selftest/uIDETestPrimitives.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/gallery/uRepositoryItems.h"
#include "shell/hub/uHubLinks.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/toolwindows/uFindInFiles.h"
#include "shell/toolwindows/uMessages.h"
#include "shell/toolwindows/uSearchResultsFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTextStream>
#include <QTimer>

#include <memory>

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const TAutoTestClass &TFindInFilesTests::Class()
{
    using T = TFindInFilesTests;
    // Not built: Test_FindInFilesPerformance ends at once.
    static const TAutoTestClass suiteClass = MakeSuiteClass<T>("TFindInFilesTests",
                                                               {
                                                                   {"Test_FindInFilesDialog", &T::Test_FindInFilesDialog},
                                                               });
    return suiteClass;
}

namespace {

TFindInFiles *findInFiles()
{
    return FindInFilesOf(BasePersonality);
}

// Fills the open Find in Files dialog from the record and confirms it.
void FillFindDialog(void *data)
{
    auto *record = static_cast<TSearchRecord *>(data);
    auto *dialog = qobject_cast<TFindDlg *>(QApplication::activeModalWidget());
    // Without the dialog the Enter would go to whatever window has the focus, so nothing is sent.
    if (!dialog) {
        LogError(QStringLiteral("The Find in Files dialog is not open"));
        return;
    }
    const int v = record->variation;
    dialog->FileSearchText->setEditText(record->tofind);
    dialog->DirSpec->setEditText(record->folder);
    dialog->cbFileCaseSense->setChecked(v & 1);
    dialog->cbFileWholeWords->setChecked(v & 2);
    // The order must follow bits 2 and 3 of the variation. Variation 77 is 64 + 8 + 4 + 1: (77 >>
    // 2) & 3 is 3, which picks SearchDirectory, with case sensitivity and grouping on and the
    // other boxes off.
    TRegRadioButton *where[] = {dialog->SearchProject, dialog->SearchOpen, dialog->SearchProjectGroup,
                                dialog->SearchDirectory};
    where[(v >> 2) & 3]->setChecked(true);
    dialog->IncludeSubDirs->setChecked(v & 16);
    dialog->rcbSeparateTab->setChecked(v & 32);
    dialog->rcbGroupResults->setChecked(v & 64);
    // The answer returns at once: its Enter reaches the dialog from the
    // dialog's own loop, after every choice made above.
    SendKeys(QStringLiteral("{ENTER}"));
}

// Closes the "nothing found" box when it is open; again when it missed its
// Enter.
void ConfirmInformation(TSearchRecord *record, QElapsedTimer &since)
{
    QWidget *box = QApplication::activeModalWidget();
    if (!box || box->windowTitle() != QLatin1String("Information"))
        return;
    // A box still up after its Enter gets a second one only when AnswerLost says so from the time
    // since the last; otherwise each look would send another Enter, and a late one could reach a
    // different window.
    if (record->informationAnswered && !AnswerLost(since))
        return;
    record->informationAnswered = true;
    since.start();
    SendKeys(QStringLiteral("{ENTER}"));
}

// Answers the box a search without hits shows as soon as it is up: looks
// every 50 ms until the box was answered and is gone, or the test stops
// looking.
void watchForInformation(TBaseAutoTest *suite, TSearchRecord *record,
                         std::shared_ptr<QElapsedTimer> since = std::make_shared<QElapsedTimer>())
{
    // Each look arms the next one on timer 1, apart from timer 0 that fills the dialog. A search
    // with hits never ends this chain by itself; FindOnce stops it, which also keeps the record's
    // address from being used after the caller is done with it.
    suite->DelayedExecute(
        50,
        [suite, since](void *data) {
            auto *searched = static_cast<TSearchRecord *>(data);
            ConfirmInformation(searched, *since);
            QWidget *box = QApplication::activeModalWidget();
            const bool boxUp = box && box->windowTitle() == QLatin1String("Information");
            if (!searched->informationAnswered || boxUp)
                watchForInformation(suite, searched, since);
        },
        record, 1);
}

}  // namespace

QList<TFindCounts> TFindInFilesTests::ExpectedCounts()
{
    QList<TFindCounts> table;
    // The position of a row is its only key, so rows must stay in search order. Blank lines, lines
    // starting with # and lines with fewer than three fields don't count as rows; a file that
    // can't be opened gives an empty table, which the test reports by its size.
    QFile file(GetTestResourcePath(QStringLiteral("\\FindInFiles\\expected.txt")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return table;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() >= 3)
            table.append({parts[0].toInt(), parts[1].toInt(), parts[2].toInt()});
    }
    return table;
}

TFindCounts TFindInFilesTests::ActualCounts(const TSearchRecord &record)
{
    TFindCounts counts;
    TMessages *messages = ToolWindows().Messages.data();
    counts.tabs = messages ? messages->TabCount() : 0;
    TFindInFiles *find = findInFiles();
    TSearchResultsFrame *results = find ? find->FSearchResults.data() : nullptr;
    // A search that found nothing leaves the last results as they were.
    if (!results || record.informationAnswered)
        return counts;
    // A file with several hits counts once here, while every hit raises the hit count. Results lie
    // either in the flat list or in the groups, so both are walked, and message lines are left
    // out.
    QSet<QString> files;
    auto count = [&](const TSearchResult &result) {
        if (result.IsMessage())
            return;
        ++counts.hits;
        files.insert(result.FFileName);
    };
    for (const auto &result : results->FResults)
        count(*result);
    for (const auto &group : results->FGroups)
        for (const auto &result : group.Results)
            count(*result);
    counts.files = int(files.size());
    return counts;
}

void TFindInFilesTests::FindOnce(TSearchRecord &record, const QString &text)
{
    record.tofind = text;
    // Left set from the search before, this would make ActualCounts report no files and no hits.
    record.informationAnswered = false;
    // The dialog is filled once it is up, and the "nothing found" box is
    // answered once it is up, in that order, instead of at fixed times.
    AnswerNextModal(this, [&record](QWidget *) { FillFindDialog(&record); }, 0);
    watchForInformation(this, &record);
    ExecuteIDEAction(QStringLiteral("SearchFindInFilesCommand"));
    // The search runs beside the window: wait for its end (and for the
    // answer to the box a search without hits shows).
    TFindInFiles *find = findInFiles();
    QElapsedTimer timer;
    timer.start();
    // Goes on after 60 seconds at the latest; a search not finished by then is judged by the
    // counts it has reached.
    while (timer.elapsed() < 60000 && ((find && find->FileSearch->Busy()) || QApplication::activeModalWidget()))
        Wait(20);
    timers[1]->stop();
}

bool TFindInFilesTests::VerifyFindResults(const TSearchRecord &record, const TFindCounts &expected)
{
    const TFindCounts actual = ActualCounts(record);
    if (actual.tabs == expected.tabs && actual.files == expected.files && actual.hits == expected.hits)
        return true;
    LogError(QStringLiteral("Find in files error"));
    LogMessage(QStringLiteral("Actual %1 (tabs:%2;files:%3;results:%4),")
                   .arg(record.variation)
                   .arg(actual.tabs)
                   .arg(actual.files)
                   .arg(actual.hits));
    LogMessage(QStringLiteral("Expected %1 (tabs:%2;files:%3;results:%4),")
                   .arg(record.variation)
                   .arg(expected.tabs)
                   .arg(expected.files)
                   .arg(expected.hits));
    return false;
}

void TFindInFilesTests::Test_FindInFilesDialog()
{
    TIDEIntf *hub = IDEIntf();
    const QList<TFindCounts> expected = ExpectedCounts();
    Check(expected.size() == 256, QStringLiteral("The table of expected counts must have 256 entries, but has %1")
                                      .arg(expected.size()));
    // The loop below reads entries up to index 2 * 127 + 1 = 255, so a shorter table can't be
    // used.
    if (expected.size() != 256)
        return;
    DeleteTempFiles();
    // Two projects of one group, each holding every searched file.
    QStringList files;
    TIDEIntf::FindFilesRecursive(GetTestResourcePath(QStringLiteral("\\ErrorInsight\\drupal\\")),
                                 QStringLiteral("*.php"), false, true, files);
    // Looks up the active project at the time of the call, so the second call fills the second
    // project.
    auto addFiles = [&] {
        TProjectManagerLink *projects = hub->ProjectManager();
        QObject *project = projects ? projects->ActiveProjectObject() : nullptr;
        Check(project != nullptr, QStringLiteral("No active project to add the files to"));
        if (project)
            for (const QString &file : std::as_const(files))
                projects->AddFileToProject(project, file);
    };
    NewRepositoryItem(QStringLiteral("Console Application"));
    Wait(500);
    addFiles();
    TRepositoryItem *item = hub->FindRepositoryItem(QStringLiteral("Console Application"));
    Check(item != nullptr, QStringLiteral("Cannot find repository item for applications"));
    if (item) {
        // Puts the second application into the group of the first. The flag belongs to the shared
        // repository item, so it is put back on an exception too; otherwise later tests would
        // inherit it.
        item->ReuseProjectGroup = true;
        try {
            item->Execute();
        } catch (...) {
            item->ReuseProjectGroup = false;
            throw;
        }
        item->ReuseProjectGroup = false;
        Wait(500);
        addFiles();
    }
    TSearchRecord record;
    record.folder = GetTestResourcePath(QStringLiteral("\\ErrorInsight\\drupal\\*.php"));
    int failed = 0;
    // No result tab is closed between searches, so the expected number of tabs can depend on the
    // searches before: keep the order. Variation 5 uses entries 10 and 11.
    for (int variation = 0; variation < 128; ++variation) {
        record.variation = variation;
        FindOnce(record, QStringLiteral("function"));
        failed += !VerifyFindResults(record, expected.at(2 * variation));
        FindOnce(record, QStringLiteral("Class"));
        failed += !VerifyFindResults(record, expected.at(2 * variation + 1));
    }
    LogMessage(QStringLiteral("%1 of 256 searches gave other counts").arg(failed));
    Wait(1000);
    CloseAllAnsweringNoTwice(this);
    Wait(2000);
}
