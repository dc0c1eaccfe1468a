/*
 * Builds the strip of formatting, table and insert commands for the page designer and keeps their
 * enabled and checked states in step with the page. The commands are QActions registered by name;
 * three hidden tool bars only group them, and what shows are buttons and lists driven by those
 * actions. A triggered command looks up the current edit control, works on it and then refreshes
 * the states, and a timer repeats that refresh while the strip is visible. One toolbar is shared
 * through a guarded static pointer and made on first request. Its strip belongs to the window it
 * is placed in and can go first, so the strip's pointer can turn null.
 */
#include "designer/uHTMLToolbar.h"

#include "designer/uWrapLayout.h"

#include "designer/uHTMLColorChoice.h"
#include "designer/uHTMLPersonality.h"
#include "shell/hub/uEditWindowIntf.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uEditWindow.h"
#include "services/uCommon.h"

#include <QAction>
#include <QApplication>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QBoxLayout>
#include <QFrame>
#include <QToolButton>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QInputDialog>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <utility>

namespace {

// Returned by reference so the constructor can store itself here. The guarded pointer turns null
// by itself when the toolbar is destroyed, so no one is handed a dangling one.
QPointer<THTMLToolbar> &instance()
{
    static QPointer<THTMLToolbar> toolbar;
    return toolbar;
}

// The hook lives in a function-local static, so it can be set before any toolbar exists. While it
// is unset, InsertTable keeps the new table without asking.
THTMLToolbar::TElementDialog &tableDialog()
{
    static THTMLToolbar::TElementDialog dialog;
    return dialog;
}

THTMLToolbar::TElementDialog &imageDialog()
{
    static THTMLToolbar::TElementDialog dialog;
    return dialog;
}

THTMLToolbar::TElementDialog &inputDialog()
{
    static THTMLToolbar::TElementDialog dialog;
    return dialog;
}

// The folder handed to the element dialogs. It is empty when there is no IDE or no active file;
// for "/site/a/index.html" it is "/site/a".
QString activeFolder()
{
    const QString file = IDEIntf() ? IDEIntf()->GetActiveFileName() : QString();
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

// The toggles and their editing commands; the command's state checks them.
struct TToggle
{
    // Must be a name createActions registers: UpdateActions looks the action up by it and, for
    // these tables, uses the result without a null test.
    const char *Action;
    const char *Command;
};
// These take their checked state from IsCommandOn. The alignments have a table of their own
// because their checks come from one number in the command state.
const TToggle Toggles[] = {
    {"SubscriptCommand", "subscript"},         {"SuperScriptCommand", "superscript"},
    {"BoldCommand", "bold"},                   {"ItalicCommand", "italic"},
    {"UnderlineCommand", "underline"},         {"NumberedListCommand", "insertOrderedList"},
    {"BulletedListCommand", "insertUnorderedList"},
};
// Commands enabled by the editing command of the same effect.
const TToggle Plain[] = {
    {"DecreaseIndent", "outdent"},
    {"IncreaseIndent", "indent"},
    {"CreateLinkCommand", "createLink"},
    {"FontForegroundColorCommand", "foreColor"},
    {"FontBackgroundColorCommand", "hiliteColor"},
};
// The table bar's commands and the page's query of each.
const TToggle TableCommands[] = {
    {"InsertRowAboveCurrentRowCommand", "insertRow"},
    {"InsertRowBelowCurrentRowCommand", "insertRow"},
    {"DeleteRowCommand", "deleteRow"},
    {"MoveRowUp", "moveRowUp"},
    {"MoveRowDown", "moveRowDown"},
    {"InsertCellCommand", "insertCell"},
    {"DeleteCellCommand", "deleteCell"},
    {"InsertColumnToTheLeftCommand", "insertColumn"},
    {"InsertColumnToTheRightCommand", "insertColumn"},
    {"DeleteColumnCommand", "deleteColumn"},
};
// The order counts: UpdateActions compares the position in this table with the reported alignment,
// and createActions pairs the rows with its hints by index. A row moved here must be moved there
// too.
const TToggle Alignments[] = {
    {"AlignLeftCommand", "justifyLeft"},
    {"CenterCommand", "justifyCenter"},
    {"AlignRightCommand", "justifyRight"},
    {"JustifyCommand", "justifyFull"},
};

}  // namespace

// Makes the actions first, then walks the three bars and puts one button per action into the
// wrapping layout, in bar order. The timer that keeps the states current is started last, when
// everything it touches exists.
THTMLToolbar::THTMLToolbar(QObject *parent) : QObject(parent)
{
    instance() = this;
    htmlcontrolbar = new QWidget;
    htmlcontrolbar->setObjectName(QStringLiteral("htmlcontrolbar"));
    // The bar may go with the window it was placed in.
    connect(htmlcontrolbar, &QObject::destroyed, this, [this] { htmlcontrolbar = nullptr; });
    // The bars wrap onto further rows in a narrow window rather than hide
    // their commands behind an extension button.
    auto *layout = new TWrapLayout(htmlcontrolbar, 2);
    // These bars never show. They hold the actions in order and say where a group ends.
    ActionToolBar1 = new QToolBar(QStringLiteral("HTML Design"), htmlcontrolbar);
    ActionToolBar3 = new QToolBar(QStringLiteral("HTML Table"), htmlcontrolbar);
    ActionToolBar4 = new QToolBar(QStringLiteral("HTML Format"), htmlcontrolbar);
    createActions();
    // What shows are the bars' commands one by one, a line between the
    // groups, so the rows wrap anywhere: a whole bar in one piece made the
    // main window wider than the screen.
    for (QToolBar *bar : {ActionToolBar1, ActionToolBar3, ActionToolBar4}) {
        // A child that was not hidden explicitly would appear together with the control bar, on
        // top of the buttons made from it.
        bar->hide();
        // The format bar opens with its three lists, which are widgets and so are not among its
        // actions. The table bar gets a dividing line in front instead; the first bar gets none,
        // since nothing has been shown yet.
        if (bar == ActionToolBar4)
            for (QComboBox *list : {StyleList, FontList, FontSizeList})
                addShown(layout, list);
        else if (!FShown.isEmpty())
            addShown(layout, separator(htmlcontrolbar));
        for (QAction *action : bar->actions()) {
            // A separator on a bar is an action too, but one without a command, so it becomes a
            // line rather than a button.
            if (action->isSeparator()) {
                addShown(layout, separator(htmlcontrolbar));
                continue;
            }
            auto *button = new QToolButton(htmlcontrolbar);
            // From here on the button copies text, tool tip, enabled and checked state from its
            // action, so UpdateActions has to change the actions only.
            button->setDefaultAction(action);
            button->setAutoRaise(true);
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            // A click must not take the keyboard focus from the page, where the selection the
            // command works on is.
            button->setFocusPolicy(Qt::NoFocus);
            FButtons.insert(action, button);
            addShown(layout, button);
        }
    }
    // The bar starts hidden, and the timer below does nothing until someone shows it.
    htmlcontrolbar->hide();

    // Commands follow the designer while the bar is up (the idle update).
    auto *idle = new QTimer(this);
    // A change of the caret or selection reaches the buttons within about a fifth of a second.
    idle->setInterval(200);
    connect(idle, &QTimer::timeout, this, [this] {
        if (!htmlcontrolbar || !htmlcontrolbar->isVisible())
            return;
        // Only the Design view of an HTML page keeps the bar up.
        THTMLPersonality *personality = THTMLPersonality::Instance();
        // With a control source set, the personality is not asked, so the bar stays up whatever
        // view is active.
        if (!FControlSource && (!personality || !personality->IsDesignViewActive())) {
            htmlcontrolbar->hide();
            return;
        }
        UpdateActions();
    });
    idle->start();
    // Gives the actions a proper state before the first tick, which would skip a hidden bar
    // anyway.
    UpdateActions();
}

THTMLToolbar::~THTMLToolbar()
{
    // Takes the buttons, lists and bars along as its children. If the window has deleted the bar
    // already, the destroyed handler has cleared the pointer and this does nothing.
    delete htmlcontrolbar;
}


THTMLToolbar *THTMLToolbar::Instance()
{
    return instance();
}

// Asked anew for every command and refresh, never kept, because the active page changes. A control
// source takes precedence over the personality; the result is null when no page is being edited,
// and callers must test it.
THTMLEditControl *THTMLToolbar::Control() const
{
    if (FControlSource)
        return FControlSource();
    THTMLPersonality *personality = THTMLPersonality::Instance();
    return personality ? personality->GetActiveEditControl() : nullptr;
}

// FShown keeps the widgets in the order of the layout. The constructor also reads it to tell
// whether a dividing line is needed.
void THTMLToolbar::addShown(QLayout *layout, QWidget *widget)
{
    FShown << widget;
    layout->addWidget(widget);
}

QWidget *THTMLToolbar::separator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedSize(6, 20);
    return line;
}

