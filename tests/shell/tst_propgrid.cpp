// The property grid: rows from an object's properties in the categorized
// and alphabetical views, the in-place editor of each kind, changes written
// through to the object, keyboard moves between rows, the filter, the
// button editor and an editor kind added by the caller.

#include "tests/common/TestSupport.h"

#include "tests/shell/MenusFixture.h"
#include "widgets/uColorBox.h"
#include "widgets/uVirtualPropTree.h"

#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSize>
#include <QTest>
#include <QToolButton>

// A value type the grid has no editor for by itself. It shows that a caller can add one through
// TSpotEditor.
struct TSpot
{
    int x = 0;
    int y = 0;
    // Needed by the code moc generates for a MEMBER property, which compares the old and new value
    // before it assigns.
    bool operator!=(const TSpot &other) const { return x != other.x || y != other.y; }
};
// Lets a QVariant carry a TSpot and gives qMetaTypeId<TSpot>() its id. Has to stand at global
// scope, before the first use of either.
Q_DECLARE_METATYPE(TSpot)

class TSample : public QObject
{
    Q_OBJECT
public:
    enum TMode { mdFirst, mdSecond, mdThird };
    // Makes the value names available at run time; the Mode row shows them, as in "mdSecond".
    Q_ENUM(TMode)
    enum TPart { ptA = 1, ptB = 2, ptC = 4 };
    // The values are single bits so that they combine: ptA and ptC together are 1 | 4 = 5.
    Q_DECLARE_FLAGS(TParts, TPart)
    Q_FLAG(TParts)

    int Leading__number = 7;
    // The initial values are part of the tests: rows are compared with their texts, and a rejected
    // edit must leave this 3 in place.
    int Count__of__items = 3;
    // Larger than 32 bits can hold, so a grid that cut the number to an int would be noticed.
    qlonglong Big = 5000000000LL;
    double Ratio = 1.5;
    bool Enabled = false;
    TMode Mode = mdSecond;
    TParts Parts = ptA;
    QString Title = QStringLiteral("Hello");
    QColor Paint = QColor(0, 0, 255);
    // A QString like Title, yet its row is expected to be called "Picture", without the
    // underscore, and to open a button editor.
    QString _Picture = QStringLiteral("(none)");
    TSpot Spot{1, 2};
    // No editor kind is registered for QSize here, so this row is shown but cannot be edited.
    QSize Extent{3, 4};
    // Backs the cat_ properties, which need something to read. Its value plays no part; only their
    // names and places do.
    bool Marker() const { return false; }
    TParts GetParts() const { return Parts; }
    void SetParts(TParts parts) { Parts = parts; }

private:
    // The order of these declarations is the order of the rows. A cat_ property opens a category
    // that takes the properties after it up to the next one, so Numbers holds Count__of__items,
    // Big and Ratio. Leading__number comes before the first marker and stands at the top level.
    // Moving a line also shifts the positions that SetFilterStart() counts in
    // filterIsAskedFromItsStart().
    Q_PROPERTY(int Leading__number MEMBER Leading__number)
    Q_PROPERTY(bool cat_Numbers READ Marker CONSTANT)
    Q_PROPERTY(int Count__of__items MEMBER Count__of__items)
    Q_PROPERTY(qlonglong Big MEMBER Big)
    Q_PROPERTY(double Ratio MEMBER Ratio)
    Q_PROPERTY(bool cat_Choices_and_sets READ Marker CONSTANT)
    Q_PROPERTY(bool Enabled MEMBER Enabled)
    Q_PROPERTY(TMode Mode MEMBER Mode)
    Q_PROPERTY(TParts Parts READ GetParts WRITE SetParts)
    Q_PROPERTY(bool cat_Looks READ Marker CONSTANT)
    Q_PROPERTY(QString Title MEMBER Title)
    Q_PROPERTY(QColor Paint MEMBER Paint)
    Q_PROPERTY(QString _Picture MEMBER _Picture)
    Q_PROPERTY(TSpot Spot MEMBER Spot)
    Q_PROPERTY(QSize Extent MEMBER Extent)
};

