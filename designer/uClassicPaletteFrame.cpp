/*
 * Shows the registry's pages as tabs and the chosen page's entries as a row of toggle buttons that
 * slides inside a narrower view. RefreshPages works out the tabs from the selected contexts and
 * the filter, then ShowPage hands one page to the panel, which rebuilds its buttons, and
 * UpdateHiddenMenu lists what lies out of view. The pressed button mirrors the designer manager's
 * chosen class, so clicks go to the manager and its ChosenClassChanged signal comes back to the
 * buttons and to Deselect. Whatever changes the row, its position or the view's width has to end
 * in UpdateHiddenMenu.
 */
#include "designer/uClassicPaletteFrame.h"

#include "designer/uComponentRegistry.h"
#include "designer/uDesignerManager.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "shell/hub/uPHPComponentCreation.h"
#include "shell/mainwindow/uIDETabset.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// ---- The button row ---------------------------------------------------------------

TPalettePanel::TPalettePanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("palettePanel"));
    setAutoFillBackground(true);
    connect(&ComponentRegistry(), &TComponentRegistry::Changed, this, &TPalettePanel::rebuild);
    connect(&DesignerManager(), &TDesignerManager::ChosenClassChanged, this, &TPalettePanel::chosenClassChanged);
    resize(0, 24);
}

void TPalettePanel::SetPage(const QString &page)
{
    FPage = page;
    rebuild();
}

void TPalettePanel::SetFilterString(const QString &text)
{
    if (text == FFilter)
        return;
    FFilter = text;
    rebuild();
}

TPaletteEntry *TPalettePanel::ButtonEntry(int index) const
{
    // value() gives null for an index out of range, -1 included. The pointer may outlive its entry
    // between two rebuilds, so it is looked up among the registry's live entries before a caller
    // reads it.
    TPaletteEntry *entry = FEntries.value(index);
    return ComponentRegistry().Entries().contains(entry) ? entry : nullptr;
}

int TPalettePanel::PressedIndex() const
{
    for (int i = 0; i < FButtons.size(); ++i)
        if (FButtons[i]->isChecked())
            return i;
    return -1;
}

void TPalettePanel::SelectButton(int index)
{
    const TPaletteEntry *entry = ButtonEntry(index);
    if (!entry)
        return;
    // The manager's signal presses buttons by class name; the loop after it settles on this one
    // index. That matters for an entry with an empty class, which the signal leaves released, and
    // for a second click, where the checkable button has just toggled itself off.
    DesignerManager().SetChosenClass(entry->ClassName);
    for (int i = 0; i < FButtons.size(); ++i)
        FButtons[i]->setChecked(i == index);
}

void TPalettePanel::rebuild()
{
    // FButtons and FEntries are parallel lists: both are emptied here and filled together below,
    // so one index serves for both.
    qDeleteAll(FButtons);
    FButtons.clear();
    FEntries.clear();
    const TComponentRegistry &registry = ComponentRegistry();
    if (!FPage.isEmpty())
        for (TPaletteEntry *entry : registry.PageEntries(FPage)) {
            if (!registry.IsShown(entry, FFilter))
                continue;
            auto *button = new QToolButton(this);
            button->setObjectName(entry->DisplayName);
            button->setText(entry->DisplayName);
            button->setIcon(entry->Icon);
            button->setIconSize(QSize(20, 20));
            button->setCheckable(true);
            button->setAutoRaise(true);
            // Placed by hand, as the panel has no layout: button 3 starts at x = 3 * 27 = 81.
            // UpdateHiddenMenu relies on this even spacing.
            button->setGeometry(FButtons.size() * ButtonWidth(), 0, ButtonWidth(), 24);
            button->setToolTip(OnHint ? OnHint(entry->DisplayName) : entry->DisplayName);
            // The old buttons took their pressed state with them, so it is derived again from the
            // chosen class. An empty class is no match, else such entries would show pressed while
            // nothing is chosen.
            button->setChecked(!entry->ClassName.isEmpty() && entry->ClassName == DesignerManager().ChosenClass());
            const int index = FButtons.size();
            connect(button, &QToolButton::clicked, this, [this, index] { SelectButton(index); });
            button->installEventFilter(this);
            button->show();
            FButtons << button;
            FEntries << entry;
        }
    resize(FButtons.size() * ButtonWidth(), 24);
}

void TPalettePanel::chosenClassChanged(const QString &className)
{
    for (int i = 0; i < FButtons.size(); ++i) {
        const TPaletteEntry *entry = ButtonEntry(i);
        FButtons[i]->setChecked(entry && !className.isEmpty() && entry->ClassName == className);
    }
}

