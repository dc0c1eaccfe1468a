// The designer's parts that work without the IDE's window around them:
// control alignment and aligned components (the shipped library's Panel and
// Button, through the PHP personality) following their container, the object
// tree kept in step with a designer, the property categories, the
// inspector grid's own drawing of a row (status picture, list entries) and
// a referenced component's rows, the integral height, the Event Log line of
// a page's script error, the window frame around a form and which contexts
// the Tool Palette lists.

#include "tests/common/TestSupport.h"
#include "tests/designer/DesignFixture.h"
#include "tests/php_personality/IdeFixture.h"

#include "designer/uAlignLayout.h"
#include "designer/uDesignComponent.h"
#include "designer/uDesignForm.h"
#include "designer/uFormDesigner.h"
#include "designer/uFormFrame.h"
#include "designer/uInspectorList.h"
#include "designer/uObjectInspectorFrm.h"
#include "designer/uObjectTreeFrame.h"
#include "designer/uOffscreenRenderer.h"
#include "designer/uPaletteToolList.h"
#include "designer/uPropertyCategories.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "shell/hub/uPropertyRows.h"

#include <QAction>
#include <QComboBox>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTreeWidget>

namespace {

// Rows of a test object: a row with a picture of its own in front of the
// value, a list row whose entries draw a swatch, and a row naming another
// object whose one row is "Inner".
class TDrawnRow : public IProperty
{
public:
    // The row's name steers everything it does: "Color" has the status picture, "Colors" is the
    // list, other names are plain text rows. The referenced object is kept as a bare pointer and
    // not owned, so it has to outlive the row.
    TDrawnRow(QString name, QString value, QObject *reference = nullptr)
        : FName(std::move(name)), FValue(std::move(value)), FReference(reference)
    {
    }
    QString GetName() const override { return FName; }
    QString GetValue() const override { return FValue; }
    QString SetValue(const QString &value) override
    {
        // Any text is taken. The empty answer means there is no refusal message to show.
        FValue = value;
        return QString();
    }
    TPropertyEditorKind EditorKind() const override
    {
        return FName == QLatin1String("Colors") ? TPropertyEditorKind::List : TPropertyEditorKind::Text;
    }
    // The order matters: the drawing test paints the entry at index 0 and expects the green of
    // Lime.
    QStringList GetValues() const override { return {QStringLiteral("Lime"), QStringLiteral("Red")}; }
    // A width of 0 tells the grid that the row has no picture, so just the "Color" row reserves
    // room in front of its value.
    int GetStatusWidth() const override { return FName == QLatin1String("Color") ? 16 : 0; }
    void DrawStatus(QPainter &painter, const QRect &rect) const override
    {
        // The colour is parsed from the row's own text, so "#FF0000" gives a red square of 12 by
        // 12 in the top left corner of the rectangle, 4 pixels narrower than the width asked for.
        painter.fillRect(QRect(rect.topLeft(), QSize(12, 12)), QColor(FValue));
    }
    bool ListDrawValue(const QString &value, QPainter &painter, const QRect &rect, bool) const override
    {
        // False says that the row did not draw the entry.
        if (FName != QLatin1String("Colors"))
            return false;
        // The swatch covers pixels 2 to 11 both ways from the entry's corner. An entry painted at
        // (0, 0) therefore has the swatch's colour at (6, 6), the point the test reads.
        painter.fillRect(QRect(rect.topLeft() + QPoint(2, 2), QSize(10, 10)),
                         value == QLatin1String("Lime") ? QColor(0, 255, 0) : QColor(255, 0, 0));
        return true;
    }
    QObject *ReferencedObject() const override { return FReference; }

private:
    QString FName, FValue;
    QObject *FReference;
};

// The provider answers for objects named "drawn" and "inner" only.
void RegisterDrawnRows()
{
    // Two tests call this in one process. Without the guard the same provider would be registered
    // a second time.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterPropertyProvider([](const QList<QObject *> &selection, TPropertyKinds, TPropertyRows &rows) {
        // Only the first selected object decides, and first() needs a selection that is not empty.
        QObject *object = selection.first();
        // True means the provider has answered for the object. The false further down says that it
        // has no rows for it, so objects of the other tests get nothing from here.
        if (object->objectName() == QLatin1String("inner")) {
            rows << std::make_shared<TDrawnRow>(QStringLiteral("Inner"), QStringLiteral("x"));
            return true;
        }
        if (object->objectName() != QLatin1String("drawn"))
            return false;
        // The third row's reference is looked up among the object's children. It is null when
        // there is no child named "inner", as in the drawing test, and the row then is just the
        // text "inner".
        rows << std::make_shared<TDrawnRow>(QStringLiteral("Color"), QStringLiteral("#FF0000"))
             << std::make_shared<TDrawnRow>(QStringLiteral("Colors"), QStringLiteral("Lime"))
             << std::make_shared<TDrawnRow>(QStringLiteral("Other"), QStringLiteral("inner"),
                                            object->findChild<QObject *>(QStringLiteral("inner")));
        return true;
    });
}

