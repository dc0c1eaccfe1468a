/*
 * Runs the modeless window in which a user customizes tool bars and menus, and the owner object
 * that creates and destroys that window. The owner hands its action manager to the form, which
 * suspends the manager, puts the bars into design mode and sorts the commands into categories.
 * Parallel lists tie rows to objects: a row number in the bar list or the commands list is looked
 * up again in the matching list of bars or actions, so each pair has to be rebuilt together.
 * Dragging a category, some commands or a separator sends names as MIME data. Closing has to run
 * once, through FormClose, to give the manager and its bars back in normal state.
 */
#include "shell/menus/uCustomizeDlg.h"

#include "platform/Prompts.h"
#include "services/Translations.h"
#include "services/uCommon.h"
#include "services/uDMLocalization.h"
#include "shell/menus/uDockToolBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDrag>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

// Doubles as the visible row text and the key in FCategories, so the sorting and dragging code
// recognises this category by comparing text.
const QString AllCommandsCategory = QStringLiteral("All Commands");

namespace {

// The class library's names that never start a category drag.
const QString NoCategory = QStringLiteral("(No Category)");

// A check box that shows and sets an action's check mark.
void bindCheckBox(QCheckBox *box, TAction *action)
{
    action->setCheckable(true);
    auto sync = [box, action] {
        // setChecked would otherwise emit toggled for a change that only mirrors the action.
        const QSignalBlocker block(box);
        box->setChecked(action->isChecked());
        box->setEnabled(action->isEnabled());
    };
    sync();
    QObject::connect(action, &QAction::changed, box, sync);
    QObject::connect(box, &QCheckBox::clicked, action, [box, action](bool checked) {
        // The action takes the new state before OnExecute runs, because handlers such as that of
        // ShowHintsActn read it from the action.
        action->setChecked(checked);
        if (action->OnExecute)
            action->OnExecute(action);
        // The handler may have changed the action's check mark again, so the box takes the final
        // state from the action and not from the click.
        box->setChecked(action->isChecked());
    });
}

// A push button that runs an action and follows its enabling.
void bindButton(QPushButton *button, TAction *action)
{
    auto sync = [button, action] {
        button->setText(action->text());
        button->setEnabled(action->isEnabled());
    };
    sync();
    QObject::connect(action, &QAction::changed, button, sync);
    QObject::connect(button, &QPushButton::clicked, action, [action] { action->Execute(); });
}

// Resolves the rows of the bar list to tool bars. Rows without a bar, and bars whose control is
// not a TDockToolBar, are left out, so positions in the result need not match row numbers.
QList<TDockToolBar *> listedToolbars(const TCustomizeFrm *form)
{
    QList<TDockToolBar *> bars;
    for (int row = 0; row < form->ActionBarList->count(); ++row)
        if (TActionBarItem *bar = form->ListedBar(row))
            if (auto *tb = dynamic_cast<TDockToolBar *>(bar->ActionBar()))
                bars.append(tb);
    return bars;
}

// A null manager gives an empty list, which lets callers loop over the result or test it for
// emptiness without a check of their own.
QList<TActionBarItem *> menuBars(const TActionManager *manager)
{
    QList<TActionBarItem *> menus;
    if (manager)
        for (TActionBarItem *bar : manager->ActionBars())
            if (bar->ActionBar() && bar->ActionBar()->IsMainMenu())
                menus.append(bar);
    return menus;
}

}  // namespace

// ---- TCustomizeDlg ---------------------------------------------------------

TCustomizeDlg::TCustomizeDlg(QObject *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("FCustomizeDlg"));
}

TCustomizeDlg::~TCustomizeDlg()
{
    // The form is deleted directly, without a close event, so its own destructor does the closing
    // work. The disconnect comes first: otherwise formDestroyed would run on this half-destroyed
    // object and call OnClose.
    if (FForm) {
        disconnect(FForm, nullptr, this, nullptr);
        delete FForm;
    }
}

void TCustomizeDlg::SetActionManager(TActionManager *manager)
{
    if (FActionManager == manager)
        return;
    // Without this, the end of a manager that is no longer in use would still call
    // managerDestroyed, which clears FActionManager and closes the form.
    if (FManagerConnection)
        disconnect(FManagerConnection);
    // An open form keeps its present manager; the new one reaches it in the next PrepareForm.
    FActionManager = manager;
    if (manager)
        FManagerConnection = connect(manager, &QObject::destroyed, this, &TCustomizeDlg::managerDestroyed);
}

void TCustomizeDlg::SetStayOnTop(bool value)
{
    FStayOnTop = value;
    if (FForm) {
        // Changing a window flag hides a Qt window, so the visibility is read beforehand and a
        // window that was showing is shown again.
        const bool shown = FForm->isVisible();
        FForm->setWindowFlag(Qt::WindowStaysOnTopHint, value);
        if (shown)
            FForm->show();
    }
}

void TCustomizeDlg::managerDestroyed()
{
    // Cleared before the form closes, so that code called from the closing no longer finds the
    // dying manager here. The form deletes itself on close, which leads on to formDestroyed.
    FActionManager = nullptr;
    if (FForm)
        FForm->close();
}

void TCustomizeDlg::formDestroyed()
{
    // The pointer is cleared before OnClose runs, so a handler that calls Show again gets a new
    // form.
    FForm = nullptr;
    if (OnClose)
        OnClose();
}

