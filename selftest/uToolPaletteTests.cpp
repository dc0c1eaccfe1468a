/*
 * Drives the Tool Palette as a user would, with mouse, keys and the Options dialog, and compares
 * its rows, colours, hints and menus with what the options call for. Apart from the test that just
 * opens the Colors page, a test runs between PreparePalette, which saves options, colour scheme
 * and category, and RestorePalette, which puts them back, so an early return has to restore too.
 * Helpers find the palette's controls by object name and address rows by their index in Rows().
 * Steps that open a dialog or menu arrange the answer first and trigger the command afterwards.
 */
#include "selftest/uToolPaletteTests.h"

#include "selftest/uIDETestPrimitives.h"
#include "selftest/uSendKeys.h"
#include "editor/uCodeEditor.h"
#include "platform/ColorText.h"
#include "shell/hub/uHubLinks.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uModules.h"
#include "shell/hub/uPageDesignLinks.h"
#include "widgets/uThemingSupport.h"
#include "shell/options/uOptionsDlg.h"
#include "widgets/uBaseOptionsFrame.h"
#include "services/uConfigurationOptions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QGuiApplication>

#include <memory>

namespace {

// These strings must stay above changedOptions, which is built from them: objects at namespace
// scope are initialised in the order of their definition within a file. The first one serves both
// as an option section and as the caption of a page in the Options dialog.
const QString paletteOptions = QStringLiteral("Tool Palette");
const QString colorOptions = QStringLiteral("Tool Palette Colors");
const QString components = QStringLiteral("Components");

// The options a test of the suite may change.
const QStringList changedOptions = {
    paletteOptions + QStringLiteral("|AutoCollapseCategories"),
    paletteOptions + QStringLiteral("|ShowButtonHints"),
    paletteOptions + QStringLiteral("|PersistentSearchFilter"),
    paletteOptions + QStringLiteral("|AlwaysShowDesignerItems"),
    paletteOptions + QStringLiteral("|ShowPaletteWizards"),
    paletteOptions + QStringLiteral("|LockPaletteReordering"),
    paletteOptions + QStringLiteral("|BoldCaptions"),
    paletteOptions + QStringLiteral("|CaptionOnlyBorder"),
    paletteOptions + QStringLiteral("|UsePlusMinusIcons"),
    colorOptions + QStringLiteral("|Scheme"),
    colorOptions + QStringLiteral("|RandomIndex"),
    colorOptions + QStringLiteral("|CategoryBaseColor"),
    colorOptions + QStringLiteral("|CategoryTextColor"),
    colorOptions + QStringLiteral("|CategoryGradientColor"),
    colorOptions + QStringLiteral("|ButtonNormalColor"),
    colorOptions + QStringLiteral("|ButtonSelectedColor"),
    colorOptions + QStringLiteral("|ButtonHotColor"),
    colorOptions + QStringLiteral("|BackgroundColor"),
    colorOptions + QStringLiteral("|GradientColor"),
    colorOptions + QStringLiteral("|CategoryGradientVertical"),
    colorOptions + QStringLiteral("|GradientVertical"),
};

TPaletteProbe *probe()
{
    // A missing probe is reported here and null is still returned, so callers test the result
    // before they use it.
    TPaletteProbe *found = PaletteProbe();
    Check(found != nullptr, QStringLiteral("The palettes offer no probe of the Tool Palette"));
    return found;
}

// The page of the open Options dialog under the caption (and, when given,
// below the parent caption) whose class is the named one, selected; null
// when there is none. The pages are the designer's; they are found by their
// class name and their controls by object name.
QWidget *optionsPage(QWidget *box, const QString &caption, const QString &parentCaption, const char *className)
{
    // Whatever modal window comes up first is passed in, so its type is tested before its tree is
    // used.
    auto *dialog = qobject_cast<TOptionsDlg *>(box);
    if (!dialog) {
        LogError(QStringLiteral("The Options dialog is not open"));
        return nullptr;
    }
    // A caption can occur more than once in the tree, so a match is taken only if its parent fits
    // as well: "Colors" is asked for with the parent "Tool Palette", and a "Colors" node elsewhere
    // is passed over. With an empty parent caption the parent is not looked at.
    for (QTreeWidgetItem *node : dialog->tvCategories->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive)) {
        if (!parentCaption.isEmpty() && (!node->parent() || node->parent()->text(0) != parentCaption))
            continue;
        dialog->SelectNode(node);
        // The page is there once the dialog shows it.
        WaitFor(
            [dialog, node, className] {
                // The page is asked for on every poll, because it may not exist until some time
                // after its node was selected.
                QWidget *shown = dialog->PageOfNode(node);
                return shown && shown->inherits(className) && shown->isVisible();
            },
            3000);
        // A node whose page is of another class does not end the search; the loop goes on to the
        // next match, and the error is logged once none is left.
        if (QWidget *page = dialog->PageOfNode(node); page && page->inherits(className))
            return page;
    }
    LogError(QStringLiteral("The Options dialog has no page ") + caption);
    return nullptr;
}

// Opens the Options dialog at the page; the procedure answers it once it
// is up. Whether the procedure ran and the dialog closed.
bool runOptionsDialog(TBaseAutoTest *suite, const QString &page, const std::function<void(QWidget *)> &answer)
{
    // The flag is held by a shared pointer because the callback keeps a copy of it and so does not
    // depend on this function's stack frame.
    auto answered = std::make_shared<bool>(false);
    AnswerNextModal(
        suite,
        [answer, answered](QWidget *box) {
            *answered = true;
            // The flag is set before the answer runs, so it tells that the dialog came up, not
            // that the answer found its page or controls.
            answer(box);
        },
        1);
    // The answer has been registered by now; the dialog is modal, so it has to be waiting before
    // the dialog opens.
    IDEIntf()->ShowOptionsDialog(page, false, QStringLiteral("IDE"), QString(), QString());
    const bool closed = WaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 10000);
    Check(*answered, QStringLiteral("The Options dialog was not answered at ") + page);
    Check(closed, QStringLiteral("The Options dialog must be closed"));
    suite->ClearDelay();
    // Both are required: a dialog that never came up leaves no modal widget either, and would pass
    // as closed if that were the sole test.
    return *answered && closed;
}

// The named control of a page (null, and an error logged, when it has none).
template <class TControl>
TControl *pageControl(QWidget *page, const char *name)
{
    // The lookup goes by type and object name together, so a control of that name but of another
    // class counts as missing.
    auto *control = page->findChild<TControl *>(QLatin1String(name));
    if (!control)
        LogError(QStringLiteral("The page has no control ") + QLatin1String(name));
    return control;
}

QString colorName(const QColor &color)
{
    // An invalid QColor gives "#000000" as its name, which a failure message could not tell from
    // real black.
    return color.isValid() ? color.name() : QStringLiteral("(none)");
}

}  // namespace

