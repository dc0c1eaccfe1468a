// The designer's parts on the real main window with the component library:
// IDE Insight's entries of a designed page's components and of the project
// group's forms, the object tree in the Structure window, a panel aligned
// to its form, the data module's and the desktop form's window surfaces,
// the non-visual icon and the focus timer, a rendered page's script error
// in the Event Log, the Color row's square and a reference row's rows, the
// inspector's View and Arrange menus and typing on the design, the
// packages' categories and the reload of the designers, the New Package
// and Vorn Application commands, and the palette's options.

#include "tests/common/TestSupport.h"
#include "tests/designer/DesignFixture.h"
#include "tests/php_personality/IdeFixture.h"
#include "tests/php_personality/ProjectFixture.h"

#include "designer/uComponentRegistry.h"
#include "designer/uDesignComponent.h"
#include "designer/uDesignForm.h"
#include "designer/uDesignRuler.h"
#include "designer/uDesignSurface.h"
#include "designer/uFormDesigner.h"
#include "designer/uFormFrame.h"
#include "designer/uInspectorList.h"
#include "designer/uObjectInspector.h"
#include "designer/uObjectInspectorFrm.h"
#include "designer/uObjectTreeFrame.h"
#include "designer/uOffscreenRenderer.h"
#include "designer/uPHPComponent.h"
#include "designer/uPHPPageModule.h"
#include "designer/uPageModules.h"
#include "designer/uPaletteToolList.h"
#include "designer/uPalettes.h"
#include "designer/uPropertyCategories.h"
#include "designer/uToolPalette.h"
#include "designer/uToolPaletteFrame.h"
#include "designer/uWinPersonality.h"
#include "editor/uCodeEditor.h"
#include "language/uCodeExplorerTree.h"
#include "php_personality/uCodeInsightLink.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "platform/Prompts.h"
#include "platform/Waiting.h"
#include "shell/gallery/uIDEInsight.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uPHPComponentCreation.h"
#include "shell/menus/ActionBands.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/mainwindow/uMainForm.h"
#include "designer/uOISettings.h"
#include "services/uConfigurationOptions.h"
#include "shell/toolwindows/uEventLog.h"
#include "shell/toolwindows/uStructure.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

QString ReadText(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The entries of an IDE Insight category as "caption (detail)".
QStringList InsightRows(TIDEIntf *hub, const QString &category, bool visibleOnly)
{
    QStringList rows;
    if (TInsightCategory *found = hub->FindInsightCategory(category))
        for (TIDEInsightItem *item : found->Items)
            if (!visibleOnly || item->IsVisible())
                rows << item->Caption + QStringLiteral(" (") + item->Detail() + QLatin1Char(')');
    return rows;
}

TIDEInsightItem *InsightItem(TIDEIntf *hub, const QString &category, const QString &caption)
{
    if (TInsightCategory *found = hub->FindInsightCategory(category))
        for (TIDEInsightItem *item : found->Items)
            if (item->Caption == caption)
                return item;
    return nullptr;
}

// A page of the class with its form file beside it, for a project.
void WritePage(const QString &folder, const QString &unit, const QString &className)
{
    testsupport::writeFile(folder + QLatin1Char('/') + unit + QStringLiteral(".php"),
                           QStringLiteral("<?php\nrequire_once(\"vorn/vorn.inc.php\");\nuse_unit(\"forms.inc.php\");\n"
                                          "class %1 extends Page\n{\n}\n?>\n")
                               .arg(className)
                               .toUtf8());
    testsupport::writeFile(folder + QLatin1Char('/') + unit + QStringLiteral(".xml.php"),
                           QStringLiteral("<?php\n<object class=\"%1\" name=\"%1\" baseclass=\"Page\">\n"
                                          "  <property name=\"Name\">%1</property>\n</object>\n?>\n")
                               .arg(className)
                               .toUtf8());
}

QStringList TopLevelTexts(const QTreeWidget *tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(0);
    return texts;
}

QStringList AllTexts(const QTreeWidget *tree)
{
    QStringList texts;
    for (QTreeWidgetItem *item : tree->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive))
        texts << item->text(0);
    return texts;
}

