#include "selftest/uDesignSurfaceTests.h"

#include "selftest/uCoreTests.h"
#include "selftest/uIDETestPrimitives.h"
#include "selftest/uInspectorSteps.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uPageDesignLinks.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QToolTip>
#include <QTreeWidget>

#include <functional>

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

namespace {

// What the inspector shows: the component combo's text, then its
// properties page, a row a line ("name = value", two blanks deeper per
// level, the rows of an unfolded row below it).
QString inspectorText()
{
    QWidget *frame = InspectorFrame();
    auto *combo = frame ? frame->findChild<QComboBox *>(QStringLiteral("CC")) : nullptr;
    QTreeWidget *rows = InspectorActiveList();
    if (!combo || !rows)
        return QString();
    QStringList lines{combo->currentText()};
    std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *row, int depth) {
        if (row->isHidden())
            return;
        lines << QString(depth * 2, QLatin1Char(' ')) + row->text(0) + QStringLiteral(" = ") + row->text(1);
        if (row->isExpanded())
            for (int i = 0; i < row->childCount(); ++i)
                walk(row->child(i), depth + 1);
    };
    for (int i = 0; i < rows->topLevelItemCount(); ++i)
        walk(rows->topLevelItem(i), 0);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

bool TDesignSurfaceTests::ShowsReference(const std::function<QString()> &shown, const QString &reference,
                                         const QString &what)
{
    // The reference holds what the step's picture showed, as text.
    const QString path = GetTestResourcePath(QStringLiteral("Designer/") + reference);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        LogError(QStringLiteral("Reference file not found: Designer/") + reference);
        LogMultiline(what, shown());
        return false;
    }
    const QString expected = QString::fromUtf8(file.readAll()).trimmed();
    WaitFor([&] { return shown().trimmed() == expected; }, 3000);
    const QString actual = shown().trimmed();
    Check(actual == expected, what + QStringLiteral(" differs from Designer/") + reference);
    if (actual != expected)
        LogFileComparison(what, actual, expected, reference);
    return actual == expected;
}

// A component picked on the Tool Palette and dropped on a new page: its
// hint, the inspector's list of the page's components, and the unit and
// form file written, then again after renaming the component and the page,
// with what the inspector and the Structure window show.
void TDesignSurfaceTests::Test_ComponentHint()
{
    DeleteTempFiles();
    ExecuteIDEAction(QStringLiteral("PHPPersonality.FileNewFormCommand"));
    WaitFor([] { return PageDesignForm(IDEIntf()->GetActiveModule()) != nullptr; }, 10000);
    TModule *page = IDEIntf()->GetActiveModule();
    QWidget *form = ShowPageDesign(page);
    TPageDesignProbe *probe = PageDesign();
    QWidget *surface = probe && page ? probe->DesignSurface(page) : nullptr;
    Check(form && surface, QStringLiteral("No new page with a design"));
    if (!form || !surface)
        return;
    // Every category of the palette open; the Button picked on it and
    // dropped with a click at (120, 80) of the design surface: the form
    // stands past the rulers and the margin around it, and the drop snaps
    // to its grid of 8, so the button lies at (80, 56) of the form.
    IDEIntf()->SetPaletteCategory(QStringLiteral("Components"), false);
    if (QWidget *frame = PaletteProbe() ? PaletteProbe()->PaletteFrame() : nullptr)
        if (QAction *expand = frame->findChild<QAction *>(QStringLiteral("ExpandAll")))
            expand->trigger();
    Wait(300);
    if (!PickFromPalette(QStringLiteral("Button"))) {
        CloseActiveAnsweringNo(this);
        return;
    }
    MoveMouseToControl(surface, 120, 80);
    Wait(100);
    MouseClick();
    Check(WaitFor([probe, page] { return probe->ComponentNames(page) == QStringList{QStringLiteral("Button1")}; }, 5000),
          QStringLiteral("A click on the design surface must drop Button1, but the page holds ") +
              probe->ComponentNames(page).join(QLatin1Char(' ')));
    SaveAndCompare(QStringLiteral("unit1.php"), QStringLiteral("unit1.xml.php"));

    // The mouse rests on the button: its hint names it, its class, origin
    // and size. A hint shows once the mouse has rested after its last move.
    QToolTip::hideText();
    WaitFor([] { return !QToolTip::isVisible(); }, 3000);
    MoveMouseToControl(surface, 124, 84);
    WaitFor([] { return QToolTip::isVisible(); }, 5000);
    ShowsReference([] { return QToolTip::isVisible() ? QToolTip::text() : QStringLiteral("(no hint)"); },
                   QStringLiteral("ComponentHint.txt"), QStringLiteral("The button's hint"));
    QToolTip::hideText();

    // The inspector's component list, dropped down with a click.
    QWidget *inspector = InspectorFrame();
    auto *combo = inspector ? inspector->findChild<QComboBox *>(QStringLiteral("CC")) : nullptr;
    Check(combo && combo->isVisible(), QStringLiteral("The Object Inspector shows no component list"));
    if (combo && combo->isVisible()) {
        MoveMouseToControl(combo, combo->width() - 6, combo->height() / 2);
        Wait(100);
        MouseClick();
        const bool open = WaitFor([combo] { return combo->view() && combo->view()->isVisible(); }, 3000);
        Check(open, QStringLiteral("A click on the inspector's component list must drop it down"));
        ShowsReference(
            [combo] {
                QStringList items;
                QAbstractItemModel *model = combo->view() ? combo->view()->model() : nullptr;
                for (int i = 0; model && i < model->rowCount(); ++i)
                    items << model->index(i, 0).data().toString();
                return items.join(QLatin1Char('\n'));
            },
            QStringLiteral("ComponentList.txt"), QStringLiteral("The inspector's component list"));
        if (open)
            combo->hidePopup();
        WaitFor([combo] { return !combo->view() || !combo->view()->isVisible(); }, 3000);
    }

    const QStringList names = probe->ComponentNames(page);
    if (!names.isEmpty()) {
        const QString refusal = probe->RenameComponent(page, names.first(), QStringLiteral("btnOK"));
        Check(refusal.isEmpty(), QStringLiteral("Renaming Button1 to btnOK was refused: ") + refusal);
    }
    Wait(100);
    SaveAndCompare(QStringLiteral("unit1_renamed.php"), QStringLiteral("unit1_renamed.xml.php"));
    SetInspectorPage(0);
    ShowsReference(inspectorText, QStringLiteral("oi_renamed.txt"), QStringLiteral("The Object Inspector"));
    ShowsReference(StructureWindowState, QStringLiteral("structure_renamed.txt"), QStringLiteral("The Structure window"));

    const QString refusal = probe->RenameComponent(page, QString(), QStringLiteral("Index"));
    Check(refusal.isEmpty(), QStringLiteral("Renaming the page to Index was refused: ") + refusal);
    Check(probe->PageName(page) == QStringLiteral("Index"),
          QStringLiteral("The page must be named Index, but is ") + probe->PageName(page));
    Wait(100);
    SaveAndCompare(QStringLiteral("index.php"), QStringLiteral("index.xml.php"));
    ShowsReference(StructureWindowState, QStringLiteral("structure_index_renamed.txt"),
                   QStringLiteral("The Structure window"));
    CloseActiveModule();
}