namespace {

// "x,y" texts for TSpot, edited in a line edit.
class TSpotEditor : public TPropertyEditorKind
{
public:
    // The inverse of TextValue(): {1, 2} becomes "1,2", which parses back to the same spot.
    QString ValueText(const QVariant &value) const override
    {
        const TSpot s = value.value<TSpot>();
        return QStringLiteral("%1,%2").arg(s.x).arg(s.y);
    }
    // The caller may use value only when this returns true. "7" has one part and leaves value
    // alone; "5,x" has two, so value is set to {5, 0}, but the result is false because x is no
    // number.
    bool TextValue(const QString &text, QVariant &value) const override
    {
        const QStringList parts = text.split(QLatin1Char(','));
        bool okX = false, okY = false;
        if (parts.size() != 2)
            return false;
        TSpot s{parts[0].toInt(&okX), parts[1].toInt(&okY)};
        value = QVariant::fromValue(s);
        return okX && okY;
    }
    QWidget *CreateEditor(QWidget *parent, const QString &text,
                          const std::function<void(const QString &)> &changed) const override
    {
        // The parent owns the editor. The text is passed to the constructor, before the connection
        // exists, so opening the editor does not report a change.
        auto *edit = new QLineEdit(text, parent);
        edit->setObjectName(QStringLiteral("spotEditor"));
        // textChanged, unlike textEdited, also fires for setText(), which is how the tests type
        // into this editor. With edit as context the connection ends with the widget.
        QObject::connect(edit, &QLineEdit::textChanged, edit, changed);
        return edit;
    }
};

struct TGrid
{
    // Declared before tree and therefore destroyed after it, so the tree never outlives the object
    // it inspects.
    TSample sample;
    TVirtualPropTree tree;
    TGrid()
    {
        // Registered before the object is set, so that the kind is known when the Spot row is
        // built.
        tree.RegisterEditorKind(qMetaTypeId<TSpot>(), std::make_shared<TSpotEditor>());
        tree.resize(420, 520);
        tree.SetInspectedObject(&sample);
    }
    // Looks the row up afresh at each call, so no test has to keep a row pointer across a change
    // of view. Names keep their double underscores, as in "Count__of__items", but _Picture is
    // asked for as "Picture".
    QTreeWidgetItem *row(const char *name) const { return tree.FindRow(QString::fromLatin1(name)); }
    // With a null parent it lists the top-level rows, otherwise the children of parent.
    QStringList captions(QTreeWidgetItem *parent) const
    {
        QStringList list;
        const int n = parent ? parent->childCount() : tree.topLevelItemCount();
        for (int i = 0; i < n; ++i)
            list << (parent ? parent->child(i) : tree.topLevelItem(i))->text(0);
        return list;
    }
    template <typename T>
    T *open(const char *name)
    {
        // Null either when the row cannot be edited or when its editor is not a T, so a wrong
        // editor class shows up as a null pointer too.
        if (!tree.EditRow(row(name)))
            return nullptr;
        return qobject_cast<T *>(tree.ActiveEditor());
    }
};

}  // namespace

// Every test builds its own sample and tree, so edits made in one cannot reach another.
class tst_propgrid : public QObject
{
    Q_OBJECT

private slots:
    void categorizedRows();
    void alphabeticalListsEveryRowOnce();
    void editorOfEachKind_data();
    void editorOfEachKind();
    void editsWriteThrough();
    void secretRowsShowNoText();
    void numbersTakeDigitsOnly();
    void textThatIsNoValueWritesNothing();
    void selectingARowOpensItsEditor();
    void upAndDownMoveBetweenRows();
    void filterIsAskedFromItsStart();
    void noObjectKeepsTheRows();
    void buttonEditor();
    void customizeEditorSeesEveryEditor();
    void captions_data();
    void captions();
    void grab();
};

