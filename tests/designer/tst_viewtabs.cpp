// The Code and Design view tabs of every kind of module that has both, on
// the real main window: one click on a tab (a real mouse click on the tab
// strip) switches the view, every time, also right after the module opened
// while its Design view is still loading; F12 toggles between the two
// views, also while the designed page (the HTML designer's web view) has the
// keyboard focus, and so do the IDE's other view keys; a handler made from
// the Object Inspector shows the code with the Code tab marked, so the
// next click on Design and the next F12 switch. An HTML designer
// opened and closed leaves the main window no wider than the screen. The
// Structure window shows only the shown document's structure.

#include "tests/common/TestSupport.h"
#include "tests/designer/DesignFixture.h"
#include "tests/php_personality/IdeFixture.h"

#include "designer/uComponentRegistry.h"
#include "designer/uDesignComponent.h"
#include "designer/uHTMLDesignerFrame.h"
#include "designer/uHTMLEditControl.h"
#include "designer/uHTMLParts.h"
#include "designer/uHTMLPersonality.h"
#include "designer/uHTMLSourceModule.h"
#include "designer/uInspectorList.h"
#include "designer/uObjectInspector.h"
#include "designer/uObjectInspectorFrm.h"
#include "designer/uPHPPageModule.h"
#include "designer/uPageModules.h"
#include "designer/uPalettes.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uModules.h"
#include "shell/hub/uPHPComponentCreation.h"
#include "shell/menus/ActionBands.h"
#include "shell/mainwindow/uIDETabset.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/toolwindows/uStructure.h"
#include "shell/browser/uWelcomePage.h"
#include "language/uCodeExplorerTree.h"
#include "platform/Prompts.h"

#include <QApplication>
#include <QDockWidget>
#include <QScreen>
#include <QStatusBar>
#include <QTreeWidgetItem>
#include <QTest>
#include <QWindow>

#include <functional>

namespace {

using TOpenModule = std::function<TModule *(TIdeFixture &ide)>;

TModule *newFromCommand(TIdeFixture &ide, const char *command)
{
    TAction *action = ide.php->Action(QString::fromLatin1(command));
    if (!action || !action->Execute())
        return nullptr;
    return ide.hub->GetActiveModule();
}

TModule *openFile(TIdeFixture &ide, const QString &name, const QByteArray &text)
{
    return ide.hub->OpenAndActivateFile(WorkFile(QStringLiteral("views/") + name, text));
}

}  // namespace

Q_DECLARE_METATYPE(TOpenModule)

class tst_viewtabs : public QObject
{
    Q_OBJECT

    TIdeFixture *FIde = nullptr;

    TIDETabset *viewTabs() const
    {
        QWidget *window = FIde->form->FMainEditWindow->Window();
        return window->findChild<TIDETabset *>(QStringLiteral("tsModuleViewController"));
    }

    // Clicks the tab named name with the mouse, as a user does.
    bool clickView(const QString &name)
    {
        TIDETabset *tabs = viewTabs();
        const int index = tabs->Tabs()->Text().indexOf(name);
        if (index < 0 || !tabs->isVisible())
            return false;
        // Near the top of the tab as it is drawn (every drawn pixel of a
        // tab takes the click), sent to the main window as the window
        // system sends it: whatever lies on top of the tab there gets it.
        const QPoint at(tabs->ItemRect(index).center().x(), tabs->height() - tabs->DrawnTabHeight() + 2);
        QWidget *window = FIde->form;
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, tabs->mapTo(window, at));
        return true;
    }