QAction *MenuAction(QMenu &menu, const QString &text)
{
    for (QAction *action : menu.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

}  // namespace

class tst_designpartse2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void insightListsComponentsAndForms();
    void objectTreeInTheStructureWindow();
    void panelAlignedToItsForm();
    void windowSurfaces();
    void nonVisualIconAndFocusTimer();
    void scriptErrorInTheEventLog();
    void colorSquareAndReferenceRows();
    void inspectorMenusAndTyping();
    void packagesReloadTheDesigners();
    void newPackageAndApplication();
    void paletteOptions();

private:
    // A new form page shown in its Design view.
    TPHPPageModule *NewPage();
    TFormDesigner *Designer(TPHPPageModule *page) const { return page->FDesignSurface->FormDesigner(); }
    TInspectorList *SelectAlone(TPHPPageModule *page, TDesignComponent *component);
    TIdeFixture *FIde = nullptr;
    TWinPersonality *FWin = nullptr;
};

void tst_designpartse2e::initTestCase()
{
    EnsureOptionCategories();
    RegisterObjectInspector(IDEIntf());
    FIde = new TIdeFixture();
    RegisterPageModules(FIde->hub);
    RegisterPalettes(FIde->hub);
    RegisterOffscreenRenderers(FIde->hub);
    FWin = CreateWinPersonality(FIde->hub);
    QVERIFY(FIde->Show());
    QVERIFY(ObjectInspectorFrame());
    FIde->php->LoadDesignTime();
    QVERIFY2(FIde->php->FCreationFailures.isEmpty(), qPrintable(FIde->php->FCreationFailures.join(u'\n')));
}

void tst_designpartse2e::cleanupTestCase()
{
    ResetProjects(FIde->hub);
    delete FWin;
    delete FIde;
    FIde = nullptr;
}

void tst_designpartse2e::cleanup()
{
    ResetProjects(FIde->hub);
}

TPHPPageModule *tst_designpartse2e::NewPage()
{
    TAction *newForm = FIde->php->Action(QStringLiteral("FileNewFormCommand"));
    if (!newForm || !newForm->Execute())
        return nullptr;
    TPHPPageModule *page = TPHPPageModule::PageOf(FIde->hub->GetActiveModule());
    if (!page)
        return nullptr;
    FIde->hub->SetActiveViewIndex(1);
    return page->FDesignSurface && page->DesignViewShowing() ? page : nullptr;
}

TInspectorList *tst_designpartse2e::SelectAlone(TPHPPageModule *page, TDesignComponent *component)
{
    Designer(page)->Select(component);
    page->UpdateObjectInspector();
    TObjectInspectorFrm *frame = ObjectInspectorFrame();
    frame->SetActivePage(0);
    TInspectorList *grid = frame->GetList(0);
    return grid && grid->Selection() == QList<QObject *>{component} ? grid : nullptr;
}

// ---- 1. IDE Insight ---------------------------------------------------------------------------

