// Edits that land only where the user meant them, on the real main window.
// Undo after a name was used again: a caption set in the object inspector,
// the button deleted, another button dropped from the Tool Palette (it is
// Button1 again): undoing brings the old one back under a new name and then
// gives the old caption back to it, never to the new Button1; likewise after
// a rename and a new drop. A design whose form file could not be read
// refuses a palette drop, a click with a chosen class, the hub's placing, a
// paste, the object inspector's values, and deleting, moving, sizing and
// aligning, each with the message that the design is read-only; the form
// file stays as it was.

#include "tests/common/TestSupport.h"
#include "platform/Waiting.h"
#include "tests/designer/DesignFixture.h"
#include "tests/php_personality/IdeFixture.h"

#include "designer/uDesignComponent.h"
#include "designer/uDesignForm.h"
#include "designer/uDesignSurface.h"
#include "designer/uDesignerManager.h"
#include "designer/uFormDesigner.h"
#include "designer/uFormFile.h"
#include "designer/uInspectorList.h"
#include "designer/uObjectInspector.h"
#include "designer/uObjectInspectorFrm.h"
#include "designer/uPHPPageModule.h"
#include "designer/uPageModules.h"
#include "designer/uPaletteToolList.h"
#include "designer/uPalettes.h"
#include "designer/uToolPalette.h"
#include "designer/uToolPaletteFrame.h"
#include "designer/uOffscreenRenderer.h"
#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "platform/Prompts.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uPHPComponentCreation.h"
#include "shell/hub/uPropertyRows.h"
#include "shell/mainwindow/uMainForm.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QUndoStack>

namespace {

QByteArray ReadBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString EditorText(TPHPPageModule *page)
{
    return page->FEditor->GetLines()->ToStringList().join(u'\n');
}

}  // namespace

class tst_designguardse2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void undoAfterDeleteAndNewDrop();
    void undoAfterRenameAndNewDrop();
    void readOnlyDesignRefusesEdits();

private:
    TObjectInspectorFrm *Frame() const { return ObjectInspectorFrame(); }
    TPHPPageModule *NewDesign();
    // A class dragged from the Tool Palette and dropped on the page at the
    // point, as the window system hands the drag to the design form:
    // answers whether the form took the drop.
    bool DropFromPalette(TPHPPageModule *page, const QString &className, const QPoint &at);
    // The object inspector's grid with the component selected by a click.
    TInspectorList *SelectWithMouse(TPHPPageModule *page, TDesignComponent *component);
    bool SetInGrid(TInspectorList *grid, const QString &row, const QString &value);
    bool Run(const char *command) { return RunDesignCommand(FIde->hub, command); }
    TIdeFixture *FIde = nullptr;
    QList<QPointer<TPHPPageModule>> FPages;
};

void tst_designguardse2e::initTestCase()
{
    EnsureOptionCategories();
    RegisterObjectInspector(IDEIntf());
    FIde = new TIdeFixture();
    RegisterPageModules(FIde->hub);
    RegisterPalettes(FIde->hub);
    RegisterOffscreenRenderers(FIde->hub);
    QVERIFY(FIde->Show());
    QVERIFY(Frame() && ToolPaletteContent());
    QVERIFY2(FIde->php->FCreationFailures.isEmpty(), qPrintable(FIde->php->FCreationFailures.join(u'\n')));
}

void tst_designguardse2e::cleanupTestCase()
{
    delete FIde;
    FIde = nullptr;
}

void tst_designguardse2e::cleanup()
{
    for (const QPointer<TPHPPageModule> &page : std::as_const(FPages))
        if (page) {
            page->FCloseQuietly = true;
            FIde->hub->CloseModule(page, true);
        }
    FPages.clear();
}

TPHPPageModule *tst_designguardse2e::NewDesign()
{
    static int count = 0;
    TPHPPageModule *page =
        NewDesignPage(FIde->hub, testsupport::sandboxDir() + QStringLiteral("/home/work/guards%1").arg(++count));
    if (page)
        FPages << page;
    return page;
}