// Makes the form ready without showing it. An existing form is used again; a new one is created
// under the manager's host widget, which therefore owns it.
void TCustomizeDlg::PrepareForm()
{
    // A manager has to be set before Show. Without one the exception leaves before any form is
    // created.
    if (!FActionManager)
        throw ESilentException(QStringLiteral("No action manager assigned"));
    if (!FForm) {
        QWidget *parent = FActionManager->Host();
        FForm = new TCustomizeFrm(parent);
        connect(FForm, &QObject::destroyed, this, &TCustomizeDlg::formDestroyed);
    }
    // Copied on each call, so a handler assigned after the form was created takes effect at the
    // next Show.
    FForm->OnCloseButton = OnCloseButton;
    FForm->SetActionManager(FActionManager);
    // Selects a category only where none is current, which keeps the user's choice when the form
    // is already open.
    if (FForm->CatList->count() > 0 && !FForm->CatList->currentItem()) {
        FForm->CatList->setCurrentRow(0);
        FForm->CatListClick();
    }
    if (OnShow)
        OnShow();
    // Setting the flag can hide the window, so this has to come before the show() call in Show.
    FForm->setWindowFlag(Qt::WindowStaysOnTopHint, FStayOnTop);
}

void TCustomizeDlg::Show()
{
    PrepareForm();
    FForm->show();
    FForm->raise();
}

// ---- Commands list drawing -------------------------------------------------

TActionsListDelegate::TActionsListDelegate(TCustomizeFrm *form) : QStyledItemDelegate(form), FForm(form)
{
}

namespace {

// Builds the list of the selected category anew on each call. A row outside it, such as -1, gives
// null, so callers have to check the result.
TAction *actionOfRow(const TCustomizeFrm *form, int row)
{
    const QList<TAction *> actions = form->ListedActions();
    return actions.value(row);
}

QSize imageSizeOf(const TCustomizeFrm *form, const TAction *action)
{
    // The images of the action's own list come first, then the manager's. An image list without
    // images counts as none, and the invalid size returned at the end tells sizeHint to go by the
    // font.
    if (action && action->ActionList() && action->ActionList()->Images()
        && action->ActionList()->Images()->Count() > 0)
        return QSize(action->ActionList()->Images()->Width(), action->ActionList()->Images()->Height());
    if (form->FActionManager && form->FActionManager->Images() && form->FActionManager->Images()->Count() > 0)
        return QSize(form->FActionManager->Images()->Width(), form->FActionManager->Images()->Height());
    return QSize();
}

}  // namespace

QSize TActionsListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const TAction *action = actionOfRow(FForm, index.row());
    const QSize images = imageSizeOf(FForm, action);
    // Images of height 16 give a row of 20, two pixels above and below. Without images, a font
    // height of 15 gives 23.
    const int height = images.isValid() ? images.height() + 4 : option.fontMetrics.height() + 8;
    // The width falls back to 100 while the view has not yet given the option a rectangle.
    return QSize(option.rect.width() > 0 ? option.rect.width() : 100, height);
}

void TActionsListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The row text comes from the action and not from the index, since CatListClick fills the list
    // with empty items. Without a manager nothing is drawn at all; a row without an action gets
    // just its background.
    if (!FForm->FActionManager)
        return;
    TAction *action = actionOfRow(FForm, index.row());
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette &pal = option.palette;
    painter->fillRect(option.rect, selected ? pal.highlight() : pal.base());
    if (!action)
        return;
    int textLeft = option.rect.left() + 6;
    const TImageList *images = action->ActionList() ? action->ActionList()->Images() : nullptr;
    // An index of -1 or one past the end of the image list draws no image, and the text then stays
    // at the left margin of 6.
    if (images && action->ImageIndex() >= 0 && action->ImageIndex() < images->Count()) {
        images->Draw(*painter, option.rect.left() + 2, option.rect.top() + 2, action->ImageIndex());
        // With a 16 pixel image in a row starting at 0, the image covers 2 to 17 and the text
        // starts at 22.
        textLeft = option.rect.left() + images->Width() + 6;
    }
    // An action without a caption shows its name, so its row is not blank.
    QString text = action->Caption().isEmpty() ? action->Name() : action->Caption();
    text.remove(QLatin1Char('&'));
    painter->setPen(selected ? pal.highlightedText().color() : pal.text().color());
    const QRect textRect(textLeft, option.rect.top(), option.rect.right() - textLeft, option.rect.height());
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
}

void TDragListBox::startDrag(Qt::DropActions)
{
    // The base class is not called, so the view starts no drag of its own with its own item data.
    // Without a handler nothing is dragged.
    if (OnStartDrag)
        OnStartDrag();
}

// ---- TCustomizeFrm ---------------------------------------------------------