void tst_designpartse2e::insightListsComponentsAndForms()
{
    TIDEIntf *hub = FIde->hub;
    TPHPPageModule *page = NewPage();
    QVERIFY(page);
    QList<TDesignComponent *> placed;
    for (const char *className : {"Timer", "Button", "Label"})
        placed << qobject_cast<TDesignComponent *>(CreatePHPComponent(QLatin1String(className)));
    QVERIFY(!placed.contains(nullptr));

    // Opening IDE Insight twice lists each component once, the page among
    // them, sorted by name, with the library class.
    hub->RefreshInsight();
    hub->RefreshInsight();
    const QString name = page->PageName();
    QStringList expected{"Button1 (Button)", "Label1 (Label)", "Timer1 (Timer)",
                         QStringLiteral("%1 (%1)").arg(name)};
    std::sort(expected.begin(), expected.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QCOMPARE(InsightRows(hub, QStringLiteral("Components"), true), expected);
    // The component's palette picture; the page the IDE's own.
    QVERIFY(!InsightItem(hub, QStringLiteral("Components"), QStringLiteral("Timer1"))->Picture().isNull());

    // Choosing an entry selects the component; the page selects nothing.
    InsightItem(hub, QStringLiteral("Components"), QStringLiteral("Label1"))->Execute();
    QCOMPARE(Designer(page)->SelectedComponent(), placed[2]);
    InsightItem(hub, QStringLiteral("Components"), name)->Execute();
    QVERIFY(Designer(page)->Selection().isEmpty());
    // The palette's components with their palette page.
    const QStringList palette = InsightRows(hub, QStringLiteral("Component Palette"), true);
    QVERIFY2(palette.contains(QStringLiteral("Button (Standard)")), qPrintable(palette.join(QLatin1Char('|'))));
    QVERIFY(palette.contains(QStringLiteral("Timer (System)")));
    // Listed only while a page is designed.
    hub->SetActiveViewIndex(0);
    QVERIFY(InsightRows(hub, QStringLiteral("Components"), true).isEmpty());
    QVERIFY(InsightRows(hub, QStringLiteral("Component Palette"), true).isEmpty());

    // A group's forms: one entry per form with its unit's file name;
    // choosing one opens its unit in the Design view.
    ResetProjects(hub);
    const QString folder = ProjectFolder(QStringLiteral("insightforms"));
    WritePage(folder, QStringLiteral("unit1"), QStringLiteral("Zeta"));
    WritePage(folder, QStringLiteral("unit2"), QStringLiteral("Alpha"));
    const QString project = folder + QStringLiteral("/forms.phprj");
    testsupport::writeFile(project, "[PHPProject]\nVersion=3\n\n[Files]\nItem1=unit1.php\nItem2=unit2.php\n");
    QVERIFY(hub->ProjectManager()->OpenProject(&TPHPProject::staticMetaObject, project));
    hub->RefreshInsight();
    hub->RefreshInsight();
    QCOMPARE(InsightRows(hub, QStringLiteral("Forms"), true),
             (QStringList{"Alpha (unit2.php)", "Zeta (unit1.php)"}));
    InsightItem(hub, QStringLiteral("Forms"), QStringLiteral("Alpha"))->Execute();
    TPHPPageModule *opened = TPHPPageModule::PageOf(hub->GetActiveModule());
    QVERIFY(opened);
    QVERIFY(opened->FFileName.endsWith(QLatin1String("unit2.php")));
    QCOMPARE(hub->GetActiveViewIndex(), 1);
    QCOMPARE(opened->PageName(), QStringLiteral("Alpha"));
}

// ---- 2. The object tree --------------------------------------------------------------------------

void tst_designpartse2e::objectTreeInTheStructureWindow()
{
    TIDEIntf *hub = FIde->hub;
    TPHPPageModule *page = NewPage();
    QVERIFY(page);
    auto *panel = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Panel")));
    auto *button = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Button")));
    QVERIFY(panel && button);
    auto *structure = dynamic_cast<TStructure *>(hub->StructureView());
    QVERIFY(structure);
    TObjectTreeFrame *frame = ExistingObjectTreeFrame();
    QVERIFY(frame);
    // The Structure window follows the page once its update comes round.
    QTRY_COMPARE(structure->pages->currentWidget(), structure->objectTree);
    QTreeWidget *tree = frame->Tree();
    QTRY_COMPARE(AllTexts(tree), (QStringList{page->PageName(), "Panel1", "Button1"}));
    ShowToolWindow(qobject_cast<QDockWidget *>(structure), false);
    QTRY_VERIFY(tree->isVisible());
    GrabForReview(structure, QStringLiteral("designparts_objecttree"));

    // A parse of the page's code that ends while its design is shown (the
    // pause after opening it comes round late under load) fills the code
    // tree behind the object tree, and so does its error check.
    TPHPPersonality *php = FIde->php;
    QTRY_VERIFY_WITH_TIMEOUT(!php->FCodeInsight->IsBusy() && !hub->IsDelayedCallArmed(), 20000);
    TCodeExplorerTree *code = structure->CodeExplorerTree();
    code->Clear();
    php->FLastParsedFile.clear();
    QVERIFY(page->ParseIfChanged());
    QCOMPARE(structure->pages->currentWidget(), structure->objectTree);
    QTRY_VERIFY_WITH_TIMEOUT(!php->FCodeInsight->IsBusy() && code->RootCount() > 0, 20000);
    QCOMPARE(structure->pages->currentWidget(), structure->objectTree);
    structure->ShowErrors(QStringLiteral("Errors"), QStringLiteral("syntax error"), -1);
    QCOMPARE(structure->pages->currentWidget(), structure->objectTree);
    QVERIFY(tree->isVisible());
    structure->HideErrors();

    // Both ways.
    Designer(page)->Select(button);
    QCOMPARE(tree->selectedItems().size(), 1);
    QCOMPARE(tree->selectedItems().first()->text(0), QStringLiteral("Button1"));
    tree->clearSelection();
    frame->ItemOf(panel)->setSelected(true);
    QCOMPARE(Designer(page)->SelectedComponent(), panel);

    // Copy and Delete act on the tree's selection while it has the focus.
    tree->setFocus();
    QTRY_VERIFY(tree->hasFocus());
    QVERIFY(RunDesignCommand(hub, "EditCopyCommand"));
    const QMimeData *copied = QApplication::clipboard()->mimeData();
    QVERIFY(copied && copied->hasFormat(TFormDesigner::ClipboardFormat()));
    QVERIFY(copied->text().contains(QLatin1String("Panel1")));
    QVERIFY(RunDesignCommand(hub, "EditDeleteCommand"));
    QVERIFY(!page->FDesignForm->FindComponent(QStringLiteral("Panel1")));
    QTRY_COMPARE(AllTexts(tree), (QStringList{page->PageName(), "Button1"}));
    // The page alone in the tree: nothing to copy.
    tree->clearSelection();
    tree->topLevelItem(0)->setSelected(true);
    tree->setFocus();
    QTRY_VERIFY(tree->hasFocus());
    TAction *copy = hub->ActionManager()->FindAction(QStringLiteral("EditCopyCommand"));
    copy->Update();
    QVERIFY(!copy->isEnabled());

    // The Code view shows the code's structure again.
    hub->SetActiveViewIndex(0);
    QCOMPARE(structure->pages->currentWidget(), structure->tree);
    hub->SetActiveViewIndex(1);
    QCOMPARE(structure->pages->currentWidget(), structure->objectTree);
}

// ---- 3. Align -------------------------------------------------------------------------------------

void tst_designpartse2e::panelAlignedToItsForm()
{
    TPHPPageModule *page = NewPage();
    QVERIFY(page);
    auto *panel = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Panel")));
    QVERIFY(panel);
    // Chosen in the inspector as the user would.
    TInspectorList *grid = SelectAlone(page, panel);
    QVERIFY(grid);
    QTreeWidgetItem *align = grid->FindItem(QStringLiteral("Align"));
    QVERIFY(align);
    QVERIFY(grid->AcceptValue(align, QStringLiteral("alClient")));
    TDesignForm *form = page->FDesignForm.get();
    QCOMPARE(panel->geometry(), QRect(QPoint(0, 0), form->size()));

    // The form grows: the panel follows, and the saved bounds are its new
    // ones.
    form->SetBounds(QRect(form->pos(), QSize(520, 360)));
    QCOMPARE(panel->geometry(), QRect(0, 0, 520, 360));
    GrabForReview(page->FDesignSurface, QStringLiteral("designparts_alclient"));
    const QString unit = ProjectFolder(QStringLiteral("aligned")) + QStringLiteral("/aligned.php");
    QVERIFY(SaveNewFileAs(FIde->hub, unit));
    const QString saved = ReadText(page->FormFileName());
    for (const char *line : {"<property name=\"Align\">alClient</property>", "<property name=\"Width\">520</property>",
                             "<property name=\"Height\">360</property>"})
        QVERIFY2(saved.contains(QLatin1String(line)), qPrintable(saved));
    QVERIFY2(!saved.contains(QLatin1String("<property name=\"Left\">8</property>")), qPrintable(saved));
}

// ---- 4. Data module and desktop form ---------------------------------------------------------------

void tst_designpartse2e::windowSurfaces()
{
    TIDEIntf *hub = FIde->hub;
    struct TCase
    {
        const char *kind;
        std::function<void()> make;
        QPoint origin;
        QStringList pages;
    };
    const QList<TCase> cases = {
        {"data module", [this] { FIde->php->Action(QStringLiteral("FileNewDataModuleCommand"))->Execute(); },
         QPoint(0, 25), {"Properties", "Events", "Javascript"}},
        {"desktop form", [this] { FWin->FileNewWinFormCommand->Execute(); }, QPoint(1, 26), {"Properties", "Events"}},
    };
    for (const TCase &c : cases) {
        c.make();
        TPHPPageModule *page = TPHPPageModule::PageOf(hub->GetActiveModule());
        QVERIFY2(page, c.kind);
        hub->SetActiveViewIndex(1);
        TDesignSurfaceForm *surface = page->FDesignSurface;
        QVERIFY2(surface && surface->isVisible(), c.kind);
        // No rulers; the frame's left edge under the surface's edge, its
        // caption bar at the top; the form inside it.
        QVERIFY2(!surface->HorzRuler()->isVisible() && !surface->VertRuler()->isVisible(), c.kind);
        QCOMPARE(page->FDesignForm->pos(), c.origin);
        QVERIFY2(surface->Frame()->isVisible(), c.kind);
        QCOMPARE(surface->Frame()->geometry().topLeft(), QPoint(-3, 0));
        QCOMPARE(surface->Frame()->geometry().bottomRight(),
                 page->FDesignForm->geometry().bottomRight() + QPoint(c.origin.x() + 3, c.origin.x() + 3));
        GrabForReview(surface, QStringLiteral("designparts_") + QString::fromLatin1(c.kind).replace(u' ', u'_'));
        GrabForReview(surface->Frame(),
                      QStringLiteral("designparts_frame_") + QString::fromLatin1(c.kind).replace(u' ', u'_'));
        QCOMPARE(ObjectInspectorFrame()->PageNames(), c.pages);
        page->FCloseQuietly = true;
        hub->CloseModule(page, true);
    }
}

// ---- 5. The non-visual icon and the focus timer ----------------------------------------------------

void tst_designpartse2e::nonVisualIconAndFocusTimer()
{
    TPHPPageModule *page = NewPage();
    QVERIFY(page);
    auto *timer = qobject_cast<TPHPComponent *>(CreatePHPComponent(QStringLiteral("Timer")));
    QVERIFY(timer && timer->IsIconic());
    const TPaletteEntry *entry = ComponentRegistry().Find(QStringLiteral("Timer"), QStringLiteral("TPHPComponent"));
    QVERIFY(entry && !entry->Icon.isNull());
    const QImage icon = timer->Bitmap();
    QCOMPARE(icon.size(), QSize(32, 32));
    if (const QString dir = qEnvironmentVariable("TESSALY_GRAB_DIR"); !dir.isEmpty())
        icon.scaled(128, 128).save(dir + QStringLiteral("/designparts_nonvisual_icon.png"));
    GrabForReview(timer, QStringLiteral("designparts_nonvisual"));
    // The palette's picture at (8, 8) inside the frame; the frame's edges
    // around it.
    const QImage picture = TPHPComponent::PaletteIconPicture(entry->Icon);
    int same = 0, drawn = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) == 255) {
                ++drawn;
                same += icon.pixel(8 + x, 8 + y) == picture.pixel(x, y);
            }
    QVERIFY(drawn > 0);
    QCOMPARE(same, drawn);
    QCOMPARE(icon.pixelColor(0, 0), QColor(Qt::white));
    QCOMPARE(icon.pixelColor(31, 31), QColor(0x80, 0x80, 0x80));

    // A double click that opens a handler gives the code the focus once the
    // click is over.
    auto *button = qobject_cast<TPHPComponent *>(CreatePHPComponent(QStringLiteral("Button")));
    QVERIFY(button);
    FIde->form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FIde->form));
    Designer(page)->Select(button);
    page->FDesignForm->setFocus();
    QVERIFY(page->FDesignSurface->EditDefaultEvent(Qt::LeftButton, {}, true));
    QVERIFY(button->FocusTimerActive());
    page->FDesignForm->setFocus();
    QTRY_VERIFY(!button->FocusTimerActive());
    QTRY_VERIFY(page->FEditor->hasFocus() || page->FEditor->isAncestorOf(QApplication::focusWidget()));
}