bool tst_designguardse2e::DropFromPalette(TPHPPageModule *page, const QString &className, const QPoint &at)
{
    TPaletteToolList *palette = ToolPaletteContent() ? ToolPaletteContent()->Frame()->Palette : nullptr;
    if (!palette)
        return false;
    QTreeWidgetItem *entry = nullptr;
    for (QTreeWidgetItem *item : palette->ButtonItems())
        if (item->text(0) == className)
            entry = item;
    if (!entry)
        return false;
    std::unique_ptr<QMimeData> dragged(palette->DragData(entry));
    if (!dragged)
        return false;
    TDesignForm *form = page->FDesignForm.get();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, dragged.get(), Qt::LeftButton, {});
    enter.setAccepted(false);
    QCoreApplication::sendEvent(form, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, dragged.get(), Qt::LeftButton, {});
    drop.setAccepted(false);
    QCoreApplication::sendEvent(form, &drop);
    return drop.isAccepted();
}

TInspectorList *tst_designguardse2e::SelectWithMouse(TPHPPageModule *page, TDesignComponent *component)
{
    TFormDesigner *designer = page->FDesignSurface->FormDesigner();
    designer->ClearSelection();
    QTest::mouseClick(component, Qt::LeftButton, {}, QPoint(4, 4));
    if (designer->Selection() != QList<TDesignComponent *>{component})
        return nullptr;
    Frame()->SetActivePage(0);
    return Frame()->GetList(0);
}

bool tst_designguardse2e::SetInGrid(TInspectorList *grid, const QString &row, const QString &value)
{
    QTreeWidgetItem *item = grid ? grid->FindItem(row) : nullptr;
    return item && grid->AcceptValue(item, value);
}

// Set Button1's Caption, delete Button1, drop a Button (Button1 again):
// each Undo acts on the component it was made on.
void tst_designguardse2e::undoAfterDeleteAndNewDrop()
{
    TPHPPageModule *page = NewDesign();
    QVERIFY(page);
    TDesignForm *form = page->FDesignForm.get();
    QVERIFY(DropFromPalette(page, QStringLiteral("Button"), QPoint(40, 40)));
    TDesignComponent *old = form->FindComponent(QStringLiteral("Button1"));
    QVERIFY(old);
    const QString caption = old->PropertyValue(QStringLiteral("Caption"));
    QVERIFY(SetInGrid(SelectWithMouse(page, old), QStringLiteral("Caption"), QStringLiteral("Old caption")));
    QVERIFY(Run("EditDeleteCommand"));
    QVERIFY(!form->FindComponent(QStringLiteral("Button1")));
    QVERIFY(DropFromPalette(page, QStringLiteral("Button"), QPoint(200, 120)));
    QPointer<TDesignComponent> placed = form->FindComponent(QStringLiteral("Button1"));
    QVERIFY(placed);
    QCOMPARE(placed->PropertyValue(QStringLiteral("Caption")), caption);

    // The deleted one comes back under the next free name, with its caption.
    QVERIFY(Run("EditUndoCommand"));
    QPointer<TDesignComponent> back = form->FindComponent(QStringLiteral("Button2"));
    QVERIFY(back);
    QCOMPARE(back->PropertyValue(QStringLiteral("Caption")), QStringLiteral("Old caption"));
    // The caption step is the one that came back's, not the new Button1's.
    QVERIFY(Run("EditUndoCommand"));
    QCOMPARE(back->PropertyValue(QStringLiteral("Caption")), caption);
    QCOMPARE(placed->PropertyValue(QStringLiteral("Caption")), caption);
    QVERIFY(Run("EditRedoCommand"));
    QCOMPARE(back->PropertyValue(QStringLiteral("Caption")), QStringLiteral("Old caption"));
    QCOMPARE(placed->PropertyValue(QStringLiteral("Caption")), caption);
    // Redoing the deletion takes the one that came back.
    QVERIFY(Run("EditRedoCommand"));
    QVERIFY(!back);
    QVERIFY(placed);
    QCOMPARE(placed->PropertyValue(QStringLiteral("Caption")), caption);
    GrabForReview(FIde->form, QStringLiteral("designguards_undo"));
}