// Parents come before their children and each level adds two spaces, so a button inside a panel on
// the page reads "    Button1". One comparison of the list thus checks names, order and nesting
// together.
QStringList ItemTexts(const QTreeWidget *tree)
{
    QStringList texts;
    // A std::function, since the lambda calls itself by name through the captured reference.
    std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *item, int depth) {
        texts << QString(depth * 2, QLatin1Char(' ')) + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return texts;
}

}  // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data adds. The
// class has no fields: each test builds its objects as locals, and they are gone when it ends.
class tst_designparts : public QObject
{
    Q_OBJECT

private slots:
    void alignControls_data();
    void alignControls();
    void alignedComponentsFollowTheirContainer();
    void objectTreeInStepWithTheDesigner();
    void propertyCategories();
    void statusPictureAndListEntries();
    void referencedComponentRows();
    void integralHeight_data();
    void integralHeight();
    void scriptErrorLine();
    void formFrames_data();
    void formFrames();
    void paletteContexts_data();
    void paletteContexts();
};

// ---- Alignment ----------------------------------------------------------------------------

void tst_designparts::alignControls_data()
{
    // The three lists run in parallel: entry i of each describes the same control. The container
    // is 200 by 100 for every row.
    QTest::addColumn<QStringList>("aligns");
    QTest::addColumn<QList<QRect>>("before");
    QTest::addColumn<QList<QRect>>("after");
    // For an aligned control only the 30 by 20 size can show in the result. The place (10, 10)
    // survives only where no alignment applies.
    const QRect any(10, 10, 30, 20);
    QTest::newRow("client fills") << QStringList{"alClient"} << QList<QRect>{any}
                                  << QList<QRect>{QRect(0, 0, 200, 100)};
    QTest::newRow("top keeps its height") << QStringList{"alTop"} << QList<QRect>{any}
                                          << QList<QRect>{QRect(0, 0, 200, 20)};
    QTest::newRow("bottom keeps its height") << QStringList{"alBottom"} << QList<QRect>{any}
                                             << QList<QRect>{QRect(0, 80, 200, 20)};
    // Left is listed first, yet top and bottom take their room before it: 100 - 20 - 10 leaves 70
    // of height for the sides, starting at y 20. The right one starts at 200 - 30 = 170.
    QTest::newRow("left and right between top and bottom")
        << QStringList{"alLeft", "alTop", "alRight", "alBottom"}
        << QList<QRect>{any, any, any, QRect(0, 0, 10, 10)}
        << QList<QRect>{QRect(0, 20, 30, 70), QRect(0, 0, 200, 20), QRect(170, 20, 30, 70), QRect(0, 90, 200, 10)};
    // The client comes last whatever its place in the list. After 20 from the top and 30 from the
    // left, 170 by 80 remains at (30, 20).
    QTest::newRow("client takes what is left") << QStringList{"alClient", "alTop", "alLeft"}
                                               << QList<QRect>{any, any, any}
                                               << QList<QRect>{QRect(30, 20, 170, 80), QRect(0, 0, 200, 20),
                                                               QRect(0, 20, 30, 80)};
    // The second control lies higher (y 5 against 50), so it is placed first with its height of
    // 25, and the other follows at y 25. The order in the list does not count.
    QTest::newRow("two tops by their place") << QStringList{"alTop", "alTop"}
                                             << QList<QRect>{QRect(0, 50, 10, 15), QRect(0, 5, 10, 25)}
                                             << QList<QRect>{QRect(0, 25, 200, 15), QRect(0, 0, 200, 25)};
    // The control at y 60 goes to the very bottom, at 100 - 25 = 75. The one at y 10 is stacked on
    // it, at 75 - 15 = 60.
    QTest::newRow("two bottoms by their place, lowest first")
        << QStringList{"alBottom", "alBottom"} << QList<QRect>{QRect(0, 10, 10, 15), QRect(0, 60, 10, 25)}
        << QList<QRect>{QRect(0, 60, 200, 15), QRect(0, 75, 200, 25)};
    // An unaligned control also takes no room away: the client still gets the whole 200 by 100.
    QTest::newRow("unaligned left alone") << QStringList{"alNone", "alClient"} << QList<QRect>{any, any}
                                          << QList<QRect>{any, QRect(0, 0, 200, 100)};
    // The two tops need 160 of the 100 pixels and keep their full heights, so the second one runs
    // out of the container. The client starts at 160 with a height of 0, not 100 - 160 = -60.
    QTest::newRow("no negative size") << QStringList{"alTop", "alTop", "alClient"}
                                      << QList<QRect>{QRect(0, 0, 10, 80), QRect(0, 90, 10, 80), any}
                                      << QList<QRect>{QRect(0, 0, 200, 80), QRect(0, 80, 200, 80),
                                                      QRect(0, 160, 200, 0)};
    QTest::newRow("unknown text is none") << QStringList{"alSomething"} << QList<QRect>{any} << QList<QRect>{any};
}