void tst_propgrid::categorizedRows()
{
    TGrid g;
    // At the top level each underscore becomes a space, so Leading__number shows two of them.
    // Inside a category a double underscore becomes one space, as in "Count of items".
    QCOMPARE(g.captions(nullptr),
             QStringList({"Leading  number", "Numbers", "Choices and sets", "Looks"}));
    QCOMPARE(g.captions(g.tree.topLevelItem(1)), QStringList({"Count of items", "Big", "Ratio"}));
    QCOMPARE(g.captions(g.tree.topLevelItem(2)), QStringList({"Enabled", "Mode", "Parts"}));
    QCOMPARE(g.captions(g.tree.topLevelItem(3)), QStringList({"Title", "Paint", "Picture", "Spot", "Extent"}));
    // The loop takes in Leading__number as well: standing before the first marker it is treated
    // like a category row, bold and not editable, although it is a plain int.
    for (int i = 0; i < g.tree.topLevelItemCount(); ++i) {
        QTreeWidgetItem *root = g.tree.topLevelItem(i);
        QCOMPARE(root->text(1), QStringLiteral("    "));
        QVERIFY(root->font(0).bold());
        QVERIFY(root->isExpanded());
        QVERIFY(!g.tree.CanEdit(root));
    }
    QCOMPARE(g.row("Mode")->text(1), QStringLiteral("mdSecond"));
    QCOMPARE(g.row("Parts")->text(1), QStringLiteral("[ptA]"));
    QCOMPARE(g.row("Enabled")->text(1), QStringLiteral("False"));
    // A colour with a known name is shown by that name: QColor(0, 0, 255) reads clBlue.
    QCOMPARE(g.row("Paint")->text(1), QStringLiteral("clBlue"));
    QCOMPARE(g.row("Spot")->text(1), QStringLiteral("1,2"));
    QVERIFY(g.row("Mode")->font(1).bold());
    QCOMPARE(g.tree.RowData(g.row("Picture"))->Kind, TPropKind::Class);
}

void tst_propgrid::alphabeticalListsEveryRowOnce()
{
    TGrid g;
    g.tree.SetshowCategories(false);
    const QStringList names = g.captions(nullptr);
    // The 15 properties less the three cat_ markers give 12 rows, sorted by caption. Picture
    // therefore sorts under P, and "Leading number" now has the single space of an ordinary row.
    QCOMPARE(names, QStringList({"Big", "Count of items", "Enabled", "Extent", "Leading number", "Mode", "Paint",
                                 "Parts", "Picture", "Ratio", "Spot", "Title"}));
    for (int i = 0; i < g.tree.topLevelItemCount(); ++i) {
        QCOMPARE(g.tree.topLevelItem(i)->childCount(), 0);
        // names runs parallel to the rows. Extent is the one row without an editor; Leading
        // number, closed to editing in the categorized view, can be edited here.
        QVERIFY(g.tree.CanEdit(g.tree.topLevelItem(i)) == (names[i] != QLatin1String("Extent")));
    }
    g.tree.SetshowCategories(true);
    QCOMPARE(g.tree.topLevelItemCount(), 4);
}

void tst_propgrid::editorOfEachKind_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("editorClass");  // empty: none
    QTest::newRow("integer") << "Count__of__items" << "QLineEdit";
    QTest::newRow("64-bit integer") << "Big" << "QLineEdit";
    QTest::newRow("floating point") << "Ratio" << "QLineEdit";
    QTest::newRow("Boolean") << "Enabled" << "QComboBox";
    QTest::newRow("enumeration") << "Mode" << "QComboBox";
    QTest::newRow("set") << "Parts" << "QToolButton";
    QTest::newRow("text") << "Title" << "QLineEdit";
    QTest::newRow("colour") << "Paint" << "TColorBox";
    QTest::newRow("button") << "Picture" << "QFrame";
    QTest::newRow("own type") << "Spot" << "QLineEdit";
    QTest::newRow("no editor") << "Extent" << "";
    // An int that would get a QLineEdit elsewhere; in the categorized view its place keeps it from
    // opening one.
    QTest::newRow("before the first category") << "Leading__number" << "";
}