// Set Button1's Caption, rename it, drop a Button (Button1 again): undoing
// the rename cannot take a name the new one has (the user is told why),
// and undoing the caption gives it back to the renamed one.
void tst_designguardse2e::undoAfterRenameAndNewDrop()
{
    TPHPPageModule *page = NewDesign();
    QVERIFY(page);
    TDesignForm *form = page->FDesignForm.get();
    QVERIFY(DropFromPalette(page, QStringLiteral("Button"), QPoint(40, 40)));
    QPointer<TDesignComponent> renamed = form->FindComponent(QStringLiteral("Button1"));
    QVERIFY(renamed);
    const QString caption = renamed->PropertyValue(QStringLiteral("Caption"));
    TInspectorList *grid = SelectWithMouse(page, renamed);
    QVERIFY(SetInGrid(grid, QStringLiteral("Caption"), QStringLiteral("Pay")));
    QVERIFY(SetInGrid(grid, QStringLiteral("Name"), QStringLiteral("PayButton")));
    QCOMPARE(renamed->Name(), QStringLiteral("PayButton"));
    QVERIFY(DropFromPalette(page, QStringLiteral("Button"), QPoint(200, 120)));
    QPointer<TDesignComponent> placed = form->FindComponent(QStringLiteral("Button1"));
    QVERIFY(placed && placed != renamed);

    {
        TPromptScript prompts;
        prompts.Answer(mrOk);
        QVERIFY(Run("EditUndoCommand"));
        QCOMPARE(prompts.Asked().size(), 1);
        QVERIFY2(prompts.Asked().first().text.contains(QStringLiteral("Button1")),
                 qPrintable(prompts.Asked().first().text));
    }
    QCOMPARE(renamed->Name(), QStringLiteral("PayButton"));
    QCOMPARE(placed->Name(), QStringLiteral("Button1"));
    QVERIFY(Run("EditUndoCommand"));
    QCOMPARE(renamed->PropertyValue(QStringLiteral("Caption")), caption);
    QCOMPARE(placed->PropertyValue(QStringLiteral("Caption")), caption);
    QVERIFY(Run("EditRedoCommand"));
    QCOMPARE(renamed->PropertyValue(QStringLiteral("Caption")), QStringLiteral("Pay"));
    QCOMPARE(placed->PropertyValue(QStringLiteral("Caption")), caption);
    const QString code = EditorText(page);
    QVERIFY2(code.contains(QStringLiteral("public $PayButton = null;")) && code.contains(QStringLiteral("public $Button1 = null;")),
             qPrintable(code));
}

