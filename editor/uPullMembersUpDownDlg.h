#pragma once
// TfmPullMembersUpDownDlg: the members to move and the class they go to.
// Upwards the classes tree is the chain of ancestors (the farthest at the
// root, the direct parent deepest); downwards the classes that extend the
// class, each with its own descendants below it. OK is enabled exactly
// when a class is selected.

#include <QDialog>
#include <QStringList>

class QPushButton;
class QTreeWidget;
class TElementInfo;
class TUnitInfo;
class TUnitList;

class TfmPullMembersUpDownDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TfmPullMembersUpDownDlg(QWidget *parent = nullptr);

    QTreeWidget *vtMembers;
    QTreeWidget *vtClasses;
    QPushButton *btOK;
    QPushButton *btCancel;
    QPushButton *btHelp;

    void Fill(bool upwards, TElementInfo *element, TUnitList *units, TUnitInfo *currentUnit);
    // The selected class's name ("" when none) and the ticked members.
    QString SelectedClass() const;
    QStringList TickedMembers() const;
    void vtClassesChange();
};