// The class description is a static local, built on the first call and kept until the program
// ends, so the returned reference stays valid. A new test method has to be entered in this list to
// belong to the suite.
const TAutoTestClass &TToolPaletteTests::Class()
{
    using T = TToolPaletteTests;
    // Not built: Test_ShowPaletteOptions and Test_PaletteAspectOptions do
    // nothing and compare nothing.
    static const TAutoTestClass suiteClass =
        MakeSuiteClass<T>("TToolPaletteTests", {{"Test_ShowPaletteColorOptions", &T::Test_ShowPaletteColorOptions},
                                                {"Test_PaletteColorSchemes", &T::Test_PaletteColorSchemes},
                                                {"Test_PaletteHint", &T::Test_PaletteHint},
                                                {"Test_PaletteBehaviourOptions", &T::Test_PaletteBehaviourOptions},
                                                {"Test_PaletteKeyHandling", &T::Test_PaletteKeyHandling},
                                                {"Test_PaletteClick", &T::Test_PaletteClick},
                                                {"Test_PaletteCategoryManagement", &T::Test_PaletteCategoryManagement},
                                                {"Test_Qrep248517", &T::Test_Qrep248517},
                                                {"Test_Qrep279503", &T::Test_Qrep279503},
                                                {"Test_Qrep279260", &T::Test_Qrep279260},
                                                {"Test_Qrep278039", &T::Test_Qrep278039}});
    return suiteClass;
}

// ---- The palette

QWidget *TToolPaletteTests::Frame() const
{
    // Without a probe two failures are reported, one by probe() and one by the check below.
    TPaletteProbe *found = probe();
    QWidget *frame = found ? found->PaletteFrame() : nullptr;
    Check(frame != nullptr, QStringLiteral("There is no Tool Palette"));
    return frame;
}

// The tree is looked up afresh on each call. Null means that there is no frame or no child of this
// name, and the second case is not reported here, so callers test for it.
QTreeWidget *TToolPaletteTests::Palette() const
{
    QWidget *frame = Frame();
    return frame ? frame->findChild<QTreeWidget *>(QStringLiteral("Palette")) : nullptr;
}

// Commands are found as QAction children of the frame and triggered directly, without going
// through a menu or button. A missing one fails the check and gives null.
QAction *TToolPaletteTests::FrameAction(const QString &name) const
{
    QWidget *frame = Frame();
    QAction *action = frame ? frame->findChild<QAction *>(name) : nullptr;
    Check(action != nullptr, QStringLiteral("The Tool Palette has no command ") + name);
    return action;
}

// Lists a category followed by its buttons, then the next category, folded or not. The row numbers
// used in this suite are indexes into this list: with three buttons in the first category, that
// category is row 0, its buttons are rows 1 to 3 and the second category is row 4. The pointers
// hold only until the palette rebuilds its rows.
QList<QTreeWidgetItem *> TToolPaletteTests::Rows() const
{
    QList<QTreeWidgetItem *> rows;
    if (QTreeWidget *palette = Palette())
        for (int i = 0; i < palette->topLevelItemCount(); ++i) {
            rows << palette->topLevelItem(i);
            for (int j = 0; j < palette->topLevelItem(i)->childCount(); ++j)
                rows << palette->topLevelItem(i)->child(j);
        }
    return rows;
}

// Captions outlive a rebuild of the rows while item pointers do not, so the order before and after
// a step is compared through this list.
QStringList TToolPaletteTests::RowTexts() const
{
    QStringList texts;
    for (QTreeWidgetItem *row : Rows())
        texts << row->text(0);
    return texts;
}

QStringList TToolPaletteTests::CategoryTexts() const
{
    QStringList texts;
    if (QTreeWidget *palette = Palette())
        for (int i = 0; i < palette->topLevelItemCount(); ++i)
            texts << palette->topLevelItem(i)->text(0);
    return texts;
}

// Leaves out the buttons of folded categories, which the arrow keys cannot reach; a keyboard
// position is therefore counted here and not in Rows().
QList<QTreeWidgetItem *> TToolPaletteTests::ShownRows() const
{
    QList<QTreeWidgetItem *> rows;
    for (QTreeWidgetItem *row : Rows())
        if (!row->parent() || row->parent()->isExpanded())
            rows << row;
    return rows;
}

// Must be paired with RestorePalette. A second call in between would overwrite the saved values
// with those the test has set.
void TToolPaletteTests::PreparePalette()
{
    FSavedOptions.clear();
    for (const QString &option : changedOptions) {
        // Splits "section|name" into the two arguments of the option call; "Tool
        // Palette|BoldCaptions" gives "Tool Palette" and "BoldCaptions". Values are appended in
        // the order of changedOptions, and RestorePalette pairs them up again by index.
        const QStringList parts = option.split(QLatin1Char('|'));
        FSavedOptions << GetStringOption(parts.at(0), parts.at(1));
    }
    // Entry 0 of the scheme table is kept apart from the options, since changedOptions does not
    // cover the table.
    FSavedCustomScheme = PaletteColorSchemes()[0];
    TToolPaletteLink *link = IDEIntf()->ToolPaletteLink();
    // Without a link the saved category is empty, and RestorePalette then selects none.
    FSavedCategory = link ? link->PaletteCategory() : QString();
    FShowedWindow = false;
    // The window is shown only when the palette is hidden, and the flag records it, so that
    // RestorePalette hides the window again only if it was hidden before the test.
    if (QWidget *frame = Frame(); frame && !frame->isVisible()) {
        // The palette's window, docked or floating.
        if (QWidget *window = frame->parentWidget()) {
            window->show();
            window->raise();
            FShowedWindow = true;
        }
        WaitFor([frame] { return frame->isVisible(); }, 5000);
    }
    // The library is loaded before the component category is selected, since the tests count on
    // finding component rows there.
    if (TComponentLibraryLink *library = IDEIntf()->ComponentLibrary())
        library->LoadDesignTime();
    Wait(100);
    IDEIntf()->SetPaletteCategory(components, false);
    Wait(100);
}

// Puts back what PreparePalette saved. The values are written first and applied afterwards,
// because the apply hook is to work from the restored ones.
void TToolPaletteTests::RestorePalette()
{
    // Bounded by both lists, so that nothing is written when no options were saved.
    for (int i = 0; i < changedOptions.size() && i < FSavedOptions.size(); ++i) {
        const QStringList parts = changedOptions.at(i).split(QLatin1Char('|'));
        SetStringOption(parts.at(0), parts.at(1), FSavedOptions.at(i));
    }
    PaletteColorSchemes()[0] = FSavedCustomScheme;
    // Saved only once the options and the scheme table hold their old values again; saved earlier,
    // the settings of the test would be kept.
    GetOptionsManager()->savetoregistry();
    if (IDEIntf()->OptionHooks().ApplyToolPaletteSettings)
        IDEIntf()->OptionHooks().ApplyToolPaletteSettings(false);
    // Search text and selection are cleared as well, because they belong to the widgets and are
    // not covered by the saved options.
    SetFilterText(QString());
    Deselect();
    if (IDEIntf()->ResetPaletteHook())
        IDEIntf()->ResetPaletteHook()();
    // The category is selected after the reset, as the last change to what the palette lists.
    if (!FSavedCategory.isEmpty())
        IDEIntf()->SetPaletteCategory(FSavedCategory, false);
    if (FShowedWindow)
        if (QWidget *frame = Frame(); frame && frame->parentWidget())
            frame->parentWidget()->hide();
    FShowedWindow = false;
    Wait(100);
}

void TToolPaletteTests::Expand()
{
    if (QAction *action = FrameAction(QStringLiteral("ExpandAll")))
        action->trigger();
    Wait(100);
}