bool TPalettePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick && FButtons.contains(static_cast<QToolButton *>(watched))) {
        if (OnActivate)
            OnActivate();
        // The palette's own action: the chosen class on the active designer.
        const int pressed = PressedIndex();
        const TPaletteEntry *entry = ButtonEntry(pressed);
        // The first click of the pair has already pressed the button and chosen its class. The
        // test against ChosenClass is made after OnActivate, so nothing is placed when that call
        // changed the choice.
        if (entry && !entry->ClassName.isEmpty() && entry->ClassName == DesignerManager().ChosenClass()
            && CanCreatePHPComponent()) {
            CreatePHPComponent(entry->DisplayName);
            DesignerManager().ClearChosenClass();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- The frame --------------------------------------------------------------------

TClassicPaletteFrame::TClassicPaletteFrame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ClassicPaletteFrame"));
    QFont small(QStringLiteral("Tahoma"));
    small.setPixelSize(11);
    setFont(small);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    topPanel = new QWidget(this);
    topPanel->setObjectName(QStringLiteral("topPanel"));
    topPanel->setFixedHeight(23);
    auto *top = new QHBoxLayout(topPanel);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    TabSet = new TIDETabset(topPanel);
    TabSet->setObjectName(QStringLiteral("TabSet"));
    TabSet->SetShowExtraButtons(false);
    TabSet->OnGetImageIndex = [](int, int &imageIndex) { imageIndex = -1; };
    TabSet->OnChange = [this](int newTab, bool &) { ShowPage(newTab); };
    top->addWidget(TabSet, 1);
    auto *tools = new QToolBar(topPanel);
    tools->setIconSize(QSize(16, 16));
    tools->addSeparator();
    actDeselect = new QAction(tr("Deselect"), this);
    actDeselect->setObjectName(QStringLiteral("actDeselect"));
    actDeselect->setToolTip(tr("Deselect the current Tool Palette item"));
    actDeselect->setCheckable(true);
    actDeselect->setChecked(true);
    actDeselect->setIconText(QStringLiteral("\u2196"));
    tools->addAction(actDeselect);
    tools->addSeparator();
    beFilter = new QLineEdit(tools);
    beFilter->setObjectName(QStringLiteral("beFilter"));
    beFilter->setFixedSize(120, 22);
    beFilter->setPlaceholderText(tr("Search"));
    beFilter->setClearButtonEnabled(true);
    beFilter->addAction(QIcon::fromTheme(QStringLiteral("edit-find")), QLineEdit::LeadingPosition);
    beFilter->installEventFilter(this);
    tools->addWidget(beFilter);
    top->addWidget(tools);
    layout->addWidget(topPanel);
    actFilter = new QAction(tr("Filtered"), this);
    actFilter->setObjectName(QStringLiteral("actFilter"));
    actFilter->setToolTip(tr("Toggles filtering of Tool Palette"));

    container = new QWidget(this);
    container->setObjectName(QStringLiteral("container"));
    auto *row = new QHBoxLayout(container);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const auto arrow = [this](const char *name, Qt::ArrowType type, int width) {
        auto *button = new QToolButton(container);
        button->setObjectName(QString::fromLatin1(name));
        button->setArrowType(type);
        button->setFixedSize(width, 26);
        button->setAutoRaise(true);
        return button;
    };
    tbScrollLeft = arrow("tbScrollLeft", Qt::LeftArrow, 11);
    scrollpanel = new QWidget(container);
    scrollpanel->setObjectName(QStringLiteral("scrollpanel"));
    scrollpanel->setMinimumHeight(26);
    scrollpanel->installEventFilter(this);
    // A child of scrollpanel outside any layout: scrolling moves it to a zero or negative x and
    // scrollpanel clips it.
    palettePanel = new TPalettePanel(scrollpanel);
    tbDropDown = arrow("tbDropDown", Qt::DownArrow, 12);
    tbScrollRight = arrow("tbScrollRight", Qt::RightArrow, 11);
    row->addWidget(tbScrollLeft);
    row->addWidget(scrollpanel, 1);
    row->addWidget(tbDropDown);
    row->addWidget(tbScrollRight);
    layout->addWidget(container, 1);

    pmCategories = new QMenu(this);
    pmCategories->setObjectName(QStringLiteral("pmCategories"));
    pmHiddenComponents = new QMenu(this);
    pmHiddenComponents->setObjectName(QStringLiteral("pmHiddenComponents"));
    setContextMenuPolicy(Qt::CustomContextMenu);
    palettePanel->setContextMenuPolicy(Qt::CustomContextMenu);
    const auto categoriesMenu = [this](QWidget *from) {
        connect(from, &QWidget::customContextMenuRequested, this,
                [this, from](const QPoint &pos) { pmCategories->popup(from->mapToGlobal(pos)); });
    };
    categoriesMenu(this);
    categoriesMenu(palettePanel);

    palettePanel->OnHint = [](const QString &text) {
        TPHPPersonality *php = PHPPersonality();
        const QString hint = php ? php->GetComponentHint(text) : QString();
        return hint.isEmpty() ? text : hint;
    };
    palettePanel->OnActivate = [this] { activate(); };

    connect(actDeselect, &QAction::triggered, this, [this] {
        DesignerManager().ClearChosenClass();
        // A click toggles the checkable action, and clearing an already empty choice may bring no
        // signal, so the checked state is set here as well.
        actDeselect->setChecked(true);
    });
    connect(&DesignerManager(), &TDesignerManager::ChosenClassChanged, this,
            [this](const QString &className) { actDeselect->setChecked(className.isEmpty()); });
    connect(&DesignerManager(), &TDesignerManager::PalettesRefresh, this, &TClassicPaletteFrame::RefreshPages);
    connect(&ComponentRegistry(), &TComponentRegistry::Changed, this, &TClassicPaletteFrame::RefreshPages);
    connect(beFilter, &QLineEdit::textChanged, this, [this](const QString &text) {
        SetFiltered(!text.isEmpty());
        SetFilterString(text);
    });
    connect(tbScrollLeft, &QToolButton::clicked, this, &TClassicPaletteFrame::ScrollLeft);
    connect(tbScrollRight, &QToolButton::clicked, this, &TClassicPaletteFrame::ScrollRight);
    connect(tbDropDown, &QToolButton::clicked, this,
            [this] { pmHiddenComponents->popup(tbDropDown->mapToGlobal(QPoint(0, tbDropDown->height()))); });
    // SetPaletteSelection only stores the contexts; RefreshPages then makes the first tabs, and it
    // needs the strip, the row, the menus and the arrows to exist.
    SetPaletteSelection(QStringLiteral("Repository"));
    RefreshPages();
}

void TClassicPaletteFrame::SetPaletteSelection(const QString &text)
{
    if (text == FSelectionText)
        return;
    FSelectionText = text;
    FSelectedContexts.clear();
    // Split as delimited text: "+" and blanks separate, double quotes group.
    QString part;
    bool quoted = false;
    // The extra "+" closes the last part. Repository+"My Items" gives Repository and My Items: the
    // blank inside the quotes is kept as text. Quotes have to be paired, since an open one takes
    // the added "+" as text too and the last part is then not stored.
    for (QChar c : text + QLatin1Char('+')) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && (c == QLatin1Char('+') || c == QLatin1Char(' '))) {
            if (!part.isEmpty())
                FSelectedContexts << part;
            part.clear();
        } else {
            part += c;
        }
    }
}

