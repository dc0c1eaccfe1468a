#pragma once
// The "Color Selector" dialog: the user picks a colour from the web-safe
// palette, the named web colours or the system and standard colours, or
// types its red, green and blue values. The dialog remembers its pages,
// colours and selections between openings (one memory per copy of this
// unit: the IDE's and the package's).

#include "plugins/dunmark/uDunmarkExport.h"
#include "plugins/dunmark/uIDEColorGridEx.h"

#include <QDialog>

class QCheckBox;
class QFrame;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace dunmark {

class DUNMARK_EXPORT TWebColorFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TWebColorFrm(QWidget *owner = nullptr);

    // The colour to preselect on showing; clNone preselects nothing.
    TColor FSetToColor = clNone;

    // The colour of the active page's panel; clNone for no page.
    TColor GetColor() const;

    // One page's colour selection group.
    struct TSelection
    {
        QFrame *Panel = nullptr;
        QLineEdit *Color = nullptr;
        QLineEdit *Name = nullptr;
        QLineEdit *Red = nullptr;
        QLineEdit *Green = nullptr;
        QLineEdit *Blue = nullptr;
        TColor PanelColor = clNone;
    };

    QTabWidget *pcPages = nullptr;
    TIDEColorGridEx *cgWebPalette = nullptr;
    TIDEColorGridEx *cgNamedPalette = nullptr;
    QListWidget *clbSystemColors = nullptr;
    QListWidget *clbStandardColors = nullptr;
    QCheckBox *cbUseNamedColors = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;
    TSelection FPages[3];

    // The colour a list entry stands for (its item data).
    static TColor ListColor(QListWidget *list, int row);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *BuildSelectionGroup(int page);
    void FormShow();
    bool UpdateSetToColor();
    void RestoreStatus();
    void storeStatus();
    // Sets the page's panel colour and fills its fields from it.
    void SetPanelColor(int page, TColor color);
    void EditChanged(int page);
    bool FShown = false;
};

}  // namespace dunmark
