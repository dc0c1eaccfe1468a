#pragma once
// The tool bars' Customize dialog: TCustomizeDlg is the component the main
// window keeps, bound to its action manager; TCustomizeFrm is the modeless
// window it shows. The window lists the tool bars with their visibility,
// lists every command by category for dragging onto a tool bar, offers a
// separator to drag, and sets icon size, tips, caption options and menu
// animation. While it is open the manager's commands stay enabled without
// updates and every bar is in design mode (its buttons can be dragged along,
// across and off the bars).
//
// Personalized menus (recently used first, usage data) and menu animation
// are kept and saved but change nothing here.

#include "shell/menus/ActionBands.h"

#include <QDialog>
#include <QHash>
#include <QListWidget>
#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TCustomizeFrm;
class TLanguageTexts;

class TCustomizeDlg : public QObject
{
    Q_OBJECT
public:
    explicit TCustomizeDlg(QObject *owner = nullptr);
    ~TCustomizeDlg() override;

    TActionManager *ActionManager() const { return FActionManager; }
    void SetActionManager(TActionManager *manager);
    bool StayOnTop() const { return FStayOnTop; }
    void SetStayOnTop(bool value);

    std::function<void()> OnClose;
    std::function<void()> OnShow;
    // Run by the Close button before the window closes (the hub finds the run
    // buttons again and the browser menus are rebuilt).
    std::function<void()> OnCloseButton;

    // Shows the window (modeless). Raises ESilentException without a manager.
    void Show();
    virtual void PrepareForm();

    // The window while it is open, null otherwise.
    TCustomizeFrm *Form() const { return FForm; }

private:
    void managerDestroyed();
    void formDestroyed();

    QPointer<TActionManager> FActionManager;
    QMetaObject::Connection FManagerConnection;
    QPointer<TCustomizeFrm> FForm;
    bool FStayOnTop = false;
};

class TActionSeparatorDragObject;

// The commands list: each command drawn with its picture and caption.
class TActionsListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TActionsListDelegate(TCustomizeFrm *form);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TCustomizeFrm *FForm;
};

// A list box whose drag start is the form's.
class TDragListBox : public QListWidget
{
    Q_OBJECT
public:
    using QListWidget::QListWidget;
    std::function<void()> OnStartDrag;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
};

class TCustomizeFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TCustomizeFrm(QWidget *parent = nullptr);
    ~TCustomizeFrm() override;

    // ---- Components
    QPushButton *CloseBtn;
    QTabWidget *Tabs;
    QWidget *ToolbarsTab;
    QLabel *ToolbarsLbl;
    QLabel *Label2;
    QListWidget *ActionBarList;
    QPushButton *ResetBtn;
    QGroupBox *CaptionOptionsGrp;
    QLabel *Label4;
    QComboBox *CaptionOptionsCombo;
    QCheckBox *ApplyToAllChk;
    QWidget *ActionsTab;
    QLabel *InfoLbl;
    QWidget *ComboPanel;
    QComboBox *ListCombo;
    QWidget *ListPanel;
    QLabel *ActionsCatLbl;
    TDragListBox *CatList;
    QLabel *ActionsActionsLbl;
    TDragListBox *ActionsList;
    QGroupBox *DescGroupBox;
    QLabel *HintLbl;
    QWidget *OptionsTab;
    QLabel *PersonalizeLbl;
    QCheckBox *RecentlyUsedChk;
    QPushButton *ResetUsageBtn;
    QLabel *OtherLbl;
    QCheckBox *LargeIconsChk;
    QCheckBox *ShowTipsChk;
    QCheckBox *ShortCutTipsChk;
    QLabel *Label1;
    QComboBox *MenuAnimationStyles;
    QPushButton *SeparatorBtn;
    QMenu *CloseMenu;
    QAction *CloseItem;
    TImageList *ActionImages;
    TActionList *ActionList1;
    TAction *ResetActn;
    TAction *CloseActn;
    TAction *ResetUsageDataActn;
    TAction *RecentlyUsedActn;
    TAction *FullMenusActn;
    TAction *ShowHintsActn;
    TAction *ShowShortCutsInTipsActn;
    TAction *ApplyToAllActn;
    TAction *LargeIconsActn;
    TLanguageTexts *lang;

    // ---- Fields
    QPointer<TActionManager> FActionManager;
    // The list chosen in ListCombo: null for all, the manager, or a list.
    QPointer<QObject> FActionList;
    // The temporary bar of a separator drag.
    QPointer<TActionBarItem> FSeparatorBar;

    std::function<void()> OnCloseButton;

    // ---- Operations
    void SetActionManager(TActionManager *manager);
    void SetActionList(QObject *list);
    virtual void ClearCategories();
    virtual void UpdateDialog();
    void UpdateActionBarList();

    // The categories in list order and the commands of one.
    QStringList Categories() const;
    QList<TAction *> CategoryActions(const QString &category) const;
    QString SelectedCategory() const;
    // The commands of the selected category in list order.
    QList<TAction *> ListedActions() const;
    // The bar of a row of ActionBarList.
    TActionBarItem *ListedBar(int row) const;
    TActionBarItem *SelectedBar() const;

    // Handlers
    void FormCreate();
    void FormResize();
    void CloseBtnClick();
    void ActionBarListClick();
    void ActionBarListClickCheck(int row);
    void CaptionOptionsComboChange();
    void MenuAnimationStylesChange();
    void ListComboSelect();
    void CatListClick();
    void ActionsListClick();
    bool CatListStartDrag();
    bool ActionsListStartDrag();
    void SeparatorBtnStartDrag();
    // The first half of a separator drag: the temporary bar and the drag
    // object, whose Finished ends the drag (dropped or not).
    TActionSeparatorDragObject *BeginSeparatorDrag();
    // Drag data of the selected category or commands (null: nothing to drag).
    QMimeData *CategoryDragData() const;
    QMimeData *ActionsDragData() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormClose();
    void addCategoryAction(const QString &category, TAction *action);
    void actionDestroyed(QObject *action);
    void updateOwnActions();

    // Category -> its commands in list order.
    QHash<QString, QList<QPointer<TAction>>> FCategories;
    QList<QPointer<TActionBarItem>> FListedBars;
    QTimer *FUpdateTimer;
    QPoint FSeparatorPress;
    bool FClosing = false;
};

// The drag of a new separator.
class TActionSeparatorDragObject : public QObject
{
    Q_OBJECT
public:
    TActionSeparatorDragObject(TCustomizeFrm *form, TActionClientItem *item);
    TActionClientItem *Item() const { return FItem; }
    // The drag ended (dropped on a bar or not): the temporary bar goes.
    void Finished(bool dropped);

private:
    QPointer<TCustomizeFrm> FForm;
    TActionClientItem *FItem;
};

// The name of the category that collects every command.
extern const QString AllCommandsCategory;