// Clicks act as a toggle on a category, so tests fold everything first when they need a click to
// open one.
void TToolPaletteTests::Collapse()
{
    if (QAction *action = FrameAction(QStringLiteral("CollapseAll")))
        action->trigger();
    Wait(100);
}

void TToolPaletteTests::Deselect()
{
    if (QTreeWidget *palette = Palette()) {
        // Selection and current item are separate in Qt. Clearing the selection alone would leave
        // a current row from which the arrow keys would go on.
        palette->clearSelection();
        palette->setCurrentItem(nullptr);
    }
    Wait(100);
}

// Sets the text without typing: QLineEdit::setText raises textChanged but not textEdited. An empty
// string ends the search.
void TToolPaletteTests::SetFilterText(const QString &text)
{
    if (QWidget *frame = Frame())
        if (auto *filter = frame->findChild<QLineEdit *>(QStringLiteral("beFilter")))
            filter->setText(text);
    Wait(100);
}

// Does nothing for a null item, so a caller whose row is missing can go on after its failed check.
void TToolPaletteTests::ClickRowItem(QTreeWidgetItem *item)
{
    QTreeWidget *palette = Palette();
    if (!palette || !item)
        return;
    // Scrolling comes before the rectangle is read, since visualItemRect is relative to the
    // viewport and changes with the scroll position; a rectangle read earlier would send the click
    // to the wrong row.
    palette->scrollToItem(item);
    const QRect rect = palette->visualItemRect(item);
    FocusPaletteWindow();
    // The row is aimed at near its left end and at half its height, in the coordinates of the
    // viewport, to which visualItemRect refers.
    MoveMouseToControl(palette->viewport(), 10, rect.center().y());
    Wait(300);
    MouseClick();
    // A click focuses the list, as the window system gives it the focus.
    palette->setFocus(Qt::MouseFocusReason);
    Wait(300);
}

void TToolPaletteTests::FocusPaletteWindow()
{
    // Keys and clicks reach the palette as they would once its window is
    // the active one.
    if (QTreeWidget *palette = Palette()) {
        // Activation is a request to the window system and takes effect later, hence the wait.
        // After two seconds the test goes on even if the window did not become active.
        palette->window()->activateWindow();
        WaitFor([palette] { return palette->window()->isActiveWindow(); }, 2000);
    }
}

void TToolPaletteTests::ClickRow(int row)
{
    const QList<QTreeWidgetItem *> rows = Rows();
    Check(row >= 0 && row < rows.size(), QStringLiteral("The palette has no row %1").arg(row));
    // value() gives null for an index outside the list, which ClickRowItem ignores after the check
    // above has reported it.
    ClickRowItem(rows.value(row, nullptr));
}

void TToolPaletteTests::ClickPalette()
{
    // Clicks a fixed point near the top of the list, whatever row lies there. It serves to give
    // the list the keyboard focus, not to choose a row.
    if (QTreeWidget *palette = Palette()) {
        FocusPaletteWindow();
        MoveMouseToControl(palette->viewport(), 20, 5);
        Wait(100);
        MouseClick();
        palette->setFocus(Qt::MouseFocusReason);
        Wait(300);
    }
}

// Moves the pointer to the search box so that it rests on no row; a row under the mouse could be
// drawn in its hot colour or show a hint.
void TToolPaletteTests::MouseOffPalette()
{
    if (QWidget *frame = Frame())
        if (auto *filter = frame->findChild<QLineEdit *>(QStringLiteral("beFilter")))
            MoveMouseToControl(filter, 5, 5);
    Wait(100);
}

// ---- The Options dialog

void TToolPaletteTests::SetPaletteBehaviourOptions(int flags)
{
    // The bits of flags are 1 for button hints, 2 for a persistent search, 4 for designer items
    // always shown, 8 for wizards and 16 for the reordering lock. Bit 1 also works in reverse on
    // automatic collapsing: 0 turns collapsing on and hints off, 1 turns hints on and collapsing
    // off, and 8 gives wizards with collapsing.
    runOptionsDialog(this, paletteOptions, [flags](QWidget *box) {
        if (QWidget *page = optionsPage(box, paletteOptions, QString(), "TToolPaletteOptionsFrame")) {
            // All six boxes are written on each call, so no setting of an earlier step carries
            // over.
            const std::pair<const char *, bool> checks[] = {
                {"cbAutoCollapseCategories", !(flags & 1)}, {"cbShowButtonHints", flags & 1},
                {"cbPersistentSearchFilter", flags & 2},    {"cbAlwaysShowDesignerItems", flags & 4},
                {"cbShowPaletteWizards", flags & 8},        {"cbLockPaletteReordering", flags & 16}};
            for (const auto &[name, on] : checks)
                if (auto *check = pageControl<QCheckBox>(page, name))
                    check->setChecked(on);
        }
        Wait(100);
        // Sent even if the page or a box was not found, so that the dialog does not stay open and
        // block the steps that follow.
        SendKeys(QStringLiteral("{ENTER}"));
    });
    Wait(300);
}

// Chooses a scheme by its index in the list, from the keyboard, and accepts the dialog.
void TToolPaletteTests::SelectColorScheme(int scheme)
{
    runOptionsDialog(this, QStringLiteral("Colors"), [scheme](QWidget *box) {
        QWidget *page = optionsPage(box, QStringLiteral("Colors"), paletteOptions, "TToolPaletteColorOptionsFrame");
        if (auto *schemes = page ? pageControl<QListWidget>(page, "lbSchemes") : nullptr) {
            // The keys go to the focused widget, so the list needs the focus first. {HOME} gives a
            // known start whatever scheme was chosen before: for scheme 3 it goes to row 0, and
            // three times {DOWN} leads to row 3.
            schemes->setFocus(Qt::OtherFocusReason);
            SendKeys(QStringLiteral("{HOME}"));
            for (int i = 0; i < scheme; ++i)
                SendKeys(QStringLiteral("{DOWN}"));
            // Every key has moved the list's choice.
            WaitFor([schemes, scheme] { return !KeysPending() && schemes->currentRow() == scheme; }, 5000);
            // Compared while the dialog is still open, because the list is gone once {ENTER} has
            // closed it.
            Check(schemes->currentRow() == scheme, QStringLiteral("The colour scheme %1 must be chosen, but is %2")
                                                       .arg(scheme)
                                                       .arg(schemes->currentRow()));
        }
        SendKeys(QStringLiteral("{ENTER}"));
    });
    Wait(300);
}

void TToolPaletteTests::SetButtonHints(bool on)
{
    // Changes this one box and leaves the others as they are, unlike SetPaletteBehaviourOptions,
    // which writes all of them.
    runOptionsDialog(this, paletteOptions, [on](QWidget *box) {
        if (QWidget *page = optionsPage(box, paletteOptions, QString(), "TToolPaletteOptionsFrame"))
            if (auto *hints = pageControl<QCheckBox>(page, "cbShowButtonHints"))
                hints->setChecked(on);
        Wait(100);
        SendKeys(QStringLiteral("{ENTER}"));
    });
    Wait(300);
}

