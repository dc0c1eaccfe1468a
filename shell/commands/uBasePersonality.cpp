/*
 * Builds the command set of the base personality from the command table and keeps its enabled,
 * checked and visible states current. The constructor turns table rows into actions, gives them
 * pictures, keys and handlers, builds the context menus and ends with DataModuleCreate, which
 * fills the hub's main menu and tool bars. Later steps find actions by name in FActions, so the
 * actions have to come first. On an update an action's OnUpdate calls ApplyRule, which asks
 * FContext about the editor, project or debugger state; on execution the handlers test the focus
 * again and pass the command to the code editor, an edit box or the hub. The last part prepares
 * the Help Insight page and shows it in the current edit window's browser.
 */
#include "shell/commands/uBasePersonality.h"

#include "platform/CommandFocus.h"
#include "platform/ImageList.h"
#include "services/Translations.h"
#include "services/uCommon.h"
#include "editor/SyntKeyMapping.h"
#include "editor/uCodeEditor.h"
#include "services/uConfigurationOptions.h"
#include "services/uDMLocalization.h"
#include "shell/menus/uDockToolBar.h"
#include "shell/mainwindow/uEditWindow.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/options/uOptionPages.h"
#include "shell/browser/uWebBrowser.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextEdit>
#include <cstring>

// The first personality constructed puts itself here, and its destructor sets this back to null. A
// second one made meanwhile leaves the pointer alone, both when it comes and when it goes.
TBasePersonality *BasePersonality = nullptr;

namespace {

TImageList *newImageList(const char *name, QObject *owner, int width = 16, int height = 16)
{
    auto *list = new TImageList(owner, width, height);
    list->setObjectName(QString::fromLatin1(name));
    return list;
}

}  // namespace

TBaseCommandContext::~TBaseCommandContext() = default;

namespace {

// Reads the key in Qt's portable form, so the English key names of the command table mean the same
// in whatever language the desktop runs. An empty text gives an empty sequence, that is, no key.
QKeySequence keyOf(const char *text)
{
    return QKeySequence::fromString(QString::fromLatin1(text), QKeySequence::PortableText);
}

// The commands that head a menu do nothing themselves; the others need an
// execute handler to be enabled.
bool needsHandler(const TCommandDef *def)
{
    // A null def answers false. Actions made by popupItemAction need a handler too, which is why
    // ApplyRule and CommandsWithoutHandler look at the PopupItemActions list separately.
    return def && !(def->flags & (cfNoHandler | cfMenuHeader));
}

// ---- Pictures ---------------------------------------------------------------

QIcon standardIcon(QStyle::StandardPixmap pixmap)
{
    return QApplication::style()->standardIcon(pixmap);
}

// A small picture drawn on a 16 x 16 transparent square.
QIcon drawnIcon(const std::function<void(QPainter &)> &draw)
{
    return DrawnPicture(draw);
}

// Paints the base first and the mark second, so the mark covers the base where the two overlap.
QIcon overlaid(const QIcon &base, const std::function<void(QPainter &)> &mark)
{
    return drawnIcon([&](QPainter &p) {
        base.paint(&p, QRect(0, 0, 16, 16));
        mark(p);
    });
}

// The strokes cross at (12, 12), which puts the plus in the lower right quarter of the 16 x 16
// square and leaves the upper left of the base picture visible.
void plusMark(QPainter &p, const QColor &color)
{
    p.setPen(QPen(color, 2));
    p.drawLine(12, 8, 12, 15);
    p.drawLine(9, 12, 15, 12);
}


}  // namespace

// ---- Construction -------------------------------------------------------

TBasePersonality::TBasePersonality(TIDEMenus *hub, TBaseCommandContext *context, QObject *owner)
    : QObject(owner), FHub(hub), FContext(context)
{
    setObjectName(QStringLiteral("BasePersonality"));
    if (!BasePersonality)
        BasePersonality = this;

    // Starts from a copy of the default key mapping held by a shared pointer, so whoever shares
    // the pointer sees the same mapping object.
    keymapping = std::make_shared<TSyntKeyMapping>(DefaultKeyMapping());
    lang = new TLanguageTexts(QStringLiteral("BasePersonality"), this);
    if (dmlocalization)
        lang->SetDispatcher(dmlocalization->dispatcher);

    MainImageList = newImageList("MainImageList", this);
    ActionList = new TActionList(QStringLiteral("ActionList"), this);
    ActionList->SetCaption(QStringLiteral("ActionList"));
    ActionList->SetImages(MainImageList);
    alMacros = new TActionList(QStringLiteral("alMacros"), this);
    alMacros->SetCaption(QStringLiteral("alMacros"));
    alMacros->SetImages(MainImageList);
    PopupItemActions = new TActionList(QStringLiteral("PopupItemActions"), this);
    imgExtra = newImageList("imgExtra", this);
    imgExtra->Add(standardIcon(QStyle::SP_DesktopIcon).pixmap(16, 16));
    imOverlap = newImageList("imOverlap", this, 8, 8);
    imOIEditorImages = newImageList("imOIEditorImages", this);
    syncimages = newImageList("syncimages", this, 20, 16);
    // The popup menus belong to the personality (no parent window), so they
    // go with it whichever goes first.
    QWidget *window = nullptr;
    // The hub receives the address of a member of this object, so the pointer is good only as long
    // as the personality lives. The destructor takes it back.
    if (hub)
        hub->SetMacroRecorder(&macroRecorder);
    reopenMenu = new QMenu(window);
    reopenMenu->setObjectName(QStringLiteral("reopenMenu"));
    editorPopup = new TPopupActionBar(QStringLiteral("editorPopup"), window);
    pmBreakpoints = new TPopupActionBar(QStringLiteral("pmBreakpoints"), window);
    pmIDETabset = new TPopupActionBar(QStringLiteral("pmIDETabset"), window);

    // The order matters. createImages, assignShortcutScopes and bindOwnHandlers look actions up by
    // name, so createActions runs first. BuildContextMenus must precede DataModuleCreate, because
    // BuildToolbars, called from there, registers the popup actions for updating, and
    // DataModuleCreate moves the picture indices that createImages has set.
    createActions();
    createImages();
    assignShortcutScopes();
    bindOwnHandlers();
    BuildContextMenus();
    DataModuleCreate();
}

TBasePersonality::~TBasePersonality()
{
    // Runs before anything is torn down, so the callback still finds the actions, menus and
    // context in place.
    if (OnDestroy)
        OnDestroy();
    // Withdraws the recorder only while the hub still points to this object's own; a recorder set
    // by someone else in the meantime stays.
    if (FHub && FHub->MacroRecorder() == &macroRecorder)
        FHub->SetMacroRecorder(nullptr);
    for (QMenu *menu : {static_cast<QMenu *>(reopenMenu), static_cast<QMenu *>(editorPopup),
                        static_cast<QMenu *>(pmBreakpoints), static_cast<QMenu *>(pmIDETabset)})
        delete menu;
    delete FDesktopCombo;
    // The page is a temporary file that TransformHelpInsight creates on first use and then keeps
    // rewriting, so there is one file at most to remove, and none when no hint was ever made.
    if (!FHelpInsightPage.isEmpty())
        QFile::remove(FHelpInsightPage);
    if (BasePersonality == this)
        BasePersonality = nullptr;
}