// Null for an action without a button, such as those of the lists or those added to no bar.
QWidget *THTMLToolbar::ButtonOf(QAction *action) const
{
    return FButtons.value(action);
}

// Registers an action under its name, which must be unique, since a second one of the same name
// would take its place in the lookup. Without a bar the action is only registered and gets no
// button. The hint doubles as the caption; without one the name is shown.
QAction *THTMLToolbar::addAction(QToolBar *bar, const QString &name, const QString &hint, bool checkable)
{
    auto *action = new QAction(hint.isEmpty() ? name : hint, this);
    action->setObjectName(name);
    action->setToolTip(hint);
    action->setCheckable(checkable);
    if (bar)
        bar->addAction(action);
    FActions.insert(name, action);
    FOrder << name;
    return action;
}

void THTMLToolbar::createActions()
{
    // The refresh follows at once even when there is no control: a click has already flipped a
    // checkable action, and this sets it back to what the page reports. The handlers copy this
    // helper, so they do not depend on createActions still running.
    auto exec = [this](const QString &command, const QString &value = QString()) {
        if (THTMLEditControl *c = Control())
            c->ExecCommand(command, value);
        UpdateActions();
    };
    // The web colour picker, opened without a colour to preselect.
    auto color = [this, exec](const QString &command) {
        QString chosen;
        // Without an installed picker, or when the picker answers false, no command runs and the
        // colour stays as it was.
        if (HTMLColorChoice().PickColor && HTMLColorChoice().PickColor(htmlcontrolbar, QString(), false, chosen))
            exec(command, chosen);
    };

    // HTML Design
    QToolBar *b = ActionToolBar1;
    connect(addAction(b, QStringLiteral("FontForegroundColorCommand"), QStringLiteral("Font foreground color")),
            &QAction::triggered, this, [color] { color(QStringLiteral("foreColor")); });
    connect(addAction(b, QStringLiteral("FontBackgroundColorCommand"), QStringLiteral("Font background color")),
            &QAction::triggered, this, [color] { color(QStringLiteral("hiliteColor")); });
    b->addSeparator();
    connect(addAction(b, QStringLiteral("SubscriptCommand"), QStringLiteral("Subscript"), true), &QAction::triggered,
            this, [exec] { exec(QStringLiteral("subscript")); });
    connect(addAction(b, QStringLiteral("SuperScriptCommand"), QStringLiteral("Superscript"), true),
            &QAction::triggered, this, [exec] { exec(QStringLiteral("superscript")); });
    b->addSeparator();
    connect(addAction(b, QStringLiteral("ShowTagGlyphsCommand"), QStringLiteral("Show tag glyphs"), true),
            &QAction::triggered, this, [this] {
                // The new setting is the reverse of the control's own, not the button's check
                // mark, which the click has flipped by now.
                if (THTMLEditControl *c = Control())
                    c->SetShowTagGlyphs(!c->ShowTagGlyphs());
                UpdateActions();
            });
    connect(addAction(b, QStringLiteral("ShowBordersCommand"), QStringLiteral("Show borders"), true),
            &QAction::triggered, this, [this] {
                if (THTMLEditControl *c = Control())
                    c->SetShowZeroBorders(!c->ShowZeroBorders());
                UpdateActions();
            });
    connect(addAction(b, QStringLiteral("ShowGridCommand"), QStringLiteral("Show grid"), true), &QAction::triggered,
            this, [this] {
                if (THTMLEditControl *c = Control())
                    c->SetShowGrid(!c->ShowGrid());
                UpdateActions();
            });
    connect(addAction(b, QStringLiteral("AbsolutePositionCommand"), QStringLiteral("Absolute position"), true),
            &QAction::triggered, this, [this] {
                if (THTMLEditControl *c = Control())
                    c->ToggleAbsolutePosition();
                UpdateActions();
            });
    b->addSeparator();
    connect(addAction(b, QStringLiteral("CreateLinkCommand"), QStringLiteral("Create link")), &QAction::triggered,
            this, [this, exec] {
                bool ok = false;
                const QString url = QInputDialog::getText(htmlcontrolbar, QStringLiteral("Create link"),
                                                          QStringLiteral("URL:"), QLineEdit::Normal, QString(), &ok);
                // Cancel and an empty address both leave the selection without a new link.
                if (ok && !url.isEmpty())
                    exec(QStringLiteral("createLink"), url);
            });
    connect(addAction(b, QStringLiteral("InsertInputCommand"), QStringLiteral("Insert input")), &QAction::triggered,
            this, &THTMLToolbar::InsertInput);
    connect(addAction(b, QStringLiteral("InsertImageCommand"), QStringLiteral("Insert image")), &QAction::triggered,
            this, &THTMLToolbar::InsertImage);
    addAction(b, QStringLiteral("LockElementCommand"), QStringLiteral("Lock Element"));

    // HTML Table
    b = ActionToolBar3;
    connect(addAction(b, QStringLiteral("InsertTableCommand"), QStringLiteral("Insert table")), &QAction::triggered,
            this, &THTMLToolbar::InsertTable);
    b->addSeparator();
    // Turns an operation on the control into a trigger handler: find the control, run the
    // operation, refresh. The operation is copied into the handler because this function returns
    // long before the click.
    auto table = [this](const std::function<void(THTMLEditControl *)> &op) {
        return [this, op] {
            if (THTMLEditControl *c = Control())
                op(c);
            UpdateActions();
        };
    };
    // For rows, true means above or up and false below or down; for columns, true means left and
    // false right.
    connect(addAction(b, QStringLiteral("InsertRowAboveCurrentRowCommand"), QStringLiteral("Insert row above current row")),
            &QAction::triggered, this, table([](THTMLEditControl *c) { c->InsertRow(true); }));
    connect(addAction(b, QStringLiteral("InsertRowBelowCurrentRowCommand"), QStringLiteral("Insert row below current row")),
            &QAction::triggered, this, table([](THTMLEditControl *c) { c->InsertRow(false); }));
    connect(addAction(b, QStringLiteral("DeleteRowCommand"), QStringLiteral("Delete row")), &QAction::triggered, this,
            table([](THTMLEditControl *c) { c->DeleteRow(); }));
    connect(addAction(b, QStringLiteral("MoveRowUp"), QStringLiteral("Move row up")), &QAction::triggered, this,
            table([](THTMLEditControl *c) { c->MoveRow(true); }));
    connect(addAction(b, QStringLiteral("MoveRowDown"), QStringLiteral("Move row down")), &QAction::triggered, this,
            table([](THTMLEditControl *c) { c->MoveRow(false); }));
    b->addSeparator();
    connect(addAction(b, QStringLiteral("InsertCellCommand"), QStringLiteral("Insert cell")), &QAction::triggered,
            this, table([](THTMLEditControl *c) { c->InsertCell(); }));
    connect(addAction(b, QStringLiteral("DeleteCellCommand"), QStringLiteral("Delete cell")), &QAction::triggered,
            this, table([](THTMLEditControl *c) { c->DeleteCell(); }));
    connect(addAction(b, QStringLiteral("InsertColumnToTheLeftCommand"), QStringLiteral("Insert column to the left")),
            &QAction::triggered, this, table([](THTMLEditControl *c) { c->InsertColumn(true); }));
    connect(addAction(b, QStringLiteral("InsertColumnToTheRightCommand"), QStringLiteral("Insert column to the right")),
            &QAction::triggered, this, table([](THTMLEditControl *c) { c->InsertColumn(false); }));
    connect(addAction(b, QStringLiteral("DeleteColumnCommand"), QStringLiteral("Delete column")), &QAction::triggered,
            this, table([](THTMLEditControl *c) { c->DeleteColumn(); }));

    // HTML Format: the three lists, then the commands.
    b = ActionToolBar4;
    // The object name given to a list is also the name of its action, so the loop below can
    // register all three alike.
    StyleList = new QComboBox(htmlcontrolbar);
    StyleList->setObjectName(QStringLiteral("HTMLStyleListCommand"));
    StyleList->setFixedWidth(111);
    FontList = new QComboBox(htmlcontrolbar);
    FontList->setObjectName(QStringLiteral("HTMLFontListCommand"));
    FontList->setFixedWidth(145);
    FontSizeList = new QComboBox(htmlcontrolbar);
    FontSizeList->setObjectName(QStringLiteral("HTMLFontSizeListCommand"));
    FontSizeList->setFixedWidth(61);
    for (QComboBox *list : {StyleList, FontList, FontSizeList}) {
        list->setParent(htmlcontrolbar);
        // The lists' own actions carry their enabled state.
        QAction *action = addAction(nullptr, list->objectName(), QString());
        // The enabled state passes from the action to its list, so UpdateActions treats lists like
        // any other command.
        connect(action, &QAction::changed, list, [list, action] { list->setEnabled(action->isEnabled()); });
    }
    // The screen's fonts, each with the picture of its font type.
    const TStringList &fonts = ScreenFonts();
    // The object stored beside a font name is its font type as a number, which picks the picture.
    // A type without a picture gets an empty icon.
    for (int i = 0; i < fonts.Count(); ++i)
        FontList->addItem(FontTypeImage(fonts.Objects(i).toInt()), fonts.Strings(i));
    FillStyleList();
    // Size n sits at index n - 1, so size 1 is item 0 and size 7 is item 6. FontSizeItem relies on
    // this.
    for (int i = 1; i <= 7; ++i)
        FontSizeList->addItem(QString::number(i));
    // The signal comes only from a choice of the user, not from setCurrentIndex. UpdateActions can
    // therefore move the lists to the caret's format without editing the page.
    connect(StyleList, &QComboBox::activated, this, [this](int index) {
        if (THTMLEditControl *c = Control())
            c->SetBlockFormat(StyleList->itemText(index));
        UpdateActions();
    });
    connect(FontList, &QComboBox::activated, this,
            [exec, this](int index) { exec(QStringLiteral("fontName"), FontList->itemText(index)); });
    connect(FontSizeList, &QComboBox::activated, this, &THTMLToolbar::applyFontSize);
    QAction *bold = addAction(b, QStringLiteral("BoldCommand"), QStringLiteral("Bold"), true);
    bold->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    connect(bold, &QAction::triggered, this, [exec] { exec(QStringLiteral("bold")); });
    QAction *italic = addAction(b, QStringLiteral("ItalicCommand"), QStringLiteral("Italic"), true);
    italic->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    connect(italic, &QAction::triggered, this, [exec] { exec(QStringLiteral("italic")); });
    QAction *underline = addAction(b, QStringLiteral("UnderlineCommand"), QStringLiteral("Underline"), true);
    underline->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    connect(underline, &QAction::triggered, this, [exec] { exec(QStringLiteral("underline")); });
    // Limits the keys to when the focus is in a widget the action was added to or in one of its
    // children, so Ctrl+B is not taken from the rest of the application.
    for (QAction *a : {bold, italic, underline})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    b->addSeparator();
    const QStringList alignHints = {QStringLiteral("Align left"), QStringLiteral("Center"), QStringLiteral("Align right"),
                                    QStringLiteral("Justify")};
    for (int i = 0; i < 4; ++i) {
        // Copied per round, so that each handler keeps its own command after the loop has moved
        // on.
        const QString command = QString::fromLatin1(Alignments[i].Command);
        connect(addAction(b, QString::fromLatin1(Alignments[i].Action), alignHints.at(i), true), &QAction::triggered,
                this, [exec, command] { exec(command); });
    }
    b->addSeparator();
    connect(addAction(b, QStringLiteral("NumberedListCommand"), QStringLiteral("Ordered list"), true),
            &QAction::triggered, this, [exec] { exec(QStringLiteral("insertOrderedList")); });
    connect(addAction(b, QStringLiteral("BulletedListCommand"), QStringLiteral("Unordered list"), true),
            &QAction::triggered, this, [exec] { exec(QStringLiteral("insertUnorderedList")); });
    connect(addAction(b, QStringLiteral("DecreaseIndent"), QStringLiteral("Decrease indent")), &QAction::triggered,
            this, [exec] { exec(QStringLiteral("outdent")); });
    connect(addAction(b, QStringLiteral("IncreaseIndent"), QStringLiteral("Increse indent")), &QAction::triggered,
            this, [exec] { exec(QStringLiteral("indent")); });

    // The alignment commands of the form designer, on no bar.
    for (const char *name : {"AlignLeftEdgesCommand", "AlignRightEdgesCommand", "AlignVerticalCentersCommand",
                             "AlignTopEdgesCommand", "AlignBottomEdgesCommand", "AlignHorizontalCentersCommand",
                             "AlignToGridCommand", "SnapToGridCommand", "MakeSameHeightCommand",
                             "MakeSameWidthCommand", "SizeToGridCommand", "MakeSameSizeCommand"})
        addAction(nullptr, QString::fromLatin1(name), QString());
}