void tst_propgrid::editorOfEachKind()
{
    QFETCH(QString, property);
    QFETCH(QString, editorClass);
    TGrid g;
    QTreeWidgetItem *row = g.tree.FindRow(property);
    QVERIFY(row);
    const bool opened = g.tree.EditRow(row);
    // An empty class name in the data stands for a row that must refuse to open.
    QCOMPARE(opened, !editorClass.isEmpty());
    if (!opened)
        return;
    QWidget *editor = g.tree.ActiveEditor();
    // inherits() also accepts a base class, so an editor derived from QLineEdit passes as
    // "QLineEdit".
    QVERIFY(editor->inherits(editorClass.toLatin1()));
    QVERIFY(editor->font().bold());
    // The editor sits in the value column of its own row.
    QCOMPARE(g.tree.itemWidget(row, 1), editor);
    if (property == QLatin1String("Mode"))
        QCOMPARE(qobject_cast<QComboBox *>(editor)->count(), 3);
    if (property == QLatin1String("Enabled")) {
        auto *combo = qobject_cast<QComboBox *>(editor);
        // The order matters beyond this test: editsWriteThrough() picks index 1 to switch Enabled
        // on.
        QCOMPARE(combo->itemText(0), QStringLiteral("False"));
        QCOMPARE(combo->itemText(1), QStringLiteral("True"));
    }
}

void tst_propgrid::editsWriteThrough()
{
    TGrid g;
    g.tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g.tree));

    // From here on each value is checked right after the editor changes, with no Enter and no loss
    // of focus in between: every change goes straight to the object.
    auto *count = g.open<QLineEdit>("Count__of__items");
    count->setText(QStringLiteral("42"));
    QCOMPARE(g.sample.Count__of__items, 42);
    auto *big = g.open<QLineEdit>("Big");
    // Negative and beyond 32 bits, to cover both the sign and the full width on the way back.
    big->setText(QStringLiteral("-9000000000"));
    QCOMPARE(g.sample.Big, -9000000000LL);
    auto *ratio = g.open<QLineEdit>("Ratio");
    ratio->setText(QStringLiteral("2.25"));
    QCOMPARE(g.sample.Ratio, 2.25);
    auto *enabled = g.open<QComboBox>("Enabled");
    enabled->setCurrentIndex(1);
    QVERIFY(g.sample.Enabled);
    auto *mode = g.open<QComboBox>("Mode");
    mode->setCurrentText(QStringLiteral("mdThird"));
    QCOMPARE(g.sample.Mode, TSample::mdThird);
    auto *parts = g.open<QToolButton>("Parts");
    // The menu has an action for each flag. Checking ptC adds to the ptA already set, so Parts
    // goes from 1 to 1 | 4 = 5 and the row reads "[ptA,ptC]".
    for (QAction *a : parts->menu()->actions())
        if (a->text() == QLatin1String("ptC"))
            a->setChecked(true);
    QCOMPARE(int(g.sample.Parts), int(TSample::ptA | TSample::ptC));
    QCOMPARE(g.row("Parts")->text(1), QStringLiteral("[ptA,ptC]"));
    auto *title = g.open<QLineEdit>("Title");
    title->setText(QStringLiteral("New title"));
    QCOMPARE(g.sample.Title, QStringLiteral("New title"));
    auto *paint = g.open<TColorBox>("Paint");
    paint->Choose(clRed);
    QCOMPARE(g.sample.Paint, QColor(255, 0, 0));
    QCOMPARE(g.row("Paint")->text(1), QStringLiteral("clRed"));
    auto *spot = g.open<QLineEdit>("Spot");
    // Passes through TSpotEditor::TextValue(), which splits "5,6" into x = 5 and y = 6.
    spot->setText(QStringLiteral("5,6"));
    QCOMPARE(g.sample.Spot.x, 5);
    QCOMPARE(g.sample.Spot.y, 6);

    // Esc closes the editor and undoes nothing.
    auto *again = g.open<QLineEdit>("Title");
    again->setFocus();
    // End puts the cursor behind the text and drops any selection, so that "!" is appended and
    // does not replace the title.
    QTest::keyClick(again, Qt::Key_End);
    QTest::keyClicks(again, QStringLiteral("!"));
    QTest::keyClick(again, Qt::Key_Escape);
    // Waited for, since the editor need not be gone when the key press returns.
    QTRY_VERIFY_WITH_TIMEOUT(!g.tree.ActiveEditor(), 5000);
    QCOMPARE(g.sample.Title, QStringLiteral("New title!"));
    QCOMPARE(g.row("Title")->text(1), QStringLiteral("New title!"));
}