// ---- 6. Script errors ------------------------------------------------------------------------------

void tst_designpartse2e::scriptErrorInTheEventLog()
{
    TEventLog *log = ToolWindows().EventLog;
    QVERIFY(log);
    const QString file = testsupport::writeFile(testsupport::sandboxDir() + QStringLiteral("/broken.html"),
                                                "<html><body><p>x</p><script>undefinedFunction42();</script>"
                                                "</body></html>");
    TOffscreenRenderer renderer;
    bool done = false;
    renderer.Render(file, QSize(120, 40), false, [&done](TOffscreenRenderer *, bool) { done = true; });
    QVERIFY(WaitUntil([&done] { return done; }, 30000));
    const auto logged = [log] {
        for (int row = 0; row < log->stringgrid->rowCount(); ++row)
            if (log->stringgrid->Cell(row).startsWith(QLatin1String("script error (0):"))
                && log->stringgrid->Cell(row).contains(QLatin1String("undefinedFunction42")))
                return log->stringgrid->Cell(row);
        return QString();
    };
    QVERIFY(WaitUntil([&logged] { return !logged().isEmpty(); }, 10000));
    QVERIFY2(logged().contains(QLatin1String("broken.html, Line:1 Character:0")), qPrintable(logged()));
    QVERIFY(log->isVisible());
}