TCustomizeFrm::TCustomizeFrm(QWidget *parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("CustomizeFrm"));
    setWindowTitle(QStringLiteral("Customize"));
    // Closing the window deletes it, so a form is used for one session. The owner learns of it
    // through the destroyed signal.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    lang = new TLanguageTexts(QStringLiteral("CustomizeFrm"), this);
    lang->SetEnglishText(QStringLiteral("IDS_0"),
                         QStringLiteral("Are you sure you want to reset the changes made to the '%s' toolbar?"));
    // The texts are connected to the translations only when the localization module exists;
    // otherwise the English text set above is what was supplied.
    if (dmlocalization)
        lang->SetDispatcher(dmlocalization->dispatcher);

    ActionImages = new TImageList(this, 16, 16);
    ActionImages->setObjectName(QStringLiteral("ActionImages"));
    ActionList1 = new TActionList(QStringLiteral("ActionList1"), this);
    ActionList1->SetImages(ActionImages);
    ResetActn = ActionList1->Add(QStringLiteral("ResetActn"));
    ResetActn->SetCaption(QStringLiteral("&Reset..."));
    CloseActn = ActionList1->Add(QStringLiteral("CloseActn"));
    CloseActn->SetCaption(QStringLiteral("Close"));
    ResetUsageDataActn = ActionList1->Add(QStringLiteral("ResetUsageDataActn"));
    ResetUsageDataActn->SetCaption(QStringLiteral("&Reset Usage Data"));
    RecentlyUsedActn = ActionList1->Add(QStringLiteral("RecentlyUsedActn"));
    RecentlyUsedActn->SetCaption(QStringLiteral("Me&nu show recently used items first"));
    FullMenusActn = ActionList1->Add(QStringLiteral("FullMenusActn"));
    FullMenusActn->SetCaption(QStringLiteral("Show f&ull menus after a short delay"));
    ShowHintsActn = ActionList1->Add(QStringLiteral("ShowHintsActn"));
    ShowHintsActn->SetCaption(QStringLiteral("Show &tips on toolbars"));
    ShowShortCutsInTipsActn = ActionList1->Add(QStringLiteral("ShowShortCutsInTipsActn"));
    ShowShortCutsInTipsActn->SetCaption(QStringLiteral("Show shortcut keys in tips"));
    ApplyToAllActn = ActionList1->Add(QStringLiteral("ApplyToAllActn"));
    ApplyToAllActn->SetCaption(QStringLiteral("Apply caption &options to all toolbars"));
    LargeIconsActn = ActionList1->Add(QStringLiteral("LargeIconsActn"));
    LargeIconsActn->SetCaption(QStringLiteral("&Large icons"));
    ApplyToAllActn->setCheckable(true);

    // ---- Commands of the window
    ResetActn->OnExecute = [this](TAction *) {
        TActionBarItem *bar = SelectedBar();
        if (!bar || !FActionManager)
            return;
        // The sentence comes through the translations, and a translated text has to keep the %s
        // for the bar's caption to appear in it.
        QString text = lang->GetText(QStringLiteral("IDS_0"));
        text.replace(QLatin1String("%s"), bar->Caption());
        if (MessageDlg(text, mtInformation, mbYes | mbNo) == mrYes) {
            // The list leaves out the main menu bar, the manager's first bar.
            FActionManager->ResetActionBar(ActionBarList->currentRow() + 1);
            UpdateActionBarList();
        }
    };
    ResetActn->OnUpdate = [this](TAction *a) {
        a->setEnabled(FActionManager && FActionManager->HasDefaultActionBars() && SelectedBar());
    };
    ResetUsageDataActn->OnExecute = [this](TAction *) {
        if (FActionManager
            && MessageDlg(QStringLiteral("Forget which menu and toolbar commands you have used?"), mtConfirmation,
                          mbOK | mbCancel) == mrOk)
            FActionManager->ResetUsageData();
    };
    RecentlyUsedActn->OnExecute = [this](TAction *) {
        // Applies to the menu bars, not to the listed tool bars. The box is read here, which the
        // user's click has already changed.
        for (TActionBarItem *menu : menuBars(FActionManager))
            menu->HideUnused = RecentlyUsedChk->isChecked();
    };
    RecentlyUsedActn->OnUpdate = [this](TAction *a) { a->setEnabled(!menuBars(FActionManager).isEmpty()); };
    ShowHintsActn->OnExecute = [this](TAction *a) {
        if (FActionManager)
            FActionManager->SetShowHints(a->isChecked());
    };
    ShowHintsActn->OnUpdate = [this](TAction *a) {
        a->setEnabled(FActionManager && FActionManager->ActionBarCount() > 0);
        // Set here as well as in the action's own OnUpdate, so that switching tips off disables
        // the shortcut option in the same pass, whichever of the two is updated first.
        ShowShortCutsInTipsActn->setEnabled(a->isEnabled() && a->isChecked());
    };
    ShowShortCutsInTipsActn->OnExecute = [this](TAction *a) {
        if (FActionManager)
            FActionManager->SetShowShortCutsInTips(a->isChecked());
    };
    ShowShortCutsInTipsActn->OnUpdate = [this](TAction *a) {
        a->setEnabled(ShowHintsActn->isEnabled() && ShowHintsActn->isChecked());
    };
    // This handler and others use widgets that are created further down, so ActionList1 must not
    // be updated before the layout is complete. The update timer starts at the end of the
    // constructor for that reason.
    ApplyToAllActn->OnUpdate = [this](TAction *a) {
        a->setEnabled(SelectedBar() != nullptr);
        CaptionOptionsGrp->setEnabled(a->isEnabled());
    };
    LargeIconsActn->OnExecute = [this](TAction *a) {
        // Bars that are not TDockToolBar objects have no large icons and are skipped by
        // listedToolbars.
        for (TDockToolBar *tb : listedToolbars(this))
            tb->SetLargeIcons(a->isChecked());
    };
    LargeIconsActn->OnUpdate = [this](TAction *a) {
        a->setEnabled(true);
        // The first listed tool bar stands for all of them, as the command sets them together.
        // With no tool bar the box is unchecked.
        const QList<TDockToolBar *> bars = listedToolbars(this);
        a->setChecked(!bars.isEmpty() && bars.first()->LargeIcons());
    };

    // ---- Layout
    auto *main = new QVBoxLayout(this);
    Tabs = new QTabWidget(this);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    main->addWidget(Tabs);

    // Toolbars page
    ToolbarsTab = new QWidget;
    ToolbarsTab->setObjectName(QStringLiteral("ToolbarsTab"));
    Tabs->addTab(ToolbarsTab, QStringLiteral("Toolbars"));
    auto *toolbarsLayout = new QGridLayout(ToolbarsTab);
    ToolbarsLbl = new QLabel(QStringLiteral("Toolb&ars:"));
    Label2 = new QLabel(QStringLiteral("(Checkmark toggles visibility)"));
    ActionBarList = new QListWidget;
    ActionBarList->setObjectName(QStringLiteral("ActionBarList"));
    ToolbarsLbl->setBuddy(ActionBarList);
    ResetBtn = new QPushButton;
    ResetBtn->setObjectName(QStringLiteral("ResetBtn"));
    // Has to follow SetCaption on the action, as bindButton copies the text at once.
    bindButton(ResetBtn, ResetActn);
    CaptionOptionsGrp = new QGroupBox(QStringLiteral("&Toolbar Options"));
    auto *captionLayout = new QGridLayout(CaptionOptionsGrp);
    Label4 = new QLabel(QStringLiteral("&Caption Options"));
    CaptionOptionsCombo = new QComboBox;
    // The order matters: the index is converted directly to TCaptionOptions and back, so 0 is
    // None, 1 Selective and 2 All.
    CaptionOptionsCombo->addItems({QStringLiteral("None"), QStringLiteral("Selective"), QStringLiteral("All")});
    Label4->setBuddy(CaptionOptionsCombo);
    ApplyToAllChk = new QCheckBox(ApplyToAllActn->text());
    bindCheckBox(ApplyToAllChk, ApplyToAllActn);
    captionLayout->addWidget(Label4, 0, 0);
    captionLayout->addWidget(CaptionOptionsCombo, 1, 0);
    captionLayout->addWidget(ApplyToAllChk, 2, 0);
    toolbarsLayout->addWidget(ToolbarsLbl, 0, 0);
    toolbarsLayout->addWidget(Label2, 0, 1, Qt::AlignRight);
    toolbarsLayout->addWidget(ActionBarList, 1, 0, 3, 2);
    toolbarsLayout->addWidget(ResetBtn, 1, 2, Qt::AlignTop);
    toolbarsLayout->addWidget(CaptionOptionsGrp, 2, 2, Qt::AlignTop);
    toolbarsLayout->setRowStretch(3, 1);
    toolbarsLayout->setColumnStretch(0, 1);

    // Commands page
    ActionsTab = new QWidget;
    ActionsTab->setObjectName(QStringLiteral("ActionsTab"));
    Tabs->addTab(ActionsTab, QStringLiteral("Commands"));
    auto *actionsLayout = new QVBoxLayout(ActionsTab);
    InfoLbl = new QLabel(QStringLiteral("To add command buttons, drag and drop commands onto a toolbar. To remove "
                                        "command buttons, drag them off of a Toolbar"));
    InfoLbl->setWordWrap(true);
    ComboPanel = new QWidget;
    auto *comboLayout = new QHBoxLayout(ComboPanel);
    comboLayout->setContentsMargins(0, 0, 0, 0);
    ListCombo = new QComboBox;
    ListCombo->setObjectName(QStringLiteral("ListCombo"));
    comboLayout->addWidget(ListCombo);
    ListPanel = new QWidget;
    auto *listLayout = new QGridLayout(ListPanel);
    listLayout->setContentsMargins(0, 0, 0, 0);
    ActionsCatLbl = new QLabel(QStringLiteral("Cate&gories:"));
    CatList = new TDragListBox;
    CatList->setObjectName(QStringLiteral("CatList"));
    CatList->setDragEnabled(true);
    CatList->OnStartDrag = [this] { CatListStartDrag(); };
    ActionsCatLbl->setBuddy(CatList);
    ActionsActionsLbl = new QLabel(QStringLiteral("Comman&ds:"));
    ActionsList = new TDragListBox;
    ActionsList->setObjectName(QStringLiteral("ActionsList"));
    // Several commands can be selected and dragged at once; ActionsDragData collects the selected
    // rows.
    ActionsList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ActionsList->setDragEnabled(true);
    ActionsList->setUniformItemSizes(false);
    // The items carry no text of their own, so without this delegate the list would show blank
    // rows.
    ActionsList->setItemDelegate(new TActionsListDelegate(this));
    ActionsList->OnStartDrag = [this] { ActionsListStartDrag(); };
    ActionsActionsLbl->setBuddy(ActionsList);
    listLayout->addWidget(ActionsCatLbl, 0, 0);
    listLayout->addWidget(ActionsActionsLbl, 0, 1);
    listLayout->addWidget(CatList, 1, 0);
    listLayout->addWidget(ActionsList, 1, 1);
    listLayout->setColumnStretch(1, 2);
    listLayout->setColumnStretch(0, 1);
    DescGroupBox = new QGroupBox(QStringLiteral("Description"));
    auto *descLayout = new QVBoxLayout(DescGroupBox);
    HintLbl = new QLabel;
    HintLbl->setObjectName(QStringLiteral("HintLbl"));
    HintLbl->setWordWrap(true);
    descLayout->addWidget(HintLbl);
    actionsLayout->addWidget(InfoLbl);
    actionsLayout->addWidget(ComboPanel);
    actionsLayout->addWidget(ListPanel, 1);
    actionsLayout->addWidget(DescGroupBox);

    // Options page
    OptionsTab = new QWidget;
    OptionsTab->setObjectName(QStringLiteral("OptionsTab"));
    Tabs->addTab(OptionsTab, QStringLiteral("Options"));
    auto *optionsLayout = new QVBoxLayout(OptionsTab);
    PersonalizeLbl = new QLabel(QStringLiteral("Personalized Menus and Toolbars"));
    RecentlyUsedChk = new QCheckBox(QStringLiteral("Me&nu shows recently used items first"));
    bindCheckBox(RecentlyUsedChk, RecentlyUsedActn);
    RecentlyUsedChk->setText(QStringLiteral("Me&nu shows recently used items first"));
    ResetUsageBtn = new QPushButton;
    bindButton(ResetUsageBtn, ResetUsageDataActn);
    OtherLbl = new QLabel(QStringLiteral("Other"));
    LargeIconsChk = new QCheckBox(LargeIconsActn->text());
    bindCheckBox(LargeIconsChk, LargeIconsActn);
    ShowTipsChk = new QCheckBox(QStringLiteral("Show &tooltips"));
    bindCheckBox(ShowTipsChk, ShowHintsActn);
    ShortCutTipsChk = new QCheckBox(QStringLiteral("Show shortcut &keys on tooltips"));
    bindCheckBox(ShortCutTipsChk, ShowShortCutsInTipsActn);
    Label1 = new QLabel(QStringLiteral("&Menu animations:"));
    MenuAnimationStyles = new QComboBox;
    // The position in this list is the value stored in AnimationStyle, 0 for (None) to 4 for Fade.
    // A new entry also needs the upper limit in UpdateActionBarList raised.
    MenuAnimationStyles->addItems({QStringLiteral("(None)"), QStringLiteral("Default"), QStringLiteral("UnFold"),
                                   QStringLiteral("Slide"), QStringLiteral("Fade")});
    Label1->setBuddy(MenuAnimationStyles);
    optionsLayout->addWidget(PersonalizeLbl);
    auto *personalize = new QHBoxLayout;
    personalize->addWidget(RecentlyUsedChk, 1);
    personalize->addWidget(ResetUsageBtn);
    optionsLayout->addLayout(personalize);
    optionsLayout->addSpacing(8);
    optionsLayout->addWidget(OtherLbl);
    optionsLayout->addWidget(LargeIconsChk);
    optionsLayout->addWidget(ShowTipsChk);
    optionsLayout->addWidget(ShortCutTipsChk);
    auto *animation = new QHBoxLayout;
    animation->addWidget(Label1);
    animation->addWidget(MenuAnimationStyles, 1);
    optionsLayout->addLayout(animation);
    optionsLayout->addStretch(1);

    // Bottom row
    auto *bottom = new QHBoxLayout;
    SeparatorBtn = new QPushButton(QStringLiteral("Drag to create Separators"));
    SeparatorBtn->setObjectName(QStringLiteral("SeparatorBtn"));
    // A push button cannot start a drag by itself. The filter watches its mouse events and starts
    // one in eventFilter.
    SeparatorBtn->installEventFilter(this);
    CloseBtn = new QPushButton(QStringLiteral("Close"));
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    bottom->addWidget(SeparatorBtn);
    bottom->addStretch(1);
    bottom->addWidget(CloseBtn);
    main->addLayout(bottom);

    CloseMenu = new QMenu(this);
    CloseItem = CloseMenu->addAction(QStringLiteral("&Close"));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { CloseMenu->popup(mapToGlobal(pos)); });

    // ---- Events
    connect(CloseBtn, &QPushButton::clicked, this, &TCustomizeFrm::CloseBtnClick);
    connect(CloseItem, &QAction::triggered, this, &TCustomizeFrm::CloseBtnClick);
    connect(ActionBarList, &QListWidget::currentRowChanged, this, [this] { ActionBarListClick(); });
    // itemChanged also fires when code changes an item, which is why UpdateActionBarList blocks
    // the list's signals while it sets the check states.
    connect(ActionBarList, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *item) { ActionBarListClickCheck(ActionBarList->row(item)); });
    // activated is emitted for a choice by the user and not for setCurrentIndex, so showing a
    // bar's options in ActionBarListClick does not write them back to the bars.
    connect(CaptionOptionsCombo, &QComboBox::activated, this, [this] { CaptionOptionsComboChange(); });
    connect(MenuAnimationStyles, &QComboBox::activated, this, [this] { MenuAnimationStylesChange(); });
    connect(ListCombo, &QComboBox::activated, this, [this] { ListComboSelect(); });
    connect(CatList, &QListWidget::currentRowChanged, this, [this] { CatListClick(); });
    connect(ActionsList, &QListWidget::currentRowChanged, this, [this] { ActionsListClick(); });

    // The manager is suspended while the window is open; the window's own
    // commands are kept current here.
    FUpdateTimer = new QTimer(this);
    FUpdateTimer->setInterval(250);
    connect(FUpdateTimer, &QTimer::timeout, this, &TCustomizeFrm::updateOwnActions);
    FUpdateTimer->start();

    resize(420, 420);
    FormCreate();
}