// Turns the rows of the command table into actions, in table order, and files each under its name
// in FActions and FRules. The row's flags choose the list and the initial visible, checkable and
// checked state. The rule becomes the OnUpdate callback, so the state is worked out anew at each
// update instead of being set once here.
void TBasePersonality::createActions()
{
    for (const TCommandDef &def : BaseCommandTable()) {
        TActionList *list = (def.flags & cfMacroList) ? alMacros : ActionList;
        TAction *a = list->Add(QString::fromLatin1(def.name));
        a->SetCaption(QString::fromLatin1(def.caption));
        a->SetHelpContext(def.helpContext);
        a->SetCategory(QString::fromLatin1(def.category));
        a->SetHint(QString::fromLatin1(def.hint));
        a->SetTag(def.tag);
        a->SetShortCut(keyOf(def.shortcut));
        QList<QKeySequence> secondary;
        // Several secondary keys stand in one text separated by semicolons. Empty parts are
        // skipped, so an empty field yields an empty list and not one empty key.
        for (const QString &k : QString::fromLatin1(def.secondary).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            secondary.append(QKeySequence::fromString(k, QKeySequence::PortableText));
        a->SetSecondaryShortCuts(secondary);
        if (def.flags & cfInvisible)
            a->SetVisible(false);
        // ApplyRule calls setChecked for these three rules, and a check mark shows only on a
        // checkable action. So they are made checkable here even when the row does not carry
        // cfAutoCheck, except for commands flagged cfNoHandler.
        const bool marked = def.rule == TEnableRule::ReadOnlyState || def.rule == TEnableRule::EditorTextFormat
                            || def.rule == TEnableRule::ActiveOpenedWhileDebugging;
        if ((def.flags & cfAutoCheck) || (marked && !(def.flags & cfNoHandler)))
            a->setCheckable(true);
        if (def.flags & cfChecked)
            a->setChecked(true);
        FActions.insert(a->Name(), a);
        FRules.insert(a->Name(), def.rule);
        // A command with rule None gets no OnUpdate, so ApplyRule is not run for it from here and
        // its state stays as the flags above or other code set it.
        if (def.rule != TEnableRule::None) {
            // The rule is copied so that the callback holds its own value and needs nothing of the
            // table row when it runs later.
            const TEnableRule rule = def.rule;
            a->OnUpdate = [this, rule](TAction *action) { ApplyRule(action, rule); };
        }
    }
}

// Collects pairs of command name and icon first, then adds the pictures to MainImageList in that
// order, so the order of the pieces below decides the image indices. The closing loop for the
// macro twins uses its lookups without a null test: the table has to hold MacroRecordCommand and
// MacroRecordCommandFake, and likewise the Stop and Play pairs.
void TBasePersonality::createImages()
{
    struct Picture
    {
        const char *command;
        QIcon icon;
    };
    QList<Picture> pictures;
    // The pictures the subsystems drew for a place of the list.
    const auto place = [&pictures](const char *where) {
        for (const TCommandPicture &pic : CommandPictures(QString::fromLatin1(where)))
            pictures.append({pic.name, pic.draw()});
    };
    const QIcon save = standardIcon(QStyle::SP_DialogSaveButton);
    const QIcon desktop = standardIcon(QStyle::SP_DesktopIcon);
    pictures += QList<Picture>{
        {"FileNewOtherCommand", standardIcon(QStyle::SP_FileIcon)},
        {"FileOpenCommand", standardIcon(QStyle::SP_DialogOpenButton)},
        {"FileSaveCommand", save},
        {"FileSaveAllCommand", drawnIcon([&](QPainter &p) {
             // Two 12 x 12 copies shifted by 4 pixels: the first fills columns 4 to 15 and rows 0
             // to 11, the second columns 0 to 11 and rows 4 to 15. The second is painted later and
             // so lies in front.
             save.paint(&p, QRect(4, 0, 12, 12));
             save.paint(&p, QRect(0, 4, 12, 12));
         })},
        {"FileOpenProjectCommand", standardIcon(QStyle::SP_DirOpenIcon)},
        {"FileCloseCommand", standardIcon(QStyle::SP_DialogCloseButton)},
        {"FilePrintCommand", standardIcon(QStyle::SP_FileDialogDetailedView)},
        {"ProjectAddtoProjectCommand",
         overlaid(standardIcon(QStyle::SP_DirIcon), [](QPainter &p) { plusMark(p, QColor(0x20, 0x90, 0x20)); })},
    };
    place("Pictures.Project");
    place("Pictures.Run.Debug");
    pictures.append({"RunRunCommand", standardIcon(QStyle::SP_MediaSeekForward)});
    place("Pictures.Run.Stepping");
    pictures += QList<Picture>{
        {"DesktopSaveCurrentDesktop", overlaid(desktop, [&](QPainter &p) { save.paint(&p, QRect(7, 7, 9, 9)); })},
        {"DesktopSetDebugDesktop", overlaid(desktop, [](QPainter &p) {
             // The disc spans 8.5 to 15.5 both ways, so it sits in the lower right corner of the
             // desktop picture. The pen is switched off to keep an outline from being drawn round
             // it.
             p.setBrush(QColor(0xC0, 0x20, 0x20));
             p.setPen(Qt::NoPen);
             p.drawEllipse(QRectF(8.5, 8.5, 7, 7));
         })},
        {"HelpTableOfContentsCommand", standardIcon(QStyle::SP_DialogHelpButton)},
        {"HelpSearchContext", standardIcon(QStyle::SP_DialogHelpButton)},
        {"HelpAboutCommand", standardIcon(QStyle::SP_MessageBoxInformation)},
        {"BrowseBackCommand", standardIcon(QStyle::SP_ArrowBack)},
        {"BrowseForwardCommand", standardIcon(QStyle::SP_ArrowForward)},
    };
    place("Pictures.View.Units");
    pictures += QList<Picture>{
        {"SearchFindCommand", standardIcon(QStyle::SP_FileDialogContentsView)},
        {"EditUndoCommand", standardIcon(QStyle::SP_ArrowLeft)},
        {"EditRedoCommand", standardIcon(QStyle::SP_ArrowRight)},
        {"EditDeleteCommand", standardIcon(QStyle::SP_TrashIcon)},
        {"ToolsOptionsCommand", standardIcon(QStyle::SP_FileDialogListView)},
        {"MacroRecordCommand", drawnIcon([](QPainter &p) {
             p.setBrush(QColor(0xD0, 0x20, 0x20));
             p.setPen(Qt::NoPen);
             p.drawEllipse(QRectF(3, 3, 10, 10));
         })},
        {"MacroStopCommand", drawnIcon([](QPainter &p) { p.fillRect(QRect(4, 4, 8, 8), QColor(0x30, 0x30, 0x30)); })},
        {"MacroPlayCommand", drawnIcon([](QPainter &p) {
             p.setBrush(QColor(0x20, 0x90, 0x20));
             p.setPen(Qt::NoPen);
             p.drawPolygon(QPolygonF({QPointF(4, 3), QPointF(13, 8), QPointF(4, 13)}));
         })},
    };
    // A name without an action is skipped before its picture is added, so it takes no index.
    // Should two entries name the same command, the later one wins, because its index overwrites
    // the earlier.
    for (const Picture &pic : pictures)
        if (TAction *a = Action(QString::fromLatin1(pic.command)))
            a->SetImageIndex(MainImageList->Add(pic.icon.pixmap(16, 16)));
    // The macro commands' twins show the same pictures.
    for (const char *name : {"MacroRecord", "MacroStop", "MacroPlay"})
        Action(QString::fromLatin1(name) + QStringLiteral("CommandFake"))
            ->SetImageIndex(Action(QString::fromLatin1(name) + QStringLiteral("Command"))->ImageIndex());
}

// Qt fires nothing on a key that two enabled commands share, and a window-wide
// key would take Del, Enter, Esc or Ctrl+D from the editor. So:
// - commands without handler only show their keys;
// - of two commands with one handler and one key, the one that carries the
//   key for an invisible menu item (or the File menu's Close) takes it and
//   the other (in a context menu or on a macro button) only shows it;
// - Ctrl+F5 goes to Add Watch at Cursor while the active editor has the
//   focus and to Add Watch... elsewhere.
void TBasePersonality::assignShortcutScopes()
{
    for (const TCommandDef &def : BaseCommandTable())
        if (def.flags & cfNoHandler)
            Action(QString::fromLatin1(def.name))->SetShortCutScope(TAction::TShortCutScope::Shown);
    for (const char *name : {"FileClosePageCommand", "BreakpointEnabledCommand", "MacroRecordCommand",
                             "MacroStopCommand", "MacroPlayCommand"})
        Action(QString::fromLatin1(name))->SetShortCutScope(TAction::TShortCutScope::Shown);

    // A command for the focused active editor shares its key with the
    // command of that key for everywhere else.
    QWidget *window = FHub && FHub->MenuHost() ? FHub->MenuHost()->Window() : nullptr;
    // Pairs commands by key. For each command with the ActiveEditorFocused rule and a key of its
    // own, the inner loop looks for a command with another rule, a handler of its own and the same
    // key. Both then become Routed, and one router on the window decides between them, which
    // avoids the ambiguous shortcut that Qt would report.
    const QList<TCommandDef> &table = BaseCommandTable();
    for (const TCommandDef &atEditor : table) {
        if (atEditor.rule != TEnableRule::ActiveEditorFocused || !*atEditor.shortcut)
            continue;
        const TCommandDef *elsewhere = nullptr;
        // The first match in table order is taken. The keys are compared as raw text, so two rows
        // pair up only when the key is spelled identically in both, down to the order of the
        // modifiers.
        for (const TCommandDef &other : table)
            if (other.rule != TEnableRule::ActiveEditorFocused && !(other.flags & cfNoHandler)
                && std::strcmp(other.shortcut, atEditor.shortcut) == 0) {
                elsewhere = &other;
                break;
            }
        // Without a partner there is nothing to decide between, and the command keeps the scope it
        // had.
        if (!elsewhere)
            continue;
        TAction *focused = Action(QString::fromLatin1(atEditor.name));
        TAction *other = Action(QString::fromLatin1(elsewhere->name));
        other->SetShortCutScope(TAction::TShortCutScope::Routed);
        focused->SetShortCutScope(TAction::TShortCutScope::Routed);
        if (window) {
            auto *router = new TShortcutRouter(other->ShortCut(), window, this);
            // The condition reads FContext when it is called and not when the route is made, so it
            // follows a context that AdoptContext puts in later. The second route carries no
            // condition: it is the command for everywhere else.
            router->AddRoute(focused, [this] { return FContext && FContext->ActiveEditorFocused(); });
            router->AddRoute(other, nullptr);
            FRouters.append(router);
        }
    }
}

// Takes ownership of the context and makes it the one the rules ask. A context adopted earlier is
// destroyed by the assignment, so FContext is reset right after it. Null is allowed: ApplyRule
// then falls back to a default context. The constructor's calls to InitHelp, RegisterOptionsPage
// and RefreshReopenMenu went to the context given there and are not repeated here.
void TBasePersonality::AdoptContext(std::unique_ptr<TBaseCommandContext> context)
{
    FOwnedContext = std::move(context);
    FContext = FOwnedContext.get();
}

// Gives the line a breakpoint command works on, counted from 1, or 0 when there is neither a
// marked line nor an editor. While the gutter menu is in use its line wins over the caret, since a
// click on a mark need not move the caret.
int TBasePersonality::BreakpointCommandLine(const TCodeEditor *editor) const
{
    if (FGutterPopup) {
        bool ok = false;
        const int line = pmBreakpoints->property("Tag").toInt(&ok);
        if (ok && line >= 0)
            return line + 1;
    }
    return editor ? editor->CaretPos().y() + 1 : 0;
}

// Gives null for a name that is not registered. Names that come from the subsystems' item lists
// are tested for that before use.
TAction *TBasePersonality::Action(const QString &name) const
{
    return FActions.value(name);
}

// Replaces the handler the command had. An unknown name is ignored. Passing an empty handler takes
// the work away, and ApplyRule disables the command at its next update if it is one that needs a
// handler.
void TBasePersonality::SetCommandHandler(const QString &name, TAction::THandler handler)
{
    if (TAction *a = Action(name))
        a->OnExecute = std::move(handler);
}

bool TBasePersonality::HasCommandHandler(const QString &name) const
{
    const TAction *a = Action(name);
    return a && bool(a->OnExecute);
}

// Lists the commands in table order, leaving out those flagged cfNoHandler or cfMenuHeader, and
// then the context menus' own entries. These are the ones ApplyRule keeps disabled whatever their
// rule says, provided they have a rule.
QStringList TBasePersonality::CommandsWithoutHandler() const
{
    QStringList names;
    for (const TCommandDef &def : BaseCommandTable())
        if (needsHandler(&def) && !HasCommandHandler(QString::fromLatin1(def.name)))
            names.append(QString::fromLatin1(def.name));
    for (TAction *a : PopupItemActions->Actions())
        if (!a->OnExecute)
            names.append(a->Name());
    return names;
}

// ---- Enabling --------------------------------------------------------------

void TBasePersonality::ApplyRule(TAction *action, TEnableRule rule)
{
    // Without a context the rules ask a plain TBaseCommandContext instead, so the cases below can
    // call c without testing it. The tests that are members of this class, such as HasSelection,
    // read FContext themselves and do their own null check.
    const TBaseCommandContext *c = FContext;
    static const TBaseCommandContext none;
    if (!c)
        c = &none;
    using R = TEnableRule;
    // A shared edit command: the hub weighs the base test against a focused
    // edit box; the base test runs only when there is a hub to ask.
    const auto updateShared = [this, action](bool (TBasePersonality::*baseTest)() const) {
        // The hub writes its verdict on the action, and the line after this reads it back so that
        // the common end of ApplyRule can still overrule it. With no hub the action simply keeps
        // the enabled state it has.
        if (FHub)
            FHub->UpdateSharedAction(action, (this->*baseTest)());
        return action->isEnabled();
    };
    const TCommandDef *def = FindBaseCommand(action->Name());
    bool enabled = true;
    // A case sets enabled, or changes visibility or the check mark and leaves enabled true. The
    // handler test after the switch has the last word.
    switch (rule) {
    case R::None:
    case R::Always: break;
    case R::Editor: enabled = c->HasActiveEditor(); break;
    case R::Project: enabled = c->HasActiveProject(); break;
    case R::ProjectOrModule: enabled = c->HasActiveProjectOrModule(); break;
    case R::ActiveModule: enabled = c->HasActiveModule(); break;
    case R::ActiveDocument: enabled = c->ActiveIsDocument(); break;
    case R::Debugging: enabled = c->IsDebugging(); break;
    case R::SomethingModified: enabled = c->SomethingModified(); break;
    case R::MoreThanOneTab: enabled = c->EditorTabCount() > 1; break;
    case R::DebugOpenedPagesExist: action->SetVisible(c->DebugOpenedModulesExist()); break;
    // The same answer drives both visibility and check mark: the entry appears, already checked,
    // only for a module that was opened during debugging, and is hidden for others.
    case R::ActiveOpenedWhileDebugging: {
        const bool marked = c->ActiveModuleOpenedWhileDebugging();
        action->SetVisible(marked);
        action->setChecked(marked);
        break;
    }
    case R::ModuleCanPrint: enabled = c->ActiveModuleCanPrint(); break;
    // Shown for source modules only. The check mark asks for a source module again, so a hidden
    // entry does not carry a mark left over from another kind of module.
    case R::ReadOnlyState:
        action->SetVisible(c->ActiveIsSourceModule());
        action->setChecked(c->ActiveIsSourceModule() && c->ActiveEditorReadOnly());
        break;
    // The format commands share this rule and differ by Tag. The one whose Tag equals the active
    // editor's format gets the mark and the others lose it, so the group behaves like radio
    // buttons without a button group.
    case R::EditorTextFormat:
        enabled = c->HasActiveEditor();
        action->setChecked(c->ActiveEditorTextFormat() == action->Tag());
        break;
    case R::SharedUndo: enabled = updateShared(&TBasePersonality::CanUndo); break;
    case R::SharedRedo: enabled = updateShared(&TBasePersonality::CanRedo); break;
    case R::SharedCutCopy: enabled = updateShared(&TBasePersonality::HasSelection); break;
    case R::SharedPaste: enabled = updateShared(&TBasePersonality::CanPaste); break;
    case R::SharedDelete: enabled = updateShared(&TBasePersonality::CanDelete); break;
    // Both rules need the focus in a code editor, or the hub's consent for another focused
    // control. Search Again is also enabled from the search bar, where no code editor has the
    // focus. The hub is asked first in either case, and a refusal is overruled only by that second
    // test.
    case R::SharedSelectAll:
    case R::SharedSearch:
        enabled = updateShared(&TBasePersonality::EditorFocused) ||
                  (action->Name() == QLatin1String("SearchAgainCommand") && c && c->SearchBarFocused());
        break;
    case R::Selection: enabled = HasSelection(); break;
    case R::HistoryBack: enabled = c->HistoryCanGoBack(); break;
    case R::HistoryForward: enabled = c->HistoryCanGoForward(); break;
    case R::FloatingWindows: enabled = c->VisibleFloatingWindows() > 0; break;
    // The table row names the matching project manager command in peer, and the context is asked
    // about that name. An action without a table row has no peer and is disabled.
    case R::ProjectManagerCommand:
        enabled = def && c->ProjectManagerCommandEnabled(QString::fromLatin1(def->peer));
        break;
    case R::ActiveEditorFocused: enabled = c->ActiveEditorFocused(); break;
    case R::ActiveEditorCanFocus: enabled = c->ActiveEditorCanFocus(); break;
    // The welcome page counts as a tab, so it raises the limit by one. With the page open a count
    // of 1 is not enough (1 < 2) but 2 is; with the page closed a count of 1 enables the command.
    case R::EditorTabExists: enabled = c->EditorTabCount() >= (c->WelcomePageOpen() ? 2 : 1); break;
    case R::BookmarksExist: enabled = c->ActiveEditorHasBookmarks(); break;
    // Recording splits the three macro commands: Stop needs a recording in progress, Record and
    // Play need none, so Stop is not enabled together with either of them. All three also need an
    // active editor that can take the focus.
    case R::MacroRecord: enabled = !c->IsRecordingMacro() && c->ActiveEditorCanFocus(); break;
    case R::MacroStop: enabled = c->IsRecordingMacro() && c->ActiveEditorCanFocus(); break;
    case R::MacroPlay: enabled = c->CanPlayMacro() && !c->IsRecordingMacro() && c->ActiveEditorCanFocus(); break;
    }
    // A command whose work does not exist yet stays disabled.
    const bool popupItem = action->ActionList() == PopupItemActions;
    // Comes after the switch so that it overrides whatever the rule answered. Popup entries are
    // recognised by their list. Once SetCommandHandler supplies a handler, the next update enables
    // the command by its rule alone.
    if ((needsHandler(def) || popupItem) && !action->OnExecute)
        enabled = false;
    action->setEnabled(enabled);
}

// ---- Shared edit tests -----------------------------------------------------

QWidget *TBasePersonality::FocusedEditBox()
{
    // Recognises the three editing widgets of Qt. Their focus is answered here with the widget
    // itself, while a focused code editor is reported by the context through EditorFocused.
    QWidget *w = CommandFocusWidget();
    if (qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w))
        return w;
    return nullptr;
}

