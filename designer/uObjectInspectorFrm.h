#pragma once
// The content of the Object Inspector tool window: the component combo at
// the top, the page tabs ("Properties", "Events", "Javascript" for a form
// page), one grid per page, and below them the verb links of the selected
// component, its property's path and first documentation sentence, and a
// status bar ("All shown" or "n hidden").
//
// The active module decides what the frame shows: it names the pages and
// their kinds, and either binds one object (SetComponent: a Project
// Manager node) or lets the grids follow a form designer's selection
// (FollowDesigner after ClearComponent). Pages only grow: a module with
// fewer pages leaves the others without a tab.

#include "shell/hub/uPropertyRows.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QStackedWidget;
class QStatusBar;
class QTabBar;
class QToolButton;
class TDesignComponent;
class TFormDesigner;
class TInspectorList;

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
    QStringList VerbCaptions() const;
    QComboBox *ComponnentCombo() const { return CC; }

    // The property path of the active grid's current row ("Font.Size").
    QString GetPropertyPath() const;
    // The first sentence of a documentation text.
    static QString FirstSentence(const QString &text);

    // Hooks that replace the built-in Hide and Stay on Top.
    std::function<void()> OnHideClick;
    std::function<void()> OnStayOnTopClick;

signals:
    // A value was refused by its row (also shown to the user).
    void ValueRefused(const QString &message);

private:
    void AddInspectorPage();
    void ShowPropertyInfo();
    void RestartTimers();
    void SyncSplitPos(TInspectorList *list);
    void UpdateStatusText(TInspectorList *list);
    bool CanInspectSelection(const QList<QObject *> &selection) const;
    void ShowDescription();
    void HideVerbs();
    void FillCombo();
    void ComboSelected(int index);
    void DesignerSelectionChanged();
    void ShowRefusal(const QString &message);
    void ShowContextMenu(const QPoint &position);
    TDesignComponent *SelectedComponent() const;

    QWidget *FTopBar = nullptr;
    QComboBox *CC = nullptr;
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
    QMetaObject::Connection FDesignerConnection, FFormConnection;
    QPointer<TDesignComponent> FVerbComponent;
    bool FShowInstanceList = true;
    bool FShowOnEventsPage = false;
    bool FSettingsApplied = false;
    bool FFillingCombo = false;
    bool FSettingTabs = false;
};