void TClassicPaletteFrame::SetFiltered(bool filtered)
{
    if (filtered == FFiltered)
        return;
    FFiltered = filtered;
    RefreshPages();
}

void TClassicPaletteFrame::SetFilterString(const QString &text)
{
    if (text == FFilterText)
        return;
    FFilterText = text;
    // The pages come first, because the new filter can empty the current one and move to another
    // tab. That leaves the row built with the panel's old filter, so the panel is filtered next
    // and the hidden menu counted again from the final buttons.
    RefreshPages();
    palettePanel->SetFilterString(text);
    UpdateHiddenMenu();
}

void TClassicPaletteFrame::RefreshPages()
{
    // The index belongs to the captions of the last refresh, so the caption is fetched before the
    // lists are cleared. The tab is found again by caption, as its index may shift.
    const int selected = TabSet->TabIndex();
    const QString remembered = selected >= 0 ? FTabCaptions.value(selected) : QString();
    FTabCaptions.clear();
    FPageContexts.clear();
    const TComponentRegistry &registry = ComponentRegistry();
    for (const QString &page : registry.Pages()) {
        const QString context = TComponentRegistry::PageContext(page);
        if (!FSelectedContexts.contains(context, Qt::CaseInsensitive))
            continue;
        bool shown = false;
        for (const TPaletteEntry *entry : registry.PageEntries(page))
            if (registry.IsShown(entry, FFilterText)) {
                shown = true;
                break;
            }
        if (!shown)
            continue;
        FTabCaptions << TComponentRegistry::PageCaption(page);
        FPageContexts << context;
    }
    pmCategories->clear();
    for (int i = 0; i < FTabCaptions.size(); ++i) {
        QAction *action = pmCategories->addAction(FTabCaptions[i]);
        connect(action, &QAction::triggered, this, [this, i] {
            if (i < TabSet->Tabs()->Count())
                TabSet->SetTabIndex(i);
        });
    }
    // Stays -1 without tabs, which ShowPage turns into an empty row. Otherwise the first tab
    // stands in when the remembered caption has gone.
    int tab = -1;
    if (!FTabCaptions.isEmpty()) {
        tab = 0;
        for (int i = 0; i < FTabCaptions.size(); ++i)
            if (FTabCaptions[i].compare(remembered, Qt::CaseInsensitive) == 0) {
                tab = i;
                break;
            }
    }
    {
        // The strip's change event is for the user's changes.
        auto change = std::move(TabSet->OnChange);
        TabSet->SetTabs(FTabCaptions);
        TabSet->SetTabIndex(tab);
        TabSet->OnChange = std::move(change);
    }
    // The strip could not announce the tab with its handler taken out, so the page is shown here,
    // once. This also happens when the tab is unchanged, and takes the row back to its start.
    ShowPage(tab);
}