namespace {

// A null widget fails every cast and gives false, so HasSelection can hand over the result of
// FocusedEditBox without testing it.
bool editBoxHasSelection(QWidget *w)
{
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return !line->selectedText().isEmpty();
    if (auto *text = qobject_cast<QTextEdit *>(w))
        return text->textCursor().hasSelection();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
        return plain->textCursor().hasSelection();
    return false;
}

}  // namespace

bool TBasePersonality::ClipboardHasText()
{
    // There may be no clipboard or no data on it, so both pointers are tested. Contents without a
    // text form, such as a lone picture, count as nothing to paste.
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasText();
}

bool TBasePersonality::HasSelection() const
{
    return (FContext && FContext->FocusedEditorHasSelection()) || editBoxHasSelection(FocusedEditBox());
}

bool TBasePersonality::CanDelete() const
{
    return HasSelection();
}

bool TBasePersonality::CanPaste() const
{
    // A code editor decides for itself whether it can paste. For an edit box the clipboard has to
    // hold text, and the box must have the focus: text on the clipboard alone does not enable the
    // command.
    return (FContext && FContext->FocusedEditorCanPaste()) || (FocusedEditBox() && ClipboardHasText());
}

bool TBasePersonality::CanUndo() const
{
    // Asks the code editor only. For undo and redo in an edit box the base test therefore fails,
    // and the work goes to the hub's ExecuteActionHandlers.
    return FContext && FContext->FocusedEditorCanUndo();
}

