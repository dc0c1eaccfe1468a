#pragma once
// TfmExtractClassIntDlg: the name of the interface or superclass to
// extract and the members that go into it, all ticked at start (methods
// only for an interface; a method or field alone when the refactoring
// starts from it). OK is enabled exactly when the name is not empty.

#include <QDialog>
#include <QIcon>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TElementInfo;

class TfmExtractClassIntDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TfmExtractClassIntDlg(QWidget *parent = nullptr);

    QLabel *lbIntClass;
    QLineEdit *etInterface;
    QLineEdit *etNamespace;
    QTreeWidget *vtMembers;
    QPushButton *btOK;
    QPushButton *btCancel;
    QPushButton *btHelp;

    // Fills the dialog for the element in interface or superclass mode.
    void Fill(TElementInfo *element, bool interfaceMode);
    // The ticked members' names, in tree order.
    QStringList TickedMembers() const;
    void etInterfaceChange();
};

// Member tree rows shared by the member dialogs: "Select" check box and
// "Member" (a method's signature, else the name) with the member's image.
void FillMemberTree(QTreeWidget *tree, TElementInfo *element, bool interfaceMode);
// The member dialogs' images (their imTree): 0 a method, 1 any other
// member, 2 a field, 3 a class.
QIcon MemberTreeImage(int index);
QStringList TickedMemberNames(const QTreeWidget *tree);