void tst_designparts::alignControls()
{
    QFETCH(QStringList, aligns);
    QFETCH(QList<QRect>, before);
    QFETCH(QList<QRect>, after);
    QList<TAlignedControl> controls;
    for (int i = 0; i < aligns.size(); ++i)
        controls << TAlignedControl{ControlAlignOf(aligns[i]), before[i]};
    // The bounds are changed in place and the list keeps its order, even though controls are laid
    // out in another one. That is why the results can be compared index by index.
    AlignControls(QRect(0, 0, 200, 100), controls);
    for (int i = 0; i < controls.size(); ++i)
        QCOMPARE(controls[i].Bounds, after[i]);
}

void tst_designparts::alignedComponentsFollowTheirContainer()
{
    // The shipped library's Panel and Button, as its class-information
    // script reports them: every control carries Align, alNone by default.
    TIdeFixture ide;
    ide.php->RegisterPackages();
    TPage page;
    TDesignComponent *container = page.Add(QStringLiteral("Panel"), QStringLiteral("Panel1"));
    // Checked right after the first component is made: a failed class-information script would
    // otherwise show up only as odd property values further down.
    QVERIFY2(ide.php->FScriptErrors.isEmpty(), qPrintable(ide.php->FScriptErrors));
    QCOMPARE(container->PropertyValue(QStringLiteral("Align")), QStringLiteral("alNone"));
    QCOMPARE(container->Defaults().Values(QStringLiteral("Align")), QStringLiteral("alNone"));
    container->SetBounds(10, 10, 200, 150);
    TDesignComponent *client = page.Add(QStringLiteral("Panel"), QStringLiteral("Panel2"), container);
    TDesignComponent *top = page.Add(QStringLiteral("Button"), QStringLiteral("Button1"), container);
    // The client is aligned first, while it has no aligned neighbour. Aligning the button
    // afterwards must lay out the container again: the button keeps its height of 25, so the
    // client gets 150 - 25 = 125.
    client->SetPropertyValue(QStringLiteral("Align"), QStringLiteral("alClient"));
    top->SetPropertyValue(QStringLiteral("Align"), QStringLiteral("alTop"));
    QCOMPARE(top->geometry(), QRect(0, 0, 200, 25));
    QCOMPARE(client->geometry(), QRect(0, 25, 200, 125));

    // After every resize of the container; the values are the laid-out
    // bounds.
    container->SetBounds(10, 10, 300, 250);
    // Children's bounds are relative to the container, so its own place at (10, 10) does not show.
    // The height is 250 - 25 = 225.
    QCOMPARE(client->geometry(), QRect(0, 25, 300, 225));
    // The property values are read as well as the widget's geometry: the two must agree after a
    // layout, not just after an edit.
    const QStringList saved{client->PropertyValue(QStringLiteral("Left")), client->PropertyValue(QStringLiteral("Top")),
                            client->PropertyValue(QStringLiteral("Width")),
                            client->PropertyValue(QStringLiteral("Height"))};
    QCOMPARE(saved, (QStringList{"0", "25", "300", "225"}));
    QCOMPARE(top->PropertyValue(QStringLiteral("Width")), QStringLiteral("300"));

    // A taller top control pushes the client down; a client moved by hand
    // goes back.
    top->SetBounds(0, 0, 300, 40);
    // Resizing one child lays out its neighbours too: 250 - 40 = 210.
    QCOMPARE(client->geometry(), QRect(0, 40, 300, 210));
    client->SetBounds(50, 60, 20, 20);
    QCOMPARE(client->geometry(), QRect(0, 40, 300, 210));

    // The design form lays out its own children when it is resized.
    TDesignComponent *bottom = page.Add(QStringLiteral("Panel"), QStringLiteral("Panel3"));
    bottom->SetPropertyValue(QStringLiteral("Align"), QStringLiteral("alBottom"));
    page.Form->SetBounds(QRect(0, 0, 500, 400));
    // A new Panel is 41 pixels high.
    QCOMPARE(bottom->geometry(), QRect(0, 400 - 41, 500, 41));
    QCOMPARE(bottom->PropertyValue(QStringLiteral("Top")), QStringLiteral("359"));

    // The top control deleted: the client takes its room.
    delete top;
    QCOMPARE(client->geometry(), QRect(0, 0, 300, 250));

    // Back to none: the control keeps its place.
    client->SetPropertyValue(QStringLiteral("Align"), QStringLiteral("alNone"));
    container->SetBounds(10, 10, 100, 100);
    QCOMPARE(client->geometry(), QRect(0, 0, 300, 250));
}