bool TBasePersonality::CanRedo() const
{
    return FContext && FContext->FocusedEditorCanRedo();
}

bool TBasePersonality::EditorFocused() const
{
    return FContext && FContext->FocusedEditor();
}

// ---- Handlers of this module -----------------------------------------------

void TBasePersonality::addSharedEditCommand(const QString &name, std::function<bool()> baseTest,
                                            std::function<void(QWidget *editBox)> editBoxAction)
{
    // The base test runs again here because an enabled command does not prove it: the hub may have
    // enabled the action for a control this class knows nothing about. In that case the hub's
    // handlers get the action. Otherwise the code editor comes first and an edit box second. The
    // handler keeps copies of the name and both functions, since it outlives this call.
    SetCommandHandler(name, [this, name, baseTest, editBoxAction](TAction *action) {
        if (!baseTest()) {
            if (FHub)
                FHub->ExecuteActionHandlers(action);
            return;
        }
        if (EditorFocused()) {
            if (FContext)
                FContext->FocusedEditorDo(name);
        } else if (QWidget *box = FocusedEditBox()) {
            // Undo, Redo and Select All are registered without an edit box action. Their base
            // tests hold only through a code editor, so they have no work for a box here.
            if (editBoxAction)
                editBoxAction(box);
        }
    });
}

void TBasePersonality::bindOwnHandlers()
{
    // Makes one function out of two operations and picks by widget class. The text operation is
    // generic because QTextEdit and QPlainTextEdit offer cut, copy, paste and textCursor under the
    // same names but have no common base class that declares them; each branch compiles its own
    // version.
    auto onBox = [](auto lineOp, auto textOp) {
        return [lineOp, textOp](QWidget *w) {
            if (auto *line = qobject_cast<QLineEdit *>(w))
                lineOp(line);
            else if (auto *text = qobject_cast<QTextEdit *>(w))
                textOp(text);
            else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
                textOp(plain);
        };
    };
    addSharedEditCommand(QStringLiteral("EditUndoCommand"), [this] { return CanUndo(); }, nullptr);
    addSharedEditCommand(QStringLiteral("EditRedoCommand"), [this] { return CanRedo(); }, nullptr);
    addSharedEditCommand(QStringLiteral("EditCutCommand"), [this] { return HasSelection(); },
                         onBox([](QLineEdit *e) { e->cut(); }, [](auto *e) { e->cut(); }));
    addSharedEditCommand(QStringLiteral("EditCopyCommand"), [this] { return HasSelection(); },
                         onBox([](QLineEdit *e) { e->copy(); }, [](auto *e) { e->copy(); }));
    addSharedEditCommand(QStringLiteral("EditPasteCommand"), [this] { return CanPaste(); },
                         onBox([](QLineEdit *e) { e->paste(); }, [](auto *e) { e->paste(); }));
    addSharedEditCommand(QStringLiteral("EditDeleteCommand"), [this] { return CanDelete(); },
                         onBox([](QLineEdit *e) { e->del(); },
                               [](auto *e) {
                                   // Edits made through a QTextCursor change the document even
                                   // when the widget is read-only, so the flag has to be tested by
                                   // hand. cut and paste of the widgets respect it themselves.
                                   if (!e->isReadOnly()) {
                                       // textCursor returns a copy. Removing the text changes the
                                       // document, and setTextCursor then puts the widget's own
                                       // caret where the removed text was.
                                       QTextCursor cursor = e->textCursor();
                                       cursor.removeSelectedText();
                                       e->setTextCursor(cursor);
                                   }
                               }));
    addSharedEditCommand(QStringLiteral("EditSelectAllCommand"), [this] { return EditorFocused(); }, nullptr);

    // The search commands act only on the focused code editor; no handlers
    // of other personalities are called.
    for (const char *name : {"SearchFindCommand", "SearchReplaceCommand", "SearchAgainCommand",
                             "SearchIncrementalSearchCommand", "SearchGotoLineNumberCommand"}) {
        const QString command = QString::fromLatin1(name);
        // Does nothing unless a code editor has the focus. The exception is Search Again from the
        // search bar, which goes to SearchBarSearchAgain instead of the editor. Unlike the shared
        // edit commands this one does not pass on to the hub.
        SetCommandHandler(command, [this, command](TAction *) {
            if (EditorFocused() && FContext)
                FContext->FocusedEditorDo(command);
            else if (command == QLatin1String("SearchAgainCommand") && FContext && FContext->SearchBarFocused())
                FContext->SearchBarSearchAgain();
        });
    }

    SetCommandHandler(QStringLiteral("ViewToolbarsCustomizeCommand"), [this](TAction *) {
        if (FHub)
            FHub->ShowCustomizeDialog();
    });
    // Closes the window instead of quitting the application, so the window's close event runs and
    // can still refuse, for instance to let files be saved.
    SetCommandHandler(QStringLiteral("FileExitCommand"), [this](TAction *) {
        if (FHub && FHub->MenuHost())
            FHub->MenuHost()->Window()->close();
    });
    // The check mark of Dock Edit Window toggles itself; docking follows
    // once the edit window can be undocked.
}