// Sends the number shown in the item, not its index: item 3 reads "4" and sets size 4. Text that
// is no number, including the empty text of an index out of range, counts as size 1.
void THTMLToolbar::applyFontSize(int index)
{
    bool ok = false;
    int size = FontSizeList->itemText(index).toInt(&ok);
    if (!ok)
        size = 1;
    if (THTMLEditControl *c = Control())
        c->ExecCommand(QStringLiteral("fontSize"), QString::number(size));
    UpdateActions();
}

// The pictures are drawn once, on the first call, and shared from then on. They are pixmaps, so
// the application object must exist by then.
QIcon THTMLToolbar::FontTypeImage(int fontType)
{
    static const QHash<int, QIcon> images = [] {
        QHash<int, QIcon> made;
        // An outline font (scalable to any size): a smooth letter drawn
        // by its outline.
        QPixmap outline(16, 16);
        // A new pixmap has undefined contents, so it is cleared before anything is drawn on it.
        outline.fill(Qt::transparent);
        {
            // The painter has a block of its own so that it has finished with the pixmap before
            // the icon is made from it.
            QPainter p(&outline);
            p.setRenderHint(QPainter::Antialiasing);
            QFont font(QStringLiteral("Serif"));
            font.setPixelSize(14);
            font.setBold(true);
            QPainterPath path;
            // The point is the left end of the base line, so the letter stands on row 13 and
            // reaches upwards.
            path.addText(2, 13, font, QStringLiteral("A"));
            p.setPen(QPen(QColor(0, 0, 160), 1));
            p.setBrush(QColor(160, 190, 255));
            p.drawPath(path);
        }
        made.insert(OutlineFontType, QIcon(outline));
        // A bitmap font (drawn from pixel pictures at set sizes): a letter
        // of square pixels.
        QPixmap bitmap(16, 16);
        bitmap.fill(Qt::transparent);
        {
            QPainter p(&bitmap);
            // Every '#' becomes a square of 2 by 2 pixels, shifted by 2. Column 5 covers pixels 12
            // and 13, which leaves a margin of two pixels on all sides of the 16.
            static const char *const rows[] = {"..##..", ".#..#.", "#....#", "######", "#....#", "#....#"};
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 6; ++x)
                    if (rows[y][x] == '#')
                        p.fillRect(2 + 2 * x, 2 + 2 * y, 2, 2, QColor(96, 96, 96));
        }
        made.insert(BitmapFontType, QIcon(bitmap));
        return made;
    }();
    // An unknown font type yields an empty icon.
    return images.value(fontType);
}

