/*
 * Shows the properties and events of whatever is selected and lets the user switch pages,
 * components and display options. A selection comes from a followed designer or from one object
 * set directly; it goes to the page lists first, then the combo is refilled and two short timers
 * bring the description and the verb links up to date. The combo works the other way: a choice
 * there changes the selection in the designer or HTML page, and the lists follow from that. Flags
 * mute the combo and tab signals while code itself changes them. The pages share split position,
 * arrangement and categories.
 */
#include "designer/uObjectInspectorFrm.h"

#include "designer/uDesignComponent.h"
#include "designer/uDesignForm.h"
#include "designer/uFormDesigner.h"
#include "designer/uHTMLDesignerFrame.h"
#include "designer/uHTMLEditControlAccess.h"
#include "designer/uHTMLSourceModule.h"
#include "designer/uHTMLTag.h"
#include "designer/uInspectorList.h"
#include "designer/uPropertyCategories.h"
#include "designer/uPHPComponent.h"
#include "language/uElementInfo.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "platform/ColorText.h"
#include "platform/Prompts.h"
#include "shell/hub/uIDEIntf.h"
#include "designer/uOISettings.h"
#include "services/uConfigurationOptions.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QToolButton>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// A verb of the verb pane: black text that turns blue and underlined
// while the mouse is over it, as a link does.
class TVerbLink : public QLabel
{
public:
    // The index is kept as the link's target, so a click reports which verb was chosen without any
    // lookup by caption.
    TVerbLink(int index, const QString &caption, QWidget *parent) : QLabel(parent), FIndex(index), FCaption(caption)
    {
        setTextFormat(Qt::RichText);
        SetHot(false);
    }

protected:
    void enterEvent(QEnterEvent *event) override
    {
        SetHot(true);
        QLabel::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        SetHot(false);
        QLabel::leaveEvent(event);
    }

private:
    // Rebuilds the whole markup, as the colour and underline are part of it. The caption is filled
    // in last, so a percent sign in it is not taken for a placeholder, and it is escaped, so "<"
    // shows as a character.
    void SetHot(bool hot)
    {
        setText(QStringLiteral("<a href=\"%1\" style=\"color:%2;text-decoration:%3\">%4</a>")
                    .arg(FIndex)
                    .arg(hot ? QStringLiteral("#0066CC") : QStringLiteral("black"))
                    .arg(hot ? QStringLiteral("underline") : QStringLiteral("none"))
                    .arg(FCaption.toHtmlEscaped()));
    }
    int FIndex;
    QString FCaption;
};

// The colour scheme number of the settings (1 when absent or no number).
int settingsScheme()
{
    bool number = false;
    // A missing or unreadable number falls back to scheme 1, the Default preset; only a stored 0
    // selects the user's own colours.
    const int scheme = GetStringOption(QStringLiteral("Object Inspector"), QStringLiteral("Setting")).toInt(&number);
    return number ? scheme : 1;
}

TOISettings loadedSettings()
{
    // The constructor fills in a preset for 1 to 4; the load that follows changes colours and
    // switches only for scheme 0, so both steps are needed to cover either case.
    TOISettings settings(settingsScheme());
    settings.LoadFromOptions();
    return settings;
}

// An entry "name: class" of the component combo split into its parts.
QPair<QString, QString> splitEntry(const QString &text)
{
    // The class part keeps its separator: "Button1: TButton" gives "Button1" and ": TButton", so
    // drawing the two side by side restores the full text. A text without a separator is all name.
    const int colon = int(text.indexOf(QStringLiteral(": ")));
    return colon < 0 ? qMakePair(text, QString()) : qMakePair(text.left(colon), text.mid(colon));
}

// Draws an entry's name and class in their own colours (the class only
// when class names are shown).
void drawEntry(QPainter &painter, const QRect &rect, const QString &text, const TComponentComboLook &look,
               const QColor &plain)
{
    const auto [name, className] = splitEntry(text);
    painter.save();
    // Long entries are cut at the field's edge and do not run over the drop-down arrow.
    painter.setClipRect(rect);
    QRect r = rect.adjusted(2, 0, 0, 0);
    painter.setPen(look.NameColor.isValid() ? look.NameColor : plain);
    painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, name);
    if (look.ShowClassNames && !className.isEmpty()) {
        // The class starts where the name ends, measured in the painter's current font.
        r.setLeft(r.left() + painter.fontMetrics().horizontalAdvance(name));
        painter.setPen(look.ClassColor.isValid() ? look.ClassColor : plain);
        painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, className);
    }
    painter.restore();
}

// The combo's drop-down entries.
class TComponentComboDelegate : public QStyledItemDelegate
{
public:
    // Holds a pointer to the combo's own look and not a copy, so a new look shows in the drop-down
    // without touching the delegate. The look must outlive the delegate.
    TComponentComboDelegate(const TComponentComboLook *look, QObject *parent)
        : QStyledItemDelegate(parent), FLook(look)
    {
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // With the text emptied the style paints only background and selection; the two-coloured
        // text is drawn on top afterwards.
        opt.text.clear();
        QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, option.widget);
        const bool selected = option.state & QStyle::State_Selected;
        TComponentComboLook look = *FLook;
        // On the selection bar both parts take the highlight's text colour, as the configured
        // colours might be unreadable there. Only the local copy is changed.
        if (selected)
            look.NameColor = look.ClassColor = option.palette.color(QPalette::HighlightedText);
        drawEntry(*painter, option.rect, text, look, option.palette.color(QPalette::Text));
    }

private:
    const TComponentComboLook *FLook;
};

}  // namespace

// ---- The component combo ---------------------------------------------------------------------

TComponentCombo::TComponentCombo(QWidget *parent) : QComboBox(parent)
{
    setItemDelegate(new TComponentComboDelegate(&FLook, this));
}

void TComponentCombo::SetLook(const TComponentComboLook &look)
{
    FLook = look;
    update();
}

