/*
 * Opens the IDE Insight window through its command and, while it is up, types into it and reads
 * the rows it shows. The window is modal, so ExecuteIDEAction does not return until it closes; the
 * steps are therefore queued first with DelayedExecute and run inside the window's own event loop.
 * Each queued step must end with Escape, otherwise the command would keep waiting. The helpers
 * read the window's tree, where a row with an item is an entry and a row without one is a
 * category.
 */
#include "selftest/uIDEInsightTests.h"

#include "selftest/uIDETestPrimitives.h"
#include "selftest/uSendKeys.h"
#include "shell/gallery/uIDEInsight.h"
#include "shell/gallery/uIDEInsightForm.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTreeWidget>

const TAutoTestClass &TIDEInsightTests::Class()
{
    static const TAutoTestClass suiteClass = MakeSuiteClass<TIDEInsightTests>(
        "TIDEInsightTests", {
                                {"Test_IDEInsightSearch", &TIDEInsightTests::Test_IDEInsightSearch},
                            });
    return suiteClass;
}

TIDEInsightForm *TIDEInsightTests::InsightForm()
{
    // The window is found as the active modal widget, so the answer is also null when some other
    // modal box lies on top of it.
    return qobject_cast<TIDEInsightForm *>(QApplication::activeModalWidget());
}

// A null form gives an empty list, so a window that did not open shows up as a failed check on the
// entries and not as a crash. Rows for which ItemOf answers null are the category rows.
QStringList TIDEInsightTests::VisibleEntries(TIDEInsightForm *form)
{
    QStringList captions;
    if (form)
        for (QTreeWidgetItem *row : form->VisibleRows())
            if (TIDEInsightItem *item = TIDEInsightForm::ItemOf(row))
                captions << item->Caption;
    return captions;
}

QStringList TIDEInsightTests::VisibleCategories(TIDEInsightForm *form)
{
    QStringList names;
    // Categories are looked for among the top-level rows alone. A hidden row counts as switched
    // off, and a top-level row that carries an item is an entry, not a category.
    if (form)
        for (int i = 0; i < form->vdtItems->topLevelItemCount(); ++i) {
            QTreeWidgetItem *row = form->vdtItems->topLevelItem(i);
            if (!row->isHidden() && !TIDEInsightForm::ItemOf(row))
                names << row->text(0);
        }
    return names;
}

namespace {

// The accelerator mark is taken out of a copy before the search, since it may stand inside the
// word: "A&bout" becomes "About" and matches "about" too, as case is ignored.
bool anyContains(const QStringList &captions, const QString &text)
{
    for (const QString &caption : captions)
        if (QString(caption).remove(QLatin1Char('&')).contains(text, Qt::CaseInsensitive))
            return true;
    return false;
}

}  // namespace

void TIDEInsightTests::Test_IDEInsightSearch()
{
    // 1. "About" finds the About command.
    DelayedExecute(
        2000,
        [](void *) {
            // The keys go to whatever has the focus, so the window's search field must have it by
            // the time this step runs, 2000 ms after it was queued.
            SendKeys(QStringLiteral("About"));
            Wait(1000);
            TIDEInsightForm *form = InsightForm();
            Check(form != nullptr, QStringLiteral("The IDE Insight window is not open"));
            const QStringList entries = VisibleEntries(form);
            Check(anyContains(entries, QStringLiteral("About")),
                  QStringLiteral("IDE Insight must list About for \"About\", but lists: ") +
                      entries.join(QStringLiteral(", ")));
            Wait(100);
            SendKeys(QStringLiteral("{ESCAPE}"));
        },
        nullptr, 0);
    ExecuteIDEAction(QStringLiteral("SearchIDEInsightCommand"));
    Wait(100);
    // 2. "A" keeps the entries with an A in their caption, and only them.
    DelayedExecute(
        2000,
        [](void *) {
            SendKeys(QStringLiteral("A"));
            QStringList entries;
            QStringList without;
            // The list is filtered some time after the key arrives, so it is read again on each
            // look. Before the filter has worked, entries without an A are still there and keep
            // the wait going; an empty list does not count as a result either.
            WaitFor(
                [&] {
                    entries = VisibleEntries(InsightForm());
                    without.clear();
                    // Each entry is tested on its own as a list of one, so the check for a letter
                    // A follows the same rules for accelerators and case as the search for
                    // "About".
                    for (const QString &entry : entries)
                        if (!anyContains({entry}, QStringLiteral("A")))
                            without << entry;
                    return !KeysPending() && !entries.isEmpty() && without.isEmpty();
                },
                10000);
            // Both checks use the lists from the last look, so after a timeout the message names
            // the entries that were still wrong.
            Check(!entries.isEmpty(), QStringLiteral("IDE Insight must list entries for \"A\""));
            Check(without.isEmpty(), QStringLiteral("IDE Insight must list only entries with an A for \"A\", but lists ") +
                                         without.join(QStringLiteral(", ")));
            SendKeys(QStringLiteral("{ESCAPE}"));
        },
        nullptr, 0);
    ExecuteIDEAction(QStringLiteral("SearchIDEInsightCommand"));
    // 3. The first category off and on again.
    DelayedExecute(
        2000,
        [](void *) {
            Wait(1000);
            TIDEInsightForm *form = InsightForm();
            // Taken before anything is switched, to make sure that the window starts with
            // categories; otherwise their absence later would prove nothing.
            const QStringList before = VisibleCategories(form);
            Check(!before.isEmpty(), QStringLiteral("IDE Insight must show its categories at first"));
            Wait(100);
            // Asking for value(0) of an empty menu gives null, where indexing would be out of
            // range.
            QAction *first = form ? form->pmCategories->actions().value(0) : nullptr;
            Check(first && first->isCheckable(), QStringLiteral("IDE Insight has no category menu entry"));
            if (!form || !first || !first->isCheckable()) {
                // Escape is needed on this early way out too, because the command below is still
                // waiting for the window to close.
                SendKeys(QStringLiteral("{ESCAPE}"));
                return;
            }
            // The menu text may carry an accelerator mark that the row's text lacks, so it is
            // removed before the two are compared.
            const QString name = QString(first->text()).remove(QLatin1Char('&'));
            // In Qt, setChecked emits toggled but not triggered. The second signal is sent by
            // hand, so that code connected to triggered reacts as it does to a click in the menu.
            first->setChecked(false);
            emit first->triggered(false);
            Wait(1000);
            const QStringList off = VisibleCategories(form);
            Check(!off.contains(name, Qt::CaseInsensitive),
                  QStringLiteral("The category %1 must be gone, but IDE Insight shows: %2")
                      .arg(name, off.join(QStringLiteral(", "))));
            Wait(1000);
            // Switching the category on again mirrors the step above, and it also leaves the
            // category on for whatever opens the window next.
            first->setChecked(true);
            emit first->triggered(true);
            Wait(1000);
            const QStringList on = VisibleCategories(form);
            Check(on.contains(name, Qt::CaseInsensitive),
                  QStringLiteral("The category %1 must be back, but IDE Insight shows: %2")
                      .arg(name, on.join(QStringLiteral(", "))));
            Wait(100);
            SendKeys(QStringLiteral("{ESCAPE}"));
        },
        nullptr, 0);
    ExecuteIDEAction(QStringLiteral("SearchIDEInsightCommand"));
}