// Turns a reported size into an index of the size list, looking at the low seven bits only: 3
// gives item 2, and so does 131, as 131 & 127 is 3. Anything outside 1 to 7 after that, 0
// included, gives -1 for no item.
int THTMLToolbar::FontSizeItem(int reportedSize)
{
    const int size = reportedSize & 127;
    return size >= 1 && size <= 7 ? size - 1 : -1;
}

// Clears first, so it can be called again without doubling the names, and does nothing before the
// list exists.
void THTMLToolbar::FillStyleList()
{
    if (!StyleList)
        return;
    StyleList->clear();
    StyleList->addItems(THTMLEditControl::BlockFormatNames());
}

// Sets the commands to disabled and unchecked first, then turns on what the page allows, so a
// command no branch below mentions stays off. It runs from the timer and after commands, and must
// not edit the page itself.
void THTMLToolbar::UpdateActions()
{
    // The bar went with the window it was placed in.
    if (!htmlcontrolbar)
        return;
    THTMLEditControl *c = Control();
    // A control without its engine, or a busy one, is treated like no control at all: its state is
    // not asked for.
    const bool designer = c && c->HasEngine() && !c->Busy();
    // The lists are set once below, never disabled on the way: a list
    // disabled for a moment closes the drop-down the user just opened.
    const QList<QAction *> lists{Action(QStringLiteral("HTMLStyleListCommand")),
                                 Action(QStringLiteral("HTMLFontListCommand")),
                                 Action(QStringLiteral("HTMLFontSizeListCommand"))};
    // The const view keeps the loop from detaching, and so copying, the shared container.
    for (QAction *action : std::as_const(FActions)) {
        if (lists.contains(action))
            continue;
        action->setEnabled(false);
        // Changing the check emits toggled but not triggered, and the handlers listen to
        // triggered, so no command runs from here.
        if (action->isCheckable())
            action->setChecked(false);
    }
    if (!designer)
        for (QAction *list : lists)
            list->setEnabled(false);
    // Lock Element and the alignment commands have no handler and are
    // always enabled.
    for (const char *name : {"LockElementCommand", "AlignLeftEdgesCommand", "AlignRightEdgesCommand",
                             "AlignVerticalCentersCommand", "AlignTopEdgesCommand", "AlignBottomEdgesCommand",
                             "AlignHorizontalCentersCommand", "AlignToGridCommand", "SnapToGridCommand",
                             "MakeSameHeightCommand", "MakeSameWidthCommand", "SizeToGridCommand",
                             "MakeSameSizeCommand"})
        if (QAction *a = Action(QString::fromLatin1(name)))
            a->setEnabled(true);
    // Everything below reads from the control, which may be null at this point.
    if (!designer)
        return;
    const THTMLCommandState &state = c->CommandState();
    for (const TToggle &t : Toggles) {
        QAction *a = Action(QString::fromLatin1(t.Action));
        a->setEnabled(c->CanExecute(QString::fromLatin1(t.Command)));
        a->setChecked(c->IsCommandOn(QString::fromLatin1(t.Command)));
    }
    for (const TToggle &t : Plain)
        Action(QString::fromLatin1(t.Action))->setEnabled(c->CanExecute(QString::fromLatin1(t.Command)));
    // The reported alignment counts from 1: a 2 checks the row at index 1, Center. A number that
    // fits no row, such as 0, leaves all four unchecked.
    for (int i = 0; i < 4; ++i) {
        QAction *a = Action(QString::fromLatin1(Alignments[i].Action));
        a->setEnabled(c->CanExecute(QString::fromLatin1(Alignments[i].Command)));
        a->setChecked(state.Alignment == i + 1);
    }
    Action(QStringLiteral("ShowTagGlyphsCommand"))->setEnabled(true);
    Action(QStringLiteral("ShowTagGlyphsCommand"))->setChecked(c->ShowTagGlyphs());
    Action(QStringLiteral("ShowBordersCommand"))->setEnabled(true);
    Action(QStringLiteral("ShowBordersCommand"))->setChecked(c->ShowZeroBorders());
    Action(QStringLiteral("ShowGridCommand"))->setEnabled(true);
    Action(QStringLiteral("ShowGridCommand"))->setChecked(c->ShowGrid());
    // Positioning applies to an element, so it needs a selected one; a caret in text leaves the
    // command disabled.
    const bool element = !state.SelectedTag.isEmpty();
    Action(QStringLiteral("AbsolutePositionCommand"))->setEnabled(element);
    Action(QStringLiteral("AbsolutePositionCommand"))->setChecked(state.AbsolutePosition);
    Action(QStringLiteral("InsertInputCommand"))->setEnabled(true);
    Action(QStringLiteral("InsertImageCommand"))->setEnabled(true);
    Action(QStringLiteral("InsertTableCommand"))->setEnabled(!c->BrowseMode());
    // Several commands share a query, so inserting a row above and below is enabled or disabled
    // together, and likewise a column to the left and right.
    for (const TToggle &t : TableCommands)
        Action(QString::fromLatin1(t.Action))->setEnabled(c->CanExecute(QString::fromLatin1(t.Command)));

    const bool canFormat = c->CanExecute(QStringLiteral("formatBlock"));
    Action(QStringLiteral("HTMLStyleListCommand"))->setEnabled(canFormat);
    Action(QStringLiteral("HTMLFontListCommand"))->setEnabled(c->CanExecute(QStringLiteral("fontName")));
    Action(QStringLiteral("HTMLFontSizeListCommand"))->setEnabled(c->CanExecute(QStringLiteral("fontSize")));
    // The lists show the caret's block format, font and size.
    const QString block = c->CommandValue(QStringLiteral("formatBlock"));
    // Each displayed name is turned into its tag and compared with the caret's, ignoring case. If
    // several names have the same tag the last one wins; with no match the index stays -1 and the
    // list shows nothing.
    int styleIndex = -1;
    for (int i = 0; i < StyleList->count(); ++i)
        if (THTMLEditControl::BlockFormatTag(StyleList->itemText(i)).compare(block, Qt::CaseInsensitive) == 0)
            styleIndex = i;
    // While its drop-down is open the list is left alone, or the entry would move under the user's
    // pointer.
    if (!StyleList->view()->isVisible())
        StyleList->setCurrentIndex(styleIndex);
    // The page may report a name in quotes, as in "Courier New" with the marks included, while the
    // list holds it bare. A font the list does not have leaves the last one showing.
    const int fontIndex = FontList->findText(c->CommandValue(QStringLiteral("fontName")).remove(u'"'));
    if (!FontList->view()->isVisible() && fontIndex >= 0)
        FontList->setCurrentIndex(fontIndex);
    // A value that is no number reads as 0 and so gives -1, which leaves the list as it is. The
    // index is set only when it differs.
    const int sizeItem = FontSizeItem(c->CommandValue(QStringLiteral("fontSize")).toInt());
    if (!FontSizeList->view()->isVisible() && sizeItem >= 0 && sizeItem != FontSizeList->currentIndex())
        FontSizeList->setCurrentIndex(sizeItem);
}