void TToolPaletteTests::HidePaletteButton(int row)
{
    TPaletteProbe *found = probe();
    if (!found)
        return;
    // The command acts on the row the palette takes as clicked, so the row is set through the
    // probe in place of a real click.
    found->SetClickedRow(row);
    if (QAction *hide = FrameAction(QStringLiteral("HideButton")))
        hide->trigger();
    Expand();
    Wait(300);
    // Reset to no row, because the rows have moved up by now and the old number would name a
    // different one.
    found->SetClickedRow(-1);
}

// ---- Tests

// The Options dialog opens at the palette's colours and closes again.
void TToolPaletteTests::Test_ShowPaletteColorOptions()
{
    // PreparePalette is not needed here: the dialog is left with Escape and no setting is
    // accepted.
    bool shown = false;
    runOptionsDialog(this, QStringLiteral("Colors"), [&shown](QWidget *box) {
        QWidget *page = optionsPage(box, QStringLiteral("Colors"), paletteOptions, "TToolPaletteColorOptionsFrame");
        auto *schemes = page ? pageControl<QListWidget>(page, "lbSchemes") : nullptr;
        // The number of list entries must match the size of the scheme table, because
        // SelectColorScheme uses the table's index as the list row.
        shown = page && page->isVisible() && schemes && schemes->count() == PaletteColorSchemeCount;
        Wait(500);
        SendKeys(QStringLiteral("{ESCAPE}"));
    });
    Check(shown, QStringLiteral("The Colors page with its ten schemes must show"));
}

// Each named scheme colours the palette's rows; the selected button shows
// its own colour.
void TToolPaletteTests::Test_PaletteColorSchemes()
{
    PreparePalette();
    TPaletteProbe *found = probe();
    const QStringList texts = RowTexts();
    // Rows 0 (a category), 1 and 3 (buttons of the first category).
    Check(texts.size() > 3 && Palette() && Palette()->topLevelItem(0) &&
              Palette()->topLevelItem(0)->childCount() >= 3,
          QStringLiteral("The palette's first category must hold three buttons: ") + texts.join(QLatin1Char(',')));
    // Starts at 1, since entry 0 is the custom scheme. The conditions on the probe and the rows
    // stand in the loop header so that a palette with too few rows skips the loop and still
    // reaches RestorePalette.
    for (int n = 1; n < PaletteColorSchemeCount && found && texts.size() > 3; ++n) {
        SelectColorScheme(n);
        Expand();
        MouseOffPalette();
        const TPaletteColorOptionsScheme &scheme = PaletteColorSchemes()[n];
        // The dialog must have stored the choice as well; without this check a wrong colour could
        // not be told from a scheme that was never accepted.
        Check(GetIntegerOption(colorOptions, QStringLiteral("Scheme")) == n,
              QStringLiteral("The palette's scheme must be %1").arg(n));
        // A scheme without a button colour shows the list's background.
        QColor normal = ColorToQColor(scheme.ButtonNormalColor);
        // Must come before the comparisons, which would otherwise expect an invalid colour that no
        // drawn row can have.
        if (!normal.isValid())
            normal = Palette()->palette().color(QPalette::Base);
        const QColor selected = ColorToQColor(scheme.ButtonSelectedColor);
        const QColor text = ColorToQColor(scheme.CategoryTextColor);
        // The three passes have nothing selected (-1), the category selected (0) and a button
        // selected (3). Row 3 must look normal in the first two and differ in the last, while row
        // 1 is never selected and must stay normal throughout.
        for (int index : {-1, 0, 3}) {
            Deselect();
            if (index >= 0)
                Palette()->setCurrentItem(Rows().value(index));
            // The rows are drawn in the scheme's colours.
            WaitFor(
                [&] {
                    // Waits for the same conditions that are checked one by one below; the single
                    // checks then tell which colour is wrong. The condition before the question
                    // mark reads as (ThemeSupport or no selected colour): in that case row 3 only
                    // has to differ from the normal colour, otherwise it must match the scheme
                    // exactly.
                    const QColor row3 = found->PaletteRowColor(3, false);
                    const bool selection = index == 3 ? (ThemeSupport || !selected.isValid() ? row3 != normal : row3 == selected)
                                                      : row3 == normal;
                    // The category's colour is left open with a theme or random colours, since the
                    // scheme's base colour does not predict it then.
                    const bool category = ThemeSupport || scheme.RandomColors ||
                                          found->PaletteRowColor(0, false) == ColorToQColor(scheme.CategoryBaseColor);
                    return found->PaletteRowColor(1, false) == normal && found->PaletteRowColor(0, true) == text &&
                           selection && category;
                },
                3000);
            const QString label = QStringLiteral("Scheme %1, selected row %2: ").arg(n).arg(index);
            // Read again after the wait, so that the checks and their messages use the colours as
            // they are now, also when the wait ran out.
            const QColor row1 = found->PaletteRowColor(1, false);
            const QColor row3 = found->PaletteRowColor(3, false);
            Check(row1 == normal, label + QStringLiteral("a button must be drawn in %1, but is %2")
                                              .arg(colorName(normal), colorName(row1)));
            Check(found->PaletteRowColor(0, true) == text,
                  label + QStringLiteral("the category's caption must be drawn in %1, but is %2")
                              .arg(colorName(text), colorName(found->PaletteRowColor(0, true))));
            if (index == 3) {
                // A theme draws the selection in its own colour.
                Check(ThemeSupport || !selected.isValid() ? row3 != normal : row3 == selected,
                      label + QStringLiteral("the selected button must be drawn in %1, but is %2")
                                  .arg(colorName(selected), colorName(row3)));
            } else {
                Check(row3 == normal, label + QStringLiteral("an unselected button must be drawn in %1, but is %2")
                                                  .arg(colorName(normal), colorName(row3)));
            }
            if (!ThemeSupport && !scheme.RandomColors) {
                const QColor base = ColorToQColor(scheme.CategoryBaseColor);
                Check(found->PaletteRowColor(0, false) == base,
                      label + QStringLiteral("the category must be drawn in %1, but is %2")
                                  .arg(colorName(base), colorName(found->PaletteRowColor(0, false))));
            }
        }
    }
    RestorePalette();
}

namespace {

// Counts the requests for a hint a widget gets (the events the application
// sends where the mouse rests).
class THintRequests : public QObject
{
public:
    // Watches the widget for the lifetime of this object; with a null widget it counts nothing.
    explicit THintRequests(QWidget *watched) : FWatched(watched)
    {
        if (FWatched)
            FWatched->installEventFilter(this);
    }
    ~THintRequests() override
    {
        // The QPointer turns null if the widget is destroyed first, so the filter is removed only
        // from a widget that still exists.
        if (FWatched)
            FWatched->removeEventFilter(this);
    }
    // Reset by the test before each move of the mouse, so that a request for the previous row is
    // not counted for the next.
    int Count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only counted: the event goes on to the widget through the result of the base class,
        // which filters nothing, so the palette still answers the request itself.
        if (event->type() == QEvent::ToolTip)
            ++Count;
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> FWatched;
};

}  // namespace