// ---- 7. The Color row's square and a reference row's rows -------------------------------------------

void tst_designpartse2e::colorSquareAndReferenceRows()
{
    TPHPPageModule *page = NewPage();
    QVERIFY(page);
    auto *button = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Button")));
    QVERIFY(button);
    TInspectorList *grid = SelectAlone(page, button);
    QVERIFY(grid);
    QTreeWidgetItem *color = grid->FindItem(QStringLiteral("Color"));
    QVERIFY(color);
    QVERIFY(grid->AcceptValue(color, QStringLiteral("#00C000")));
    color = grid->FindItem(QStringLiteral("Color"));
    QCOMPARE(grid->RowAt(color)->GetStatusWidth(), 16);
    ShowToolWindow(TObjectInspector::Instance(), false);
    QTRY_VERIFY(grid->isVisible());
    grid->scrollToItem(color);
    // No row current: its highlight would tint the square.
    grid->setCurrentItem(nullptr);
    grid->clearSelection();
    const QImage shot = grid->viewport()->grab().toImage();
    GrabForReview(grid, QStringLiteral("designparts_colorrow"));
    const QRect cell = grid->visualItemRect(color);
    const int x = grid->columnViewportPosition(1) + 2 + 6;
    const int y = cell.top() + std::max(0, (cell.height() - 12) / 2) + 6;
    QCOMPARE(shot.pixelColor(x, y), QColor(0x00, 0xC0, 0x00));

    // A Table naming a Database shows the Database's properties under its
    // row.
    auto *database = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Database")));
    auto *table = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Table")));
    QVERIFY(database && table);
    database->SetPropertyValue(QStringLiteral("DatabaseName"), QStringLiteral("shop"));
    grid = SelectAlone(page, table);
    QVERIFY(grid);
    QVERIFY(grid->AcceptValue(grid->FindItem(QStringLiteral("Database")), QStringLiteral("Database1")));
    // The rows under it come with the new reference.
    QTRY_VERIFY(grid->FindItem(QStringLiteral("Database.DatabaseName")));
    QTreeWidgetItem *name = grid->FindItem(QStringLiteral("Database.DatabaseName"));
    QCOMPARE(name->text(1), QStringLiteral("shop"));
    // Edited there, the Database takes the value.
    QVERIFY(grid->AcceptValue(name, QStringLiteral("stock")));
    QCOMPARE(database->PropertyValue(QStringLiteral("DatabaseName")), QStringLiteral("stock"));
}