TCustomizeFrm::~TCustomizeFrm()
{
    // Covers a form that is deleted without a close event, as the owner's destructor does.
    // FClosing keeps the work from being done twice after a normal close.
    if (!FClosing)
        FormClose();
}

void TCustomizeFrm::updateOwnActions()
{
    ActionList1->UpdateActions();
}

void TCustomizeFrm::FormCreate()
{
    HintLbl->clear();
}

void TCustomizeFrm::FormResize()
{
    ActionsList->viewport()->update();
}

void TCustomizeFrm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TCustomizeFrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Bars and commands may have changed while the window was hidden, so the pages are filled anew
    // at each show. The direct update after it spares the user the wait for the timer.
    UpdateDialog();
    updateOwnActions();
}

// Attaches the form to a manager or, with null, releases it. Releasing does not restore the
// manager's state; FormClose does that before it passes null.
void TCustomizeFrm::SetActionManager(TActionManager *manager)
{
    if (FActionManager == manager)
        return;
    // Comes before the switch, so the old manager's actions no longer report their end to this
    // form.
    ClearCategories();
    if (FActionManager)
        disconnect(FActionManager, nullptr, this, nullptr);
    FActionManager = manager;
    if (!manager)
        return;
    manager->SetState(TActionManager::TState::SuspendedEnabled);
    // Every command is usable for dragging while the window is open.
    for (TAction *a : manager->AllActions())
        a->setEnabled(true);
    connect(manager, &QObject::destroyed, this, [this] { close(); });
    connect(manager, &TActionManager::ActionBarRemoved, this, [this] {
        // The signal arrives while the manager is still inside its removal code. The zero timer
        // delays the rebuild until control is back in the event loop, and using the form as
        // context drops the call if the form is gone by then.
        QTimer::singleShot(0, this, [this] { UpdateActionBarList(); });
    });
    LargeIconsChk->setEnabled(manager->Images() != nullptr);

    ListCombo->clear();
    // The null object stands for all commands: ListComboSelect passes it to SetActionList, and
    // UpdateDialog then asks the manager for all its actions.
    ListCombo->addItem(AllCommandsCategory, QVariant::fromValue<QObject *>(nullptr));
    if (!manager->LinkedActionLists().isEmpty()) {
        ComboPanel->show();
        ListCombo->addItem(manager->objectName(), QVariant::fromValue<QObject *>(manager));
        for (TActionList *list : manager->LinkedActionLists())
            ListCombo->addItem(list->Caption(), QVariant::fromValue<QObject *>(list));
        ListCombo->setCurrentIndex(0);
        if (ListCombo->count() == 2)
            SetActionList(manager);
    } else {
        // With no linked lists there is nothing to choose between, so the combo box is hidden and
        // FActionList is left as it was.
        ComboPanel->hide();
    }
    UpdateDialog();
}

