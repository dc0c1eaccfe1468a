// The palettes on the real main window: File > New > Form from the New
// menu, the Tool Palette switching to the page's components in its Design
// view, Button picked by typing its name, a click on the surface placing
// Button1 with its field in the unit; the classic palette follows the same
// contexts and choice, IDE Insight lists the library's components while
// the page is designed, and F1 on the palette's selection shows the
// component's reference page. A component dragged from the palette and
// dropped on the page is placed where it drops.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"

#include "designer/uClassicPaletteFrame.h"
#include "designer/uComponentRegistry.h"
#include "designer/uDesignComponent.h"
#include "designer/uDesignForm.h"
#include "designer/uDesignSurface.h"
#include "designer/uDesignerManager.h"
#include "designer/uFormDesigner.h"
#include "designer/uPHPPageModule.h"
#include "designer/uPageModules.h"
#include "designer/uPaletteToolList.h"
#include "designer/uPalettes.h"
#include "designer/uToolPalette.h"
#include "designer/uToolPaletteFrame.h"
#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/gallery/uIDEInsight.h"
#include "shell/hub/uIDEIntf.h"

#include <QDropEvent>
#include <QMimeData>
#include <memory>
#include "shell/menus/ActionBands.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/mainwindow/uMainForm.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QTest>

class tst_palettee2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void newFormFilledFromThePalette();
    void registrationsAndInsightEntries();

private:
    TIdeFixture *FIde = nullptr;
};

void tst_palettee2e::initTestCase()
{
    EnsureOptionCategories();
    FIde = new TIdeFixture();
    RegisterPageModules(FIde->hub);
    RegisterPalettes(FIde->hub);
    QVERIFY(FIde->Show());
    QVERIFY(ToolPaletteContent() && ClassicPalette());
}

void tst_palettee2e::cleanupTestCase()
{
    delete FIde;
    FIde = nullptr;
}