// A button's hint shows where the mouse rests, follows it, and shows no
// more once hints are switched off.
void TToolPaletteTests::Test_PaletteHint()
{
    PreparePalette();
    SelectColorScheme(1);
    Expand();
    Deselect();
    QTreeWidget *palette = Palette();
    const QList<QTreeWidgetItem *> rows = Rows();
    // Rows 1 and 2 are the ones the mouse will rest on, so three rows are needed, the category
    // included.
    if (!palette || rows.size() < 3) {
        Check(false, QStringLiteral("The palette must show two buttons"));
        RestorePalette();
        return;
    }
    // The palette is asked for a hint once the mouse has rested: whether
    // it shows one is known once it has answered that request.
    THintRequests requests(palette->viewport());
    const auto restAt = [palette, &requests](QTreeWidgetItem *row, bool on) {
        // The hint fades out a moment after it is told to hide.
        QToolTip::hideText();
        WaitFor([] { return !QToolTip::isVisible(); }, 3000);
        // Set to zero after the old hint is gone and before the mouse moves, so that what is
        // counted belongs to this row.
        requests.Count = 0;
        MoveMouseToControl(palette->viewport(), 50, palette->visualItemRect(row).center().y());
        // With hints on, both the request and a visible hint are awaited. With hints off the
        // request alone ends the wait; without it an empty result would only mean that the mouse
        // had not rested long enough.
        WaitFor([&requests, on] { return requests.Count > 0 && (!on || QToolTip::isVisible()); }, 3000);
        // The filter counts a request before the palette handles it, so pending events are
        // processed before the hint is read.
        ProcessPendingEvents();
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // Hints are tried on first, which shows that resting the mouse does bring them up, and then
    // off, where the same moves must give an empty text.
    for (const bool on : {true, false}) {
        SetButtonHints(on);
        // The rows are fetched after the dialog has closed, since accepting the options may have
        // rebuilt them.
        const QList<QTreeWidgetItem *> shown = Rows();
        for (QTreeWidgetItem *row : {shown.value(1), shown.value(2)}) {
            // With hints on the expected text is the caption of the row itself; with hints off it
            // is empty, which is also what restAt returns when no hint is visible.
            const QString expected = on && row ? row->text(0) : QString();
            const QString hint = row ? restAt(row, on) : QString();
            Check(hint == expected, QStringLiteral("Resting on %1 the hint must read \"%2\", but reads \"%3\"")
                                        .arg(row ? row->text(0) : QString(), expected, hint));
        }
    }
    QToolTip::hideText();
    MouseOffPalette();
    RestorePalette();
}

// Folding, the search box and the reordering lock under the palette's
// behaviour options.
void TToolPaletteTests::Test_PaletteBehaviourOptions()
{
    PreparePalette();
    Collapse();
    Deselect();
    QTreeWidget *palette = Palette();
    QLineEdit *filter = Frame() ? Frame()->findChild<QLineEdit *>(QStringLiteral("beFilter")) : nullptr;
    if (!palette || !filter || palette->topLevelItemCount() < 2) {
        Check(false, QStringLiteral("The palette must show two categories and its search box"));
        RestorePalette();
        return;
    }
    const auto expandedCategories = [palette] {
        QStringList open;
        for (int i = 0; i < palette->topLevelItemCount(); ++i)
            if (palette->topLevelItem(i)->isExpanded())
                open << palette->topLevelItem(i)->text(0);
        return open;
    };

    // A changed wizards or designer-items option updates the active
    // module's tool windows: the palette shows what that module shows (the
    // welcome page: the Repository part, empty without wizards). The
    // components are shown again, folded and with nothing selected, for the
    // steps that look at them.
    const auto showComponents = [this] {
        // Returns at once if the components are still shown and leaves folding and selection
        // untouched, so the steps before it collapse and deselect on their own account.
        TToolPaletteLink *link = IDEIntf()->ToolPaletteLink();
        if (link && link->PaletteCategory() == components)
            return;
        IDEIntf()->SetPaletteCategory(components, false);
        Wait(100);
        Collapse();
        Deselect();
    };

    LogMessage(QStringLiteral("Autocollapse categories"));
    // Flags 0 switches automatic collapsing on, as that box is the inverse of bit 1.
    SetPaletteBehaviourOptions(0);
    showComponents();
    // Counted again although the test began with such a check, since the options dialog may have
    // changed what the palette lists.
    if (palette->topLevelItemCount() < 2) {
        Check(false, QStringLiteral("The palette must show two categories of components again"));
        RestorePalette();
        return;
    }
    // The second category is opened first and the first one after it. With collapsing in effect
    // the second click must fold what the first one opened, which leaves just the first category
    // in the list of open ones.
    ClickRowItem(palette->topLevelItem(1));
    ClickRowItem(palette->topLevelItem(0));
    const QTreeWidgetItem *first = palette->topLevelItem(0);
    Check(first && expandedCategories() == QStringList{first->text(0)},
          QStringLiteral("Opening a category must fold the others, but open are: ") +
              expandedCategories().join(QLatin1Char(',')));

    LogMessage(QStringLiteral("NON PersistentSearch"));
    Collapse();
    Deselect();
    // Flags 1 turns automatic collapsing off and leaves the persistent search off.
    SetPaletteBehaviourOptions(1);
    showComponents();
    SetFilterText(QStringLiteral("Edit"));
    Wait(300);
    QStringList buttons;
    // Rows with a parent are the buttons; the category captions, which stay in a filtered list,
    // are left out of the comparison.
    for (QTreeWidgetItem *row : Rows())
        if (row->parent())
            buttons << row->text(0);
    Check(buttons == QStringList{QStringLiteral("Edit")},
          QStringLiteral("Searching \"Edit\" must leave the button Edit alone, but leaves ") + buttons.join(QLatin1Char(',')));
    // With a single match left, row 0 is its category and row 1 the button.
    ClickRow(1);
    Check(palette->currentItem() && palette->currentItem()->text(0) == QStringLiteral("Edit"),
          QStringLiteral("A click must select the button Edit"));
    if (QAction *deselect = FrameAction(QStringLiteral("actDeselect")))
        deselect->trigger();
    Wait(300);
    Check(filter->text().isEmpty(), QStringLiteral("Without a persistent search the search must end on deselecting, "
                                                   "but reads ") + filter->text());
    Check(palette->selectedItems().isEmpty(), QStringLiteral("Deselecting must leave no button selected"));

    LogMessage(QStringLiteral("PersistentSearch"));
    Collapse();
    Deselect();
    // Flags 2 keeps the search; the same steps as before must now leave the text in the box.
    SetPaletteBehaviourOptions(2);
    showComponents();
    SetFilterText(QStringLiteral("Button"));
    Wait(300);
    ClickRow(1);
    Check(palette->currentItem() && palette->currentItem()->text(0) == QStringLiteral("Button"),
          QStringLiteral("A click must select the button Button"));
    if (QAction *deselect = FrameAction(QStringLiteral("actDeselect")))
        deselect->trigger();
    Wait(300);
    Check(filter->text() == QStringLiteral("Button"),
          QStringLiteral("A persistent search must stay on deselecting, but reads ") + filter->text());
    // The list is compared as well as the text, since the filter must still be in effect and not
    // just be written in the box.
    buttons.clear();
    for (QTreeWidgetItem *row : Rows())
        if (row->parent())
            buttons << row->text(0);
    Check(buttons == QStringList{QStringLiteral("Button")},
          QStringLiteral("The persistent search must still show Button alone, but shows ") + buttons.join(QLatin1Char(',')));
    // The persistent search would stay otherwise, and the category lists taken next must be
    // complete.
    SetFilterText(QString());

    // A unit has no designer: its palette shows the New-gallery items
    // (the wizards), and the components only when designer items are
    // always shown.
    showComponents();
    // Taken while the components are shown and no filter is set; the unit's palette is compared
    // with this list in both steps that follow.
    const QStringList componentCategories = CategoryTexts();
    // The categories once the palette has followed the options.
    const auto shownCategories = [this, &componentCategories](bool expectComponents) {
        QStringList shown;
        WaitFor(
            [&] {
                shown = CategoryTexts();
                bool anyComponents = false;
                for (const QString &category : shown)
                    anyComponents = anyComponents || componentCategories.contains(category);
                // When components are expected the list must match exactly, order included.
                // Otherwise it must hold something and share no caption with the component
                // categories; an empty list does not count, as it could be a palette still being
                // rebuilt.
                return expectComponents ? shown == componentCategories : !shown.isEmpty() && !anyComponents;
            },
            3000);
        // The last list seen is returned even if the wait ran out, so the caller's message can
        // show it.
        return shown;
    };
    LogMessage(QStringLiteral("Always show designer items"));
    SetPaletteBehaviourOptions(4);
    NewUnitItem();
    // Kept so that the end of this part can tell whether the unit is still the active module.
    TModule *unit = IDEIntf()->GetActiveModule();
    Wait(300);
    Expand();
    Deselect();
    QStringList shown = shownCategories(true);
    Check(!componentCategories.isEmpty() && shown == componentCategories,
          QStringLiteral("With designer items always shown and no wizards, a unit's palette must show the component "
                         "categories %1, but shows %2")
              .arg(componentCategories.join(QLatin1Char(',')), shown.join(QLatin1Char(','))));

    LogMessage(QStringLiteral("Always show designer items and wizards"));
    // Flags 8 also clears the box for designer items, since all boxes are written, so the
    // components must disappear while the wizards appear.
    SetPaletteBehaviourOptions(8);
    Expand();
    Deselect();
    shown = shownCategories(false);
    QStringList listedComponents;
    for (const QString &category : shown)
        if (componentCategories.contains(category))
            listedComponents << category;
    Check(!shown.isEmpty() && listedComponents.isEmpty(),
          QStringLiteral("With wizards and no designer items always shown, a unit's palette must show the New-gallery "
                         "categories alone, but shows %1")
              .arg(shown.join(QLatin1Char(','))));
    // Closes the active module only if it is the unit made above; another module that had become
    // active would be closed in its place.
    if (unit && IDEIntf()->GetActiveModule() == unit)
        CloseActiveAnsweringNo(this);
    Wait(300);
    IDEIntf()->SetPaletteCategory(components, false);
    Wait(100);

    // A button row dragged with the mouse two rows down, from the default
    // order: it takes the place of the row it is dropped on while
    // reordering is allowed, and stays where it was while it is locked.
    const auto dragSecondButton = [this, palette, &showComponents](bool allowed) {
        showComponents();
        // Back to the default order, so that the locked run does not start from the order the
        // first drag has left.
        if (IDEIntf()->ResetPaletteHook())
            IDEIntf()->ResetPaletteHook()();
        Wait(100);
        Expand();
        Deselect();
        // The first category open on its first three buttons.
        QTreeWidgetItem *category = nullptr;
        WaitFor(
            [&] {
                // Fetched on each poll, since the reset may replace the items and a pointer from
                // before would no longer be valid.
                category = palette->topLevelItemCount() > 0 ? palette->topLevelItem(0) : nullptr;
                return category && category->isExpanded() && category->childCount() >= 3;
            },
            3000);
        if (!category || !category->isExpanded() || category->childCount() < 3) {
            Check(false, QStringLiteral("The first category must open on three buttons, but the rows are: ") +
                             RowTexts().join(QLatin1Char(',')));
            return;
        }
        const QStringList before = RowTexts();
        // Children 0 and 2 of the first category are rows 1 and 3 in the list of captions, where
        // row 0 is the category.
        QTreeWidgetItem *from = category->child(0);
        QTreeWidgetItem *to = category->child(2);
        const QString moved = from->text(0);
        QStringList expected = before;
        // The offscreen platform (the suite run unattended without a
        // display) has no drag loop: a drag there ends at once and moves
        // nothing, so the order is only checked where a window system drags.
        const bool drags = QGuiApplication::platformName() != QLatin1String("offscreen");
        // Row 1 is taken out and put in at index 3, so Category, A, B, C becomes Category, B, C,
        // A. When reordering is locked or the platform does not drag, the expected order stays the
        // one from before.
        if (allowed && drags)
            expected.move(1, 3);
        if (!drags)
            LogMessage(QStringLiteral("The offscreen platform drags nothing: the rows stay as they are"));
        FocusPaletteWindow();
        DragOnControl(palette->viewport(), QPoint(10, palette->visualItemRect(from).center().y()),
                      QPoint(10, palette->visualItemRect(to).center().y()));
        Expand();
        Deselect();
        QStringList after;
        WaitFor(
            [&] {
                // The captions are read until they match, because the palette may follow the drop
                // with a delay; the last reading goes into the message.
                after = RowTexts();
                return after == expected;
            },
            3000);
        Check(after == expected, QStringLiteral("Dragged two rows down, %1 must leave the rows %2, but leaves %3")
                                     .arg(moved, expected.mid(0, 5).join(QLatin1Char(',')),
                                          after.mid(0, 5).join(QLatin1Char(','))));
    };
    LogMessage(QStringLiteral("Allow element reordering"));
    // Flags 0 leaves the reordering lock off, and flags 16 below sets it.
    SetPaletteBehaviourOptions(0);
    dragSecondButton(true);
    LogMessage(QStringLiteral("Prevent element reordering"));
    SetPaletteBehaviourOptions(16);
    dragSecondButton(false);
    RestorePalette();
}

// The arrow keys go from row to row of the unfolded palette.
void TToolPaletteTests::Test_PaletteKeyHandling()
{
    PreparePalette();
    Expand();
    Deselect();
    // The click gives the list the focus and a known row from which the key presses are counted.
    ClickRow(1);
    QTreeWidget *palette = Palette();
    // By caption: the rows are made anew whenever the palette rebuilds.
    // At the last row Down stays there.
    const auto checkRow = [this, palette](int row) {
        QString expected;
        QString current;
        WaitFor(
            [&] {
                const QList<QTreeWidgetItem *> shown = ShownRows();
                // The index is limited to the last shown row: with 15 rows, row 18 is compared
                // with index 14, where {DOWN} stops. With no rows at all the index is -1, value()
                // gives null and the check fails on the empty caption.
                QTreeWidgetItem *item = shown.value(std::min(row, int(shown.size()) - 1));
                expected = item ? item->text(0) : QString();
                current = palette && palette->currentItem() ? palette->currentItem()->text(0) : QString();
                return !expected.isEmpty() && current == expected;
            },
            5000);
        Check(!expected.isEmpty() && current == expected,
              QStringLiteral("The keys must reach row %1 (%2), but are on %3")
                  .arg(row)
                  .arg(expected, current.isEmpty() ? QStringLiteral("nothing") : current));
    };
    checkRow(1);
    // Seventeen steps from row 1 lead to row 18; the single presses after it lead to rows 19 and
    // 20.
    SendKeys(QStringLiteral("{DOWN 17}"));
    checkRow(18);
    SendKeys(QStringLiteral("{DOWN}"));
    checkRow(19);
    SendKeys(QStringLiteral("{DOWN}"));
    checkRow(20);
    RestorePalette();
}

// A click on a folded category of the New-gallery items opens it.
void TToolPaletteTests::Test_PaletteClick()
{
    PreparePalette();
    // PreparePalette has selected the components, so the category has to be changed here, before
    // the rows are fetched.
    IDEIntf()->SetPaletteCategory(QStringLiteral("Repository"), false);
    // Folded first, because the click has to find the category closed in order to open it.
    Collapse();
    Deselect();
    QTreeWidget *palette = Palette();
    QTreeWidgetItem *first = palette ? palette->topLevelItem(0) : nullptr;
    Check(first != nullptr, QStringLiteral("The palette must show the New-gallery categories"));
    ClickRowItem(first);
    Check(first && first->isExpanded(), QStringLiteral("A click must open the category"));
    Check(palette && palette->selectedItems().isEmpty(), QStringLiteral("A click on a category selects nothing"));
    RestorePalette();
}

// Categories are added, renamed and deleted; buttons are hidden and shown
// again through the unhide submenus.
void TToolPaletteTests::Test_PaletteCategoryManagement()
{
    PreparePalette();
    // Starts from the default palette, so that buttons hidden or categories added earlier do not
    // upset the lists taken as the reference.
    if (IDEIntf()->ResetPaletteHook())
        IDEIntf()->ResetPaletteHook()();
    Wait(300);
    const QStringList initialCategories = CategoryTexts();
    const QStringList initialRows = RowTexts();
    TPaletteProbe *found = probe();
    QAction *add = FrameAction(QStringLiteral("AddNewCategory"));
    if (!found || !add || initialRows.size() < 3) {
        RestorePalette();
        return;
    }

    // The text is arranged before the command is triggered, since the command opens the box that
    // it is meant for.
    TypeIntoBoxes(this, {{QStringLiteral("Add category"), QStringLiteral("new{ENTER}")}}, 0);
    add->trigger();
    Wait(300);
    Check(CategoryTexts() == initialCategories + QStringList{QStringLiteral("new")},
          QStringLiteral("The category \"new\" must be added last: ") + CategoryTexts().join(QLatin1Char(',')));

    // The new category has no buttons and comes last, so its own row is the last of all: with 12
    // rows it is row 11.
    found->SetClickedRow(int(Rows().size()) - 1);
    // Ctrl+A selects the old name first, so that the typed text replaces it and is not added to
    // it.
    TypeIntoBoxes(this, {{QStringLiteral("Rename category"), QStringLiteral("^amodified{ENTER}")}}, 0);
    if (QAction *rename = FrameAction(QStringLiteral("RenameCategory")))
        rename->trigger();
    Wait(300);
    Check(CategoryTexts() == initialCategories + QStringList{QStringLiteral("modified")},
          QStringLiteral("The category must be renamed \"modified\": ") + CategoryTexts().join(QLatin1Char(',')));

    // Renaming leaves the category in last place, but its row number is worked out again from the
    // current rows.
    found->SetClickedRow(int(Rows().size()) - 1);
    // Alt+Y presses the Yes button of the confirmation.
    TypeIntoBoxes(this, {{QStringLiteral("Confirm"), QStringLiteral("%Y")}}, 0);
    if (QAction *remove = FrameAction(QStringLiteral("DeleteCategory")))
        remove->trigger();
    Wait(300);
    ClearDelay();
    Check(CategoryTexts() == initialCategories,
          QStringLiteral("The category must be deleted: ") + CategoryTexts().join(QLatin1Char(',')));

    QAction *unhideItem = FrameAction(QStringLiteral("UnhideButton1"));
    QMenu *unhide = unhideItem ? unhideItem->menu() : nullptr;
    Check(unhide != nullptr, QStringLiteral("The palette has no unhide submenu"));
    // Reads the menu anew on each call, since its entries change as buttons are hidden and shown.
    // The first argument chooses between the first category's submenu and the menu itself; a
    // missing menu, submenu or index gives null.
    const auto unhideEntry = [unhide](bool inFirstSubmenu, int index) -> QAction * {
        if (!unhide)
            return nullptr;
        QList<QAction *> actions = unhide->actions();
        if (inFirstSubmenu) {
            QMenu *sub = actions.isEmpty() ? nullptr : actions.first()->menu();
            actions = sub ? sub->actions() : QList<QAction *>();
        }
        return actions.value(index, nullptr);
    };
    // A missing entry is reported and skipped, so the comparison of the rows after it still runs
    // and shows the state of the palette.
    const auto trigger = [](QAction *action, const QString &what) {
        Check(action != nullptr, QStringLiteral("The unhide submenu has no entry ") + what);
        if (action)
            action->trigger();
        Wait(300);
    };
    const QString hiddenOne = initialRows.at(1);
    const QString hiddenTwo = initialRows.at(3);

    // Row 1 is the first button of the first category, so the expected list is the initial one
    // without index 1.
    HidePaletteButton(1);
    QStringList expected = initialRows;
    expected.removeAt(1);
    Check(RowTexts() == expected, QStringLiteral("The button %1 must be hidden: ").arg(hiddenOne) +
                                      RowTexts().join(QLatin1Char(',')));
    QAction *first = unhideEntry(true, 0);
    Check(first && first->text() == hiddenOne, QStringLiteral("The unhide submenu must offer ") + hiddenOne);
    trigger(first, hiddenOne);
    Expand();
    Check(RowTexts() == initialRows, QStringLiteral("The button %1 must show again: ").arg(hiddenOne) +
                                         RowTexts().join(QLatin1Char(',')));

    // Two rounds with the same two hidden buttons, once shown again from the category's submenu
    // and once from the menu's own entry.
    for (const bool fromSubmenu : {true, false}) {
        HidePaletteButton(1);
        // This hides the button that was row 3 at first: with row 1 gone, the former row 2 is row
        // 1 and the former row 3 is row 2.
        HidePaletteButton(2);
        expected = initialRows;
        // Removed from the back, since taking out index 1 first would shift the other button from
        // index 3 to 2.
        expected.removeAt(3);
        expected.removeAt(1);
        Check(RowTexts() == expected, QStringLiteral("The buttons %1 and %2 must be hidden: ").arg(hiddenOne, hiddenTwo) +
                                          RowTexts().join(QLatin1Char(',')));
        // "Show All Buttons": after the two buttons and a separator in the
        // category's submenu, after the submenu and a separator in the menu.
        QAction *all = fromSubmenu ? unhideEntry(true, 3) : unhideEntry(false, 2);
        Check(all && all->text() == QStringLiteral("Show All Buttons"),
              QStringLiteral("The unhide menu must offer to show all buttons"));
        trigger(all, QStringLiteral("Show All Buttons"));
        Expand();
        Check(RowTexts() == initialRows, QStringLiteral("Every button must show again: ") + RowTexts().join(QLatin1Char(',')));
    }
    RestorePalette();
}

// The categories button opens the menu of the palette's categories.
void TToolPaletteTests::Test_Qrep248517()
{
    PreparePalette();
    NewFormItem();
    Wait(1000);
    auto *button = Frame() ? Frame()->findChild<QToolButton *>(QStringLiteral("tbCategories")) : nullptr;
    Check(button != nullptr, QStringLiteral("ERROR Qrep 248517: the palette has no categories button"));
    QStringList expected;
    if (QTreeWidget *palette = Palette())
        for (int i = 0; i < palette->topLevelItemCount(); ++i)
            expected << palette->topLevelItem(i)->text(0);
    // The list, the procedure and the counter are shared pointers because the delayed procedure
    // uses them outside the normal flow of this function.
    auto shown = std::make_shared<QStringList>();
    // The procedure is held where it can reach itself, so that it can schedule another look. It
    // clears this holder when it is done, which ends the reference it has to itself.
    auto look = std::make_shared<TDelayedProc>();
    auto left = std::make_shared<int>(100);
    *look = [this, shown, look, left](void *) {
        // An open QMenu is the active popup of the application, so it can be found without knowing
        // who created it.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (menu) {
            for (QAction *action : menu->actions())
                shown->append(action->text());
            // The menu has to be closed from here, since the test waits below until no popup is
            // left.
            SendKeys(QStringLiteral("{ESC}"));
        } else if (--*left > 0) {
            // Looks again while the counter lasts: it starts at 100 and is reduced before the
            // test, which makes at most 100 looks in all.
            DelayedExecute(100, *look, nullptr, 2);
            return;
        }
        *look = nullptr;
    };
    // Scheduled before the click, because an open menu can keep the click from returning and the
    // look has to happen meanwhile.
    DelayedExecute(100, *look, nullptr, 2);
    if (button) {
        MoveMouseToControl(button, 5, 5);
        Wait(100);
        MouseClick();
    }
    WaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 5000);
    ClearDelay();
    // Captions and order must both agree with the categories of the palette, which were read
    // before the menu opened.
    Check(*shown == expected, QStringLiteral("ERROR Qrep 248517: the categories menu must list %1, but lists %2")
                                  .arg(expected.join(QLatin1Char(',')), shown->join(QLatin1Char(','))));
    CloseAllAnsweringNo(this);
    RestorePalette();
}