void TCustomizeFrm::SetActionList(QObject *list)
{
    // Returns early for the same list, so choosing the current entry again leaves the selected
    // category and command alone.
    if (FActionList == list)
        return;
    FActionList = list;
    UpdateDialog();
}

void TCustomizeFrm::ClearCategories()
{
    // The lists hold guarded pointers that turn null when an action is freed, so they are tested
    // before the disconnect. The map is read before it is cleared, as it is the record of which
    // actions to disconnect.
    for (const QList<QPointer<TAction>> &actions : std::as_const(FCategories))
        for (const QPointer<TAction> &a : actions)
            if (a)
                disconnect(a, &QObject::destroyed, this, nullptr);
    FCategories.clear();
    CatList->clear();
}

void TCustomizeFrm::actionDestroyed(QObject *action)
{
    // A command freed while the window is open leaves every category; a
    // category left empty goes, and the commands list is emptied.
    bool emptied = false;
    for (auto it = FCategories.begin(); it != FCategories.end();) {
        // An action stands under its own category and under All Commands, so the whole map is
        // searched. Qt clears guarded pointers before it emits destroyed, so the entry is normally
        // found by its null pointer.
        it->removeIf([action](const QPointer<TAction> &a) { return !a || a.data() == action; });
        if (it->isEmpty()) {
            emptied = true;
            const QList<QListWidgetItem *> rows = CatList->findItems(it.key(), Qt::MatchExactly);
            // Deleting a list item takes its row out of the list widget, which keeps the rows in
            // step with the keys of the map.
            for (QListWidgetItem *row : rows)
                delete row;
            // erase returns the entry after the removed one, so the loop advances by itself only
            // in the other branch.
            it = FCategories.erase(it);
        } else {
            ++it;
        }
    }
    if (emptied)
        ActionsList->clear();
    else
        CatListClick();
}