// ---- 8. The inspector's menus, typing on the design, the combo's colours ----------------------------

void tst_designpartse2e::inspectorMenusAndTyping()
{
    TPHPPageModule *page = NewPage();
    QVERIFY(page);
    auto *button = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Button")));
    QVERIFY(button);
    TInspectorList *grid = SelectAlone(page, button);
    QVERIFY(grid);
    TObjectInspectorFrm *frame = ObjectInspectorFrame();
    // The packages' categories.
    for (const char *category : {"Visual", "Layout", "Database"})
        QVERIFY2(frame->CategoryNames().contains(QLatin1String(category)), category);

    // Arrange by category: the rows under their categories.
    QMenu arrange;
    frame->BuildArrangeMenu(&arrange, grid);
    MenuAction(arrange, QStringLiteral("by Category"))->trigger();
    QCOMPARE(grid->Arrangement(), TInspectorList::TArrangement::ByCategory);
    QCOMPARE(frame->GetList(1)->Arrangement(), TInspectorList::TArrangement::ByCategory);
    const QStringList categories = TopLevelTexts(grid);
    QVERIFY2((categories.mid(0, 2) == QStringList{"Visual", "Layout"}) && categories.last() == QLatin1String("Miscellaneous"),
             qPrintable(categories.join(u',')));
    QTreeWidgetItem *layout = grid->topLevelItem(1);
    QStringList members;
    for (int i = 0; i < layout->childCount(); ++i)
        members << layout->child(i)->text(0);
    QCOMPARE(members, (QStringList{"Height", "Left", "Top", "Width"}));
    QVERIFY(grid->FindItem(QStringLiteral("Left")));
    GrabForReview(frame, QStringLiteral("designparts_bycategory"));

    // View: the Layout category hidden, then all shown again.
    QMenu view;
    frame->BuildViewMenu(&view, grid);
    // The categories above All, Toggle and None, the last one first.
    QStringList items;
    for (QAction *action : view.actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QStringList expected = grid->CategoryNames();
    std::reverse(expected.begin(), expected.end());
    expected << QStringLiteral("-") << QStringLiteral("All") << QStringLiteral("Toggle") << QStringLiteral("None");
    QVERIFY(grid->CategoryNames().size() > 1);
    QCOMPARE(items, expected);
    QAction *layoutItem = MenuAction(view, QStringLiteral("Layout"));
    QVERIFY(layoutItem && layoutItem->isChecked());
    QVERIFY(!MenuAction(view, QStringLiteral("All"))->isEnabled());
    layoutItem->trigger();
    QVERIFY(!grid->FindItem(QStringLiteral("Left")));
    QCOMPARE(frame->StatusText(), QStringLiteral("4 hidden"));
    QMenu again;
    frame->BuildViewMenu(&again, grid);
    QVERIFY(!MenuAction(again, QStringLiteral("Layout"))->isChecked());
    MenuAction(again, QStringLiteral("All"))->trigger();
    QVERIFY(grid->FindItem(QStringLiteral("Left")));
    frame->SetArrangement(TInspectorList::TArrangement::ByName);
    QCOMPARE(grid->topLevelItem(0)->text(0), TopLevelTexts(grid).first());
    QVERIFY(!TInspectorList::IsCategoryItem(grid->topLevelItem(0)));

    // A character typed on the design edits the current row.
    grid->setCurrentItem(grid->FindItem(QStringLiteral("Caption")), 0);
    Designer(page)->Select(button);
    ShowToolWindow(TObjectInspector::Instance(), false);
    page->FDesignForm->setFocus();
    QTest::keyClick(page->FDesignForm.get(), 'q');
    QLineEdit *editor = nullptr;
    for (QLineEdit *open : grid->findChildren<QLineEdit *>(QStringLiteral("InplaceEditor")))
        if (open->isVisible())
            editor = open;
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("q"));
    QTest::keyClick(editor, Qt::Key_Escape);

    // The combo's names and classes in the instance list's colours.
    const TOISettings preset(1);
    frame->ApplySettings();
    QCOMPARE(frame->ComponnentCombo()->Look().ClassColor, ColorToQColor(preset.Colors[8]));
    QCOMPARE(frame->ComponnentCombo()->Look().NameColor, ColorToQColor(preset.Colors[9]));

    // Integral height: the floating window snaps to whole rows.
    TObjectInspector *window = TObjectInspector::Instance();
    window->setFloating(true);
    window->resize(260, 413);
    QTRY_COMPARE(window->height(), 413);
    frame->SetIntegralHeight(true);
    const int chrome = frame->height() - frame->GetList(0)->viewport()->height();
    QTRY_COMPARE((frame->height() - chrome) % frame->GetList(0)->RowHeight(), 0);
    frame->SetIntegralHeight(false);
    window->setFloating(false);
}