// A secret (a password) is written to the object as typed but shown
// nowhere: not in the row, not in its editor.
void tst_propgrid::secretRowsShowNoText()
{
    TGrid g;
    g.sample.Title = QStringLiteral("hunter2");
    g.tree.SetSecretProperty(QStringLiteral("Title"));
    // The title was set directly on the object after TGrid had built its rows, so they have to be
    // built again to show it.
    g.tree.RebuildTree();
    g.tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g.tree));
    // One bullet for each character: seven here, six after the shorter text is typed below.
    QCOMPARE(g.row("Title")->text(1), QString(7, QChar(0x2022)));
    auto *title = g.open<QLineEdit>("Title");
    QVERIFY(title);
    QCOMPARE(title->echoMode(), QLineEdit::Password);
    title->setText(QStringLiteral("s3cret"));
    // Only the display is masked; the object receives the text as it was typed.
    QCOMPARE(g.sample.Title, QStringLiteral("s3cret"));
    QCOMPARE(g.row("Title")->text(1), QString(6, QChar(0x2022)));
    QVERIFY(!g.row("Title")->text(1).contains(QLatin1String("s3cret")));
    // Other rows keep their text.
    QCOMPARE(g.row("Ratio")->text(1).isEmpty(), false);
}

void tst_propgrid::numbersTakeDigitsOnly()
{
    TGrid g;
    g.tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g.tree));
    auto *count = g.open<QLineEdit>("Count__of__items");
    count->clear();
    // Typed key by key, because the filter works on key presses; text put in with setText() gets
    // past it, as the next test shows. The letters are dropped while the minus is kept, even after
    // digits.
    QTest::keyClicks(count, QStringLiteral("1a2-b"));
    QCOMPARE(count->text(), QStringLiteral("12-"));
    // Removing the minus leaves "12", which is a number again and is written to the object.
    QTest::keyClick(count, Qt::Key_Backspace);
    QCOMPARE(count->text(), QStringLiteral("12"));
    QCOMPARE(g.sample.Count__of__items, 12);
    auto *ratio = g.open<QLineEdit>("Ratio");
    ratio->clear();
    // The x is dropped and the comma kept; it counts as the decimal separator, so "3,5" arrives as
    // 3.5.
    QTest::keyClicks(ratio, QStringLiteral("3x,5"));
    QCOMPARE(ratio->text(), QStringLiteral("3,5"));
    QCOMPARE(g.sample.Ratio, 3.5);
}

void tst_propgrid::textThatIsNoValueWritesNothing()
{
    TGrid g;
    auto *count = g.open<QLineEdit>("Count__of__items");
    // A lone minus passes as text but is no number. The object keeps its 3, while the row shows
    // what was typed and the editor stays open for the user to go on.
    count->setText(QStringLiteral("-"));
    QCOMPARE(g.sample.Count__of__items, 3);
    QCOMPARE(g.row("Count__of__items")->text(1), QStringLiteral("-"));
    QCOMPARE(g.tree.ActiveEditor(), count);
    auto *mode = g.open<QComboBox>("Mode");
    // The combo box takes free text, so a name outside TMode can be entered; Mode stays at
    // mdSecond.
    mode->setEditText(QStringLiteral("mdFourth"));
    QCOMPARE(g.sample.Mode, TSample::mdSecond);
    // A number followed by "_" and a unit counts up to the "_".
    g.open<QLineEdit>("Count__of__items")->setText(QStringLiteral("15_px"));
    QCOMPARE(g.sample.Count__of__items, 15);
}