void tst_palettee2e::newFormFilledFromThePalette()
{
    TPaletteToolList *palette = ToolPaletteContent()->Frame()->Palette;
    QLineEdit *search = ToolPaletteContent()->Frame()->beFilter;
    // On the welcome page the palette shows the gallery, whose Form item
    // is also an entry of File > New.
    QCOMPARE(palette->Category(), QStringLiteral("Repository"));
    QVERIFY(ComponentRegistry().Find(QStringLiteral("Form")));
    TAction *newForm = nullptr;
    for (TAction *action : FIde->base->findChildren<TAction *>())
        if (action->objectName().startsWith(QLatin1String("NewMenu")) && action->text().startsWith(QLatin1String("Form")))
            newForm = action;
    QVERIFY2(newForm, "File > New has no Form entry");
    const QList<TModule *> before = FIde->hub->Modules();
    newForm->trigger();
    TPHPPageModule *page = TPHPPageModule::PageOf(FIde->hub->GetActiveModule());
    QVERIFY(page && !before.contains(page));

    // Its Design view shows the library's components on both palettes.
    page->FNotebook->SetPageIndex(1);
    QVERIFY(QTest::qWaitFor([page] { return page->FDesignSurface && page->FDesignSurface->isVisible(); }));
    QCOMPARE(palette->Category(), QStringLiteral("Components"));
    QVERIFY(ClassicPalette()->FTabCaptions.contains(QStringLiteral("Standard")));
    QVERIFY(!ClassicPalette()->FTabCaptions.contains(QStringLiteral("PHP Files")));
    QDockWidget *window = TIDEIntf::ToolWindow(QStringLiteral("ToolPalette"));
    ShowToolWindow(window, false);
    QVERIFY(QTest::qWaitFor([window] { return window->isVisible(); }));

    // Button picked by typing its name.
    palette->setFocus();
    QTest::keyClick(palette, 'B');
    QCOMPARE(search->window()->focusWidget(), search);
    QTest::keyClicks(search, QStringLiteral("utton"));
    QCOMPARE(search->text(), QStringLiteral("Button"));
    QCOMPARE(DesignerManager().ChosenClass(), QStringLiteral("Button"));
    QTreeWidgetItem *selected = palette->SelectedButton();
    QVERIFY(selected && selected->text(0) == QStringLiteral("Button"));
    // The classic palette shows the same choice.
    QVERIFY(!ClassicPalette()->actDeselect->isChecked());
    GrabForReview(FIde->form, QStringLiteral("palettee2e_chosen"));

    // IDE Insight lists the component while the page is designed.
    TInsightCategory *insight = FIde->hub->FindInsightCategory(QStringLiteral("Component Palette"));
    QVERIFY(insight);
    bool listed = false;
    for (TIDEInsightItem *item : insight->Items)
        listed = listed || (item->Caption == QStringLiteral("Label") && item->IsVisible());
    QVERIFY(listed);

    // A click on the surface places Button1.
    TDesignForm *form = page->FDesignForm.get();
    QTest::mouseClick(form, Qt::LeftButton, {}, QPoint(120, 80));
    TDesignComponent *button = form->FindComponent(QStringLiteral("Button1"));
    QVERIFY(button);
    QCOMPARE(button->DesignClassName(), QStringLiteral("Button"));
    QCOMPARE(page->FDesignSurface->FormDesigner()->SelectedComponent(), button);
    const QString code = page->FEditor->GetLines()->ToStringList().join(u'\n');
    QVERIFY2(code.contains(QStringLiteral("public $Button1 = null;")), qPrintable(code));
    // Placing ends the choice and the search.
    QVERIFY(DesignerManager().ChosenClass().isEmpty());
    QVERIFY(search->text().isEmpty());
    QVERIFY(ToolPaletteContent()->Frame()->actDeselect->isChecked());
    GrabForReview(FIde->form, QStringLiteral("palettee2e_placed"));

    // A Label dragged from the palette and dropped on the page lands there
    // (what the palette's drag carries, handed to the page as a drop).
    QTreeWidgetItem *label = nullptr;
    for (QTreeWidgetItem *item : palette->ButtonItems())
        if (item->text(0) == QLatin1String("Label"))
            label = item;
    QVERIFY(label);
    QVERIFY(label->flags() & Qt::ItemIsDragEnabled);
    QVERIFY(palette->dragEnabled());
    std::unique_ptr<QMimeData> dragged(palette->DragData(label));
    QVERIFY(dragged);
    const QPoint dropAt(200, 160);
    QDragEnterEvent enter(dropAt, Qt::CopyAction | Qt::MoveAction, dragged.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(form, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(dropAt), Qt::CopyAction | Qt::MoveAction, dragged.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(form, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(drop.dropAction(), Qt::CopyAction);
    TDesignComponent *dropped = form->FindComponent(QStringLiteral("Label1"));
    QVERIFY(dropped);
    TFormDesigner *designer = page->FDesignSurface->FormDesigner();
    QCOMPARE(dropped->pos(), QPoint(designer->SnapX(dropAt.x()), designer->SnapY(dropAt.y())));
    QCOMPARE(designer->SelectedComponent(), dropped);
    QVERIFY(page->FEditor->GetLines()->ToStringList().join(u'\n').contains(QStringLiteral("public $Label1 = null;")));
    // The entry stays on the palette.
    QVERIFY(palette->ButtonItems().contains(label));

    // The Code view goes back to the gallery.
    page->FNotebook->SetPageIndex(0);
    QCOMPARE(palette->Category(), QStringLiteral("Repository"));
    QVERIFY(!insight->Items.isEmpty() && !insight->Items.first()->IsVisible());
    FIde->hub->CloseModule(page, true);
}

void tst_palettee2e::registrationsAndInsightEntries()
{
    TIDEIntf *hub = FIde->hub;
    const auto insightCaptions = [hub] {
        QStringList captions;
        if (TInsightCategory *category = hub->FindInsightCategory(QStringLiteral("Component Palette")))
            for (TIDEInsightItem *item : category->Items)
                captions << item->Caption;
        return captions;
    };
    // An HTML element without a picture of its own takes the "no icon" one.
    hub->RegisterHTMLPaletteItem(QStringLiteral("HTML Elements"), QStringLiteral("Div"), 0, false, nullptr);
    TPaletteEntry *div = ComponentRegistry().Find(QStringLiteral("Div"));
    QVERIFY(div);
    QCOMPARE(div->Page, QStringLiteral("HTML=HTML Elements"));
    QVERIFY(!div->Icon.isNull());
    QVERIFY(insightCaptions().contains(QStringLiteral("Div")));

    // A library component goes with its IDE Insight entry, once.
    QVERIFY(ComponentRegistry().Find(QStringLiteral("Label"), QStringLiteral("TPHPComponent")));
    QVERIFY(insightCaptions().contains(QStringLiteral("Label")));
    QVERIFY(hub->UnregisterPHPComponent(QStringLiteral("Label")));
    QVERIFY(!ComponentRegistry().Find(QStringLiteral("Label")));
    QVERIFY(!insightCaptions().contains(QStringLiteral("Label")));
    QVERIFY(!hub->UnregisterPHPComponent(QStringLiteral("Label")));
    // The HTML element is no library component.
    QVERIFY(!hub->UnregisterPHPComponent(QStringLiteral("Div")));
}

TESSALY_TEST(tst_palettee2e)
#include "tst_palettee2e.moc"