// A page whose form file cannot be read: every way to change its design
// is refused with the read-only message, and the file stays as it was.
void tst_designguardse2e::readOnlyDesignRefusesEdits()
{
    const QString folder = testsupport::sandboxDir() + QStringLiteral("/home/work/readonly/");
    const QString unit = testsupport::writeFile(folder + QStringLiteral("unit1.php"),
                                                ReadBytes(QStringLiteral(DESIGNER_FIXTURES "/pages/unit1.php")));
    const QByteArray damaged = ReadBytes(QStringLiteral(DESIGNER_FIXTURES "/damaged/formfile-lowercase-name-property.xml.php"));
    QVERIFY(!damaged.isEmpty());
    testsupport::writeFile(FormFileName(unit), damaged);

    QPointer<TPHPPageModule> page;
    {
        TPromptScript prompts;
        prompts.Answer(mrOk);
        page = TPHPPageModule::PageOf(FIde->hub->OpenAndActivateFile(unit));
        QVERIFY(page);
        QCOMPARE(prompts.Asked().size(), 1);
    }
    FPages << page;
    QVERIFY(page->FormFileDamaged());
    FIde->hub->SetActiveViewIndex(1);
    QCOMPARE(page->FNotebook->PageIndex(), 1);
    TDesignForm *form = page->FDesignForm.get();
    TFormDesigner *designer = page->FDesignSurface->FormDesigner();
    QVERIFY(form->IsReadOnly());

    // Each refusal is one message, saying the design is read-only.
    auto refused = [](const std::function<void()> &act) {
        TPromptScript prompts;
        prompts.Answer(mrOk);
        act();
        return prompts.Asked().size() == 1 && prompts.Asked().first().text == TDesignForm::ReadOnlyMessage();
    };
    QVERIFY(refused([&] { QVERIFY(DropFromPalette(page, QStringLiteral("Button"), QPoint(40, 40))); }));
    QVERIFY(refused([&] {
        DesignerManager().SetChosenClass(QStringLiteral("Button"));
        QTest::mouseClick(form, Qt::LeftButton, {}, QPoint(80, 80));
    }));
    QVERIFY(DesignerManager().ChosenClass().isEmpty());
    // A double click on the page would write its default event's handler.
    const QString code = EditorText(page);
    QVERIFY(refused([&] { QTest::mouseDClick(form, Qt::LeftButton, {}, QPoint(120, 120)); }));
    QCOMPARE(EditorText(page), code);
    QVERIFY(refused([&] { QVERIFY(!CreatePHPComponent(QStringLiteral("Label"))); }));
    QVERIFY(refused([&] { QVERIFY(!designer->DropComponent(QStringLiteral("Edit"), form->mapToGlobal(QPoint(60, 60)))); }));
    // A copy of a button of another page on the clipboard.
    {
        TPHPPageModule *other = NewDesign();
        QVERIFY(other);
        TDesignComponent *button = PlaceComponent(other, QStringLiteral("Button"), QPoint(16, 16));
        QVERIFY(button);
        other->FDesignSurface->FormDesigner()->CopySelection();
        FIde->hub->ActivateModule(page);
        FIde->hub->SetActiveViewIndex(1);
    }
    QVERIFY(designer->CanPaste());
    QVERIFY(refused([&] { designer->Paste(); }));
    QCOMPARE(form->ComponentCount(), 0);

    // The page's own values: refused in the inspector's rows.
    TDesignComponent *root = form->RootComponent();
    const QString caption = root->PropertyValue(QStringLiteral("Caption"));
    const TPropertyRows rows = EnumerateProperties(QList<QObject *>{root}, pkProperty);
    for (const TPropertyRow &row : rows)
        if (row->GetName() == QLatin1String("Caption"))
            QCOMPARE(row->SetValue(QStringLiteral("Changed")), TDesignForm::ReadOnlyMessage());
    QCOMPARE(root->PropertyValue(QStringLiteral("Caption")), caption);

    // A component that got there anyway (as a drop once could put one):
    // it is neither deleted, moved, sized nor aligned.
    TDesignComponent *stray = TFormFile::ReadComponents(
        form, QStringLiteral("<object class=\"Button\" name=\"Stray1\" ><property name=\"Left\">16</property>"
                             "<property name=\"Top\">16</property></object>"),
        form, {}).value(0);
    QVERIFY(stray);
    const QRect bounds = stray->geometry();
    designer->Select(stray);
    QVERIFY(refused([&] { designer->DeleteSelection(); }));
    QVERIFY(refused([&] { designer->MoveSelection(8, 8); }));
    QVERIFY(refused([&] { designer->SizeSelection(8, 8); }));
    QVERIFY(refused([&] { designer->AlignSelection(TFormDesigner::alToGrid); }));
    QVERIFY(refused([&] { designer->BringToFront(); }));
    QVERIFY(refused([&] { designer->CutSelection(); }));
    QCOMPARE(form->FindComponent(QStringLiteral("Stray1")), stray);
    QCOMPARE(stray->geometry(), bounds);
    QVERIFY(!designer->UndoStack()->canUndo());
    GrabForReview(FIde->form, QStringLiteral("designguards_readonly"));

    // Saving writes the unit only: the form file is as it was.
    page->FEditor->insertAt(QStringLiteral("// edited"), 1, 0);
    QVERIFY(page->IsModified());
    page->Save();
    QCOMPARE(ReadBytes(FormFileName(unit)), damaged);
}

TESSALY_TEST(tst_designguardse2e)
#include "tst_designguardse2e.moc"