// ---- Object tree ----------------------------------------------------------------------------

void tst_designparts::objectTreeInStepWithTheDesigner()
{
    // Locals are destroyed in reverse order, so declaring this first keeps it alive until the
    // tree, the designer and the page are gone.
    TFakeLibrary library;
    TPage page;
    TDesignComponent *panel = page.Add(QStringLiteral("Panel"), QStringLiteral("Panel1"));
    panel->SetBounds(10, 10, 200, 150);
    TDesignComponent *inner = page.Add(QStringLiteral("Button"), QStringLiteral("Button1"), panel);
    TDesignComponent *label = page.Add(QStringLiteral("Label"), QStringLiteral("Label1"));
    label->SetBounds(10, 200, 75, 25);
    TFormDesigner designer;
    designer.SetForm(page.Form.get());
    TObjectTreeFrame frame;
    frame.SetDesigner(&designer);
    QTreeWidget *tree = frame.Tree();
    QCOMPARE(ItemTexts(tree), (QStringList{"Page1", "  Panel1", "    Button1", "  Label1"}));

    // The cases run one after another on the same designer and tree, each replacing the selection
    // the last one left. Deleting is enabled exactly where the designer's selection is not empty.
    struct TCase
    {
        const char *name;
        QList<TDesignComponent *> designerSelection;  // set on the designer
        QStringList treeSelection;                    // set in the tree (when no designer selection)
        QStringList expectedTree;
        QList<TDesignComponent *> expectedDesigner;
        bool deleteEnabled;
    };
    // The page itself is not part of the designer's selection: Page1 selected in the tree and an
    // empty list in the designer are the same state, and both directions are tried.
    const QList<TCase> cases = {
        {"nothing selected is the page", {}, {}, {"Page1"}, {}, false},
        {"designer to tree", {inner}, {}, {"Button1"}, {inner}, true},
        {"designer's two to tree", {panel, label}, {}, {"Label1", "Panel1"}, {panel, label}, true},
        {"tree to designer", {}, {"Label1"}, {"Label1"}, {label}, true},
        {"tree's page is the designer's empty selection", {}, {"Page1"}, {"Page1"}, {}, false},
        {"tree's two to designer", {}, {"Button1", "Label1"}, {"Button1", "Label1"}, {inner, label}, true},
    };
    for (const TCase &c : cases) {
        // With both selections empty the case goes through the designer too: it is given an empty
        // list and the tree has to answer with Page1.
        if (!c.designerSelection.isEmpty() || c.treeSelection.isEmpty()) {
            designer.SetSelection(c.designerSelection);
        } else {
            // The old selection is cleared first because setSelected(true) adds to it. The
            // recursive match is needed to reach nested items such as Button1, which a search of
            // the top level would miss.
            tree->clearSelection();
            for (QTreeWidgetItem *item : tree->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive))
                if (c.treeSelection.contains(item->text(0)))
                    item->setSelected(true);
        }
        QStringList selected;
        for (QTreeWidgetItem *item : tree->selectedItems())
            selected << item->text(0);
        // The order of selected items is not part of the check, so the names are sorted. The
        // expected names in the table must be written in sorted order: "Label1" before "Panel1".
        selected.sort();
        QVERIFY2(selected == c.expectedTree, c.name);
        QList<TDesignComponent *> chosen = designer.Selection();
        // Both lists are sorted by pointer, which gives no meaningful order but the same one on
        // both sides, so only the membership is compared.
        std::sort(chosen.begin(), chosen.end());
        QList<TDesignComponent *> expected = c.expectedDesigner;
        std::sort(expected.begin(), expected.end());
        QVERIFY2(chosen == expected, c.name);
        QVERIFY2(frame.UpdateDeleteAction() == c.deleteEnabled, c.name);
    }

    // The tree follows added, renamed and deleted components.
    TDesignComponent *added = page.Add(QStringLiteral("Button"), QStringLiteral("Button2"));
    // The tree may catch up with the form later, through the event loop, so these checks retry
    // until they hold or time out.
    QTRY_VERIFY(frame.ItemOf(added));
    added->SetName(QStringLiteral("OK"));
    // The name is set straight on the component, not through the designer, so the form is told of
    // the change here.
    page.Form->NotifyModified();
    QTRY_COMPARE(frame.ItemOf(added)->text(0), QStringLiteral("OK"));
    // The selection is made in the designer and the deletion through the tree's action, so this
    // passes only if the two share the selection. Label1 is gone afterwards and its pointer must
    // not be used.
    designer.SetSelection({label});
    frame.DeleteAction()->trigger();
    QTRY_COMPARE(ItemTexts(tree), (QStringList{"Page1", "  Panel1", "    Button1", "  OK"}));
    // A locked designer deletes nothing.
    designer.SetSelection({inner});
    // Button1 stays selected, so the lock alone is what turns the action off.
    designer.SetLocked(true);
    QVERIFY(!frame.UpdateDeleteAction());
    designer.SetLocked(false);
    // Without a designer the tree is empty.
    frame.SetDesigner(nullptr);
    QCOMPARE(tree->topLevelItemCount(), 0);
}