void tst_propgrid::selectingARowOpensItsEditor()
{
    TGrid g;
    QStringList changed;
    // The row can be null, so it is tested before its data is read. PropName is the raw property
    // name, which is why the category below reports "cat_Numbers" and not "Numbers".
    g.tree.OnItemChanged = [&](TVirtualPropTree *, QTreeWidgetItem *row) {
        changed << (row ? g.tree.RowData(row)->PropName : QString());
    };
    g.tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g.tree));
    g.tree.setCurrentItem(g.row("Mode"));
    // The editor may open only after setCurrentItem() has returned, so the test polls for it. Only
    // the last reported change is compared, which leaves room for earlier ones.
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QComboBox *>(g.tree.ActiveEditor()), 5000);
    QCOMPARE(changed.last(), QStringLiteral("Mode"));
    // A category row opens nothing.
    g.tree.setCurrentItem(g.tree.topLevelItem(1));
    QTRY_VERIFY_WITH_TIMEOUT(!g.tree.ActiveEditor(), 5000);
    QCOMPARE(changed.last(), QStringLiteral("cat_Numbers"));
}

void tst_propgrid::upAndDownMoveBetweenRows()
{
    TGrid g;
    g.tree.show();
    // hasFocus() is true only inside the active window, so being exposed is not enough for this
    // test.
    g.tree.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&g.tree));
    g.tree.setCurrentItem(g.row("Count__of__items"));
    QTRY_VERIFY_WITH_TIMEOUT(g.tree.ActiveEditor() && g.tree.ActiveEditor()->hasFocus(), 5000);
    // The key goes to the editor, not the tree, because the editor has the focus while the user
    // moves between rows. Big is the next row in the Numbers category.
    QTest::keyClick(g.tree.ActiveEditor(), Qt::Key_Down);
    QTRY_COMPARE_WITH_TIMEOUT(g.tree.currentItem(), g.row("Big"), 5000);
    // Checks that the open editor belongs to the new row; the old one still being active would
    // satisfy a plain test for an editor.
    QTRY_VERIFY_WITH_TIMEOUT(g.tree.ActiveEditor() && g.tree.itemWidget(g.row("Big"), 1) == g.tree.ActiveEditor(),
                             5000);
    QTest::keyClick(g.tree.ActiveEditor(), Qt::Key_Up);
    QTRY_COMPARE_WITH_TIMEOUT(g.tree.currentItem(), g.row("Count__of__items"), 5000);
    // Enter closes the editor and gives the tree the focus.
    QTRY_VERIFY_WITH_TIMEOUT(g.tree.ActiveEditor() && g.tree.ActiveEditor()->hasFocus(), 5000);
    QTest::keyClick(g.tree.ActiveEditor(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!g.tree.ActiveEditor(), 5000);
    QVERIFY(!g.tree.itemWidget(g.row("Count__of__items"), 1));
}

void tst_propgrid::filterIsAskedFromItsStart()
{
    // Not a TGrid, whose constructor sets the object at once: the filter and its start have to be
    // in place before the rows are first built. sample again comes before tree so that it is
    // destroyed later.
    TSample sample;
    TVirtualPropTree tree;
    QStringList asked;
    // Here the handler gets the raw property name, "_Picture" with its underscore.
    tree.OnAllowProperty = [&](TVirtualPropTree *, const QString &name) {
        asked << name;
        return name != QLatin1String("Ratio") && name != QLatin1String("_Picture");
    };
    tree.SetFilterStart(3);  // Leading, cat_Numbers and Count are never asked
    tree.SetInspectedObject(&sample);
    // The start counts from 0 in declaration order, which makes Big, at position 3, the first one
    // asked. The later markers cat_Choices_and_sets and cat_Looks are missing from the list:
    // categories are not put to the filter.
    QCOMPARE(asked, QStringList({"Big", "Ratio", "Enabled", "Mode", "Parts", "Title", "Paint", "_Picture", "Spot",
                                 "Extent"}));
    QVERIFY(tree.FindRow(QStringLiteral("Count__of__items")));
    QVERIFY(!tree.FindRow(QStringLiteral("Ratio")));
    // Emptied so that the next check sees only what the switch to the alphabetical view asks.
    asked.clear();
    tree.SetshowCategories(false);
    QVERIFY(!asked.contains(QStringLiteral("cat_Looks")));
    QVERIFY(!tree.FindRow(QStringLiteral("Picture")));
}

