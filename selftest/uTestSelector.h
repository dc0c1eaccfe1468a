#pragma once
// The choice of tests to run ("-select"): the suites and their tests in a
// tree of check boxes, all checked at first; "&Execute" runs the checked
// ones (every test when none is checked).

#include <QDialog>
#include <QList>
#include <QPair>
#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;

class TfrmTestSelector : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTestSelector(QWidget *parent = nullptr);

    // Suite names in order, each with its test names.
    QList<QPair<QString, QStringList>> suites;
    // "Suite.Test" entries to run.
    QStringList toexecute;
    bool firstpass = true;

    QTreeWidget *vtTests;

    void addTest(const QString &suite, const QString &test);
    void addToExecution(const QString &suite, const QString &test);
    void removeFromExecution(const QString &suite, const QString &test);
    bool ExecuteTest(const QString &suite, const QString &test) const;

    void CheckAll(bool checked);
    void ExpandAll(bool expanded);

private:
    void itemChanged(QTreeWidgetItem *item);
    bool FUpdating = false;
};