// ---- Property categories ----------------------------------------------------------------------

void tst_designparts::propertyCategories()
{
    TPropertyCategories categories;
    categories.AddProperty(QStringLiteral("Visual"), QStringLiteral("Caption"));
    categories.AddProperty(QStringLiteral("Visual"), QStringLiteral("Color"));
    categories.AddProperty(QStringLiteral("Layout"), QStringLiteral("Left"));
    categories.AddProperty(QStringLiteral("Database"), QStringLiteral("Color"));
    // The same pair a second time must not count twice: Caption is expected below in {"Visual"}
    // alone. Color, in contrast, belongs to two categories.
    categories.AddProperty(QStringLiteral("Visual"), QStringLiteral("Caption"));
    // Categories come in the order they were first named, not sorted.
    QCOMPARE(categories.Names(), (QStringList{"Visual", "Layout", "Database"}));
    // The steps build on each other: act runs before the two checks and its effect stays for the
    // following cases, so they cannot be reordered. Hiding a category changes what is visible, not
    // which categories a property is in.
    struct TCase
    {
        const char *step;
        std::function<void()> act;
        const char *property;
        QStringList inCategories;
        bool visible;
    };
    // With Visual hidden, Color still shows through Database, but Caption has no other category
    // and disappears. After HideAll, one toggle turns all three on again, which the check after
    // the loop relies on.
    const QList<TCase> cases = {
        {"own category", [] {}, "Left", {"Layout"}, true},
        {"two categories", [] {}, "Color", {"Visual", "Database"}, true},
        {"no category", [] {}, "Hint", {"Miscellaneous"}, true},
        {"one of two hidden", [&] { categories.SetVisible(QStringLiteral("Visual"), false); }, "Color",
         {"Visual", "Database"}, true},
        {"its only one hidden", [] {}, "Caption", {"Visual"}, false},
        {"none shown", [&] { categories.HideAll(); }, "Color", {"Visual", "Database"}, false},
        {"Miscellaneous never hides", [] {}, "Hint", {"Miscellaneous"}, true},
        {"toggled", [&] { categories.ToggleAll(); }, "Left", {"Layout"}, true},
    };
    for (const TCase &c : cases) {
        c.act();
        QVERIFY2(categories.CategoriesOf(QLatin1String(c.property)) == c.inCategories, c.step);
        QVERIFY2(categories.IsPropertyVisible(QLatin1String(c.property)) == c.visible, c.step);
    }
    QVERIFY(categories.AllVisible());
    categories.SetVisible(QStringLiteral("Layout"), false);
    // One of three hidden is the state between: neither all nor none.
    QVERIFY(!categories.AllVisible() && !categories.NoneVisible());
    categories.ShowAll();
    QVERIFY(categories.AllVisible());
}