void tst_propgrid::noObjectKeepsTheRows()
{
    TGrid g;
    const int rows = g.tree.topLevelItemCount();
    g.tree.SetInspectedObject(nullptr);
    QCOMPARE(g.tree.topLevelItemCount(), rows);
    g.tree.SetshowCategories(false);
    // Without an object the change of view builds nothing: the count stays at the 4 categorized
    // rows instead of becoming 12.
    QCOMPARE(g.tree.topLevelItemCount(), rows);
}

void tst_propgrid::buttonEditor()
{
    TGrid g;
    QString seenName;
    // value is passed by reference, and what the handler leaves in it becomes the new value. The
    // name comes as "Picture", unlike in the filter, which sees "_Picture".
    g.tree.OnEditorClick = [&](QObject *, const QString &propName, QString &value) {
        seenName = propName;
        value = QStringLiteral("picture.png");
    };
    auto *panel = g.open<QFrame>("Picture");
    QVERIFY(panel);
    QCOMPARE(g.tree.RowData(g.row("Picture"))->EditorPanel.data(), panel);
    panel->findChild<QToolButton *>()->click();
    QCOMPARE(seenName, QStringLiteral("Picture"));
    // The one click has to update three places: the object's property, the caption inside the open
    // editor and the text of the row.
    QCOMPARE(g.sample._Picture, QStringLiteral("picture.png"));
    QCOMPARE(panel->findChild<QLabel *>(QStringLiteral("caption"))->text(), QStringLiteral("picture.png"));
    QCOMPARE(g.row("Picture")->text(1), QStringLiteral("picture.png"));
}

void tst_propgrid::customizeEditorSeesEveryEditor()
{
    TGrid g;
    QList<QWidget *> editors;
    g.tree.OnCustomizeEditor = [&](TVirtualPropTree *, QWidget *editor) { editors << editor; };
    g.tree.EditRow(g.row("Title"));
    g.tree.EditRow(g.row("Extent"));  // no editor kind: never asked
    g.tree.EditRow(g.row("Mode"));
    // Two calls for three rows, in the order they were opened: Extent produces no editor and so
    // nothing to customize.
    QCOMPARE(editors.size(), 2);
    QVERIFY(qobject_cast<QLineEdit *>(editors[0]));
    QVERIFY(qobject_cast<QComboBox *>(editors[1]));
}

void tst_propgrid::captions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("property");
    // As a category the name loses cat_ and its underscores turn into spaces. As a property it
    // stays whole, because it has no double underscore to replace.
    QTest::newRow("marker") << "cat_Set_spacing_for_operators" << "Set spacing for operators"
                            << "cat_Set_spacing_for_operators";
    // The two rules differ on the same name: a category turns every underscore into a space, so
    // "__" gives two, while a property turns "__" into one and keeps the single one in
    // "math_operators".
    QTest::newRow("single underscore stays") << "Set__spacing__for__math_operators"
                                             << "Set  spacing  for  math operators"
                                             << "Set spacing for math_operators";
    QTest::newRow("plain") << "Title" << "Title" << "Title";
}

void tst_propgrid::captions()
{
    QFETCH(QString, name);
    QFETCH(QString, category);
    QFETCH(QString, property);
    // Both are static, so the rules can be checked without a grid or an object.
    QCOMPARE(TVirtualPropTree::CategoryCaption(name), category);
    QCOMPARE(TVirtualPropTree::PropertyCaption(name), property);
}

void tst_propgrid::grab()
{
    TGrid g;
    g.tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g.tree));
    g.tree.EditRow(g.row("Mode"));
    grabForReview(&g.tree, QStringLiteral("propgrid-categorized"));
    // The switch changes the rows, so another editor is opened afterwards to have one in the
    // second picture too.
    g.tree.SetshowCategories(false);
    g.tree.EditRow(g.row("Paint"));
    grabForReview(&g.tree, QStringLiteral("propgrid-alphabetical"));
    // Apart from the window being exposed, this is the only thing checked here: the tree can be
    // drawn with an editor open.
    QVERIFY(!g.tree.grab().isNull());
}

// TSample and the test class both carry Q_OBJECT in this .cpp, so the moc output is included after
// them.
TESSALY_TEST(tst_propgrid)
#include "tst_propgrid.moc"