void TCustomizeFrm::addCategoryAction(const QString &category, TAction *action)
{
    // The row is added together with the key, so a category appears once however many actions it
    // has.
    if (!FCategories.contains(category)) {
        // Categories in alphabetical order, "All Commands" always last.
        int row = 0;
        // With the rows Edit, File and All Commands, Help passes the first two, stops at All
        // Commands and is inserted at row 2.
        while (row < CatList->count() && CatList->item(row)->text() != AllCommandsCategory
               && QString::localeAwareCompare(CatList->item(row)->text(), category) < 0)
            ++row;
        if (category == AllCommandsCategory)
            row = CatList->count();
        CatList->insertItem(row, category);
    }
    FCategories[category].append(action);
}

// Rebuilds all pages from the manager and the chosen action list. It can be called repeatedly and
// keeps the selected category if that still exists.
void TCustomizeFrm::UpdateDialog()
{
    // Read before ClearCategories empties the list, after which the selection would be lost.
    const QString selected = SelectedCategory();
    // Clearing, inserting and selecting rows would each run CatListClick on a half-built map. The
    // signals stay blocked, and one direct call at the end does the work.
    const QSignalBlocker block(CatList);
    ClearCategories();
    if (FActionManager) {
        if (FActionManager->ActionBarCount() > 0)
            ShowHintsActn->setChecked(FActionManager->ShowHints());
        ShowShortCutsInTipsActn->setChecked(FActionManager->ShowShortCutsInTips());
        UpdateActionBarList();
    }
    QList<TAction *> actions;
    if (!FActionList) {
        if (FActionManager)
            actions = FActionManager->AllActions();
    } else if (auto *list = qobject_cast<TActionList *>(FActionList.data())) {
        actions = list->Actions();
    }
    QString lastCategory;
    for (TAction *a : std::as_const(actions)) {
        // The unique connection matters because this method runs often, and actions without a
        // category are not in the map that ClearCategories uses for its disconnects.
        connect(a, &QObject::destroyed, this, &TCustomizeFrm::actionDestroyed, Qt::UniqueConnection);
        if (a->Category().isEmpty())
            continue;
        // Listed twice on purpose, so both the action's own category and All Commands offer it.
        addCategoryAction(a->Category(), a);
        addCategoryAction(AllCommandsCategory, a);
        lastCategory = a->Category();
    }
    ActionsList->clear();
    QString choose = selected;
    // At the first call nothing is selected, so the category of the last listed action is chosen.
    // If that is empty too, the first row is taken, if there is one.
    if (choose.isEmpty() || !FCategories.contains(choose))
        choose = lastCategory;
    QList<QListWidgetItem *> found = CatList->findItems(choose, Qt::MatchExactly);
    if (!found.isEmpty())
        CatList->setCurrentItem(found.first());
    else if (CatList->count() > 0)
        CatList->setCurrentRow(0);
    CatListClick();
}