// ---- The inspector grid's drawing ---------------------------------------------------------------

void tst_designparts::statusPictureAndListEntries()
{
    RegisterDrawnRows();
    QObject object;
    object.setObjectName(QStringLiteral("drawn"));
    TInspectorList grid;
    grid.resize(240, 120);
    grid.SetSelection({&object});
    grid.show();
    // The pixels and item places read below need a window that is really on screen and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QTreeWidgetItem *color = grid.FindItem(QStringLiteral("Color"));
    QVERIFY(color);
    QCOMPARE(grid.RowAt(color)->GetStatusWidth(), 16);

    // The row's square in front of the value, the value's text after it
    // (drawn with no row current, whose highlight would tint it).
    grid.setCurrentItem(nullptr);
    grid.clearSelection();
    // The viewport is grabbed, not the whole grid, since item rectangles and column positions are
    // in viewport coordinates and can then be used on the picture as they are.
    const QImage picture = grid.viewport()->grab().toImage();
    // The picture is kept for looking at only when the variable names a folder; the checks do not
    // depend on it.
    if (const QString dir = qEnvironmentVariable("TESSALY_GRAB_DIR"); !dir.isEmpty())
        picture.save(dir + QStringLiteral("/designparts_statusrow.png"));
    const QRect cell = grid.visualItemRect(color);
    const int valueLeft = grid.columnViewportPosition(1);
    // The 12 pixel square is centred in the row: a row of 16 would put it 2 pixels down. A row
    // lower than 12 starts it at the top.
    const int squareTop = cell.top() + std::max(0, (cell.height() - 12) / 2);
    // The square is expected 2 pixels into the column, and 6 more reach its middle, well away from
    // its edges.
    QCOMPARE(picture.pixelColor(valueLeft + 2 + 6, squareTop + 6), QColor(255, 0, 0));
    // Any dark pixel counts as text, which avoids depending on the font. The search starts at 20,
    // past the inset of 2 and the 16 reserved for the picture, so the square cannot be taken for
    // text.
    bool textAfter = false;
    for (int x = valueLeft + 20; x < valueLeft + 60 && !textAfter; ++x)
        for (int y = cell.top(); y < cell.bottom() && !textAfter; ++y)
            textAfter = picture.pixelColor(x, y).lightness() < 128;
    QVERIFY2(textAfter, "the value's text does not follow the square");
    // A row without a picture of its own starts its text at the column.
    QCOMPARE(grid.RowAt(grid.FindItem(QStringLiteral("Other")))->GetStatusWidth(), 0);

    // The drop-down's entries are drawn by the row: the swatch of Lime.
    grid.setCurrentItem(grid.FindItem(QStringLiteral("Colors")), 1);
    grid.editItem(grid.FindItem(QStringLiteral("Colors")), 1);
    // The combo box exists only while the cell is being edited, so it is looked up by name after
    // editItem.
    auto *combo = grid.findChild<QComboBox *>(QStringLiteral("InplaceEditor"));
    QVERIFY(combo);
    // The delegate paints into a white image of its own, so the drop-down need not be opened. The
    // rectangle starts at (0, 0), which puts the swatch over (6, 6).
    QImage entry(80, 16, QImage::Format_RGB32);
    entry.fill(Qt::white);
    {
        QPainter painter(&entry);
        QStyleOptionViewItem option;
        option.rect = entry.rect();
        option.palette = combo->palette();
        combo->itemDelegate()->paint(&painter, option, combo->model()->index(0, 0));
    }
    QCOMPARE(entry.pixelColor(6, 6), QColor(0, 255, 0));
}

