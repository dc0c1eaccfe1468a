#include "selftest/uDesignSurfaceTests.h"

#include "selftest/uIDETestPrimitives.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uPageDesignLinks.h"

#include <QFileInfo>

const TAutoTestClass &TDesignSurfaceTests::Class()
{
    using T = TDesignSurfaceTests;
    static const TAutoTestClass suiteClass =
        MakeSuiteClass<T>("TDesignSurfaceTests", {{"Test_ComponentHint", &T::Test_ComponentHint}});
    return suiteClass;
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