void TCustomizeFrm::UpdateActionBarList()
{
    // Keeps the new rows and their check marks from being taken for clicks by the user, which
    // would set the visibility of the bars. ActionBarListClick is called directly at the end
    // instead.
    const QSignalBlocker block(ActionBarList);
    const int selected = ActionBarList->currentRow();
    ActionBarList->clear();
    // FListedBars runs parallel to the rows. It has to be cleared with them and get one entry for
    // each added row, in the same order.
    FListedBars.clear();
    if (FActionManager) {
        for (TActionBarItem *bar : FActionManager->ActionBars()) {
            TCustomActionBar *control = bar->ActionBar();
            // Leaves out bars without a control or widget, and the temporary bar that holds a
            // separator during a drag.
            if (!control || !bar->ActionBarWidget() || bar == FSeparatorBar)
                continue;
            // Design mode is set for the main menu as well, although it gets no row. FormClose
            // switches it off again.
            control->SetDesignMode(true);
            if (!control->IsMainMenu()) {
                auto *row = new QListWidgetItem(bar->Caption(), ActionBarList);
                Qt::ItemFlags flags = Qt::ItemIsSelectable;
                // A bar that must not be hidden stays in the list without an enabled check box, so
                // its mark shows the state but cannot be changed.
                if (control->AllowHiding())
                    flags |= Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
                row->setFlags(flags);
                row->setCheckState(bar->Visible() ? Qt::Checked : Qt::Unchecked);
                FListedBars.append(bar);
            } else {
                // The main menu's settings appear on the Options page and not in the list. With
                // several main menus the last one decides what is shown.
                RecentlyUsedActn->setChecked(bar->HideUnused);
                // Keeps the index within the five entries of the combo box: a stored 7 selects 4,
                // and -1 selects 0.
                MenuAnimationStyles->setCurrentIndex(std::clamp(bar->AnimationStyle, 0, 4));
            }
        }
    }
    // The selection is kept by row number. If row 2 of three was selected and one bar has gone, 2
    // is no longer below the count and row 0 is selected.
    if (selected >= 0 && selected < ActionBarList->count())
        ActionBarList->setCurrentRow(selected);
    else if (ActionBarList->count() > 0)
        ActionBarList->setCurrentRow(0);
    ActionBarListClick();
}

TActionBarItem *TCustomizeFrm::ListedBar(int row) const
{
    // A row without a bar gives null, including the -1 that currentRow returns when nothing is
    // selected. SelectedBar relies on this.
    return FListedBars.value(row);
}

TActionBarItem *TCustomizeFrm::SelectedBar() const
{
    return ListedBar(ActionBarList->currentRow());
}

QStringList TCustomizeFrm::Categories() const
{
    QStringList names;
    for (int i = 0; i < CatList->count(); ++i)
        names.append(CatList->item(i)->text());
    return names;
}

QList<TAction *> TCustomizeFrm::CategoryActions(const QString &category) const
{
    QList<TAction *> actions;
    // Freed actions are skipped, so callers get no null entries, but the positions then shift.
    // actionDestroyed refills the commands list to match.
    for (const QPointer<TAction> &a : FCategories.value(category))
        if (a)
            actions.append(a);
    return actions;
}

QString TCustomizeFrm::SelectedCategory() const
{
    return CatList->currentItem() ? CatList->currentItem()->text() : QString();
}

QList<TAction *> TCustomizeFrm::ListedActions() const
{
    return CategoryActions(SelectedCategory());
}

void TCustomizeFrm::ActionBarListClick()
{
    if (TActionBarItem *bar = SelectedBar())
        CaptionOptionsCombo->setCurrentIndex(int(bar->CaptionOptions()));
    // The commands depend on the selected bar, so they are updated now and not at the next timer
    // tick, up to 250 ms later.
    updateOwnActions();
}

void TCustomizeFrm::ActionBarListClickCheck(int row)
{
    TActionBarItem *bar = ListedBar(row);
    // Tested again here, as the signal reports changes of an item in general and not just of its
    // check mark.
    if (!bar || !bar->ActionBar() || !bar->ActionBar()->AllowHiding())
        return;
    bar->SetVisible(ActionBarList->item(row)->checkState() == Qt::Checked);
    // The main window's tool bar area rearranges at once.
    QCoreApplication::processEvents();
}

void TCustomizeFrm::CaptionOptionsComboChange()
{
    const auto options = TCaptionOptions(CaptionOptionsCombo->currentIndex());
    // With the box checked the choice goes to each listed bar, otherwise to the selected one. Bars
    // outside the list, such as the main menu, are not touched.
    if (ApplyToAllActn->isChecked()) {
        for (int row = 0; row < ActionBarList->count(); ++row)
            if (TActionBarItem *bar = ListedBar(row))
                bar->SetCaptionOptions(options);
    } else if (TActionBarItem *bar = SelectedBar()) {
        bar->SetCaptionOptions(options);
    }
}

void TCustomizeFrm::MenuAnimationStylesChange()
{
    for (TActionBarItem *menu : menuBars(FActionManager))
        menu->AnimationStyle = MenuAnimationStyles->currentIndex();
}

void TCustomizeFrm::ListComboSelect()
{
    SetActionList(ListCombo->currentData().value<QObject *>());
}

void TCustomizeFrm::CatListClick()
{
    ActionsList->clear();
    HintLbl->clear();
    if (!CatList->currentItem())
        return;
    const QList<TAction *> actions = ListedActions();
    // One empty item per action: the delegate finds its action by row number, so the count and
    // order must equal those of ListedActions.
    for (int i = 0; i < actions.size(); ++i)
        ActionsList->addItem(QString());
    if (!actions.isEmpty()) {
        ActionsList->setCurrentRow(0);
        // Called directly so that the description is filled even if the row change did not report
        // it.
        ActionsListClick();
    }
}

void TCustomizeFrm::ActionsListClick()
{
    const QList<TAction *> actions = ListedActions();
    TAction *a = actions.value(ActionsList->currentRow());
    // Without a hint the caption is shown with its accelerator marks removed. No current row gives
    // a null action and an empty description.
    HintLbl->setText(a ? (a->Hint().isEmpty() ? StripAccelerators(a->Caption()) : a->Hint()) : QString());
}

QMimeData *TCustomizeFrm::CategoryDragData() const
{
    const QString category = SelectedCategory();
    const QList<TAction *> actions = ListedActions();
    // Null tells CatListStartDrag to start nothing. The collective category and the one for
    // actions without a category cannot be dragged as a whole, though their commands can.
    if (category.isEmpty() || actions.isEmpty() || category == NoCategory || category == AllCommandsCategory)
        return nullptr;
    // The first line is the category and each further line an action name. A category Edit with
    // actions named Cut and Copy gives three lines: Edit, Cut, Copy.
    QByteArray data = category.toUtf8();
    for (TAction *a : actions)
        data += '\n' + a->Name().toUtf8();
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(ActionBandMime::Category), data);
    return mime;
}

