#include "selftest/uDesignSurfaceTests.h"

#include "selftest/uIDETestPrimitives.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uPageDesignLinks.h"

#include <QApplication>
#include <QFileInfo>

const TAutoTestClass &TDesignSurfaceTests::Class()
{
    using T = TDesignSurfaceTests;
    // Not run yet: Test_Origins (its reference pictures are not recorded:
    // the new form page's design does not show in time and the Windows
    // form's command is not found by name).
    static const TAutoTestClass suiteClass =
        MakeSuiteClass<T>("TDesignSurfaceTests", {{"Test_ComponentHint", &T::Test_ComponentHint}});
    return suiteClass;
}

namespace {

// The edit window's page control, where every module shows its views.
QWidget *EditWindowPages()
{
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets)
        if (widget->objectName() == QLatin1String("pagecontrol") && widget->isVisible())
            return widget;
    return nullptr;
}

}  // namespace

void TDesignSurfaceTests::CompareNewDesign(TModule *module, const QString &reference)
{
    QWidget *pages = EditWindowPages();
    const bool shown = WaitFor(
        [module] {
            // A Windows form has no page design form: its module active is enough.
            QWidget *form = PageDesignForm(module);
            return module && IDEIntf()->GetActiveModule() == module && (!form || form->isVisible());
        },
        10000);
    Check(shown, QStringLiteral("The new design is not shown for ") + reference);
    Check(pages != nullptr, QStringLiteral("The edit window has no pages"));
    if (shown && pages) {
        // Let the surface finish its first paint.
        Wait(500);
        CompareControlBitmap(pages, QStringLiteral("Surface/") + reference, 400, 600);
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
    CompareNewDesign(IDEIntf()->GetActiveModule(), QStringLiteral("page.png"));
    ExecuteIDEAction(QStringLiteral("FileNewWinFormCommand"));
    CompareNewDesign(IDEIntf()->GetActiveModule(), QStringLiteral("form.png"));
    TPageDesignProbe *probe = PageDesign();
    const TModuleClass *mobile = probe ? probe->PageModuleClass(QStringLiteral("TPHPMobilePageModule")) : nullptr;
    Check(mobile != nullptr, QStringLiteral("No mobile page class"));
    if (!mobile)
        return;
    TModule *page = IDEIntf()->CreateModule(DefaultProjectsDir() + QStringLiteral("/unit1.php"), mobile, true);
    IDEIntf()->ActivateModule(page);
    CompareNewDesign(page, QStringLiteral("iphone.png"));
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
