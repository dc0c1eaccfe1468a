// The main block of the IDE program: one IDE per user when started with
// files (a later start hands its command line to the running IDE and
// ends), then the main window and the personalities in a fixed order, the
// event loop, and the release of the instance name at the end.

#include "dataexplorer/uCommonPersonality.h"
#include "debugger/uDebuggerControl.h"
#include "debugger/uProfilerDataViewer.h"
#include "designer/uDesignerOptionPages.h"
#include "designer/uMobileDevices.h"
#include "designer/uHTMLEditControl.h"
#include "designer/uHTMLColorChoice.h"
#include "designer/uHTMLParts.h"
#include "designer/uHTMLPersonality.h"
#include "designer/uNewFormCommands.h"
#include "designer/uObjectInspector.h"
#include "designer/uOffscreenRenderer.h"
#include "designer/uPageModules.h"
#include "designer/uRepositoryPHPItems.h"
#include "designer/uPalettes.h"
#include "designer/uWinPersonality.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "plugins/dunmark/uWebColorFrm.h"
#include "plugins/dunmark/uWebColorInterface.h"
#include "php_personality/uProjectManager.h"
#include "selftest/uRegisterSelfTests.h"
#include "selftest/uSelfTestProfile.h"
#include "selftest/uTestRunner.h"
#include "shell/mainwindow/uEditWindow.h"
#include "shell/commands/uBaseHubCommands.h"
#include "shell/commands/uLocalServer.h"
#include "platform/Prompts.h"
#include "services/uDMLocalization.h"
#include "services/uFailureGuard.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/look/uOrb2010Theme.h"
#include "shell/look/uVS2010Theme.h"
#include "services/uRegisteredOptions.h"
#include "services/uStartupTimes.h"
#include "shell/mainwindow/uSingleInstance.h"
#include "widgets/uThemingSupport.h"
#include "shell/browser/uWebBrowser.h"
#include "shell/browser/uWelcomePage.h"
#include "shell/browser/uWelcomePageTools.h"
#include "shell/browser/VirtualSiteInit.h"

#include <QApplication>
#include <QCheckBox>
#include <QStringList>
#include <QTimer>

namespace {

// The HTML tools' colours come from the IDE's own copy of the colour units.
void InstallHTMLColorChoice()
{
    THTMLColorChoice choice;
    choice.NamedColors = [] {
        QList<THTMLNamedColor> colors;
        const auto &palette = dunmark::namedpalette();
        // The distinct named colours; the table ends with black fillers.
        for (int i = 0; i < 138; ++i) {
            const TColor c = palette[i];
            colors.append({dunmark::colorToWebColorName(c), QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF)});
        }
        return colors;
    };
    choice.PickColor = [](QWidget *owner, const QString &current, bool named, QString &chosen) {
        dunmark::TWebColorFrm dialog(owner);
        dialog.cbUseNamedColors->setVisible(named);
        if (!current.isEmpty())
            dialog.FSetToColor = dunmark::HTMLColorToColor(current);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        const TColor color = dialog.GetColor();
        chosen = named && dialog.cbUseNamedColors->isChecked() ? dunmark::colorToWebColorName(color)
                                                                : dunmark::ColorToHTML(color);
        return true;
    };
    SetHTMLColorChoice(choice);
}

}  // namespace