// ---- Creation ---------------------------------------------------------------

QString TBasePersonality::GetDefaultProjectsDir() const
{
    // The result ends with a slash, so a file name can be appended directly.
    return GetMyDocumentsDir() + QLatin1Char('/') + strsProductName + QStringLiteral("/Projects/");
}

// Last step of construction: resets the run-time state, translates the stored New menu, moves the
// pictures into the main window's list and builds menus, tool bars and option pages. The New menu
// is rewritten only when the stored text equals the built-in one exactly, so a menu the user has
// changed is left as it is.
void TBasePersonality::DataModuleCreate()
{
    FRunInInternalBrowser = false;
    FOptionsProject = nullptr;

    // The built-in New menu is stored in English; it is shown in the
    // interface language.
    if (GetStringOption(QStringLiteral("NewMenu"), QStringLiteral("Items"))
        == QLatin1String("Package|Unit|Vorn Application|Form|Separator"))
        SetStringOption(QStringLiteral("NewMenu"), QStringLiteral("Items"),
                        QStringList{strsPackage, strsBigUnit, strsYarrowApplication, strsForm}.join(QLatin1Char('|'))
                            + QStringLiteral("|Separator"));

    try {
        QDir().mkpath(GetDefaultProjectsDir());
    } catch (const ESilentException &) {
        // Without a documents folder there is no default projects folder.
    }

    if (FContext)
        FContext->InitHelp();

    FGutterPopup = false;
    FExecutionPointFile.clear();
    FExecutionPointLine = 0;
    FSearchStarting = false;
    FLastUpdatedFile.clear();
    FLastServerFolder.clear();

    // The pictures join the main window's image list, and the commands draw
    // from there (so themed pictures that replace its images show).
    if (FHub && FHub->MenuHost()) {
        // The pictures are appended to a list that may already hold others, so the indices have to
        // move by the position of the first. If that is 40, the action with picture 3 now shows
        // picture 43. A negative index means no picture and stays. The shift adds to the present
        // index, so it must run just once per action.
        const int first = FHub->AddImages(MainImageList);
        for (TActionList *list : {ActionList, alMacros}) {
            list->SetImages(FHub->MenuHost()->ImageList);
            for (TAction *a : list->Actions())
                if (a->ImageIndex() >= 0)
                    a->SetImageIndex(a->ImageIndex() + first);
        }
    }

    // The combo has to exist before BuildToolbars, which hands it to the Desktop tool bar.
    FDesktopCombo = new QComboBox;
    FDesktopCombo->setObjectName(QStringLiteral("FDesktopCombo"));
    FDesktopCombo->setFixedWidth(123);

    BuildMainMenu();
    BuildToolbars();
    RegisterOptionPages();
    if (FContext)
        FContext->RefreshReopenMenu();
}

