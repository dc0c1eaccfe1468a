#include "selftest/uDesignSurfaceTests.h"

#include "selftest/uIDETestPrimitives.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uPageDesignLinks.h"

#include <QFileInfo>

const TAutoTestClass &TDesignSurfaceTests::Class()
{
    using T = TDesignSurfaceTests;
    static const TAutoTestClass suiteClass = MakeSuiteClass<T>(
        "TDesignSurfaceTests", {{"Test_Origins", &T::Test_Origins}, {"Test_ComponentHint", &T::Test_ComponentHint}});
    return suiteClass;
}

void TDesignSurfaceTests::CheckNewDesign(TModule *module, const QString &kind, bool rulers, QSize size, QPoint origin)
{
    // A new page opens on its code: the Design view is shown as its tab is.
    QWidget *form = ShowPageDesign(module);
    QWidget *surface = PageDesign() ? PageDesign()->DesignSurface(module) : nullptr;
    const bool shown = WaitFor(
        [module, form, surface] {
            return module && IDEIntf()->GetActiveModule() == module && form && surface && form->isVisible() &&
                   surface->isVisible();
        },
        10000);
    Check(shown, QStringLiteral("The design of the new ") + kind + QStringLiteral(" is not shown"));
    if (shown) {
        // The form stands at the surface's origin: a page at the margin of 8
        // around it (no device picture behind a new mobile page), a window
        // (data module, Windows form) inside its frame, whose left edge
        // lies 3 pixels under the surface's edge and whose caption bar
        // touches its top.
        const QPoint at = form->pos();
        Check(at == origin,
              QStringLiteral("The %1's form must stand at (%2, %3) of its surface, but stands at (%4, %5)")
                  .arg(kind)
                  .arg(origin.x())
                  .arg(origin.y())
                  .arg(at.x())
                  .arg(at.y()));
        Check(!size.isValid() || form->size() == size, QStringLiteral("The %1's form must be %2 x %3, but is %4 x %5")
                                        .arg(kind)
                                        .arg(size.width())
                                        .arg(size.height())
                                        .arg(form->width())
                                        .arg(form->height()));
        // The rulers frame a form page, not a mobile page, a data module or
        // a Windows form.
        for (const char *name : {"horzRuler", "vertRuler"}) {
            auto *ruler = surface->findChild<QWidget *>(QLatin1String(name));
            const QString state = rulers ? QStringLiteral("shown") : QStringLiteral("hidden");
            Check(ruler && ruler->isVisible() == rulers,
                  QStringLiteral("The %1's %2 must be %3").arg(kind, QLatin1String(name), state));
        }
    }
    if (module)
        CloseActiveAnsweringNo(this);
    Wait(100);
}

// The design surface of a form page, a Windows form and a mobile page,
// each with its form at the surface's origin.
void TDesignSurfaceTests::Test_Origins()
{
    ExecuteIDEAction(QStringLiteral("PHPPersonality.FileNewFormCommand"));
    CheckNewDesign(IDEIntf()->GetActiveModule(), QStringLiteral("form page"), true, QSize(640, 480), QPoint(8, 8));
    // A sizeable border of 4 and a caption bar of 22 above the form.
    ExecuteIDEAction(QStringLiteral("WinPersonality.FileNewWinFormCommand"));
    CheckNewDesign(IDEIntf()->GetActiveModule(), QStringLiteral("Windows form"), false, QSize(640, 480),
                   QPoint(1, 26));
    // A single border of 3.
    ExecuteIDEAction(QStringLiteral("PHPPersonality.FileNewDataModuleCommand"));
    CheckNewDesign(IDEIntf()->GetActiveModule(), QStringLiteral("data module"), false, QSize(), QPoint(0, 25));
    TPageDesignProbe *probe = PageDesign();
    const TModuleClass *mobile = probe ? probe->PageModuleClass(QStringLiteral("TPHPMobilePageModule")) : nullptr;
    Check(mobile != nullptr, QStringLiteral("No mobile page class"));
    if (!mobile)
        return;
    TModule *page = IDEIntf()->CreateModule(DefaultProjectsDir() + QStringLiteral("/unit1.php"), mobile, true);
    IDEIntf()->ActivateModule(page);
    // The first device profile's screen.
    CheckNewDesign(page, QStringLiteral("mobile page"), false, QSize(320, 480), QPoint(8, 8));
}

void TDesignSurfaceTests::SaveAndCompare(const QString &unitReference, const QString &formReference)
{
    TModule *page = IDEIntf()->GetActiveModule();
    if (!page)
        return;
    DelayedType(1000, QStringLiteral("{ENTER}"), 1, 0);
    page->Save();
    Wait(1000);
    const QString unit = page->GetFileName();
    const QString form = QFileInfo(unit).path() + QLatin1Char('/') + QFileInfo(unit).completeBaseName() +
                         QStringLiteral(".xml.php");
    Check(QFileInfo::exists(unit), QStringLiteral("The page was not saved: ") + unit);
    Check(CompareTextFiles(unit, QStringLiteral("Designer/") + unitReference),
          QStringLiteral("The page's unit differs from ") + unitReference);
    Check(CompareTextFiles(form, QStringLiteral("Designer/") + formReference),
          QStringLiteral("The page's form file differs from ") + formReference);
}

void TDesignSurfaceTests::Test_ComponentHint()
{
    DeleteTempFiles();
    NewFormItem();
    Wait(2000);
    TModule *page = IDEIntf()->GetActiveModule();
    Check(PageDesignForm(page) != nullptr, QStringLiteral("No new page with a design"));
    if (!PageDesignForm(page))
        return;
    DropComponentOnPage(page, QStringLiteral("Button"), 120, 80);
    SaveAndCompare(QStringLiteral("unit1.php"), QStringLiteral("unit1.xml.php"));

    TPageDesignProbe *probe = PageDesign();
    const QStringList names = probe ? probe->ComponentNames(page) : QStringList();
    Check(names == QStringList{QStringLiteral("Button1")},
          QStringLiteral("The page must hold Button1 alone, but holds ") + names.join(QLatin1Char(' ')));
    if (probe && !names.isEmpty()) {
        const QString refusal = probe->RenameComponent(page, names.first(), QStringLiteral("btnOK"));
        Check(refusal.isEmpty(), QStringLiteral("Renaming Button1 to btnOK was refused: ") + refusal);
    }
    Wait(100);
    SaveAndCompare(QStringLiteral("unit1_renamed.php"), QStringLiteral("unit1_renamed.xml.php"));

    if (probe) {
        const QString refusal = probe->RenameComponent(page, QString(), QStringLiteral("Index"));
        Check(refusal.isEmpty(), QStringLiteral("Renaming the page to Index was refused: ") + refusal);
        Check(probe->PageName(page) == QStringLiteral("Index"),
              QStringLiteral("The page must be named Index, but is ") + probe->PageName(page));
    }
    Wait(100);
    SaveAndCompare(QStringLiteral("index.php"), QStringLiteral("index.xml.php"));
    CloseActiveModule();
}
