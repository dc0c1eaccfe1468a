#pragma once
// A dialog of side-by-side titled columns of exclusive choices (each button's
// id its index, the first checked) above OK and Cancel: what the form
// designer's Alignment and Size dialogs are made of.

#include <QDialog>

class QButtonGroup;
class QHBoxLayout;

class TChoiceDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TChoiceDialog(QWidget *parent = nullptr);

protected:
    // A new column of the captions; extra (may be null) goes below them.
    QButtonGroup *AddChoiceColumn(const QString &title, const QStringList &captions, QWidget *extra = nullptr);
    // The checked id of a group, 0 when none.
    static int Checked(const QButtonGroup *group);
    // Checks the button of that id when there is one.
    static void Check(QButtonGroup *group, int id);

private:
    QHBoxLayout *FColumns = nullptr;
};