void tst_designparts::referencedComponentRows()
{
    RegisterDrawnRows();
    QObject object;
    object.setObjectName(QStringLiteral("drawn"));
    // A child of the object, as the provider finds it with findChild; it is also destroyed with
    // the object.
    auto *inner = new QObject(&object);
    inner->setObjectName(QStringLiteral("inner"));
    struct TCase
    {
        const char *name;
        bool expand;
        int children;
    };
    // Each case gets a new grid, and the settings go in before the selection, so the rows are
    // built under them. Without expansion the "Other" row is still there, only without children.
    for (const TCase &c : {TCase{"expanded inline", true, 1}, TCase{"not expanded", false, 0}}) {
        TInspectorList grid;
        TInspectorListSettings settings;
        settings.ExpandRefs = c.expand;
        grid.ApplySettings(settings);
        grid.SetSelection({&object});
        QTreeWidgetItem *other = grid.FindItem(QStringLiteral("Other"));
        QVERIFY2(other && other->childCount() == c.children, c.name);
        if (c.expand) {
            // A nested row is found by its path, the names joined by a dot.
            QVERIFY(grid.FindItem(QStringLiteral("Other.Inner")));
            QCOMPARE(grid.RowAt(grid.FindItem(QStringLiteral("Other.Inner")))->GetValue(), QStringLiteral("x"));
        }
    }
}

// ---- Integral height --------------------------------------------------------------------------

void tst_designparts::integralHeight_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("chrome");
    QTest::addColumn<int>("rowHeight");
    QTest::addColumn<int>("snapped");
    // What is left after the chrome is counted in rows: 140 - 60 = 80 is exactly 5 rows of 16, so
    // the height stays.
    QTest::newRow("whole rows") << 140 << 60 << 16 << 140;
    // 85 / 16 is about 5.3, so 5 rows: 60 + 80 = 140.
    QTest::newRow("rounds down") << 145 << 60 << 16 << 140;
    // 90 / 16 is about 5.6, so 6 rows: 60 + 96 = 156, more than was asked for.
    QTest::newRow("rounds up") << 150 << 60 << 16 << 156;
    // Only 10 pixels remain, which round to a single row. The answer -1 stands for a refused
    // height, not for a size.
    QTest::newRow("one row is refused") << 70 << 60 << 16 << -1;
    // Without a row height there is nothing to divide by, so this is refused as well.
    QTest::newRow("no row height") << 200 << 60 << 0 << -1;
}

