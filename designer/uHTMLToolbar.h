#pragma once
// THTMLToolbar: the toolbars of WYSIWYG HTML editing ("HTML Design",
// "HTML Table", "HTML Format") on one bar (htmlcontrolbar) that HTML
// modules show above their Design view and every other module hides.
// Every command works on the active HTML designer's editing control;
// without one every command is disabled except Lock Element.
//
// Insert table, image and input insert their element first and then run
// the element's dialog through the runner the insert dialogs set; a table
// whose dialog is cancelled is removed again.

#include "designer/uHTMLEditControl.h"

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QAction;
class QComboBox;
class QLayout;
class QToolBar;
class QWidget;
class TIDEIntf;

class THTMLToolbar : public QObject
{
    Q_OBJECT
public:
    explicit THTMLToolbar(QObject *parent = nullptr);
    ~THTMLToolbar() override;

    // The single instance (made by GetHTMLToolbarControlBar).
    static THTMLToolbar *Instance();

    QWidget *htmlcontrolbar = nullptr;
    // The commands of the three bars, in order, separators between their
    // groups; the bars are not shown themselves: each command shows as a
    // button of its own (ButtonOf), so the rows wrap between any two.
    QToolBar *ActionToolBar1 = nullptr;  // HTML Design
    QToolBar *ActionToolBar3 = nullptr;  // HTML Table
    QToolBar *ActionToolBar4 = nullptr;  // HTML Format
    // What shows, in order: the buttons of the three bars' commands, a line
    // between two groups, the Format bar's lists first among its commands.
    const QList<QWidget *> &Shown() const { return FShown; }
    // The button that shows the action (null for an action on no bar).
    QWidget *ButtonOf(QAction *action) const;
    QComboBox *StyleList = nullptr;
    QComboBox *FontList = nullptr;
    QComboBox *FontSizeList = nullptr;

    // An action by its name ("BoldCommand", "InsertTableCommand", ...).
    QAction *Action(const QString &name) const { return FActions.value(name); }
    QStringList ActionNames() const { return FOrder; }
    // Sets every action's enabled and checked state from the active
    // designer (the idle update; also run by hand by the tests).
    void UpdateActions();
    // The style list takes the block format names.
    void FillStyleList();
    // The font size list's item for a reported size (top bit ignored);
    // -1 for none.
    static int FontSizeItem(int reportedSize);
    // The font list's picture of a font type (the type ScreenFonts gives
    // each font: 1 a bitmap font, 4 an outline font); none for another.
    static constexpr int BitmapFontType = 1;
    static constexpr int OutlineFontType = 4;
    static QIcon FontTypeImage(int fontType);

    // The editing control the commands work on; by default the active HTML
    // designer's (the tests set their own).
    using TControlSource = std::function<THTMLEditControl *()>;
    void SetControlSource(TControlSource source) { FControlSource = std::move(source); }
    THTMLEditControl *Control() const;

    // The insert dialogs: each runs the dialog for the freshly inserted
    // element modally and answers whether it ended with OK. Setting the
    // table's answers the one it replaces.
    using TElementDialog = std::function<bool(THTMLEditControl *control, const QString &baseFolder,
                                              THTMLElement element)>;
    static TElementDialog SetTableDialog(TElementDialog dialog);
    static void SetImageDialog(TElementDialog dialog);
    static void SetInputDialog(TElementDialog dialog);
    // The commands, for the actions and the tests.
    void InsertTable();
    void InsertImage();
    void InsertInput();

private:
    QAction *addAction(QToolBar *bar, const QString &name, const QString &hint, bool checkable = false);
    void addShown(QLayout *layout, QWidget *widget);
    static QWidget *separator(QWidget *parent);
    void createActions();
    void applyFontSize(int index);

    QHash<QString, QAction *> FActions;
    QList<QWidget *> FShown;
    QHash<QAction *, QWidget *> FButtons;
    QStringList FOrder;
    TControlSource FControlSource;
};

// The bar of the single toolbar; the first call makes it and places it in
// the main edit window above the views (hidden).
QWidget *GetHTMLToolbarControlBar();
