#pragma once
// The content of the Object Inspector tool window: the component combo at
// the top, the page tabs ("Properties", "Events", "Javascript" for a form
// page), one grid per page, and below them the verb links of the selected
// component, its property's path and first documentation sentence, and a
// status bar ("All shown" or "n hidden").
//
// The active module decides what the frame shows: it names the pages and
// their kinds, and either binds one object (SetComponent: a Project
// Manager node, an HTML element) or lets the grids follow a form designer's
// selection (FollowDesigner after ClearComponent). Pages only grow: a module
// with fewer pages leaves the others without a tab. The combo lists the
// followed designer's components, or the elements of a bound element's page.

#include "designer/uInspectorList.h"
#include "shell/hub/uPropertyRows.h"

#include <QColor>
#include <QComboBox>

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

class QFrame;
class QLabel;
class QMenu;
class QStackedWidget;
class QStatusBar;
class QTabBar;
class QToolButton;
class TDesignComponent;
class TFormDesigner;
class THTMLTag;
class TInspectorList;

// How the component combo draws its entries ("name: class").
struct TComponentComboLook
{
    QColor NameColor;
    QColor ClassColor;
    bool ShowClassNames = true;
};

// The component combo: each entry's name and class in the instance list's
// colours, the class left out when class names are not shown.
class TComponentCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit TComponentCombo(QWidget *parent = nullptr);
    void SetLook(const TComponentComboLook &look);
    const TComponentComboLook &Look() const { return FLook; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TComponentComboLook FLook;
};

class TObjectInspectorFrm : public QWidget
{
    Q_OBJECT
public:
    explicit TObjectInspectorFrm(QWidget *owner = nullptr);
    ~TObjectInspectorFrm() override;

    // ---- Pages
    // The captions; pages are added until there are as many. The same
    // number of names as last time changes nothing.
    void SetPageNames(const QStringList &names);
    QStringList PageNames() const { return FPageNames; }
    // The kinds a page's grid lists (the first call applies the settings).
    void SetPageTypeKinds(int page, TPropertyKinds kinds);
    int PageCount() const { return int(FPages.size()); }
    TInspectorList *GetList(int index) const;
    TInspectorList *GetActiveList() const;
    int ActivePage() const;
    void SetActivePage(int index);

    // ---- What is inspected
    void ShowInstanceListIfEnabled();
    void HideInstanceList();
    bool InstanceListVisible() const;
    // Page 0 lists the object alone (nothing for null).
    void SetComponent(QObject *object);
    // The grids list nothing until a designer is followed.
    void ClearComponent();
    // The grids list the designer's selection (null: nothing) and follow
    // its changes; the combo lists the designer's components.
    void FollowDesigner(TFormDesigner *designer);
    TFormDesigner *FollowedDesigner() const;
    void UpdateAllLists();
    void RefreshActiveList();
    void RepaintActiveList();
    void UpdateVerbs();
    void ApplySettings();

    // ---- Looks and state
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);
    void SetShowStatusBar(bool show);
    QString StatusText() const;
    QString InfoText() const;
    QString DescriptionText() const;
    // Whether the description of the current row is still to be looked up
    // (it is, 100 ms after the row became current).
    bool DescriptionPending() const { return tmDesc.isActive(); }
    QStringList VerbCaptions() const;
    TComponentCombo *ComponnentCombo() const { return CC; }

    // ---- Categories and arrangement
    // The property categories the packages declared, offered by every
    // grid's View menu (a new name is added once).
    QStringList CategoryNames() const { return FCategoryNames; }
    void AddCategoryName(const QString &name);
    // Every grid lists its rows by name or by category.
    void SetArrangement(TInspectorList::TArrangement arrangement);
    // The context menu's View and Arrange menus for the grid.
    void BuildViewMenu(QMenu *view, TInspectorList *list);
    void BuildArrangeMenu(QMenu *arrange, TInspectorList *list);

    // A character typed on the followed designer: the active grid takes
    // the focus and its current row starts being edited with it.
    void TypeIntoActiveList(const QString &text);

    // ---- Integral height
    // While on and the frame fills a window of its own, the window's
    // height snaps so that the grids show whole rows.
    bool IntegralHeight() const { return FIntegralHeight; }
    void SetIntegralHeight(bool on);
    // The height a requested one snaps to, with chrome the frame's height
    // beside the first grid's rows; -1 when the request is refused (not
    // more than one row).
    static int IntegralHeightFor(int requested, int chrome, int rowHeight);

    // The property path of the active grid's current row ("Font.Size").
    QString GetPropertyPath() const;
    // The first sentence of a documentation text.
    static QString FirstSentence(const QString &text);

    // The context menu's "Stay on Top" and "Hide": offered when the frame
    // fills a window of its own (the inspector floating), where they keep
    // that window on top or close it, else only for the hooks assigned.
    void AddWindowItems(QMenu &menu);
    // The window the frame fills alone; null while it is part of another.
    QWidget *OwnWindow() const;
    // Keeps that window on top, or no longer.
    void ToggleStayOnTop();

    // Hooks that replace the built-in Hide and Stay on Top.
    std::function<void()> OnHideClick;
    std::function<void()> OnStayOnTopClick;

signals:
    // A value was refused by its row (also shown to the user).
    void ValueRefused(const QString &message);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *snappingForm() const;
    void snapHeight();
    void AddInspectorPage();
    void ShowPropertyInfo();
    void RestartTimers();
    void SyncSplitPos(TInspectorList *list);
    void UpdateStatusText(TInspectorList *list);
    bool CanInspectSelection(const QList<QObject *> &selection) const;
    void ShowDescription();
    void HideVerbs();
    void FillCombo();
    void FillTagCombo(THTMLTag *bound);
    void ComboSelected(int index);
    // Selects an element (a handle of the bound tag's page) in its page.
    void ChooseTag(THTMLTag *bound, int element);
    void DesignerSelectionChanged();
    void ShowRefusal(const QString &message);
    void ShowContextMenu(const QPoint &position);
    TDesignComponent *SelectedComponent() const;

    QWidget *FTopBar = nullptr;
    TComponentCombo *CC = nullptr;
    QToolButton *btnDropDown = nullptr;
    QTabBar *tsPropertyTypes = nullptr;
    QStackedWidget *pcPropertyTypes = nullptr;
    QWidget *pnCover = nullptr;
    QFrame *pnVerbs = nullptr;
    QWidget *pnPropertyInfo = nullptr;
    QLabel *lbInfo = nullptr;
    QLabel *lbDesc = nullptr;
    QStatusBar *SB = nullptr;
    QTimer tmDesc, tmVerbs, tmValues;

    QList<TInspectorList *> FPages;
    QStringList FPageNames;
    bool FPageNamesSet = false;
    QPointer<QObject> FBound;
    QPointer<TFormDesigner> FDesigner;
    QMetaObject::Connection FDesignerConnection, FFormConnection, FRenameConnection, FTypingConnection;
    QStringList FCategoryNames;
    bool FIntegralHeight = false;
    bool FSnapping = false;
    QPointer<TDesignComponent> FVerbComponent;
    bool FShowInstanceList = true;
    bool FShowOnEventsPage = false;
    bool FSettingsApplied = false;
    bool FFillingCombo = false;
    bool FSettingTabs = false;
};