// ---- 9. Packages -------------------------------------------------------------------------------------

void tst_designpartse2e::packagesReloadTheDesigners()
{
    TIDEIntf *hub = FIde->hub;
    // The standard package files Left, Top, Width and Height under Layout.
    QCOMPARE(PropertyCategories().CategoriesOf(QStringLiteral("Left")), QStringList{"Layout"});
    QVERIFY(PropertyCategories().CategoriesOf(QStringLiteral("DataSource")).contains(QLatin1String("Database")));

    TPHPPageModule *saved = NewPage();
    QVERIFY(saved);
    QVERIFY(CreatePHPComponent(QStringLiteral("Button")));
    QVERIFY(SaveNewFileAs(hub, ProjectFolder(QStringLiteral("reload")) + QStringLiteral("/reloaded.php")));
    const QString savedName = saved->PageName();
    QVERIFY(savedName.startsWith(QLatin1String("Page")));
    TPHPPageModule *unsaved = NewPage();
    QVERIFY(unsaved);
    QVERIFY(CreatePHPComponent(QStringLiteral("Label")));
    QPointer<TDesignForm> kept = unsaved->FDesignForm.get();

    // The unsaved page's save is cancelled: it keeps its design.
    {
        TScriptedDialogsScope dialogs(hub);
        hub->DesignerLibrary()->ReloadFormDesigners();
    }
    QCOMPARE(hub->GetActiveViewIndex(), 0);
    QVERIFY(!saved->FDesignForm);
    QVERIFY(kept && unsaved->FDesignForm.get() == kept.data());
    QVERIFY(kept->FindComponent(QStringLiteral("Label1")));
    // Until its design shows again, the page's name is the form file's,
    // not one made from its file name.
    QCOMPARE(saved->PageName(), savedName);

    // The saved page's designer comes back from its form file.
    hub->ActivateModule(saved);
    hub->SetActiveViewIndex(1);
    QVERIFY(saved->FDesignForm);
    QVERIFY(saved->FDesignForm->FindComponent(QStringLiteral("Button1")));
    QVERIFY(!saved->IsModified());
}