private slots:
    void initTestCase()
    {
        RegisterHTMLEditScheme();
        EnsureOptionCategories();
        RegisterObjectInspector(IDEIntf());
        FIde = new TIdeFixture();
        RegisterPageModules(FIde->hub);
        QVERIFY(CreateHTMLPersonality(FIde->hub));
        RegisterPalettes(FIde->hub);
        RegisterHTMLParts();
        QVERIFY(FIde->Show());
    }

    void cleanupTestCase()
    {
        for (TModule *module : FIde->hub->Modules())
            module->FCloseQuietly = true;
        FreeHTMLPersonality();
        delete FIde;
        FIde = nullptr;
    }

    void oneClickSwitchesTheView_data()
    {
        QTest::addColumn<TOpenModule>("open");
        QTest::newRow("form page") << TOpenModule([](TIdeFixture &ide) {
            return newFromCommand(ide, "FileNewFormCommand");
        });
        QTest::newRow("templated form") << TOpenModule([](TIdeFixture &ide) {
            return newFromCommand(ide, "FileNewTemplatedFormCommand");
        });
        QTest::newRow("hand-written html") << TOpenModule([](TIdeFixture &ide) {
            return openFile(ide, QStringLiteral("hand.html"),
                            "<!DOCTYPE html>\n<html><head><title>Hand</title></head>\n<body><p>Written by hand.</p>"
                            "<?php echo 'x'; ?></body></html>\n");
        });
        QTest::newRow("new htm") << TOpenModule([](TIdeFixture &ide) {
            return openFile(ide, QStringLiteral("new.htm"), QByteArray());
        });
    }

    void oneClickSwitchesTheView()
    {
        QFETCH(TOpenModule, open);
        FIde->form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FIde->form));
        TModule *module = open(*FIde);
        QVERIFY(module);
        QCOMPARE(FIde->hub->GetActiveModule(), module);
        TIDETabset *tabs = viewTabs();
        QVERIFY(tabs);
        QTRY_VERIFY(tabs->isVisible());
        const QStringList views = tabs->Tabs()->Text();
        const int code = int(views.indexOf(QStringLiteral("Code")));
        const int design = int(views.indexOf(QStringLiteral("Design")));
        QVERIFY2(code >= 0 && design >= 0, qPrintable(views.join(u',')));
        QCOMPARE(views, module->FNotebook->PageNames());
        // Every tab can be read: none is squeezed narrower than its caption.
        for (int i = 0; i < views.size(); ++i)
            QVERIFY2(tabs->ItemRect(i).width() >= tabs->fontMetrics().horizontalAdvance(views.at(i)),
                     qPrintable(QStringLiteral("%1 is %2 pixels wide").arg(views.at(i)).arg(tabs->ItemRect(i).width())));

        // Right after opening, and again and again: each click switches.
        for (int round = 0; round < 3; ++round) {
            for (const int view : {design, code}) {
                QVERIFY(clickView(views.at(view)));
                QVERIFY2(module->FNotebook->PageIndex() == view,
                         qPrintable(QStringLiteral("round %1: %2 clicked, %3 shown")
                                        .arg(round)
                                        .arg(views.at(view), module->FNotebook->PageName(module->FNotebook->PageIndex()))));
                QCOMPARE(tabs->TabIndex(), view);
                QCOMPARE(FIde->hub->GetActiveViewIndex(), view);
                // Whatever the view does once shown (a page loading, the
                // focus moving) leaves it shown.
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
                QCOMPARE(module->FNotebook->PageIndex(), view);
                QCOMPARE(tabs->TabIndex(), view);
            }
        }

        // F12 toggles between Code and Design, as a key of the main window.
        QVERIFY(clickView(views.at(code)));
        QWindow *window = FIde->form->windowHandle();
        FIde->form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FIde->form));
        for (const int view : {design, code, design}) {
            QTest::keyClick(window, Qt::Key_F12);
            QTRY_COMPARE(module->FNotebook->PageIndex(), view);
            QCOMPARE(tabs->TabIndex(), view);
        }
        GrabForReview(FIde->form, QStringLiteral("viewtabs-") + QString::fromLatin1(QTest::currentDataTag()));
        module->FCloseQuietly = true;
        FIde->hub->CloseModule(module, true);
    }

    // A handler made from the Object Inspector's Events tab shows the code,
    // and the view tabs mark Code: the next click on Design shows the
    // design, the next F12 the code again.
    void handlerFromTheInspectorMarksTheCodeTab()
    {
        FIde->form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FIde->form));
        auto *page = qobject_cast<TPHPPageModule *>(newFromCommand(*FIde, "FileNewFormCommand"));
        QVERIFY(page);
        TIDETabset *tabs = viewTabs();
        QTRY_VERIFY(tabs->isVisible());
        const QStringList views = tabs->Tabs()->Text();
        const int code = int(views.indexOf(QStringLiteral("Code")));
        const int design = int(views.indexOf(QStringLiteral("Design")));
        QVERIFY(clickView(QStringLiteral("Design")));
        QTRY_COMPARE(page->FNotebook->PageIndex(), design);
        auto *button = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Button")));
        QVERIFY(button);

        TObjectInspectorFrm *inspector = ObjectInspectorFrame();
        QVERIFY(inspector);
        inspector->SetActivePage(1);
        TInspectorList *events = inspector->GetActiveList();
        QVERIFY(events);
        QTRY_COMPARE(events->Selection(), QList<QObject *>{button});
        QTreeWidgetItem *item = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (item = events->FindItem(QStringLiteral("OnClick"))) != nullptr; }, 5000));
        events->setCurrentItem(item);
        QTest::keyClick(events, Qt::Key_Return);
        QCOMPARE(button->Events().Values(QStringLiteral("OnClick")), QStringLiteral("Button1Click"));
        QTRY_COMPARE(page->FNotebook->PageIndex(), code);
        QCOMPARE(tabs->TabIndex(), code);
        QCOMPARE(FIde->hub->GetActiveViewIndex(), code);
        GrabForReview(FIde->form, QStringLiteral("viewtabs-handler-from-inspector"));

        QVERIFY(clickView(QStringLiteral("Design")));
        QTRY_COMPARE(page->FNotebook->PageIndex(), design);
        QCOMPARE(tabs->TabIndex(), design);
        FIde->form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FIde->form));
        QTest::keyClick(FIde->form->windowHandle(), Qt::Key_F12);
        QTRY_COMPARE(page->FNotebook->PageIndex(), code);
        QCOMPARE(tabs->TabIndex(), code);
        page->FCloseQuietly = true;
        FIde->hub->CloseModule(page, true);
    }

    // The designed page of an HTML file holds the keyboard focus (a click
    // into it, as a user places the caret): the web view takes every key
    // first, yet F12 switches to the code, Ctrl+Tab to the next source and
    // F11 shows the Object Inspector, as they do from any other view.
    void viewKeysReachTheIdeFromTheDesignedPage()
    {
        FIde->form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FIde->form));
        TModule *other = openFile(*FIde, QStringLiteral("other.html"),
                                  "<!DOCTYPE html>\n<html><head><title>Other</title></head><body><p>Other</p></body>"
                                  "</html>\n");
        QVERIFY(other);
        auto *html = qobject_cast<THTMLSourceModule *>(
            openFile(*FIde, QStringLiteral("keys.html"),
                     "<!DOCTYPE html>\n<html><head><title>Keys</title></head><body><p>Some text to click into.</p>"
                     "</body></html>\n"));
        QVERIFY(html);
        QWindow *window = FIde->form->windowHandle();
        // Puts the caret into the designed page with the mouse and answers
        // the widget that has the focus then.
        auto focusThePage = [&]() -> QWidget * {
            if (FIde->hub->GetActiveModule() != html)
                FIde->hub->ActivateModule(html);
            if (!clickView(QStringLiteral("Design")) || !QTest::qWaitFor([&] { return html->DesignViewShown(); }, 5000))
                return nullptr;
            THTMLEditControl *control = html->DesignerFrame() ? html->DesignerFrame()->EditControl() : nullptr;
            if (!control || !control->WaitReady())
                return nullptr;
            QWidget *page = control->PageWidget();
            if (!page || !page->isVisible())
                return nullptr;
            QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, page->mapTo(FIde->form, QPoint(20, 16)));
            if (!QTest::qWaitFor([page] { return QApplication::focusWidget() == page; }, 5000))
                return nullptr;
            return page;
        };

        QVERIFY(focusThePage());
        QTest::keyClick(window, Qt::Key_F12);
        QTRY_COMPARE(html->FNotebook->PageIndex(), html->HostCodeView());
        QVERIFY(html->CodeViewShown());

        QVERIFY(focusThePage());
        QTest::keyClick(window, Qt::Key_Tab, Qt::ControlModifier);
        QTRY_VERIFY(FIde->hub->GetActiveModule() != html);

        QDockWidget *inspector = nullptr;
        for (QDockWidget *dock : FIde->form->findChildren<QDockWidget *>())
            if (dock->windowTitle() == QLatin1String("Object Inspector"))
                inspector = dock;
        QVERIFY(inspector);
        inspector->hide();
        QVERIFY(focusThePage());
        QTest::keyClick(window, Qt::Key_F11);
        QTRY_VERIFY(inspector->isVisible());
        GrabForReview(FIde->form, QStringLiteral("viewtabs-keys-from-page"));

        for (TModule *module : {static_cast<TModule *>(html), other}) {
            module->FCloseQuietly = true;
            FIde->hub->CloseModule(module, true);
        }
    }

    // The Structure window shows the shown document's structure only: an
    // HTML page's Design view never keeps the components of the form page
    // shown before, and after Close All (the welcome page left) no tree of
    // a closed file stays.
    void structureShowsOnlyTheShownDocument()
    {
        auto *structure = dynamic_cast<TStructure *>(FIde->hub->StructureView());
        QVERIFY(structure);
        FIde->form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FIde->form));
        auto *page = qobject_cast<TPHPPageModule *>(newFromCommand(*FIde, "FileNewFormCommand"));
        QVERIFY(page);
        QVERIFY(clickView(QStringLiteral("Design")));
        QTRY_COMPARE(structure->pages->currentWidget(), structure->objectTree);

        auto *html = qobject_cast<THTMLSourceModule *>(
            openFile(*FIde, QStringLiteral("structure.html"),
                     "<!DOCTYPE html>\n<html><head><title>S</title></head><body><p>x</p></body></html>\n"));
        QVERIFY(html);
        QVERIFY(clickView(QStringLiteral("Design")));
        QTRY_VERIFY(html->DesignViewShown());
        QCOMPARE(structure->pages->currentWidget(), static_cast<QWidget *>(structure->tree));
        QVERIFY(structure->CodeExplorerTree()->Dump().isEmpty());

        page->FCloseQuietly = true;
        FIde->hub->CloseModule(page, true);
        html->FCloseQuietly = true;
        FIde->hub->CloseModule(html, true);
        RegisterWelcomePage(FIde->hub);
        FIde->hub->CreateWelcomePage();
        QVERIFY(FIde->hub->WelcomePage());
        const QString unit = WorkFile(QStringLiteral("views/closed.php"), "<?php\nfunction closed_one()\n{\n}\n");
        QVERIFY(FIde->hub->OpenAndActivateFile(unit));
        auto shown = [structure] { return structure->CodeExplorerTree()->Dump().join(u'\n'); };
        QTRY_VERIFY_WITH_TIMEOUT(shown().contains(QStringLiteral("closed_one")), 20000);
        {
            TPromptScript none;
            FIde->hub->CloseAllModules();
        }
        QCOMPARE(FIde->hub->Modules().size(), 1);
        QCOMPARE(FIde->hub->GetActiveModule(), FIde->hub->WelcomePage());
        QCoreApplication::processEvents();
        QVERIFY2(!shown().contains(QStringLiteral("closed")), qPrintable(shown()));
        FIde->hub->CloseModule(FIde->hub->WelcomePage(), true);
    }

    // An HTML designer neither asks for a main window wider than the screen
    // nor leaves such a minimum behind when its tab closes.
    void htmlDesignerFitsTheScreen()
    {
        const QRect screen = FIde->form->screen()->availableGeometry();
        auto withinScreen = [&](const char *when) {
            const QSize minimum = FIde->form->minimumSizeHint().expandedTo(FIde->form->minimumSize());
            return minimum.width() <= screen.width() && minimum.height() <= screen.height()
                       ? QString()
                       : QStringLiteral("%1: the main window needs %2 x %3 on a screen of %4 x %5")
                             .arg(QLatin1String(when))
                             .arg(minimum.width())
                             .arg(minimum.height())
                             .arg(screen.width())
                             .arg(screen.height());
        };
        QString failure = withinScreen("before");
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        TModule *module = openFile(*FIde, QStringLiteral("wide.html"),
                                   "<!DOCTYPE html>\n<html><head><title>Wide</title></head><body><p>x</p></body>"
                                   "</html>\n");
        auto *html = qobject_cast<THTMLSourceModule *>(module);
        QVERIFY(html);
        QVERIFY(clickView(QStringLiteral("Design")));
        QTRY_VERIFY(html->DesignViewShown());
        QCoreApplication::processEvents();
        failure = withinScreen("with the HTML designer");
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        GrabForReview(FIde->form, QStringLiteral("viewtabs-html-designer"));
        html->FCloseQuietly = true;
        FIde->hub->CloseModule(html, true);
        QCoreApplication::processEvents();
        failure = withinScreen("after the HTML designer closed");
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

TESSALY_TEST(tst_viewtabs)
#include "tst_viewtabs.moc"