void TClassicPaletteFrame::ShowPage(int index)
{
    if (index < 0 || index >= FTabCaptions.size())
        palettePanel->SetPage(QString());
    else
        palettePanel->SetPage(FPageContexts[index] + QLatin1Char('=') + FTabCaptions[index]);
    palettePanel->move(0, 0);
    UpdateHiddenMenu();
}

void TClassicPaletteFrame::UpdateHiddenMenu()
{
    const int w = palettePanel->ButtonWidth();
    const int n = palettePanel->ButtonCount();
    // With w = 27, a view of 280 and 15 buttons at x = -54, first is 2 and visible is 10, so the
    // menu gets 0 and 1, then 12 to 14. The division drops the 10 spare pixels, so a button cut
    // off at the right edge counts as hidden.
    const int first = qMin(-palettePanel->x() / w, n);
    const int visible = scrollpanel->width() / w;
    pmHiddenComponents->clear();
    const auto add = [this](int index) {
        QToolButton *button = palettePanel->Button(index);
        QAction *action = pmHiddenComponents->addAction(button->icon(), button->text());
        action->setData(index);
        connect(action, &QAction::triggered, this, [this, index] { palettePanel->SelectButton(index); });
    };
    for (int i = 0; i < first; ++i)
        add(i);
    if (first + visible < n) {
        pmHiddenComponents->addSeparator();
        for (int i = first + visible; i < n; ++i)
            add(i);
    }
    UpdateScrollButtons();
}

bool TClassicPaletteFrame::CanScrollLeft() const
{
    return palettePanel->x() < 0;
}

bool TClassicPaletteFrame::CanScrollRight() const
{
    const int client = scrollpanel->width();
    // x is zero or negative, so the sum is the row's right end within the view: a row of 405 at x
    // = -135 ends at 270 and cannot go further in a view of 270.
    return client < palettePanel->width() && client < palettePanel->width() + palettePanel->x();
}

void TClassicPaletteFrame::UpdateScrollButtons()
{
    tbScrollLeft->setEnabled(CanScrollLeft());
    tbScrollRight->setEnabled(CanScrollRight());
    tbDropDown->setEnabled(CanScrollLeft() || CanScrollRight());
}

void TClassicPaletteFrame::ScrollLeft()
{
    if (!CanScrollLeft())
        return;
    palettePanel->move(qMin(palettePanel->x() + palettePanel->ButtonWidth(), 0), 0);
    UpdateHiddenMenu();
}

void TClassicPaletteFrame::ScrollRight()
{
    if (!CanScrollRight())
        return;
    const int w = palettePanel->ButtonWidth();
    const int left = palettePanel->x() - w;
    // left + w is the present x, so this tests the right end before the step. The last step may
    // leave a gap: in a view of 280, a row of 405 at x = -108 ends at 297, moves to -135 and then
    // ends at 270.
    if (left + palettePanel->width() + w >= scrollpanel->width())
        palettePanel->move(left, 0);
    UpdateHiddenMenu();
}

void TClassicPaletteFrame::activate()
{
    // With no button pressed the index is -1, the entry null, and ExecuteAttachedItem does
    // nothing.
    ExecuteAttachedItem(palettePanel->ButtonEntry(palettePanel->PressedIndex()));
}

bool TClassicPaletteFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == beFilter && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // clear() sends textChanged, which lifts the filter; the key is swallowed so that Escape
        // does not travel on to the box.
        beFilter->clear();
        return true;
    }
    if (watched == scrollpanel && event->type() == QEvent::Resize)
        UpdateHiddenMenu();
    return QWidget::eventFilter(watched, event);
}
