#pragma once
// "Insert Input": edits a form input of the HTML designer live. The type
// list shows the options of the chosen type (text and password: maximum
// length and read-only; check box and radio: checked; image: source, image
// map and alignment); choosing another type replaces the input by a new
// one of that type at the same place.

#include "designer/uHTMLElementDialog.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QStackedWidget;

class THTMLInputDialog : public THTMLElementDialog
{
    Q_OBJECT
public:
    explicit THTMLInputDialog(QWidget *owner = nullptr);

    QComboBox *cbType = nullptr;
    QLineEdit *leName = nullptr;
    QLineEdit *leValue = nullptr;
    QLineEdit *leTabIndex = nullptr;
    QLineEdit *leAltText = nullptr;
    QLineEdit *edClass = nullptr;
    QLineEdit *edStyle = nullptr;
    QStackedWidget *pcOptions = nullptr;
    QWidget *tsText = nullptr;
    QWidget *tsCheck = nullptr;
    QWidget *tsImage = nullptr;
    QWidget *tsEmpty = nullptr;
    QLineEdit *leMaxLength = nullptr;
    QCheckBox *chReadOnly = nullptr;
    QCheckBox *chChecked = nullptr;
    QLineEdit *edCaption = nullptr;
    QLineEdit *leSource = nullptr;
    QPushButton *btnSource = nullptr;
    QLineEdit *lsImageMap = nullptr;
    QPushButton *btnImageMap = nullptr;
    QComboBox *cbAlign = nullptr;
    QCheckBox *chIsMap = nullptr;

protected:
    void LoadFields() override;
    void WriteFields() override;

private:
    void TypeChanged();
    void ShowTypePage();
    void BrowseInto(QLineEdit *field);
};