void tst_designparts::integralHeight()
{
    QFETCH(int, requested);
    QFETCH(int, chrome);
    QFETCH(int, rowHeight);
    QFETCH(int, snapped);
    QCOMPARE(TObjectInspectorFrm::IntegralHeightFor(requested, chrome, rowHeight), snapped);
}

// ---- Script errors ----------------------------------------------------------------------------

void tst_designparts::scriptErrorLine()
{
    // The whole line is compared, spacing included: no blank after "(0):", nor after "Line:" and
    // "Character:".
    QCOMPARE(TOffscreenRenderer::ScriptErrorText(QStringLiteral("0"), QStringLiteral("Uncaught ReferenceError: x"),
                                                 QStringLiteral("file:///tmp/p.html"), 3, 0),
             QStringLiteral("script error (0):Uncaught ReferenceError: x file:///tmp/p.html, Line:3 Character:0"));
}

// ---- Form frames ------------------------------------------------------------------------------

void tst_designparts::formFrames_data()
{
    // The style travels as an int and is cast back in the test, so the enum needs no registration
    // as a meta type.
    QTest::addColumn<int>("style");
    QTest::addColumn<QMargins>("margins");
    QTest::newRow("page") << int(TDesignForm::TBorderStyle::None) << QMargins();
    // The order is left, top, right, bottom. In both framed styles the top is 22 more than the
    // sides: 25 against 3 here, 26 against 4 for the desktop form.
    QTest::newRow("data module") << int(TDesignForm::TBorderStyle::Single) << QMargins(3, 25, 3, 3);
    QTest::newRow("desktop form") << int(TDesignForm::TBorderStyle::Sizeable) << QMargins(4, 26, 4, 4);
}

void tst_designparts::formFrames()
{
    QFETCH(int, style);
    QFETCH(QMargins, margins);
    QCOMPARE(TFormFrame::FrameMargins(TDesignForm::TBorderStyle(style)), margins);
}

// ---- Tool Palette contexts --------------------------------------------------------------------

void tst_designparts::paletteContexts_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("designerItems");
    QTest::addColumn<bool>("wizards");
    QTest::addColumn<QString>("context");
    QTest::addColumn<bool>("listed");
    QTest::newRow("code view: gallery") << "Repository" << false << true << "Repository" << true;
    QTest::newRow("code view: no components") << "Repository" << false << true << "Components" << false;
    // The option brings in the components although the category shown names only the gallery.
    QTest::newRow("code view: designer items always") << "Repository" << true << true << "Components" << true;
    // The gallery depends on the wizards option even when its own category is the one shown.
    QTest::newRow("code view: no wizards") << "Repository" << false << false << "Repository" << false;
    QTest::newRow("design view: components") << "Components" << false << false << "Components" << true;
    // A category can name several contexts joined by a plus sign, and each of them is listed.
    QTest::newRow("templated: HTML") << "Components+HTML" << true << true << "HTML" << true;
    // The option that forces the components in does not extend to HTML, which has to be named by
    // the category.
    QTest::newRow("HTML not forced in") << "Repository" << true << true << "HTML" << false;
}

void tst_designparts::paletteContexts()
{
    QFETCH(QString, shown);
    QFETCH(bool, designerItems);
    QFETCH(bool, wizards);
    QFETCH(QString, context);
    QFETCH(bool, listed);
    TPaletteToolList list;
    // Both options are set before the category, so the list is filled with them already in force.
    list.AlwaysShowDesignerItems = designerItems;
    list.ShowWizards = wizards;
    list.SetCategory(shown, false);
    QCOMPARE(list.ListsContext(context), listed);
}

TESSALY_TEST(tst_designparts)
#include "tst_designparts.moc"
