/*
 * Builds menus and commands around a personality that gets a fake context in place of a running
 * IDE. A test sets the context's plain fields, calls updateAll(), since a changed field touches no
 * action by itself, and then inspects actions fetched by name. Commands sent to the focused editor
 * and option pages registered end up in lists it can compare.
 */
#pragma once
// A main window with the IDE's menu and tool bar components, the hub's menu
// part and the base personality, over a context whose answers a test sets.

#include "shell/commands/uBasePersonality.h"
#include "tests/shell/SubsystemCommands.h"
#include "services/uConfigurationOptions.h"
#include "shell/menus/uDockToolBar.h"
#include "shell/menus/uIDEMenus.h"
#include "services/uRegisteredOptions.h"

#include <QMainWindow>
#include <QStringList>
#include <memory>

// The fields are independent and several answers combine them: with only welcome set,
// HasActiveModule() is true while HasActiveProjectOrModule() and ActiveIsDocument() stay false.
class TFakeCommandContext : public TBaseCommandContext
{
public:
    bool editor = false;
    bool editorFocused = false;
    bool project = false;
    bool module = false;
    bool debugging = false;
    bool recording = false;
    bool canPlay = false;
    bool selection = false;
    int tabs = 0;
    bool welcome = false;
    QStringList optionPages;
    QStringList editorCommands;

    bool HasActiveEditor() const override { return editor; }
    bool ActiveEditorCanFocus() const override { return editor; }
    // Focus needs an editor: editorFocused = true with editor = false still answers false.
    bool ActiveEditorFocused() const override { return editor && editorFocused; }
    bool HasActiveProject() const override { return project; }
    bool HasActiveProjectOrModule() const override { return project || module; }
    bool HasActiveModule() const override { return module || welcome; }
    bool ActiveIsDocument() const override { return module; }
    int EditorTabCount() const override { return tabs; }
    bool WelcomePageOpen() const override { return welcome; }
    bool FocusedEditor() const override { return editor && editorFocused; }
    // A selection counts only in a focused editor, while undo, redo and paste follow focus alone.
    bool FocusedEditorHasSelection() const override { return FocusedEditor() && selection; }
    bool FocusedEditorCanUndo() const override { return FocusedEditor(); }
    bool FocusedEditorCanRedo() const override { return FocusedEditor(); }
    bool FocusedEditorCanPaste() const override { return FocusedEditor(); }
    // Records the command in call order, without checking focus.
    void FocusedEditorDo(const QString &command) override { editorCommands.append(command); }
    bool IsDebugging() const override { return debugging; }
    bool IsRecordingMacro() const override { return recording; }
    bool CanPlayMacro() const override { return canPlay; }
    void RegisterOptionsPage(const QString &path, const QMetaObject *) override { optionPages.append(path); }
};

// Saves a picture of a widget for a person to look at, when the variable
// TESSALY_GRAB_DIR names a folder (the sandbox goes with the test).
inline void grabForReview(QWidget *widget, const QString &name)
{
    // An unset or empty variable means no picture. The result of save() is ignored, so an
    // unwritable folder does not fail the test.
    const QString dir = qEnvironmentVariable("TESSALY_GRAB_DIR");
    if (!dir.isEmpty())
        widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

inline void ensureOptionCategories()
{
    // The static of an inline function is one for the whole program, so fixtures built again, or
    // in other source files, do not register twice.
    static bool registered = false;
    if (!registered) {
        RegisterOptionCategories();
        registered = true;
    }
}

struct TMenusFixture
{
    std::unique_ptr<QMainWindow> window;
    TMainFormBands *bands = nullptr;
    TIDEMenus hub;
    TFakeCommandContext context;
    std::unique_ptr<TBasePersonality> personality;

    TMenusFixture()
    {
        ensureOptionCategories();
        window = std::make_unique<QMainWindow>();
        window->resize(1000, 700);
        bands = new TMainFormBands(window.get());
        hub.SetMenuHost(bands);
        RegisterSubsystemCommands();
        // Receives the addresses of hub and context, which are declared before it and so are
        // destroyed after it.
        personality = std::make_unique<TBasePersonality>(&hub, &context);
    }
    ~TMenusFixture()
    {
        // The personality ends while the window still exists, and the window while the hub does.
        // Plain member destruction would drop the hub before the window.
        personality.reset();
        window.reset();
    }

    TAction *action(const QString &name) const { return personality->Action(name); }
    TActionManager *manager() const { return bands->ActionManager; }
    void updateAll() const { manager()->UpdateActions(); }
};
