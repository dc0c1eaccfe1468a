/*
 * Fills a tree of suites and tests and keeps toexecute in step with its check boxes. addTest()
 * adds rows and entries; later ticks arrive through itemChanged(), which edits the same list, and
 * ExecuteTest() answers from it. FUpdating mutes the signals that addTest() and itemChanged()
 * cause themselves. The runner opens the dialog after a first pass and runs the suites again only
 * if it was accepted.
 */
#include "selftest/uTestSelector.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmTestSelector::TfrmTestSelector(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Select Tests to Execute"));
    auto *layout = new QVBoxLayout(this);
    vtTests = new QTreeWidget(this);
    vtTests->setHeaderHidden(true);
    layout->addWidget(vtTests, 1);
    auto *buttons = new QHBoxLayout;
    auto *execute = new QPushButton(QStringLiteral("&Execute"), this);
    auto *checkAll = new QPushButton(QStringLiteral("&Check All"), this);
    auto *uncheckAll = new QPushButton(QStringLiteral("&Uncheck All"), this);
    auto *collapse = new QPushButton(QStringLiteral("C&ollapse All"), this);
    auto *expand = new QPushButton(QStringLiteral("E&xpand All"), this);
    for (QPushButton *button : {execute, checkAll, uncheckAll, collapse, expand})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    connect(execute, &QPushButton::clicked, this, &QDialog::accept);
    connect(checkAll, &QPushButton::clicked, this, [this] { CheckAll(true); });
    connect(uncheckAll, &QPushButton::clicked, this, [this] { CheckAll(false); });
    connect(collapse, &QPushButton::clicked, this, [this] { ExpandAll(false); });
    connect(expand, &QPushButton::clicked, this, [this] { ExpandAll(true); });
    connect(vtTests, &QTreeWidget::itemChanged, this, &TfrmTestSelector::itemChanged);
    resize(500, 600);
}

void TfrmTestSelector::addTest(const QString &suite, const QString &test)
{
    int index = -1;
    for (int i = 0; i < suites.size(); ++i)
        if (suites.at(i).first == suite)
            index = i;
    // Setting a new row's check state emits itemChanged; the flag keeps that out, and the entry is
    // added explicitly at the end.
    FUpdating = true;
    // Suites and top-level rows are appended together, so an index into one is valid in the other;
    // sorting the tree would break that.
    if (index < 0) {
        suites.append({suite, {}});
        index = int(suites.size()) - 1;
        auto *node = new QTreeWidgetItem(vtTests, {suite});
        node->setCheckState(0, Qt::Checked);
        node->setExpanded(true);
    }
    if (!suites[index].second.contains(test)) {
        suites[index].second << test;
        auto *child = new QTreeWidgetItem(vtTests->topLevelItem(index), {test});
        child->setCheckState(0, Qt::Checked);
        vtTests->topLevelItem(index)->setExpanded(true);
    }
    FUpdating = false;
    addToExecution(suite, test);
}

void TfrmTestSelector::addToExecution(const QString &suite, const QString &test)
{
    const QString entry = suite + QLatin1Char('.') + test;
    if (!toexecute.contains(entry))
        toexecute << entry;
}

void TfrmTestSelector::removeFromExecution(const QString &suite, const QString &test)
{
    toexecute.removeAll(suite + QLatin1Char('.') + test);
}

bool TfrmTestSelector::ExecuteTest(const QString &suite, const QString &test) const
{
    // With only "A.x" in the list, "A.y" gives false; once "A.x" is removed too, both give true.
    return toexecute.isEmpty() || toexecute.contains(suite + QLatin1Char('.') + test);
}

void TfrmTestSelector::itemChanged(QTreeWidgetItem *item)
{
    if (FUpdating)
        return;
    FUpdating = true;
    const bool checked = item->checkState(0) == Qt::Checked;
    // A test's box changes its own entry only; the suite's box stays as it is.
    if (QTreeWidgetItem *parent = item->parent()) {
        if (checked)
            addToExecution(parent->text(0), item->text(0));
        else
            removeFromExecution(parent->text(0), item->text(0));
    } else {
        // FUpdating is on, so no nested call handles the children and their entries are changed
        // here: unticking "A" with tests x and y removes "A.x" and "A.y".
        for (int i = 0; i < item->childCount(); ++i) {
            item->child(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
            if (checked)
                addToExecution(item->text(0), item->child(i)->text(0));
            else
                removeFromExecution(item->text(0), item->child(i)->text(0));
        }
    }
    FUpdating = false;
}

void TfrmTestSelector::CheckAll(bool checked)
{
    const Qt::CheckState state = checked ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < vtTests->topLevelItemCount(); ++i) {
        QTreeWidgetItem *suite = vtTests->topLevelItem(i);
        // FUpdating is off here, so each changed test reaches itemChanged(). Setting the suite
        // alone would not do: if its box already has the state, no signal comes, and a test that
        // differs would stay as it was.
        for (int j = 0; j < suite->childCount(); ++j)
            suite->child(j)->setCheckState(0, state);
        suite->setCheckState(0, state);
    }
}

void TfrmTestSelector::ExpandAll(bool expanded)
{
    if (expanded)
        vtTests->expandAll();
    else
        vtTests->collapseAll();
}