QMimeData *TCustomizeFrm::ActionsDragData() const
{
    const QList<TAction *> actions = ListedActions();
    QStringList names;
    // Goes through the rows from top to bottom, so the names are sent in list order and not in the
    // order in which they were selected.
    for (int row = 0; row < ActionsList->count(); ++row)
        if (ActionsList->item(row)->isSelected())
            if (TAction *a = actions.value(row))
                names.append(a->Name());
    if (names.isEmpty())
        return nullptr;
    auto *mime = new QMimeData;
    // Names only, one per line and without a category line, unlike the category data.
    mime->setData(QString::fromLatin1(ActionBandMime::Actions), names.join(QLatin1Char('\n')).toUtf8());
    return mime;
}

bool TCustomizeFrm::CatListStartDrag()
{
    QMimeData *mime = CategoryDragData();
    if (!mime)
        return false;
    auto *drag = new QDrag(CatList);
    // The drag object takes ownership of the data, so it must not be deleted here.
    drag->setMimeData(mime);
    // exec returns when the drag is over. The result is not used: true from this method means that
    // a drag took place, not that something was dropped.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    return true;
}

bool TCustomizeFrm::ActionsListStartDrag()
{
    QMimeData *mime = ActionsDragData();
    if (!mime)
        return false;
    auto *drag = new QDrag(ActionsList);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    return true;
}

TActionSeparatorDragObject *TCustomizeFrm::BeginSeparatorDrag()
{
    if (!FActionManager)
        return nullptr;
    // The separator needs a bar to live in until it is dropped. The bar is created for the first
    // drag and remembered, so UpdateActionBarList can leave it out and Finished or FormClose can
    // remove it.
    if (!FSeparatorBar)
        FSeparatorBar = FActionManager->AddActionBar();
    TActionClientItem *item = FSeparatorBar->Items()->Add();
    item->SetCaption(QStringLiteral("-"));
    // The caller has to call Finished, which removes the temporary bar, and then delete the
    // object. The form is its parent and deletes it otherwise.
    return new TActionSeparatorDragObject(this, item);
}

void TCustomizeFrm::SeparatorBtnStartDrag()
{
    TActionSeparatorDragObject *object = BeginSeparatorDrag();
    if (!object)
        return;
    auto *drag = new QDrag(SeparatorBtn);
    auto *mime = new QMimeData;
    // The data only marks the drag as a separator; the item itself is in the temporary bar.
    mime->setData(QString::fromLatin1(ActionBandMime::Separator), QByteArray("-"));
    drag->setMimeData(mime);
    const Qt::DropAction result = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    // Called after exec has returned, so a drop target can still use the item in the temporary bar
    // while the drag is running.
    object->Finished(result != Qt::IgnoreAction);
    delete object;
}

bool TCustomizeFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SeparatorBtn) {
        if (event->type() == QEvent::MouseButtonPress) {
            // Remembers where the button was pressed, as the start point for the distance measured
            // in later moves.
            FSeparatorPress = static_cast<QMouseEvent *>(event)->position().toPoint();
        } else if (event->type() == QEvent::MouseMove) {
            auto *me = static_cast<QMouseEvent *>(event);
            // A small movement still counts as a click. With a drag distance of 10, a press at
            // (10, 10) and a move to (14, 13) gives 7 and no drag, while (16, 15) gives 11 and
            // starts one.
            if ((me->buttons() & Qt::LeftButton)
                && (me->position().toPoint() - FSeparatorPress).manhattanLength() >= QApplication::startDragDistance()) {
                // The drag takes over the mouse, so the button may not see the release and would
                // stay drawn as pressed.
                SeparatorBtn->setDown(false);
                SeparatorBtnStartDrag();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TCustomizeFrm::CloseBtnClick()
{
    // Runs just for the Close button and the Close menu item, and before the window closes.
    // Closing by the title bar does not come through here.
    if (OnCloseButton)
        OnCloseButton();
    close();
}

void TCustomizeFrm::closeEvent(QCloseEvent *event)
{
    FormClose();
    QDialog::closeEvent(event);
}

void TCustomizeFrm::FormClose()
{
    if (FClosing)
        return;
    // Set first and not reset, so the later call from the destructor returns at once.
    FClosing = true;
    // The temporary bar has to go while the manager is still known, since the manager is needed to
    // remove it.
    if (FSeparatorBar && FActionManager)
        FActionManager->RemoveActionBar(FSeparatorBar);
    FSeparatorBar = nullptr;
    if (FActionManager) {
        // The suspension set in SetActionManager ends before UpdateActions is called, so that the
        // update runs in the normal state.
        FActionManager->SetState(TActionManager::TState::Normal);
        for (TActionBarItem *bar : FActionManager->ActionBars())
            if (bar->ActionBar())
                bar->ActionBar()->SetDesignMode(false);
        FActionManager->UpdateActions();
    }
    // Last, because the steps above still need the manager. It also cuts the signal connections,
    // so the manager no longer calls this form.
    SetActionManager(nullptr);
}

// ---- TActionSeparatorDragObject --------------------------------------------

TActionSeparatorDragObject::TActionSeparatorDragObject(TCustomizeFrm *form, TActionClientItem *item)
    : QObject(form), FForm(form), FItem(item)
{
}

void TActionSeparatorDragObject::Finished(bool dropped)
{
    Q_UNUSED(dropped);
    // The form or its temporary bar may already be gone, for instance when FormClose ran during
    // the drag; then there is nothing left to remove.
    if (FForm && FForm->FSeparatorBar) {
        if (FForm->FActionManager)
            FForm->FActionManager->RemoveActionBar(FForm->FSeparatorBar);
        // Cleared so that the next drag creates a new bar and FormClose does not remove this one
        // again.
        FForm->FSeparatorBar = nullptr;
    }
    // The item belonged to the temporary bar, so the pointer is dropped along with it.
    FItem = nullptr;
}
