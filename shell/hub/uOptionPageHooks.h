#pragma once
// Set by the subsystems whose parts the option pages change: the PHP
// personality (code insight, reattaching, the PHP analyzer, watch
// conversion), the debugger (its port, releasing it, watch conversion) and
// the designers (object inspector, designer and tool palette settings).

#include <QString>
#include <functional>

class TOISettings;
class TSyntaxAnalyzer;

// The steps of the option pages whose effect lands in parts of the IDE that
// other subsystems build. Each part sets the hooks it serves when it is
// created; a page skips a hook that is not set (its values are stored all
// the same).
struct TOptionPageHooks
{
    // Code Insight page: the PHP personality applies the code insight
    // options (completion and parameter hints with their delay, the active
    // PHP module attached again, the editor options of every editor).
    std::function<void()> ApplyCodeInsightOptions;
    // Explorer page: when the active module is a PHP source module, its
    // code insight, error insight and explorer are attached again.
    std::function<void()> ReattachCodeInsight;
    // Object Inspector page: the settings go to every property list of the
    // object inspector window, which then reads its settings from the store.
    std::function<void(const TOISettings &settings)> ApplyInspectorSettings;
    // Designer page: every open module applies the designer options (form
    // pages their design surface, HTML modules their HTML designer).
    std::function<void()> ApplyDesignerOptions;
    // Tool Palette pages: the palette window applies the palette options
    // (keeping its current random category colours when asked).
    std::function<void(bool keepRandomColors)> ApplyToolPaletteSettings;
    // Internal Webserver page: the PHP personality releases its debugger,
    // so the next debug run creates one on the new port.
    std::function<void()> ReleaseDebugger;
    // The debugger listener's port setting (a debugger created afterwards
    // listens on it); also set from the store at start-up.
    std::function<void(const QString &port)> SetDebuggerPort;
    // How watch values are shown (converted from UTF-8; to Shift JIS); the
    // debug views are refreshed.
    std::function<void(bool convertUTF, bool convertEncoding)> SetWatchConversion;
    // Display page: the PHP personality's PHP analyzer, whose first style's
    // font the page shows first (null: the hub's default analyzer).
    std::function<TSyntaxAnalyzer *()> PHPSyntax;
    // The Options dialog's Help button: help at a help context.
    std::function<void(int helpContext)> ShowHelp;
};