// Installs the dialog and hands back the one it replaces, so a caller can put that back later.
THTMLToolbar::TElementDialog THTMLToolbar::SetTableDialog(TElementDialog dialog)
{
    return std::exchange(tableDialog(), std::move(dialog));
}

// Without a dialog, InsertImage still inserts the image and leaves it as it is.
void THTMLToolbar::SetImageDialog(TElementDialog dialog)
{
    imageDialog() = std::move(dialog);
}

void THTMLToolbar::SetInputDialog(TElementDialog dialog)
{
    inputDialog() = std::move(dialog);
}

// The page is waited for and the dialogs run their own loops: the control
// (its module may close meanwhile) and the tool bar are looked at again
// after each step. A control that went is no Cancel: nothing more is done
// to it.
void THTMLToolbar::InsertTable()
{
    const QPointer<THTMLEditControl> c = Control();
    const QPointer<THTMLToolbar> self(this);
    if (!c)
        return;
    // Set before the insertion, so the defaults are in place when the table is made.
    c->SetNewTableDefaults(THTMLTableDefaults());
    const THTMLElement table = c->InsertTable(3, 3);
    if (!table || !c || !self)
        return;
    // The dialog edits the new table live; Cancel takes it out again.
    const bool accepted = !tableDialog() || tableDialog()(c, activeFolder(), table);
    // Tested again because the dialog ran in between; from here on the answer matters only if both
    // are still there.
    if (!c || !self)
        return;
    // The table is selected first so that the deletion takes it and not whatever the dialog left
    // selected. Selecting can take time as well, hence the second look at the control.
    if (!accepted && c->SelectElement(table) && c)
        c->DeleteSelection();
    if (self)
        UpdateActions();
}