int main(int argc, char **argv)
{
    QStringList parameters;
    for (int i = 1; i < argc; ++i)
        parameters << QString::fromLocal8Bit(argv[i]);

    // A self-test run works on a profile of its own, so it neither meets
    // the user's IDE nor touches the user's files.
    const bool selfTest = PrepareSelfTestProfile(argc, argv);

    // 1. Another IDE of this user takes the command line (never a self-test
    //    run's, which is an IDE of its own).
    StartupTimes::Phase(QStringLiteral("program loaded"));
    if (!selfTest && !CheckSingleInstance(parameters))
        return ForwardCommandLine(parameters);
    StartupTimes::Phase(QStringLiteral("single-instance check"));

    // 2. The application. The IDE's own URL schemes are known before it.
    PrepareWebEngine();
    InitVirtualSite();
    RegisterWelcomePageScheme();
    RegisterHTMLEditScheme();
    TGuardedApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Tessaly"));
    SetPlainMessageTitle(strsProductName);
    app.setQuitOnLastWindowClosed(false);
    StartupTimes::Phase(QStringLiteral("application object"));

    // What unit initialisation provides before the main window: the option
    // categories with their defaults, the hub, and the two action-bar
    // styles ("Orb2010" the default).
    RegisterOptionCategories();
    IDEIntf();
    InitVS2010Theme();
    InitOrb2010Theme();
    SetEditWindowFactory([](QWidget *owner) { return new TEditWindow(owner); });
    RegisterWelcomePage(IDEIntf());
    StartupTimes::Phase(QStringLiteral("option categories and hub"));

    // Tool windows that upper subsystems fill are made by them.
    RegisterProjectManager();
    RegisterObjectInspector(IDEIntf());
    RegisterNewFormCommands();
    RegisterDebugger(IDEIntf());
    RegisterDataExplorerWindow();
    RegisterSelfTests(IDEIntf());

    // 3. The main window first, then the localization module; the
    // personalities follow as they come.
    auto *form = new TMainForm(parameters);
    new Tdmlocalization(&app);
    StartupTimes::Phase(QStringLiteral("localization"));
    TBasePersonality *base = CreateBasePersonality(IDEIntf());
    StartupTimes::Phase(QStringLiteral("base personality"));
    if (auto *editWindow = dynamic_cast<TEditWindow *>(form->FMainEditWindow))
        editWindow->SetMacroActions(base->Action(QStringLiteral("MacroPlayCommand")),
                                    base->Action(QStringLiteral("MacroRecordCommand")),
                                    base->Action(QStringLiteral("MacroStopCommand")));

    // The subsystems' offers to one another, then the PHP personality.
    RegisterProfilerDataViewer(IDEIntf());
    RegisterMobileDevices(IDEIntf());
    // The page modules' gallery items take their places among the PHP
    // personality's own.
    InstallPageGalleryItems();
    TPHPPersonality *php = CreatePHPPersonality(IDEIntf());
    // The designer's option pages fill the places both personalities left.
    RegisterDesignerOptionPages(IDEIntf());
    // The page modules plug into the PHP personality.
    RegisterPageModules(IDEIntf());
    // HTML files open in the HTML module with its Design view.
    CreateHTMLPersonality(IDEIntf());
    // The palettes show the registry the packages and the gallery fill.
    RegisterPalettes(IDEIntf());
    InstallHTMLColorChoice();
    RegisterHTMLParts();
    // The off-screen renderers of component pictures (the web engine loads
    // with the first render).
    RegisterOffscreenRenderers(IDEIntf());
    TWinPersonality *win = CreateWinPersonality(IDEIntf());
    TCommonPersonality *common = CreateCommonPersonality(IDEIntf());
    // The debugger drives the Run commands of the base personality.
    CreateDebuggerControl(IDEIntf(), base);
    StartupTimes::Phase(QStringLiteral("PHP and common personalities"));

    // 4. Themed glyphs replace the stock ones.
    if (ThemeSupport) {
        LoadThemedImages(form, ThemedActionsFolder());
        StartupTimes::Phase(QStringLiteral("themed images"));
    }

    // 5. The event loop until the main window has closed. Once it runs, a
    //    web server an earlier run left behind (it crashed or was killed
    //    before its server ended with it) is ended.
    QObject::connect(form, &TMainForm::FormClosed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    if (base->LocalServer)
        QTimer::singleShot(0, base->LocalServer, [server = base->LocalServer] { server->EndServerLeftBehind(); });
    form->show();
    const int result = app.exec();

    // The personalities' commands go before the window that shows them.
    delete common;
    delete win;
    FreeHTMLPersonality();
    delete php;
    delete base;
    delete form;
    DoneOrb2010Theme();
    DoneVS2010Theme();
    ShutDownWebEngine();
    // 6. The name goes with the IDE.
    ReleaseInstanceMutex();
    FreeIDEIntf();
    return SelfTestExitStatus(result);
}