// Fills the hub's menu from top to bottom; the order of the calls is the order of the entries, and
// a null parent makes a heading in the menu bar. Places named like "Menu.File.Units" are filled
// from the subsystems' item lists, so those entries are not written out here. Without a hub
// nothing is built.
void TBasePersonality::BuildMainMenu()
{
    if (!FHub)
        return;
    TIDEMenus *h = FHub;
    auto add = [&](TActionClientItem *parent, const char *name, bool visible = true) {
        return h->AddMenuItem(Action(QString::fromLatin1(name)), parent, visible);
    };
    auto sep = [&](TActionClientItem *parent) { h->AddMenuSeparator(parent); };
    // The entries the subsystems put into a place of the menu.
    auto place = [&](TActionClientItem *parent, const char *where) {
        // A name of "-" makes a separator, and a name without an action is passed over. Items
        // flagged ciHidden are still added, but invisible.
        for (const TCommandItem &item : CommandItems(QString::fromLatin1(where))) {
            if (std::strcmp(item.name, "-") == 0)
                sep(parent);
            else if (TAction *a = Action(QString::fromLatin1(item.name)))
                h->AddMenuItem(a, parent, !(item.flags & ciHidden));
        }
    };

    TActionClientItem *file = add(nullptr, "FileCommand");
    TActionClientItem *fileNew = add(file, "FileNewCommand");
    add(fileNew, "FileNewOtherCommand");
    sep(fileNew);
    add(fileNew, "FileNewCustomizeCommand");
    add(file, "FileOpenCommand");
    add(file, "FileOpenProjectCommand");
    add(file, "FileReopenCommand");
    sep(file);
    add(file, "FileSaveCommand");
    add(file, "FileSaveAsCommand");
    place(file, "Menu.File.SaveProject");
    for (const char *name : {"FileSaveAllCommand", "FileCloseCommand", "FileCloseAllCommand"})
        add(file, name);
    sep(file);
    place(file, "Menu.File.Units");
    sep(file);
    add(file, "FilePrintCommand");
    sep(file);
    add(file, "FileExitCommand");

    TActionClientItem *edit = add(nullptr, "EditCommand");
    add(edit, "EditUndoCommand");
    add(edit, "EditRedoCommand");
    sep(edit);
    for (const char *name : {"EditCutCommand", "EditCopyCommand", "EditPasteCommand", "EditDeleteCommand",
                             "EditSelectAllCommand"})
        add(edit, name);
    sep(edit);
    TActionClientItem *conversions = add(edit, "EditConversionsCommand");
    add(conversions, "EditToUpperCaseCommand");
    add(conversions, "EditToLowerCaseCommand");
    // Commands with a shortcut but no place in a menu.
    add(edit, "BreakpointEnabledCommandFake", false);
    add(edit, "ViewNextSource", false);
    add(edit, "ViewPreviousSource", false);
    // For 3 this adds ToggleBookmark3Command as a hidden entry. The byte array behind constData is
    // a temporary that lives until the end of the whole call, so the pointer must not be stored
    // for use after it.
    for (int i = 0; i <= 9; ++i)
        add(edit, QStringLiteral("ToggleBookmark%1Command").arg(i).toLatin1().constData(), false);
    for (int i = 0; i <= 9; ++i)
        add(edit, QStringLiteral("GotoBookmark%1Command").arg(i).toLatin1().constData(), false);
    add(edit, "MacroRecordCommandFake", false);
    add(edit, "MacroPlayCommandFake", false);
    add(edit, "MacroStopCommandFake", false);

    TActionClientItem *search = add(nullptr, "SearchCommand");
    for (const char *name : {"SearchFindCommand", "SearchFindInFilesCommand", "SearchReplaceCommand",
                             "SearchAgainCommand", "SearchIncrementalSearchCommand"})
        add(search, name);
    sep(search);
    add(search, "SearchIDEInsightCommand");
    sep(search);
    add(search, "SearchGotoLineNumberCommand");

    TActionClientItem *view = add(nullptr, "ViewCommand");
    place(view, "Menu.View.ProjectManager");
    place(view, "Menu.View.ToolPalette");
    add(view, "ViewMessagesCommand");
    place(view, "Menu.View.ObjectInspector");
    add(view, "ViewWindowListCommand");
    add(view, "ViewObjectTreeviewCommand");
    TActionClientItem *debugWindows = add(view, "ViewDebugWindowsCommand");
    place(debugWindows, "Menu.View.DebugWindows");
    add(debugWindows, "ViewLogWindowCommand");
    TActionClientItem *desktops = add(view, "ViewDesktopsCommand");
    FSaveDesktopMenuItem = add(desktops, "DesktopSaveCurrentDesktop");
    add(desktops, "DesktopDeleteCommand");
    add(desktops, "DesktopSetDebugDesktop");
    sep(view);
    add(view, "ViewHelpInsightCommand");
    place(view, "Menu.View.Units");
    for (const char *name : {"ViewTemplatesCommand", "ViewFileBrowserCommand", "ViewWelcomePageCommand"})
        add(view, name);
    place(view, "Menu.View.DataExplorer");
    sep(view);
    add(view, "ViewDockEditWindowCommand");
    sep(view);
    TActionClientItem *history = add(view, "ViewHistoryCommand");
    add(history, "BrowseBackCommand");
    add(history, "BrowseForwardCommand");
    sep(view);
    TActionClientItem *toolbars = add(view, "ViewToolbarsCommand");
    // The hub learns the Toolbars submenu and its separator here, before BuildToolbars creates the
    // first bar. DataModuleCreate keeps that order.
    h->SetToolbarsMenu(toolbars);
    h->SetToolbarsMenuSeparator(h->AddMenuSeparator(toolbars));
    add(toolbars, "ViewToolbarsCustomizeCommand");

    add(nullptr, "RefactorCommand");

    TActionClientItem *project = add(nullptr, "ProjectCommand");
    add(project, "ProjectAddtoProjectCommand");
    place(project, "Menu.Project.Manage");
    add(project, "ProjectSyntaxCheckCommand");
    sep(project);
    place(project, "Menu.Project.Options");

    TActionClientItem *run = add(nullptr, "RunCommand");
    place(run, "Menu.Run.Debug");
    add(run, "RunRunCommand");
    place(run, "Menu.Run.Parameters");
    place(run, "Menu.Run.Stepping");

    TActionClientItem *tools = add(nullptr, "ToolsCommand");
    add(tools, "ToolsOptionsCommand");

    TActionClientItem *window = add(nullptr, "WindowCommand");
    sep(window);
    add(window, "WindowNextWindowCommand");

    TActionClientItem *help = add(nullptr, "HelpCommand");
    add(help, "HelpSearchContext", false);
    sep(help);
    add(help, "HelpAboutCommand");
}

// Creates the tool bars with their buttons, assigns each a row and a left position, and finally
// links the action lists. It needs the hub and its main window; without them it returns at once
// and that linking does not take place either.
void TBasePersonality::BuildToolbars()
{
    if (!FHub || !FHub->MenuHost())
        return;
    TIDEMenus *h = FHub;
    TMainFormBands *host = h->MenuHost();
    // Returns the new button, so that those with a drop-down can be passed on to the hub, which
    // then knows where the reopen, back and forward menus belong.
    auto button = [&](TDockToolBar *bar, const char *name, bool dropDown = false) {
        return h->AddToolbarButton(Action(QString::fromLatin1(name)), bar, dropDown);
    };
    // The buttons the subsystems put into a place of a tool bar; the first
    // drop-down among them comes back.
    auto place = [&](TDockToolBar *bar, const char *where) {
        TActionClientItem *dropDown = nullptr;
        for (const TCommandItem &item : CommandItems(QString::fromLatin1(where))) {
            if (std::strcmp(item.name, "-") == 0) {
                h->AddToolbarSeparator(bar);
            } else if (TAction *a = Action(QString::fromLatin1(item.name))) {
                TActionClientItem *b = h->AddToolbarButton(a, bar, item.flags & ciDropDown);
                // Later drop-downs are still added with their arrow, but only the first is
                // reported. The result is null when the place has none.
                if ((item.flags & ciDropDown) && !dropDown)
                    dropDown = b;
            }
        }
        return dropDown;
    };

    TDockToolBar *standard = h->CreateToolbar(strsStandard);
    standard->SetTag(tagStandardToolbar);
    button(standard, "FileNewOtherCommand");
    h->SetReopenDropDown(button(standard, "FileOpenCommand", true));
    button(standard, "FileSaveCommand");
    h->AddToolbarSeparator(standard);
    button(standard, "FileSaveAllCommand");
    button(standard, "FileOpenProjectCommand");
    h->AddToolbarSeparator(standard);
    button(standard, "ProjectAddtoProjectCommand");
    place(standard, "Toolbar.Standard.Project");

    TDockToolBar *debug = h->CreateToolbar(strsDebug);
    debug->SetTag(tagDebugToolbar);
    // The Debug tool bar's drop-down offers the debug run's targets.
    h->SetRunWithDebugButton(place(debug, "Toolbar.Debug"));

    TDockToolBar *desktop = h->CreateToolbar(strsDesktop);
    desktop->SetTag(tagDesktopToolbar);
    // The five buttons share the one action dummyaction, and SetHostedWidget names that action as
    // the place of the desktop combo.
    for (int i = 0; i < 5; ++i)
        button(desktop, "dummyaction");
    desktop->SetHostedWidget(FDesktopCombo, Action(QStringLiteral("dummyaction")));
    h->AddToolbarSeparator(desktop);
    button(desktop, "DesktopSaveCurrentDesktop");
    button(desktop, "DesktopSetDebugDesktop");

    TDockToolBar *custom = h->CreateToolbar(strsCustom);
    custom->SetTag(tagCustomToolbar);
    button(custom, "HelpTableOfContentsCommand");

    TDockToolBar *personality = h->CreateToolbar(strsPersonality);
    personality->SetTag(tagPersonalityToolbar);
    button(personality, "HelpAboutCommand");

    TDockToolBar *browser = h->CreateToolbar(strsBrowser);
    browser->SetTag(tagBrowserToolbar);
    h->SetBrowseBackMenu(button(browser, "BrowseBackCommand", true));
    h->SetBrowseForwardMenu(button(browser, "BrowseForwardCommand", true));

    TDockToolBar *viewBar = h->CreateToolbar(strsView);
    viewBar->SetTag(tagViewToolbar);
    place(viewBar, "Toolbar.View");
    host->FUnitsToolbar = viewBar;

    TDockToolBar *component = h->CreateToolbar(strsComponent);
    component->SetTag(tagComponentToolbar);
    // The bar starts hidden. Equal minimum and maximum heights fix it at 52 pixels, while its
    // width may grow beyond 400. RecreateControls comes after these settings so that the bar is
    // rebuilt with them.
    component->ActionClient()->SetVisible(false);
    component->ActionClient()->AutoSize = true;
    component->setMinimumWidth(400);
    component->setMinimumHeight(52);
    component->setMaximumHeight(52);
    component->RecreateControls();
    host->FPaletteToolbar = component;

    // First row: the menu bar, then Desktop, Personality and the palette;
    // second row: View, Standard, Debug, Browser and Custom.
    const int menuWidth = host->MainMenuBar->sizeHint().width();
    // Positions in the first row count from the right end of the menu bar. With a menu 500 wide
    // and a Desktop bar fitted to 200, Desktop and Personality both ask for 500 and the palette
    // for 500 + 200 + 10 = 710.
    desktop->ActionClient()->BandRow = 0;
    desktop->ActionClient()->BandLeft = menuWidth;
    personality->ActionClient()->BandRow = 0;
    personality->ActionClient()->BandLeft = menuWidth;
    component->ActionClient()->BandRow = 0;
    component->ActionClient()->BandLeft = menuWidth + desktop->FittedWidth() + 10;
    // Adds up the fitted widths so that each bar starts where the one before it ends. With View
    // 60, Standard 200 and Debug 100 wide, they start at 0, 60 and 260. Browser follows at 360 + 2
    // = 362, and Custom at 362 plus the width of Browser.
    int left = 0;
    for (TDockToolBar *bar : {viewBar, standard, debug}) {
        bar->ActionClient()->BandRow = 1;
        bar->ActionClient()->BandLeft = left;
        left += bar->FittedWidth();
    }
    browser->ActionClient()->BandRow = 1;
    browser->ActionClient()->BandLeft = left + 2;
    custom->ActionClient()->BandRow = 1;
    custom->ActionClient()->BandLeft = left + 2 + browser->FittedWidth();
    // Called once all rows and left positions are set, since it lays the bars out from those
    // values.
    host->ActionManager->ArrangeBands();

    // Links the two command lists with the hub. The entries of PopupItemActions are registered one
    // by one below instead; they exist by now because the constructor calls BuildContextMenus
    // first.
    h->LinkActionList(ActionList);
    h->LinkActionList(alMacros);
    // The context menus' own entries are kept current with the commands.
    for (TAction *a : PopupItemActions->Actions())
        host->ActionManager->AddUpdatedAction(a);
}