namespace {

// The number of components on the active page (-1 without a page).
int componentsOnActivePage()
{
    // The value -1 keeps a missing page or designer apart from an empty page, which gives 0, so a
    // failure message tells the two cases apart.
    TPageDesignProbe *design = PageDesignProbe();
    TModule *page = IDEIntf()->GetActiveModule();
    return design && page && design->DesignForm(page) ? int(design->ComponentNames(page).size()) : -1;
}

}  // namespace

// A class name typed into the search box and Enter place the component.
void TToolPaletteTests::Test_Qrep279503()
{
    LogMessage(QStringLiteral("Qrep279503"));
    PreparePalette();
    NewFormItem();
    Wait(1000);
    ShowPageDesign(IDEIntf()->GetActiveModule());
    Wait(300);
    // A click on the palette's tool bar where its search box lies.
    auto *filter = Frame() ? Frame()->findChild<QLineEdit *>(QStringLiteral("beFilter")) : nullptr;
    auto *toolBar = Frame() ? Frame()->findChild<QWidget *>(QStringLiteral("ToolBar1")) : nullptr;
    // childAt gives the innermost visible child at the point, which may be a part inside the
    // search box; the check therefore accepts the box itself or anything within it.
    QWidget *under = toolBar ? toolBar->childAt(100, 4) : nullptr;
    Check(filter && under && (under == filter || filter->isAncestorOf(under)),
          QStringLiteral("ERROR Qrep 279503: the search box must lie at (100, 4) of the palette's tool bar"));
    if (filter && toolBar) {
        FocusPaletteWindow();
        MoveMouseToControl(toolBar, 100, 4);
        Wait(100);
        MouseClick();
        filter->setFocus(Qt::MouseFocusReason);
    }
    // The name is typed in lower case, and the pause lets the list follow the search before Enter
    // is sent.
    SendKeys(QStringLiteral("button"));
    Wait(300);
    SendKeys(QStringLiteral("{ENTER}"));
    // Waits for at least one component and then checks for exactly one, so that a component placed
    // twice fails the test at once and does not use up the wait.
    WaitFor([] { return componentsOnActivePage() >= 1; }, 5000);
    Check(componentsOnActivePage() == 1, QStringLiteral("ERROR Qrep 279503: one component must be on the page, but "
                                                        "there are %1")
                                             .arg(componentsOnActivePage()));
    CloseAllAnsweringNo(this);
    RestorePalette();
}