void TComponentCombo::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QString text = option.currentText;
    // The same approach as in the drop-down: the style draws an empty combo, then the current
    // entry is drawn into the edit field in its own colours.
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    drawEntry(painter, field, text, FLook, palette().color(QPalette::ButtonText));
}

// Builds all the parts once, top to bottom, and then hides those that make sense only with pages;
// AddInspectorPage brings them back. The combo, tabs and page stack exist from here on, so other
// methods use them without null checks.
TObjectInspectorFrm::TObjectInspectorFrm(QWidget *owner) : QWidget(owner)
{
    // The categories the packages declared before the window was made.
    FCategoryNames = PropertyCategories().Names();
    setObjectName(QStringLiteral("ObjectInspectorFrm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The component combo with its drop-down button.
    auto *top = new QWidget(this);
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    CC = new TComponentCombo(top);
    CC->setObjectName(QStringLiteral("CC"));
    CC->setFixedHeight(20);
    CC->setMinimumContentsLength(8);
    CC->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    btnDropDown = new QToolButton(top);
    btnDropDown->setObjectName(QStringLiteral("btnDropDown"));
    btnDropDown->setArrowType(Qt::DownArrow);
    btnDropDown->setFixedSize(20, 20);
    topLayout->addWidget(CC, 1);
    topLayout->addWidget(btnDropDown);
    layout->addWidget(top);
    connect(btnDropDown, &QToolButton::clicked, CC, &QComboBox::showPopup);
    // The activated signal comes from a user's choice and not from a current index set in code, so
    // refilling the combo does not select anything.
    connect(CC, &QComboBox::activated, this, &TObjectInspectorFrm::ComboSelected);

    tsPropertyTypes = new QTabBar(this);
    tsPropertyTypes->setObjectName(QStringLiteral("tsPropertyTypes"));
    tsPropertyTypes->setDrawBase(false);
    tsPropertyTypes->setExpanding(false);
    tsPropertyTypes->setUsesScrollButtons(true);
    layout->addWidget(tsPropertyTypes);
    // Keeps the page stack in step with the tab the user picks. While FSettingTabs is set, tabs
    // are being rebuilt or switched by code, which takes care of the stack itself.
    connect(tsPropertyTypes, &QTabBar::currentChanged, this, [this](int newTab) {
        if (FSettingTabs)
            return;
        if (newTab >= 0 && newTab < pcPropertyTypes->count())
            pcPropertyTypes->setCurrentIndex(newTab);
        ShowPropertyInfo();
    });

    pcPropertyTypes = new QStackedWidget(this);
    pcPropertyTypes->setObjectName(QStringLiteral("pcPropertyTypes"));
    layout->addWidget(pcPropertyTypes, 1);
    // Until the first page exists a white cover fills the grid area.
    pnCover = new QWidget(this);
    pnCover->setAutoFillBackground(true);
    QPalette coverPalette = pnCover->palette();
    coverPalette.setColor(QPalette::Window, Qt::white);
    pnCover->setPalette(coverPalette);
    layout->addWidget(pnCover, 1);

    pnVerbs = new QFrame(this);
    pnVerbs->setObjectName(QStringLiteral("pnVerbs"));
    pnVerbs->setFrameShape(QFrame::StyledPanel);
    auto *verbLayout = new QHBoxLayout(pnVerbs);
    verbLayout->setContentsMargins(4, 2, 4, 2);
    verbLayout->setSpacing(8);
    // The stretch stays the last item of this layout; UpdateVerbs inserts its links before it,
    // which keeps them at the left.
    verbLayout->addStretch();
    layout->addWidget(pnVerbs);

    pnPropertyInfo = new QWidget(this);
    pnPropertyInfo->setObjectName(QStringLiteral("pnPropertyInfo"));
    auto *infoLayout = new QVBoxLayout(pnPropertyInfo);
    infoLayout->setContentsMargins(4, 3, 4, 3);
    infoLayout->setSpacing(1);
    lbInfo = new QLabel(pnPropertyInfo);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    QFont bold = lbInfo->font();
    bold.setBold(true);
    lbInfo->setFont(bold);
    lbDesc = new QLabel(pnPropertyInfo);
    lbDesc->setObjectName(QStringLiteral("lbDesc"));
    lbDesc->setWordWrap(true);
    lbDesc->setTextFormat(Qt::PlainText);
    lbInfo->setTextFormat(Qt::PlainText);
    infoLayout->addWidget(lbInfo);
    infoLayout->addWidget(lbDesc);
    layout->addWidget(pnPropertyInfo);

    SB = new QStatusBar(this);
    SB->setObjectName(QStringLiteral("SB"));
    SB->setSizeGripEnabled(false);
    layout->addWidget(SB);

    // Single shot with a delay of 100 ms: each restart begins the wait again, so running quickly
    // through rows or components does the lookup once, at the end.
    for (QTimer *timer : {&tmDesc, &tmVerbs}) {
        timer->setSingleShot(true);
        timer->setInterval(100);
    }
    connect(&tmDesc, &QTimer::timeout, this, &TObjectInspectorFrm::ShowDescription);
    connect(&tmVerbs, &QTimer::timeout, this, &TObjectInspectorFrm::UpdateVerbs);
    // With no delay it fires when control returns to the event loop, so a burst of changes in one
    // operation costs one refresh of the values.
    tmValues.setSingleShot(true);
    tmValues.setInterval(0);
    connect(&tmValues, &QTimer::timeout, this, [this] {
        for (TInspectorList *list : std::as_const(FPages))
            list->UpdateValues();
    });

    top->hide();
    CC->hide();
    btnDropDown->hide();
    tsPropertyTypes->hide();
    pcPropertyTypes->hide();
    SB->hide();
    // The pane holds no links yet; this merely hides it until a component with verbs is selected.
    HideVerbs();
    FTopBar = top;
}

TObjectInspectorFrm::~TObjectInspectorFrm() = default;

// ---- Pages ---------------------------------------------------------------------------------

void TObjectInspectorFrm::AddInspectorPage()
{
    auto *list = new TInspectorList(pcPropertyTypes);
    list->setObjectName(QStringLiteral("InspectorList%1").arg(FPages.size()));
    list->SetRowHeight(16);
    list->SetSplitPos(100);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The list asks this before it updates, which holds it back while a selected component is
    // still being initialised.
    list->OnAllowUpdate = [this](const QList<QObject *> &selection) { return CanInspectSelection(selection); };
    connect(list, &QWidget::customContextMenuRequested, this, &TObjectInspectorFrm::ShowContextMenu);
    connect(list, &TInspectorList::RowClicked, this, &TObjectInspectorFrm::ShowPropertyInfo);
    connect(list, &TInspectorList::SelectionRowChanged, this, &TObjectInspectorFrm::RestartTimers);
    connect(list, &TInspectorList::SplitPosChanged, this, [this, list] { SyncSplitPos(list); });
    connect(list, &TInspectorList::PropertyListUpdated, this, [this, list] { UpdateStatusText(list); });
    connect(list, &TInspectorList::ValueRefused, this, &TObjectInspectorFrm::ShowRefusal);
    // A change through one page shows on the others (a renamed component,
    // a handler made for an event).
    connect(list, &TInspectorList::ValueChanged, this, [this, list] {
        for (TInspectorList *other : std::as_const(FPages))
            if (other != list)
                other->UpdateValues();
    });
    // A later page takes over the split and arrangement of the first, since the user may have
    // changed them from the defaults set above.
    if (!FPages.isEmpty()) {
        list->SetSplitPos(FPages.first()->SplitPos());
        list->SetArrangement(FPages.first()->Arrangement());
    }
    // Hands over the names gathered so far; AddCategoryName passes on those that arrive later.
    list->SetCategoryNames(FCategoryNames);
    FPages.append(list);
    pcPropertyTypes->addWidget(list);

    TInspectorListSettings look;
    loadedSettings().ApplyToInspector(look);
    list->ApplySettings(look);

    pnCover->hide();
    // The "wanted" property is what SetShowStatusBar last asked for, remembered because the bar
    // stays hidden while there are no pages. If it was never set, the bar is shown.
    SB->setVisible(SB->property("wanted").isValid() ? SB->property("wanted").toBool() : true);
    pcPropertyTypes->show();
    tsPropertyTypes->show();
    FTopBar->show();
    CC->setVisible(FShowInstanceList);
    btnDropDown->setVisible(FShowInstanceList);
}

void TObjectInspectorFrm::SetPageNames(const QStringList &names)
{
    if (parentWidget())
        parentWidget()->setProperty("HelpContext", 0);
    if (FPageNamesSet && names.size() == FPageNames.size())
        return;
    const int before = PageCount();
    // Drops the old selection before the pages change. On the first call there are no lists yet
    // and this returns at once.
    SetComponent(nullptr);
    FPageNames = names;
    FPageNamesSet = true;
    // Lists are added but not removed: going from three names to one leaves two lists without a
    // tab, ready to be used again when three names come back.
    while (PageCount() < names.size())
        AddInspectorPage();
    const int tab = tsPropertyTypes->currentIndex();
    // Removing and adding tabs changes the current one several times; the flag keeps the page
    // stack from following these steps.
    FSettingTabs = true;
    while (tsPropertyTypes->count() > 0)
        tsPropertyTypes->removeTab(0);
    for (const QString &name : names)
        tsPropertyTypes->addTab(name);
    FSettingTabs = false;
    // The current tab is kept only when exactly one list was added to existing ones: from two
    // lists to three with tab 1 current, tab 1 stays. Otherwise the first tab becomes current, or
    // none (-1) when there are no names.
    const bool keep = before == names.size() - 1 && PageCount() > 1 && tab >= 0 && tab < names.size();
    SetActivePage(keep ? tab : (names.isEmpty() ? -1 : 0));
}

void TObjectInspectorFrm::SetPageTypeKinds(int page, TPropertyKinds kinds)
{
    // The stored settings are applied on the first call and not in the constructor. The flag is
    // set before the call, and later calls go straight to the list.
    if (!FSettingsApplied) {
        FSettingsApplied = true;
        ApplySettings();
    }
    if (TInspectorList *list = GetList(page))
        list->SetTypeKinds(kinds);
}

TInspectorList *TObjectInspectorFrm::GetList(int index) const
{
    return index >= 0 && index < FPages.size() ? FPages.at(index) : nullptr;
}

int TObjectInspectorFrm::ActivePage() const
{
    // The index comes from the tabs, which match the lists by position; -1 means there is no page,
    // and GetList turns that into null.
    return FPages.isEmpty() ? -1 : tsPropertyTypes->currentIndex();
}

TInspectorList *TObjectInspectorFrm::GetActiveList() const
{
    return GetList(ActivePage());
}

void TObjectInspectorFrm::SetActivePage(int index)
{
    // An index past the last tab is ignored, while -1 goes through and leaves no tab current.
    if (index >= tsPropertyTypes->count())
        return;
    // The flag mutes the tab handler, so the stack is switched here by hand and the property
    // information is refreshed once.
    FSettingTabs = true;
    tsPropertyTypes->setCurrentIndex(index);
    FSettingTabs = false;
    if (index >= 0 && index < pcPropertyTypes->count())
        pcPropertyTypes->setCurrentIndex(index);
    ShowPropertyInfo();
}

// ---- What is inspected ---------------------------------------------------------------------

void TObjectInspectorFrm::ShowInstanceListIfEnabled()
{
    if (!FShowInstanceList) {
        HideInstanceList();
        return;
    }
    // Even when enabled, the combo stays hidden until there is a page; AddInspectorPage then shows
    // it.
    CC->setVisible(!FPages.isEmpty());
    btnDropDown->setVisible(!FPages.isEmpty());
}

void TObjectInspectorFrm::HideInstanceList()
{
    CC->hide();
    btnDropDown->hide();
}

bool TObjectInspectorFrm::InstanceListVisible() const
{
    // Asks whether the combo itself was hidden, so the answer is also right while the whole window
    // is not on screen.
    return !CC->isHidden();
}

// Shows one object outside any designer, or nothing for null. The designer followed so far is let
// go first, as its next selection change would otherwise replace the object.
void TObjectInspectorFrm::SetComponent(QObject *object)
{
    if (FPages.isEmpty())
        return;
    disconnect(FFormConnection);
    disconnect(FRenameConnection);
    if (FDesigner)
        disconnect(FDesignerConnection);
    FDesigner = nullptr;
    FBound = object;
    // Only the first page lists the object; the others are emptied, so no events of the previous
    // selection stay behind.
    FPages.first()->SetSelection(object ? QList<QObject *>{object} : QList<QObject *>{});
    for (int i = 1; i < FPages.size(); ++i)
        FPages.at(i)->SetSelection({});
    // After the lists, because the combo finds its current entry through the active list's
    // selection.
    FillCombo();
    RestartTimers();
}

// Unlike SetComponent with null, this does its work even while there are no pages, so the designer
// is let go in that case too.
void TObjectInspectorFrm::ClearComponent()
{
    disconnect(FFormConnection);
    disconnect(FRenameConnection);
    if (FDesigner)
        disconnect(FDesignerConnection);
    FDesigner = nullptr;
    FBound = nullptr;
    for (TInspectorList *list : std::as_const(FPages))
        list->SetSelection({});
    FillCombo();
    RestartTimers();
}

void TObjectInspectorFrm::FollowDesigner(TFormDesigner *designer)
{
    // Following the same designer again changes nothing. Null does not stop here, so it can be
    // used to stop following.
    if (FDesigner == designer && designer)
        return;
    if (FDesigner)
        disconnect(FDesignerConnection);
    // The old form's signals are cut before the new ones are stored, since each field holds just
    // one connection; a connection overwritten while alive could no longer be ended through it.
    disconnect(FFormConnection);
    disconnect(FRenameConnection);
    FDesigner = designer;
    FBound = nullptr;
    disconnect(FTypingConnection);
    if (designer) {
        FDesignerConnection = connect(designer, &TFormDesigner::SelectionChanged, this,
                                      &TObjectInspectorFrm::DesignerSelectionChanged);
        FTypingConnection = connect(designer, &TFormDesigner::CharTyped, this, &TObjectInspectorFrm::TypeIntoActiveList);
    }
    // Values changed on the surface (moved, sized, renamed) show soon.
    if (designer && designer->Form()) {
        FFormConnection = connect(designer->Form(), &TDesignForm::Modified, &tmValues,
                                  qOverload<>(&QTimer::start));
        // The component list names every component as it is now.
        FRenameConnection =
            connect(designer->Form(), &TDesignForm::ComponentRenamed, this, &TObjectInspectorFrm::FillCombo);
    }
    // The signal reports only later changes, so the present selection is fetched once by hand.
    // With a null designer this empties the lists.
    DesignerSelectionChanged();
}

TFormDesigner *TObjectInspectorFrm::FollowedDesigner() const
{
    return FDesigner.data();
}

void TObjectInspectorFrm::DesignerSelectionChanged()
{
    QList<QObject *> selection;
    if (FDesigner)
        for (TDesignComponent *component : FDesigner->Selection())
            selection << component;
    // Nothing selected on the design is the page itself (as the combo shows
    // it): the grids list the page's own rows.
    if (selection.isEmpty() && FDesigner && FDesigner->Form())
        if (TDesignComponent *root = FDesigner->Form()->RootComponent())
            selection << root;
    // Every page gets the same selection; what each shows of it depends on the type kinds set for
    // that page.
    for (TInspectorList *list : std::as_const(FPages))
        list->SetSelection(selection);
    FillCombo();
    RestartTimers();
}

// Gives a component only for a selection of exactly one object. None, several, or an object
// without a design component give null, and callers must expect that.
TDesignComponent *TObjectInspectorFrm::SelectedComponent() const
{
    TInspectorList *list = GetActiveList();
    const QList<QObject *> selection = list ? list->Selection() : QList<QObject *>{};
    return selection.size() == 1 ? GetDesignComponent(selection.first()) : nullptr;
}

// Rebuilds the entries from scratch, either as the tags of a page when an HTML tag is bound or as
// the followed form's components. With neither, the combo ends up empty.
void TObjectInspectorFrm::FillCombo()
{
    FFillingCombo = true;
    CC->clear();
    if (auto *tag = qobject_cast<THTMLTag *>(FBound.data())) {
        FillTagCombo(tag);
        FFillingCombo = false;
        return;
    }
    QList<TDesignComponent *> components;
    if (FDesigner && FDesigner->Form()) {
        TDesignForm *form = FDesigner->Form();
        if (TDesignComponent *root = form->RootComponent())
            components << root;
        components += form->Components();
    }
    QStringList texts;
    for (TDesignComponent *component : std::as_const(components))
        texts << component->Name() + QStringLiteral(": ") + component->DesignClassName();
    // Positions are sorted and not the texts, so text and component stay paired: for "b: T" and
    // "A: T" the order becomes 1, 0, and both arrays are read through it. Case is ignored.
    QList<int> order(components.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&texts](int a, int b) { return texts.at(a).compare(texts.at(b), Qt::CaseInsensitive) < 0; });
    TDesignComponent *selected = SelectedComponent();
    // An empty selection stands for the page itself, so the root's entry becomes current. With
    // several components selected there is no current entry.
    if (!selected && FDesigner && FDesigner->Selection().isEmpty() && FDesigner->Form())
        selected = FDesigner->Form()->RootComponent();
    for (int i : order) {
        // The item holds a guarded pointer: if the component is deleted while its entry is still
        // listed, choosing that entry yields null.
        CC->addItem(texts.at(i), QVariant::fromValue(QPointer<QObject>(components.at(i))));
        if (components.at(i) == selected)
            CC->setCurrentIndex(CC->count() - 1);
    }
    // The first item added to an empty combo becomes current by itself, so "nothing selected" has
    // to be set explicitly.
    if (!selected)
        CC->setCurrentIndex(-1);
    FFillingCombo = false;
}

void TObjectInspectorFrm::FillTagCombo(THTMLTag *bound)
{
    // The elements of the tag's page in document order, the bound one
    // current. Entry 0 of the designer's list stands for the selection, an
    // element listed after it as well: it is not listed twice.
    THTMLSourceModule *module = bound->Module();
    // A tag without a module or frame gives an empty list of entries, and the combo then shows
    // nothing.
    THTMLDesignerFrame *frame = module ? module->DesignerFrame() : nullptr;
    const THTMLElement element = THTMLEditControlAccess::HandleOf(bound->Element());
    int current = -1;
    const QList<THTMLDesignerFrame::TTagEntry> entries =
        frame ? frame->TagEntries() : QList<THTMLDesignerFrame::TTagEntry>{};
    for (int i = 1; i < entries.size(); ++i) {
        const THTMLDesignerFrame::TTagEntry &entry = entries.at(i);
        // A component's tag shows its component's class.
        const TDesignComponent *component = frame->TagComponent(entry);
        const QString className =
            component ? component->DesignClassName() : THTMLTag::ClassFor(entry.TagName, entry.Id);
        const QString name = THTMLTag::NameFor(entry.TagName, entry.Id);
        // The item holds the element: chosen, it becomes the selection,
        // which the bound tag then shows.
        CC->addItem(className.isEmpty() ? name : name + QStringLiteral(": ") + className,
                    QVariant::fromValue(entry.Element));
        // Only the first match counts, and a null element matches no entry, which leaves the
        // current index at -1.
        if (element && entry.Element == element && current < 0)
            current = CC->count() - 1;
    }
    CC->setCurrentIndex(current);
}

void TObjectInspectorFrm::ChooseTag(THTMLTag *bound, THTMLElement element)
{
    // The element is selected in the bound tag's page, which then shows it
    // as it shows any selection: its attributes, or a component tag's
    // component.
    THTMLSourceModule *module = bound->Module();
    // The guarded pointer matters below: it becomes null should the frame be destroyed during
    // SelectElement, and the second check then skips the timer.
    const QPointer<THTMLDesignerFrame> frame = module ? module->DesignerFrame() : nullptr;
    if (!frame || !element)
        return;
    frame->SelectElement(element);
    if (frame)
        frame->RestartSelectionTimer();
}

// Passes the user's choice to the owner of the selection and does not touch the lists; they follow
// when that selection change is reported back.
void TObjectInspectorFrm::ComboSelected(int index)
{
    if (FFillingCombo)
        return;
    // The items hold elements while a tag is bound and component pointers otherwise, so the
    // binding has to be tested before the data is read.
    if (auto *bound = qobject_cast<THTMLTag *>(FBound.data())) {
        ChooseTag(bound, CC->itemData(index).value<THTMLElement>());
        return;
    }
    QObject *chosen = CC->itemData(index).value<QPointer<QObject>>().data();
    auto *component = qobject_cast<TDesignComponent *>(chosen);
    if (!component || !FDesigner)
        return;
    // The root is shown by selecting nothing: DesignerSelectionChanged puts it in the lists when
    // the selection is empty.
    if (component->IsRoot())
        FDesigner->ClearSelection();
    else
        FDesigner->Select(component);
}

void TObjectInspectorFrm::UpdateAllLists()
{
    for (TInspectorList *list : std::as_const(FPages))
        list->Refresh();
}

void TObjectInspectorFrm::RefreshActiveList()
{
    if (TInspectorList *list = GetActiveList())
        list->Refresh();
}

void TObjectInspectorFrm::RepaintActiveList()
{
    // Redraws the rows as they are, without the list's Refresh that the two methods above call.
    if (TInspectorList *list = GetActiveList())
        list->viewport()->update();
}

bool TObjectInspectorFrm::CanInspectSelection(const QList<QObject *> &selection) const
{
    // A single component that is not yet initialised blocks the whole selection. Objects without a
    // design component do not block, and an empty selection passes.
    for (QObject *object : selection)
        if (TDesignComponent *component = GetDesignComponent(object); component && !component->Initialized())
            return false;
    return true;
}

void TObjectInspectorFrm::SyncSplitPos(TInspectorList *list)
{
    // The list that reported the new position is left out, as it already has it.
    for (TInspectorList *other : std::as_const(FPages))
        if (other != list)
            other->SetSplitPos(list->SplitPos());
}

void TObjectInspectorFrm::UpdateStatusText(TInspectorList *list)
{
    // A list in the background must not overwrite the text of the visible one. While no list is
    // active, any of them may write.
    if (list != GetActiveList() && GetActiveList())
        return;
    const int hidden = list->HiddenCount();
    SB->showMessage(hidden == 0 ? QStringLiteral("All shown") : QStringLiteral("%1 hidden").arg(hidden));
}

QString TObjectInspectorFrm::StatusText() const
{
    return SB->currentMessage();
}

void TObjectInspectorFrm::ShowRefusal(const QString &message)
{
    // Listeners hear of the refusal at once, before the box opens. The timer is tied to this
    // frame, so no box appears if the frame is gone by then.
    emit ValueRefused(message);
    // Shown once the editor has closed, as the error it is.
    QTimer::singleShot(0, this, [message] { MessageDlg(message, mtError, mbOK); });
}

// ---- Property information ------------------------------------------------------------------

QString TObjectInspectorFrm::GetPropertyPath() const
{
    TInspectorList *list = GetActiveList();
    QTreeWidgetItem *item = list ? list->currentItem() : nullptr;
    if (!item)
        return QString();
    // A row below another is given with its parent: "Size" under "Font" becomes "Font.Size", which
    // is also the path the description is looked up by.
    const QString parent = list->CurrentParentName();
    return parent.isEmpty() ? item->text(0) : parent + QLatin1Char('.') + item->text(0);
}

// The name appears at once, while the costlier description waits for the timer. The old text is
// cleared first, so it does not stand under the new name meanwhile.
void TObjectInspectorFrm::ShowPropertyInfo()
{
    lbInfo->setText(GetPropertyPath());
    lbDesc->clear();
    tmDesc.start();
}

// Used when the component or the current row changes; both the description and the verbs are then
// brought up to date after the delay.
void TObjectInspectorFrm::RestartTimers()
{
    tmDesc.stop();
    tmVerbs.stop();
    tmDesc.start();
    tmVerbs.start();
}

void TObjectInspectorFrm::ShowDescription()
{
    tmDesc.stop();
    TInspectorList *list = GetActiveList();
    if (!list || !list->currentItem())
        return;
    const QList<QObject *> selection = list->Selection();
    if (selection.isEmpty()) {
        lbDesc->clear();
        return;
    }
    // Read again here, since the current row can have changed between starting the timer and this
    // call.
    const QString path = GetPropertyPath();
    lbInfo->setText(path);
    QString description;
    // With several objects selected, the class of the first one decides which description is
    // shown.
    TDesignComponent *component = GetDesignComponent(selection.first());
    TPHPPersonality *php = PHPPersonality();
    // A category's item is no property: nothing is looked up for it.
    if (component && php && list->CurrentRow()) {
        if (TElementInfo *element = php->FindElementInfo(component->DesignClassName(), path)) {
            // The documentation is processed before docInfo is read; an element may still have
            // none, and the description then stays empty.
            element->processDocInfo();
            if (element->docInfo)
                description = FirstSentence(element->docInfo->desc);
        }
    }
    // Also set when nothing was found, which clears the text of the previous row.
    lbDesc->setText(description);
}

QString TObjectInspectorFrm::InfoText() const
{
    return lbInfo->text();
}

QString TObjectInspectorFrm::DescriptionText() const
{
    return lbDesc->text();
}

// Cuts at the first full stop, or without one at the first carriage return, or without that at the
// first double space. "Sets the width. In pixels" gives "Sets the width.", and "Width\r\nIn
// pixels" gives "Width" once the ends are trimmed.
QString TObjectInspectorFrm::FirstSentence(const QString &text)
{
    QString s = text;
    int cut = s.indexOf(QLatin1Char('.'));
    if (cut >= 0) {
        s = s.left(cut + 1);
    } else if ((cut = s.indexOf(QLatin1Char('\r'))) >= 0) {
        s = s.left(cut + 1);
    } else if ((cut = s.indexOf(QLatin1String("  "))) >= 0) {
        s = s.left(cut + 1);
    }
    // Drops documentation tags: a text that begins with "@" ends up empty.
    if (const int at = s.indexOf(QLatin1Char('@')); at >= 0)
        s = s.left(at);
    s = s.trimmed();
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    // Repeated because one pass only halves a run: four spaces become two, then one.
    while (s.contains(QLatin1String("  ")))
        s.replace(QLatin1String("  "), QLatin1String(" "));
    return s;
}

// ---- Verbs ---------------------------------------------------------------------------------

void TObjectInspectorFrm::HideVerbs()
{
    pnVerbs->hide();
    // The labels are deleted at once, which also takes them out of the layout. The loop runs over
    // a separate list of pointers, so the deletions do not disturb it.
    for (QLabel *label : pnVerbs->findChildren<QLabel *>())
        delete label;
}

void TObjectInspectorFrm::UpdateVerbs()
{
    tmVerbs.stop();
    TInspectorList *list = GetActiveList();
    if (!list) {
        HideVerbs();
        FVerbComponent = nullptr;
        return;
    }
    const QList<QObject *> selection = list->Selection();
    if (selection.size() != 1) {
        // The pane keeps its place; its links go.
        for (QLabel *label : pnVerbs->findChildren<QLabel *>())
            delete label;
        FVerbComponent = nullptr;
        return;
    }
    TDesignComponent *component = GetDesignComponent(selection.first());
    // The links of the same component are kept, so a change of row does not rebuild them under the
    // mouse. The null test makes objects without a component go on, so that old links are removed.
    if (component && component == FVerbComponent)
        return;
    FVerbComponent = component;
    auto *php = qobject_cast<TPHPComponent *>(component);
    // Only PHP components have verbs here; the cast gives null for anything else, including a null
    // component, and the pane is hidden.
    const int count = php ? php->GetVerbCount() : 0;
    if (count == 0) {
        HideVerbs();
        return;
    }
    for (QLabel *label : pnVerbs->findChildren<QLabel *>())
        delete label;
    auto *layout = static_cast<QHBoxLayout *>(pnVerbs->layout());
    for (int i = 0; i < count; ++i) {
        // The ampersand marks a menu shortcut, which a link does not have.
        auto *label = new TVerbLink(i, php->GetVerb(i).remove(QLatin1Char('&')), pnVerbs);
        label->setObjectName(QStringLiteral("lbVerbLink%1").arg(i));
        label->setCursor(Qt::PointingHandCursor);
        connect(label, &QLabel::linkActivated, this, [this](const QString &link) {
            // The component is looked up at the click and not captured, so a link does not hold on
            // to a deleted object. The link text is the verb's index.
            auto *target = qobject_cast<TPHPComponent *>(SelectedComponent());
            if (target)
                target->ExecuteVerb(link.toInt());
        });
        // Before the closing stretch: with the stretch alone the count is 1 and the first link
        // goes to 0, the next to 1, and so on in verb order.
        layout->insertWidget(layout->count() - 1, label);
    }
    pnVerbs->show();
}

QStringList TObjectInspectorFrm::VerbCaptions() const
{
    QStringList captions;
    if (pnVerbs->isHidden())
        return captions;
    QList<QLabel *> labels = pnVerbs->findChildren<QLabel *>();
    // Sorts by the number after the ten letters of "lbVerbLink", compared as a number so that 10
    // comes after 2.
    std::sort(labels.begin(), labels.end(),
              [](QLabel *a, QLabel *b) { return a->objectName().mid(10).toInt() < b->objectName().mid(10).toInt(); });
    for (QLabel *label : labels) {
        // The label holds markup; the document turns it back into the plain caption, with escaped
        // characters restored.
        QTextDocument document;
        document.setHtml(label->text());
        captions << document.toPlainText();
    }
    return captions;
}

// ---- Settings and looks --------------------------------------------------------------------

void TObjectInspectorFrm::ApplySettings()
{
    const TOISettings settings = loadedSettings();
    // Stored before the call below, which reads this field.
    FShowInstanceList = settings.Switches[TOISettings::swShowInstanceList];
    if (FShowInstanceList)
        ShowInstanceListIfEnabled();
    else
        HideInstanceList();
    SetShowStatusBar(settings.Switches[TOISettings::swShowStatusBar]);
    FShowOnEventsPage = settings.Switches[TOISettings::swShowOnEventsPage];
    // Class names in the combo follow their switch; names and classes
    // wear the instance list's colours.
    CC->setProperty("showClassNames", settings.Switches[TOISettings::swShowClassNameInInstanceList]);
    TComponentComboLook look;
    look.ShowClassNames = settings.Switches[TOISettings::swShowClassNameInInstanceList];
    // Colours 8 and 9 are those of the class and the name. For clNone the look's colour stays
    // unset, and drawEntry then uses the palette's plain text colour.
    if (settings.Colors[8] != clNone)
        look.ClassColor = ColorToQColor(settings.Colors[8]);
    if (settings.Colors[9] != clNone)
        look.NameColor = ColorToQColor(settings.Colors[9]);
    CC->SetLook(look);
    // Showing or hiding parts changes how much height is left for the rows, so a floating window
    // is fitted again.
    snapHeight();
}

void TObjectInspectorFrm::SetShowStatusBar(bool show)
{
    // The wish is remembered even when it cannot be met yet, and AddInspectorPage acts on it once
    // there is a page.
    SB->setProperty("wanted", show);
    SB->setVisible(show && !FPages.isEmpty());
    snapHeight();
}

bool TObjectInspectorFrm::ReadOnly() const
{
    // The first page answers for all, as SetReadOnly sets every list alike; without pages the
    // answer is false.
    return !FPages.isEmpty() && FPages.first()->ReadOnly();
}

void TObjectInspectorFrm::SetReadOnly(bool readOnly)
{
    for (TInspectorList *list : std::as_const(FPages))
        list->SetReadOnly(readOnly);
}

// ---- Context menu --------------------------------------------------------------------------

void TObjectInspectorFrm::ShowContextMenu(const QPoint &position)
{
    TInspectorList *list = GetActiveList();
    if (!list)
        return;
    QMenu menu(this);
    QTreeWidgetItem *item = list->currentItem();
    // False without a current item, and the conditions below then stop before they touch the null
    // pointer. The disabled entries cannot be triggered, so their handlers run only with an item.
    const bool canExpand = item && item->childCount() > 0;
    QAction *expand = menu.addAction(QStringLiteral("Expand"));
    expand->setEnabled(canExpand && !item->isExpanded());
    connect(expand, &QAction::triggered, list, [item] { item->setExpanded(true); });
    QAction *collapse = menu.addAction(QStringLiteral("Collapse"));
    collapse->setEnabled(canExpand && item->isExpanded());
    connect(collapse, &QAction::triggered, list, [item] { item->setExpanded(false); });
    menu.addSeparator();
    AddWindowItems(menu);
    menu.addSeparator();
    BuildViewMenu(menu.addMenu(QStringLiteral("View")), list);
    BuildArrangeMenu(menu.addMenu(QStringLiteral("Arrange")), list);
    menu.addSeparator();
    connect(menu.addAction(QStringLiteral("Properties")), &QAction::triggered, this, [] {
        if (TIDEIntf *hub = ExistingIDEIntf())
            hub->ShowOptionsDialog(QStringLiteral("Object Inspector"), true, QStringLiteral("IDE"), QString(), QString());
    });
    // Blocks until the menu closes. The menu lives on the stack, so its entries and submenus go
    // with it when this method returns.
    menu.exec(list->viewport()->mapToGlobal(position));
}

QWidget *TObjectInspectorFrm::OwnWindow() const
{
    // The frame's parent is a window of its own (the inspector floating),
    // not a part of another window (docked in the main window).
    QWidget *form = parentWidget();
    return form && form->isWindow() ? form : nullptr;
}

void TObjectInspectorFrm::AddWindowItems(QMenu &menu)
{
    QWidget *form = OwnWindow();
    // A window of its own is the frame's to keep on top or hide; inside
    // another window only the hooks know what these would mean.
    if (form || OnStayOnTopClick) {
        QAction *stayOnTop = menu.addAction(QStringLiteral("Stay on Top"));
        stayOnTop->setObjectName(QStringLiteral("StayOnTop"));
        stayOnTop->setCheckable(true);
        // Shows the state of the frame's own window; docked, with only a hook set, the entry
        // appears unchecked.
        stayOnTop->setChecked(form && form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        connect(stayOnTop, &QAction::triggered, this, [this] {
            // A hook takes precedence over the frame's own action, and it is tested at the click
            // and not when the menu is built.
            if (OnStayOnTopClick)
                OnStayOnTopClick();
            else
                ToggleStayOnTop();
        });
    }
    if (form || OnHideClick) {
        QAction *hide = menu.addAction(QStringLiteral("Hide"));
        hide->setObjectName(QStringLiteral("Hide"));
        connect(hide, &QAction::triggered, this, [this] {
            if (OnHideClick)
                OnHideClick();
            else if (QWidget *window = OwnWindow())
                window->close();
        });
    }
}

void TObjectInspectorFrm::ToggleStayOnTop()
{
    QWidget *form = OwnWindow();
    if (!form)
        return;
    // Read before the flags change, because afterwards the window is hidden either way. A window
    // that was hidden already stays so.
    const bool visible = form->isVisible();
    form->setWindowFlag(Qt::WindowStaysOnTopHint, !form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // New window flags hide a window; it stays where the user sees it.
    if (visible)
        form->show();
}

// The categories' visibility is shared by all pages, so each entry changes it in one place and
// then refreshes every list, not just the active one. All and None are disabled when they would
// change nothing.
void TObjectInspectorFrm::BuildViewMenu(QMenu *view, TInspectorList *list)
{
    TPropertyCategories &categories = PropertyCategories();
    // All, Toggle and None below a separator; above them one checked item
    // per category of the grid, each put at the top (the last category
    // first).
    view->addSeparator();
    QAction *all = view->addAction(QStringLiteral("All"));
    all->setEnabled(!categories.AllVisible());
    connect(all, &QAction::triggered, this, [this] {
        PropertyCategories().ShowAll();
        UpdateAllLists();
    });
    QAction *toggle = view->addAction(QStringLiteral("Toggle"));
    connect(toggle, &QAction::triggered, this, [this] {
        PropertyCategories().ToggleAll();
        UpdateAllLists();
    });
    QAction *none = view->addAction(QStringLiteral("None"));
    none->setEnabled(!categories.NoneVisible());
    connect(none, &QAction::triggered, this, [this] {
        PropertyCategories().HideAll();
        UpdateAllLists();
    });
    for (const QString &name : list->CategoryNames()) {
        auto *item = new QAction(name, view);
        item->setCheckable(true);
        item->setChecked(categories.IsVisible(name));
        connect(item, &QAction::triggered, this, [this, name](bool checked) {
            PropertyCategories().SetVisible(name, checked);
            UpdateAllLists();
        });
        // Each entry goes above the previous ones: A, B, C end up as C, B, A. The separator added
        // first guarantees that there is an action to insert before.
        view->insertAction(view->actions().constFirst(), item);
    }
}

void TObjectInspectorFrm::BuildArrangeMenu(QMenu *arrange, TInspectorList *list)
{
    const std::pair<const char *, TInspectorList::TArrangement> choices[] = {
        {"by Category", TInspectorList::TArrangement::ByCategory}, {"by Name", TInspectorList::TArrangement::ByName}};
    for (const auto &[caption, arrangement] : choices) {
        QAction *item = arrange->addAction(QLatin1String(caption));
        item->setCheckable(true);
        item->setChecked(list->Arrangement() == arrangement);
        // The value is copied into a capture of its own, since C++17 does not allow a structured
        // binding to be captured directly.
        connect(item, &QAction::triggered, this, [this, arrangement = arrangement] { SetArrangement(arrangement); });
    }
}

void TObjectInspectorFrm::SetArrangement(TInspectorList::TArrangement arrangement)
{
    for (TInspectorList *list : std::as_const(FPages))
        list->SetArrangement(arrangement);
}

void TObjectInspectorFrm::AddCategoryName(const QString &name)
{
    // Empty and repeated names are dropped, so a category gets one entry in the lists and in the
    // View menu, in order of arrival.
    if (name.isEmpty() || FCategoryNames.contains(name))
        return;
    FCategoryNames << name;
    for (TInspectorList *list : std::as_const(FPages))
        list->SetCategoryNames(FCategoryNames);
}

// ---- Typing on a design -----------------------------------------------------------------------

void TObjectInspectorFrm::TypeIntoActiveList(const QString &text)
{
    TInspectorList *list = GetActiveList();
    // Typing is taken only if the list can really receive it; otherwise the focus stays on the
    // design.
    if (!list || !isVisible() || !list->isEnabled() || list->focusPolicy() == Qt::NoFocus)
        return;
    // Focus moves first, so the characters typed after this one go to the inspector directly; the
    // one already typed is passed on by hand.
    list->setFocus();
    list->TypeIntoCurrentRow(text);
}

// ---- Integral height ----------------------------------------------------------------------------

int TObjectInspectorFrm::IntegralHeightFor(int requested, int chrome, int rowHeight)
{
    if (rowHeight <= 0 || rowHeight >= requested - chrome)
        return -1;
    return chrome + int(std::lround(double(requested - chrome) / rowHeight)) * rowHeight;
}

void TObjectInspectorFrm::SetIntegralHeight(bool on)
{
    FIntegralHeight = on;
    snapHeight();
}

QWidget *TObjectInspectorFrm::snappingForm() const
{
    // Only a frame that fills a window of its own (the inspector floating).
    QWidget *form = parentWidget();
    // A docked frame gives null, because its height belongs to the main window's layout.
    return FIntegralHeight && form && form->isWindow() ? form : nullptr;
}

void TObjectInspectorFrm::snapHeight()
{
    QWidget *form = snappingForm();
    TInspectorList *first = GetList(0);
    if (!form || !first || FSnapping)
        return;
    // Everything in the frame that is not the first list's row area: combo, tabs, verbs,
    // information and status bar.
    const int chrome = height() - first->viewport()->height();
    const int snapped = IntegralHeightFor(height(), chrome, first->RowHeight());
    if (snapped < 0 || snapped == height())
        return;
    // Resizing the window resizes this frame, whose resize event calls this method again; the flag
    // ends that round at once.
    FSnapping = true;
    // The window changes by the difference and not to the snapped height, as it may be taller than
    // the frame: from 300 to 298 it loses 2.
    form->resize(form->width(), form->height() + snapped - height());
    FSnapping = false;
}

void TObjectInspectorFrm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    snapHeight();
}