// Inserts first and then lets the dialog edit the image in the page. The dialog's answer is not
// used, so the image stays either way.
void THTMLToolbar::InsertImage()
{
    const QPointer<THTMLEditControl> c = Control();
    const QPointer<THTMLToolbar> self(this);
    if (!c)
        return;
    const THTMLElement image = c->InsertElement(QStringLiteral("img"));
    if (image && c && self && imageDialog())
        imageDialog()(c, activeFolder(), image);
    // Only the toolbar has to be alive here: UpdateActions finds its control anew and copes with
    // there being none.
    if (self)
        UpdateActions();
}

void THTMLToolbar::InsertInput()
{
    const QPointer<THTMLEditControl> c = Control();
    const QPointer<THTMLToolbar> self(this);
    if (!c)
        return;
    // The element starts as a text field, so the page has a definite kind of input even when no
    // dialog is installed.
    const THTMLElement input = c->InsertElement(QStringLiteral("input"), QStringLiteral("type=\"text\""));
    if (input && c && self && inputDialog())
        inputDialog()(c, activeFolder(), input);
    if (self)
        UpdateActions();
}

// Makes the toolbar on the first call and returns the same bar afterwards. Once the bar has gone
// with its window the toolbar remains and is not made again, so the result can be null.
QWidget *GetHTMLToolbarControlBar()
{
    THTMLToolbar *toolbar = THTMLToolbar::Instance();
    if (!toolbar) {
        // Owned by the application object, so it outlives the windows and is deleted with the
        // application.
        toolbar = new THTMLToolbar(qApp);
        // Above the views of the main edit window.
        TEditWindowIntf *window = IDEIntf() ? IDEIntf()->MainEditWindow() : nullptr;
        // Without a main edit window, its panel or a box layout in it, the bar simply stays a
        // hidden widget without a parent.
        if (auto *edit = window ? dynamic_cast<TEditWindow *>(window) : nullptr; edit && edit->clientPanel) {
            if (auto *layout = qobject_cast<QBoxLayout *>(edit->clientPanel->layout())) {
                // From now on the panel owns the bar and deletes it along with itself.
                toolbar->htmlcontrolbar->setParent(edit->clientPanel);
                layout->insertWidget(0, toolbar->htmlcontrolbar);
            }
        }
        // Keeps the bar from appearing with the panel; showing it is left to the caller.
        toolbar->htmlcontrolbar->hide();
    }
    return toolbar->htmlcontrolbar;
}