// Typing a class name into the palette with a unit active raises nothing
// and changes nothing.
void TToolPaletteTests::Test_Qrep279260()
{
    LogMessage(QStringLiteral("Qrep279260"));
    PreparePalette();
    NewUnitItem();
    Wait(1000);
    // The module and its text are kept from before the typing and are compared afterwards.
    TModule *unit = IDEIntf()->GetActiveModule();
    const QString before = ActiveEditor() ? ActiveEditor()->text() : QString();
    ClickPalette();
    SendKeys(QStringLiteral("QEdit"));
    bool raised = false;
    // An exception raised while the key is handled may come out of SendKeys or of the wait, so
    // both stand inside the try block. It is turned into a failed check, and the clean-up below
    // still runs.
    try {
        SendKeys(QStringLiteral("{ENTER}"));
        Wait(1000);
    } catch (...) {
        raised = true;
    }
    Check(!raised, QStringLiteral("ERROR Qrep 279260"));
    // With no active editor the check fails outright; the empty text that stands for a missing
    // editor above therefore cannot pass as unchanged.
    Check(IDEIntf()->GetActiveModule() == unit && ActiveEditor() && ActiveEditor()->text() == before,
          QStringLiteral("ERROR Qrep 279260: the unit must stay active and unchanged"));
    CloseActiveAnsweringNo(this);
    CloseAllAnsweringNo(this);
    RestorePalette();
}

// A class name typed into the palette list and Enter place the component.
void TToolPaletteTests::Test_Qrep278039()
{
    LogMessage(QStringLiteral("Qrep278039"));
    PreparePalette();
    NewFormItem();
    Wait(1000);
    ShowPageDesign(IDEIntf()->GetActiveModule());
    Wait(300);
    // The focus goes to the list and not to the search box, which is the difference from
    // Test_Qrep279503: here the palette has to take the typed characters itself.
    ClickPalette();
    SendKeys(QStringLiteral("DataSource"));
    SendKeys(QStringLiteral("{ENTER}"));
    WaitFor([] { return componentsOnActivePage() >= 1; }, 5000);
    // One component and no more: neither a typed letter nor Enter may place a second one.
    Check(componentsOnActivePage() == 1, QStringLiteral("ERROR Qrep 278039: one component must be on the page, but "
                                                        "there are %1")
                                             .arg(componentsOnActivePage()));
    // The form is closed before the palette is restored, so that the restored category is not
    // changed again by a module closing.
    CloseAllAnsweringNo(this);
    RestorePalette();
}