// ---- 10. Commands ------------------------------------------------------------------------------------

void tst_designpartse2e::newPackageAndApplication()
{
    TIDEIntf *hub = FIde->hub;
    TAction *package = FIde->php->Action(QStringLiteral("FileNewPackageCommand"));
    QVERIFY(package);
    package->Update();
    QVERIFY(package->isEnabled());
    QVERIFY(package->Execute());
    TModule *module = hub->GetActiveModule();
    QVERIFY(module && module->GetFileName().endsWith(QLatin1String(".package.php")));

    TAction *application = FIde->php->Action(QStringLiteral("FileNewYarrowFormsApplicationCommand"));
    QVERIFY(application);
    application->Update();
    QVERIFY(application->isEnabled());
    // Closing everything asks about the new package file.
    TPromptScript prompts;
    prompts.Answer(mrNo);
    QVERIFY(application->Execute());
    // Everything before closed; a new project with its page.
    QVERIFY(!hub->Modules().contains(module));
    QVERIFY(hub->ProjectManager()->HasProjectGroup());
    QVERIFY(TPHPPageModule::PageOf(hub->GetActiveModule()));
    // Both are in the Customize list, enabled.
    QVERIFY(hub->ActionManager()->FindAction(QStringLiteral("PHPPersonality.FileNewPackageCommand")));
}

// ---- 11. Palette options -------------------------------------------------------------------------------

void tst_designpartse2e::paletteOptions()
{
    TToolPalette *content = ToolPaletteContent();
    QVERIFY(content);
    TPaletteToolList *palette = content->Frame()->Palette;
    const auto apply = [content](const char *name, bool on) {
        SetStringOption(QStringLiteral("Tool Palette"), QLatin1String(name), on ? QStringLiteral("1") : QStringLiteral("0"));
        content->ApplySettings(true);
    };
    const auto captions = [palette] { return TopLevelTexts(palette); };
    // The welcome page: the gallery.
    FIde->hub->SetPaletteCategory(QStringLiteral("Repository"), false);
    QCOMPARE(palette->Category(), QStringLiteral("Repository"));
    QVERIFY2(captions().contains(QLatin1String("Web Documents")), qPrintable(captions().join(u',')));
    QVERIFY2(!captions().contains(QLatin1String("Standard")), qPrintable(captions().join(u',')));

    struct TCase
    {
        const char *option;
        bool on;
        const char *listed;
        const char *left;
    };
    const QList<TCase> cases = {
        {"AlwaysShowDesignerItems", true, "Standard", nullptr},
        {"ShowPaletteWizards", false, "Standard", "Web Documents"},
        {"AlwaysShowDesignerItems", false, nullptr, "Standard"},
        {"ShowPaletteWizards", true, "Web Documents", "Standard"},
    };
    for (const TCase &c : cases) {
        apply(c.option, c.on);
        QTRY_VERIFY2(!c.listed || captions().contains(QLatin1String(c.listed)), c.option);
        QVERIFY2(!c.left || !captions().contains(QLatin1String(c.left)), c.option);
    }

    // Vertical category captions: an open category's caption stands
    // upright in the band beside its buttons.
    TPHPPageModule *page = NewPage();
    QVERIFY(page);
    ShowToolWindow(TIDEIntf::ToolWindow(QStringLiteral("ToolPalette")), false);
    QTRY_VERIFY(palette->isVisible());
    apply("VerticalCategoryCaptions", true);
    QVERIFY(palette->VerticalGroups);
    palette->ExpandAllCategories();
    QTreeWidgetItem *standard = palette->CategoryItem(QStringLiteral("Components=Standard"));
    QVERIFY(standard && standard->childCount() > 0);
    const QImage shot = palette->viewport()->grab().toImage();
    GrabForReview(palette, QStringLiteral("designparts_verticalcaptions"));
    // The band beside the buttons carries the category's colour and text.
    const QRect first = palette->visualItemRect(standard->child(0));
    const QRect last = palette->visualItemRect(standard->child(standard->childCount() - 1));
    QSet<QRgb> colors;
    for (int y = first.top(); y <= last.bottom(); ++y)
        for (int x = 0; x < TPaletteToolList::GroupBandWidth; ++x)
            colors.insert(shot.pixel(x, y));
    QVERIFY2(colors.size() > 2, "the band holds no caption");
    apply("VerticalCategoryCaptions", false);
    QVERIFY(!palette->VerticalGroups);
}

TESSALY_TEST(tst_designpartse2e)
#include "tst_designpartse2e.moc"