// Makes an action that belongs to a context menu and not to the command table. It is also filed in
// FActions, so Action and SetCommandHandler find it by name; the name must differ from the table's
// commands, or it would take their place there. The caller sets OnUpdate, and ApplyRule keeps the
// entry disabled until it has a handler.
TAction *TBasePersonality::popupItemAction(const QString &name, const QString &caption, int tag)
{
    TAction *a = PopupItemActions->Add(name);
    a->SetCaption(caption);
    a->SetTag(tag);
    FActions.insert(name, a);
    return a;
}

// Fills the menus of the code editor, the breakpoint marks and the editor tabs. Most entries reuse
// the actions of the main menu, so their state, caption and handler are shared. Entries for
// commands that do not exist yet are added hidden and noted in FPendingPopupItems. Each menu is
// refreshed after its items are in place.
void TBasePersonality::BuildContextMenus()
{
    auto add = [this](TActionClientItem *parent, const QString &name) {
        TActionClientItem *item = parent->Add();
        item->SetAction(Action(name));
        return item;
    };
    auto holder = [](TActionClientItem *parent, const QString &caption) {
        TActionClientItem *item = parent->Add();
        item->SetCaption(caption);
        return item;
    };
    auto sep = [](TActionClientItem *parent) { parent->Add()->SetCaption(QStringLiteral("-")); };
    // The entries the subsystems put into a place of a context menu.
    auto place = [&](TActionClientItem *parent, const char *where) {
        // Works like the place helper of BuildMainMenu, except that the flags of an item are not
        // looked at: whatever is listed for a context menu is added without hiding it.
        for (const TCommandItem &item : CommandItems(QString::fromLatin1(where))) {
            if (std::strcmp(item.name, "-") == 0)
                sep(parent);
            else if (TAction *a = Action(QString::fromLatin1(item.name)))
                parent->Add()->SetAction(a);
        }
    };

    // The code editor's menu.
    TActionClientItem *e = editorPopup->Items();
    add(e, QStringLiteral("FileClosePageCommand"));
    add(e, QStringLiteral("FileOpenFileAtCursorCommand"));
    TAction *newWindow = popupItemAction(QStringLiteral("NewEditWindow1"), QStringLiteral("New Edit &Window"), 0);
    newWindow->OnUpdate = [this](TAction *a) { ApplyRule(a, TEnableRule::Editor); };
    e->Add()->SetAction(newWindow);
    TActionClientItem *format = holder(e, QStringLiteral("&File Format"));
    for (const char *name : {"FileFormatBigEndianUCS2Command", "FileFormatLittleEndianUCS2Command",
                             "FileFormatUTF8Command", "FileFormatAnsiCommand"})
        add(format, QString::fromLatin1(name));
    add(e, QStringLiteral("HelpSearchContext"));
    sep(e);
    add(e, QStringLiteral("EditCutCommand"));
    add(e, QStringLiteral("EditCopyCommand"));
    add(e, QStringLiteral("EditPasteCommand"));
    sep(e);
    TActionClientItem *toggle = holder(e, QStringLiteral("Toggle Boo&kmarks"));
    TActionClientItem *gotoMarks = holder(e, QStringLiteral("&Goto Bookmarks"));
    // Makes ten pairs of entries. For 3 these are Bookmark91_3, which toggles, and Bookmark92_3,
    // which jumps. Both read "Bookmark 3" with the digit as access key, and the Tag carries the
    // number so that one handler can serve all ten.
    for (int i = 0; i <= 9; ++i) {
        TAction *t = popupItemAction(QStringLiteral("Bookmark91_%1").arg(i), QStringLiteral("Bookmark &%1").arg(i), i);
        t->OnUpdate = [this](TAction *a) { ApplyRule(a, TEnableRule::Editor); };
        toggle->Add()->SetAction(t);
        TAction *g = popupItemAction(QStringLiteral("Bookmark92_%1").arg(i), QStringLiteral("Bookmark &%1").arg(i), i);
        g->OnUpdate = [this](TAction *a) { ApplyRule(a, TEnableRule::Editor); };
        gotoMarks->Add()->SetAction(g);
    }
    add(e, QStringLiteral("ClearBookmarksCommand"));
    sep(e);
    TActionClientItem *debug = holder(e, QStringLiteral("&Debug"));
    add(debug, QStringLiteral("BreakpointToggleCommand"));
    place(debug, "Popup.Editor.Debug");
    sep(e);
    add(e, QStringLiteral("ReadOnlyCommand"));
    add(e, QStringLiteral("ViewMessageViewCommand"));
    sep(e);
    add(e, QStringLiteral("ToggleCommentCommand"));
    sep(e);
    add(e, QStringLiteral("PropertiesCommand"));
    sep(e);
    // Commands of the PHP personality, found by name once it exists.
    TActionClientItem *formatSource = e->Add();
    formatSource->SetVisible(false);
    // The item is added now to hold its place in the menu. The stored name is looked up each time
    // the menu is about to show, until a command of that name turns up.
    FPendingPopupItems.append({formatSource, QStringLiteral("EditFormatSourceCommand")});
    sep(e);
    TActionClientItem *refactoring = holder(e, QStringLiteral("Refactor&ing"));
    for (const char *name : {"RefactorRenameCommand", "RefactorDeclareFieldCommand", "RefactorExtractMethodCommand",
                             "RefactorChangeParamsCommand", "RefactorExtractInterfaceCommand",
                             "RefactorExtractSuperclassCommand", "RefactorPullMembersUpCommand",
                             "RefactorPushMembersDownCommand"}) {
        TActionClientItem *item = refactoring->Add();
        item->SetVisible(false);
        FPendingPopupItems.append({item, QString::fromLatin1(name)});
    }
    sep(e);
    // An empty submenu: its one entry stays hidden until filled.
    holder(e, QStringLiteral("F&ind"))->Add()->SetVisible(false);
    editorPopup->Refresh();
    // The commands of personalities made after this one (Format Source, the
    // refactorings) join the menu when it is about to show.
    connect(editorPopup, &QMenu::aboutToShow, this, [this] {
        // Once the list is empty the lookup is skipped, so opening the menu costs nothing more.
        if (!FPendingPopupItems.isEmpty())
            ResolvePopupActions();
    });

    // The menu of breakpoint marks in the gutter.
    add(pmBreakpoints->Items(), QStringLiteral("BreakpointEnabledCommand"));
    place(pmBreakpoints->Items(), "Popup.BreakpointMark");
    pmBreakpoints->Refresh();
    connect(pmBreakpoints, &QMenu::aboutToShow, this, [this] { FGutterPopup = true; });
    // The menu hides before its chosen command runs: the command still has
    // to learn the mark's line, so the flag goes once that has run.
    connect(pmBreakpoints, &QMenu::aboutToHide, this, [this] {
        QMetaObject::invokeMethod(this, [this] { FGutterPopup = false; }, Qt::QueuedConnection);
    });

    // The menu of the editor tab strip.
    TActionClientItem *t = pmIDETabset->Items();
    add(t, QStringLiteral("FileClosePageCommand"));
    holder(t, QStringLiteral("&Pages"))->Add()->SetVisible(false);
    sep(t);
    add(t, QStringLiteral("CloseAllOtherPagesCommand"));
    add(t, QStringLiteral("CloseAllPagesOpenedWhileDebuggingCommand"));
    add(t, QStringLiteral("OpenedWhileDebuggingCommand"));
    sep(t);
    add(t, QStringLiteral("ReadOnlyCommand"));
    add(t, QStringLiteral("ViewMessagesPopupCommand"));
    sep(t);
    add(t, QStringLiteral("PropertiesCommand"));
    pmIDETabset->Refresh();
    connect(pmIDETabset, &QMenu::aboutToShow, this, [this] { emit IDETabsetPopup(); });
}

// Gives the waiting menu items their actions as soon as commands of those names can be found. It
// may be called repeatedly: what is not found stays in the list for the next time.
void TBasePersonality::ResolvePopupActions()
{
    // Without a hub or an action manager nothing is dropped, so a later call can still resolve the
    // items.
    TActionManager *manager = FHub ? FHub->ActionManager() : nullptr;
    if (!manager)
        return;
    bool changed = false;
    for (auto it = FPendingPopupItems.begin(); it != FPendingPopupItems.end();) {
        TActionClientItem *item = it->first.get();
        TAction *a = item ? manager->FindAction(it->second) : nullptr;
        if (item && a) {
            item->SetAction(a);
            item->SetVisible(true);
            changed = true;
        }
        // An entry leaves the list when its menu item is gone or its command was found; otherwise
        // it waits. erase returns the following position, which is why the iterator advances only
        // in the other branch.
        if (!item || a)
            it = FPendingPopupItems.erase(it);
        else
            ++it;
    }
    // Rebuilds the menu only when an item really changed, since this runs each time the menu opens
    // with entries still waiting.
    if (changed)
        editorPopup->Refresh();
}

void TBasePersonality::RegisterOptionPages()
{
    if (!FContext)
        return;
    // Hands over the class description of each page and not a page object, so no frame is created
    // here.
    for (const auto &[path, frameClass] : BaseOptionPages())
        FContext->RegisterOptionsPage(path, frameClass);
}

// ---- Help Insight -----------------------------------------------------------

QString TBasePersonality::TransformHelpInsight(const QString &xml)
{
    QString page;
    QString text = xml;
    // A bare ampersand is not allowed in XML and would stop the parser. Both "& $" and "&$" become
    // "&amp;$", the first losing its blank. The second call does not touch the result of the
    // first, because in "&amp;$" the ampersand is no longer followed directly by the dollar sign.
    text.replace(QLatin1String("& $"), QLatin1String("&amp;$"));
    text.replace(QLatin1String("&$"), QLatin1String("&amp;$"));
    producer.SetXML(text.toUtf8());

    const QString root = GetInstallRoot();
    QString sheet = root + QStringLiteral("/ObjRepos/HelpInsight.xsl");
    if (dmlocalization) {
        const TLanguageDispatcher *d = dmlocalization->dispatcher;
        // ActiveLanguage counts from 1 and the list from 0. A number outside the list, 0 included,
        // gives an empty name, and the English sheet stays in use.
        const QString language = d->LangNames().value(d->ActiveLanguage() - 1);
        if (!language.isEmpty() && language != QLatin1String("English")) {
            const QString translated =
                root + QStringLiteral("/ObjRepos/") + language.toLower() + QStringLiteral("/HelpInsight.xsl");
            // The translated sheet is taken only if its file exists. For a language named German
            // that is ObjRepos/german/HelpInsight.xsl under the install root; otherwise the
            // general sheet chosen above remains.
            if (QFile::exists(translated))
                sheet = translated;
        }
    }
    producer.SetXSLFile(sheet);
    QString error;
    // When the transformation fails, its error text becomes the page, so the hint shows the reason
    // instead of staying blank.
    if (!producer.Content(page, error))
        page = error;

    // One page file per IDE: two IDEs may show hints at the same time.
    if (FHelpInsightPage.isEmpty() || !QFileInfo::exists(FHelpInsightPage))
        FHelpInsightPage = GetUniqueTempFileName(QStringLiteral(".html"));
    // The same file is overwritten for each hint, and Truncate removes the rest of a longer page
    // before it. The name is made anew only if there was none or the file has disappeared.
    QFile out(FHelpInsightPage);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(page.toUtf8());
    return FHelpInsightPage;
}

void TBasePersonality::ShowHelpInsightPage(const QString &fileName, bool skip,
                                           std::function<void(QWidget *browser)> ready, QWidget *hintWindow)
{
    // Works on the browser of the edit window that is current at this moment. With no hub, or no
    // such window, it returns without calling ready.
    TIDEIntf *hub = IDEIntf();
    auto *window = hub ? dynamic_cast<TEditWindow *>(hub->CurrentEditWindow()) : nullptr;
    if (!window)
        return;
    // Tracks the hint window without owning it and turns null when the window is destroyed. A null
    // hintWindow therefore means that ready is not called at all.
    QPointer<QWidget> hint(hintWindow);
    // Flag and callback are set before Navigate, so they are in place however quickly the page
    // gets ready. Setting them replaces the callback of an earlier hint whose page has not arrived
    // yet.
    window->FSkipNextReady = skip;
    window->FPageReady = [hint, ready](TWebBrowser *browser) {
        // The hint window may have gone while the page was laid out.
        if (hint && ready)
            ready(browser);
    };
    window->Browser()->resize(64, 64);
    // Stops a page that is still loading before the new one is requested.
    ClearHelpInsightBrowser();
    window->Browser()->resize(64, 64);
    window->Browser()->Navigate(QUrl::fromLocalFile(fileName).toString());
}

void TBasePersonality::ClearHelpInsightBrowser()
{
    // Fetches the window anew, as ShowHelpInsightPage does, because this method can be called on
    // its own. A page that has finished loading is left standing.
    TIDEIntf *hub = IDEIntf();
    auto *window = hub ? dynamic_cast<TEditWindow *>(hub->CurrentEditWindow()) : nullptr;
    // A page still loading stops; the next one replaces what is shown.
    if (window && window->Browser()->ReadyState() == TWebBrowser::READYSTATE_LOADING)
        window->Browser()->stop();
}

// Remembers the folder in any case and also makes it the initial folder of the active project, if
// there is one. The setter is called only for a different folder, so choosing the same one again
// does not touch the project.
void TBasePersonality::SetLastFolder(const QString &folder)
{
    FLastFolder = folder;
    TIDEIntf *hub = IDEIntf();
    TProjectManagerLink *projects = hub ? hub->ProjectManager() : nullptr;
    if (projects && projects->HasActiveProject() && projects->ActiveProjectInitialDir() != folder)
        projects->SetActiveProjectInitialDir(folder);
}
