// Every refactoring on one small project whose files reach each other
// through an include chain: lib.php declares sum_prices; cart.php includes
// lib.php, calls it and declares the classes and addItem; index.php
// require_once's cart.php; report.php includes cart.php and so reaches
// lib.php through it; pages/list.php names cart.php, found through the
// include path. A page open in the editor but outside the project includes
// cart.php; another open page and a project file call the names without
// including anything. Each rename and parameter change reaches every file
// that sees the declaration, whichever file it starts from, lists each place
// under its own file, and names every file it leaves out; the class
// restructurings keep the other files working. Every file passes PHP's
// syntax check afterwards.

#include "editor/uClassRestructuring.h"
#include "tests/editor/RefactoringFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace {

class TScriptedDialogs : public TRefactoringDialogs
{
public:
    QString NewName;
    QStringList Unchanged;  // the places the last question named
    int Questions = 0;
    bool GoOn = true;
    QString Name;
    QString Target;
    QStringList Members;
    TParameterList Parameters;

    bool AskRename(TElementInfo *, QString &newName, bool &viewReferences) override
    {
        newName = NewName;
        viewReferences = true;
        return true;
    }
    bool ConfirmUnchanged(const QString &, const QStringList &places) override
    {
        ++Questions;
        Unchanged = places;
        return GoOn;
    }
    bool AskDeclareField(const QString &, QString &fieldName, int &visibility) override
    {
        if (!Name.isEmpty())
            fieldName = Name;
        visibility = 3;
        return true;
    }
    bool AskExtractMethod(const QString &, const QStringList &, QString &name) override
    {
        name = Name;
        return true;
    }
    bool AskExtractClass(TElementInfo *, bool, QString &name, QStringList &members) override
    {
        name = Name;
        if (!Members.isEmpty())
            members = Members;
        return true;
    }
    bool AskMoveMembers(TElementInfo *, bool, QString &target, QStringList &members) override
    {
        target = Target;
        members = Members;
        return true;
    }
    bool AskChangeParams(TElementInfo *, const QString &, bool, TParameterList &parameters) override
    {
        parameters = Parameters;
        return true;
    }
};

// The project: its files by short name ("pages/list.php" below the folder).
class TProject : public TRefactoringFixture
{
public:
    TProject() : TRefactoringFixture(QStringLiteral("chain"), &Dialogs)
    {
        Files = {
            {"lib.php",
             {"<?php", "function sum_prices($prices)", "{", "    $total = 0;", "    foreach ($prices as $price) {",
              "        $total += $price;", "    }", "    return $total;", "}"}},
            {"cart.php",
             {"<?php", "include 'lib.php';", "", "class Basket", "{", "    public $lines = array();", "",
              "    function size()", "    {", "        return count($this->lines);", "    }", "}", "",
              "class Cart extends Basket", "{", "    function total()", "    {",
              "        $sum = sum_prices($this->lines);", "        return $sum;", "    }", "}", "",
              "function addItem($cart, $price)", "{", "    $cart->lines[] = $price;",
              "    return sum_prices($cart->lines);", "}"}},
            {"index.php",
             {"<?php", "require_once 'cart.php';", "$cart = new Cart();", "addItem($cart, 3);",
              "echo $cart->total();"}},
            {"report.php",
             {"<?php", "include 'cart.php';", "$cart = new Cart();", "addItem($cart, 5);",
              "echo sum_prices($cart->lines) . ' items: ' . $cart->size();"}},
            {"pages/list.php",
             {"<?php", "require_once 'cart.php';", "$cart = new Cart();", "echo addItem($cart, 2);"}},
            {"stray.php",
             {"<?php", "// Included by the admin pages after cart.php.", "echo addItem($cart, 7);",
              "echo sum_prices(array(1, 2));"}},
            {"outside.php", {"<?php", "require 'cart.php';", "echo addItem(new Cart(), 1);"}},
            {"loose.php", {"<?php", "echo addItem($basket, 1);"}},
        };
        QDir().mkpath(Dir + QStringLiteral("/pages"));
        for (auto it = Files.constBegin(); it != Files.constEnd(); ++it)
            Write(it.key(), it.value());
        // pages/list.php finds cart.php through the include path.
        const QString ini = Write(QStringLiteral("php.ini"), {QStringLiteral("include_path = \".:%1\"").arg(Dir)});
        Includer.SetPHPIniLocation(ini);
        for (const char *name : {"lib.php", "cart.php", "index.php", "report.php", "pages/list.php", "stray.php"})
            ProjectFiles << Path(QString::fromLatin1(name));
        // Open in the editor, outside the project.
        Includer.OnGetOpenFiles = [this](TPHPFileIncluder *, QStringList &list) {
            list = {Path(QStringLiteral("outside.php")), Path(QStringLiteral("loose.php"))};
        };
    }

    QString Path(const QString &name) const { return Dir + u'/' + name; }
    bool OpenFile(const QString &name) { return Open(name, Files.value(name)); }
    // The element a caret on the word finds; a member through the
    // expression the editor hands over ("$cart->total").
    TElementInfo *At(int line, const QString &word, const QString &expression = QString())
    {
        const int col = int(Source.value(line).indexOf(word));
        if (col < 0)
            return nullptr;
        return expression.isEmpty() ? ElementAt(col + 1, line)
                                    : Insight.FindExpressionElement(line, col + 1, expression);
    }

    // Applies, writes, and checks every file with PHP; the files as they
    // are then, by short name.
    bool Apply(TEditorOpList &ops, QMap<QString, QStringList> &now)
    {
        const TApplyResult result = Engine.ApplyEditOps(ops);
        if (!result.Ok) {
            qWarning().noquote() << result.Message;
            return false;
        }
        Save();
        now.clear();
        for (auto it = Files.constBegin(); it != Files.constEnd(); ++it) {
            QString lint;
            if (!testsupport::phpLint(Path(it.key()), &lint)) {
                qWarning().noquote() << it.key() << lint;
                return false;
            }
            now.insert(it.key(), Read(Path(it.key())));
        }
        return true;
    }

    // Each edit's old text is its own file's line.
    bool EditsBelongToTheirFiles(const TEditorOpList &ops, QString &wrong) const
    {
        for (int i = 0; i < ops.Count(); ++i) {
            const TEditorOp *op = ops.Op(i);
            if (op->Kind == TEditorOp::InsertLine)
                continue;
            const QString name = QDir(Dir).relativeFilePath(op->FileName);
            if (Files.value(name).value(op->Line) != op->OldText) {
                wrong = QStringLiteral("%1:%2: [%3]").arg(name).arg(op->Line + 1).arg(op->OldText);
                return false;
            }
        }
        return true;
    }

    // The files an edit list touches, by short name.
    QStringList Touched(const TEditorOpList &ops) const
    {
        QStringList names;
        for (int i = 0; i < ops.Count(); ++i) {
            const QString name = QDir(Dir).relativeFilePath(ops.Op(i)->FileName);
            if (!names.contains(name))
                names << name;
        }
        names.sort();
        return names;
    }

    QMap<QString, QStringList> Files;
    TScriptedDialogs Dialogs;
};

// What a refactoring changes: file, zero-based line, new text.
struct TChange
{
    QString File;
    int Line;
    QString Text;
};
using TChanges = QList<TChange>;

// A parameter: name, default value, "new" or "existing".
using TParams = QList<QStringList>;

QList<TParameterItem> parameters(const TParams &list)
{
    QList<TParameterItem> items;
    for (const QStringList &p : list) {
        TParameterItem item;
        item.Name = p.at(0);
        item.Value = p.at(1);
        item.Op = p.at(2) == QStringLiteral("new") ? poNew : poExisting;
        items << item;
    }
    return items;
}

}  // namespace

Q_DECLARE_METATYPE(TChanges)
Q_DECLARE_METATYPE(TParams)

class tst_refactoring_includes : public QObject
{
    Q_OBJECT

private slots:
    void rename_data();
    void rename();
    void renameWhileCodeInsightStandsElsewhere();
    void changeParams_data();
    void changeParams();
    void leftOutFilesMayCancel();
    void extractMethod();
    void declareField();
    void extractInterfaceAndSuperclass();
    void pullMembersUp();
    void pushMembersDown();
    void pushDownUsedElsewhereRefused();
};

void tst_refactoring_includes::rename_data()
{
    QTest::addColumn<QString>("file");     // where the rename starts
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("word");     // the name under the caret
    QTest::addColumn<QString>("expression");  // a member's, as the editor hands it over
    QTest::addColumn<QString>("newName");
    QTest::addColumn<TChanges>("changes");
    QTest::addColumn<QStringList>("unchanged");  // the places the user is told about

    // From the declaration: cart.php calls it, report.php reaches it through
    // cart.php; stray.php calls it without including anything.
    QTest::newRow("function from its declaration")
        << "lib.php" << 1 << "sum_prices" << "" << "total_of"
        << TChanges{{"lib.php", 1, "function total_of($prices)"},
                    {"cart.php", 17, "        $sum = total_of($this->lines);"},
                    {"cart.php", 25, "    return total_of($cart->lines);"},
                    {"report.php", 4, "echo total_of($cart->lines) . ' items: ' . $cart->size();"}}
        << QStringList{"stray.php:4: echo sum_prices(array(1, 2));"};
    // From a caller: index.php includes the declaring file, not report.php;
    // pages/list.php through the include path; outside.php is open outside
    // the project and includes cart.php. loose.php, open and including
    // nothing, is named.
    QTest::newRow("function from a caller")
        << "report.php" << 3 << "addItem" << "" << "add_item"
        << TChanges{{"cart.php", 22, "function add_item($cart, $price)"},
                    {"index.php", 3, "add_item($cart, 3);"},
                    {"report.php", 3, "add_item($cart, 5);"},
                    {"pages/list.php", 3, "echo add_item($cart, 2);"},
                    {"outside.php", 2, "echo add_item(new Cart(), 1);"}}
        << QStringList{"stray.php:3: echo addItem($cart, 7);", "loose.php:2: echo addItem($basket, 1);"};
    QTest::newRow("class from a caller")
        << "index.php" << 2 << "Cart" << "" << "ShopCart"
        << TChanges{{"cart.php", 13, "class ShopCart extends Basket"},
                    {"index.php", 2, "$cart = new ShopCart();"},
                    {"report.php", 2, "$cart = new ShopCart();"},
                    {"pages/list.php", 2, "$cart = new ShopCart();"},
                    {"outside.php", 2, "echo addItem(new ShopCart(), 1);"}}
        // Class names are found in any case: the include's file name in a
        // comment is named too.
        << QStringList{"stray.php:2: // Included by the admin pages after cart.php."};
    QTest::newRow("method from a caller")
        << "index.php" << 4 << "total" << "$cart->total" << "grand_total"
        << TChanges{{"cart.php", 15, "    function grand_total()"}, {"index.php", 4, "echo $cart->grand_total();"}}
        << QStringList{};
    QTest::newRow("inherited method from a caller two includes away")
        << "report.php" << 4 << "size" << "$cart->size" << "item_count"
        << TChanges{{"cart.php", 7, "    function item_count()"},
                    {"report.php", 4, "echo sum_prices($cart->lines) . ' items: ' . $cart->item_count();"}}
        << QStringList{};
}

void tst_refactoring_includes::rename()
{
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(QString, word);
    QFETCH(QString, expression);
    QFETCH(QString, newName);
    QFETCH(TChanges, changes);
    QFETCH(QStringList, unchanged);
    TProject p;
    QVERIFY(p.OpenFile(file));
    TElementInfo *element = p.At(line, word, expression);
    QVERIFY(element);
    p.Dialogs.NewName = newName;
    QString entered;
    bool view = false;
    std::unique_ptr<TEditorOpList> ops = p.Engine.Rename(element, entered, view);
    QVERIFY(ops);
    QCOMPARE(p.Dialogs.Unchanged, unchanged);
    QCOMPARE(p.Dialogs.Questions, unchanged.isEmpty() ? 0 : 1);
    QString wrong;
    QVERIFY2(p.EditsBelongToTheirFiles(*ops, wrong), qPrintable(wrong));
    QMap<QString, QStringList> expected = p.Files;
    QStringList touched;
    for (const TChange &c : changes) {
        expected[c.File][c.Line] = c.Text;
        if (!touched.contains(c.File))
            touched << c.File;
    }
    touched.sort();
    QCOMPARE(p.Touched(*ops), touched);
    QMap<QString, QStringList> now;
    QVERIFY(p.Apply(*ops, now));
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
        QCOMPARE(now.value(it.key()), it.value());
}

void tst_refactoring_includes::renameWhileCodeInsightStandsElsewhere()
{
    // Code insight last parsed cart.php while lib.php is the file loaded
    // (a tab changed since): lib.php's lines stay lib.php's, and cart.php's
    // own calls are found.
    TProject p;
    QVERIFY(p.OpenFile(QStringLiteral("lib.php")));
    QVERIFY(p.OpenFile(QStringLiteral("cart.php")));
    TElementInfo *function = p.At(17, QStringLiteral("sum_prices"));
    QVERIFY(function);
    QCOMPARE(function->elementType, etFunction);
    p.Engine.SetFileName(p.Path(QStringLiteral("lib.php")));
    p.Engine.SetSource(p.Files.value(QStringLiteral("lib.php")));
    p.Dialogs.NewName = QStringLiteral("total_of");
    QString entered;
    bool view = false;
    std::unique_ptr<TEditorOpList> ops = p.Engine.Rename(function, entered, view);
    QVERIFY(ops);
    QString wrong;
    QVERIFY2(p.EditsBelongToTheirFiles(*ops, wrong), qPrintable(wrong));
    QCOMPARE(p.Touched(*ops), (QStringList{"cart.php", "lib.php", "report.php"}));
    QMap<QString, QStringList> now;
    QVERIFY(p.Apply(*ops, now));
    QCOMPARE(now.value(QStringLiteral("cart.php")).value(25), QStringLiteral("    return total_of($cart->lines);"));
    QCOMPARE(now.value(QStringLiteral("lib.php")).value(1), QStringLiteral("function total_of($prices)"));
}

void tst_refactoring_includes::changeParams_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("word");
    QTest::addColumn<TParams>("params");
    QTest::addColumn<TChanges>("changes");
    QTest::addColumn<QStringList>("unchanged");

    // report.php reaches lib.php only through cart.php.
    QTest::newRow("function through two includes")
        << "lib.php" << 1 << "sum_prices"
        << TParams{{"$prices", "", "existing"}, {"$rate", "1", "new"}}
        << TChanges{{"lib.php", 1, "function sum_prices($prices, $rate = 1)"},
                    {"cart.php", 17, "        $sum = sum_prices($this->lines, 1);"},
                    {"cart.php", 25, "    return sum_prices($cart->lines, 1);"},
                    {"report.php", 4, "echo sum_prices($cart->lines, 1) . ' items: ' . $cart->size();"}}
        << QStringList{"stray.php:4: echo sum_prices(array(1, 2));"};
    QTest::newRow("function from a caller")
        << "index.php" << 3 << "addItem"
        << TParams{{"$cart", "", "existing"}, {"$price", "", "existing"}, {"$qty", "1", "new"}}
        << TChanges{{"cart.php", 22, "function addItem($cart, $price, $qty = 1)"},
                    {"index.php", 3, "addItem($cart, 3, 1);"},
                    {"report.php", 3, "addItem($cart, 5, 1);"},
                    {"pages/list.php", 3, "echo addItem($cart, 2, 1);"},
                    {"outside.php", 2, "echo addItem(new Cart(), 1, 1);"}}
        << QStringList{"stray.php:3: echo addItem($cart, 7);", "loose.php:2: echo addItem($basket, 1);"};
}

void tst_refactoring_includes::changeParams()
{
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(QString, word);
    QFETCH(TParams, params);
    QFETCH(TChanges, changes);
    QFETCH(QStringList, unchanged);
    TProject p;
    QVERIFY(p.OpenFile(file));
    TElementInfo *element = p.At(line, word);
    QVERIFY(element);
    p.Dialogs.Parameters.Items = parameters(params);
    QString newText, oldText;
    const int col = int(p.Source.value(line).indexOf(word));
    std::unique_ptr<TEditorOpList> ops = p.Engine.ChangeParams(element, line, newText, oldText, col);
    QVERIFY2(ops, qPrintable(p.Engine.LastRefusal()));
    QCOMPARE(p.Dialogs.Unchanged, unchanged);
    QString wrong;
    QVERIFY2(p.EditsBelongToTheirFiles(*ops, wrong), qPrintable(wrong));
    QMap<QString, QStringList> expected = p.Files;
    for (const TChange &c : changes)
        expected[c.File][c.Line] = c.Text;
    QMap<QString, QStringList> now;
    QVERIFY(p.Apply(*ops, now));
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
        QCOMPARE(now.value(it.key()), it.value());
}

void tst_refactoring_includes::leftOutFilesMayCancel()
{
    // Told where the name stays, the user cancels: nothing is made, and
    // nothing is written.
    TProject p;
    QVERIFY(p.OpenFile(QStringLiteral("lib.php")));
    p.Dialogs.GoOn = false;
    p.Dialogs.NewName = QStringLiteral("total_of");
    QString entered;
    bool view = false;
    QVERIFY(!p.Engine.Rename(p.At(1, QStringLiteral("sum_prices")), entered, view));
    QCOMPARE(p.Dialogs.Questions, 1);
    p.Dialogs.Parameters.Items = parameters({{"$prices", "", "existing"}, {"$rate", "1", "new"}});
    QString newText, oldText;
    QVERIFY(!p.Engine.ChangeParams(p.At(1, QStringLiteral("sum_prices")), 1, newText, oldText, 9));
    QCOMPARE(p.Dialogs.Questions, 2);
    for (auto it = p.Files.constBegin(); it != p.Files.constEnd(); ++it)
        QCOMPARE(p.Read(p.Path(it.key())), it.value());
}

void tst_refactoring_includes::extractMethod()
{
    // The body of addItem's first statement becomes a function of its own,
    // indented as the file indents (four blanks); the callers elsewhere
    // keep working.
    TProject p;
    QVERIFY(p.OpenFile(QStringLiteral("cart.php")));
    p.Dialogs.Name = QStringLiteral("append");
    QStringList function;
    std::unique_ptr<TEditorOpList> ops =
        p.Engine.ExtractMethod(24, 0, 24, int(p.Source.at(24).size()), 4, function);
    QVERIFY2(ops, qPrintable(p.Engine.LastRefusal()));
    QMap<QString, QStringList> now;
    QVERIFY(p.Apply(*ops, now));
    QStringList expected = p.Files.value(QStringLiteral("cart.php"));
    expected[24] = QStringLiteral("    append($cart, $price);");
    // $cart is used after the selection: it goes by reference.
    expected << QString() << QStringLiteral("function append(&$cart, $price)") << QStringLiteral("{")
             << QStringLiteral("    $cart->lines[] = $price;") << QStringLiteral("}");
    QCOMPARE(now.value(QStringLiteral("cart.php")), expected);
}

void tst_refactoring_includes::declareField()
{
    TProject p;
    QVERIFY(p.OpenFile(QStringLiteral("cart.php")));
    std::unique_ptr<TEditorOpList> ops = p.Engine.DeclareField(17, 9, QStringLiteral("$sum"));
    QVERIFY(ops);
    QMap<QString, QStringList> now;
    QVERIFY(p.Apply(*ops, now));
    const QStringList cart = now.value(QStringLiteral("cart.php"));
    QVERIFY(cart.contains(QStringLiteral("        $this->sum = sum_prices($this->lines);")));
    QCOMPARE(cart.filter(QStringLiteral("public $sum;")).size(), 1);
}

void tst_refactoring_includes::extractInterfaceAndSuperclass()
{
    TProject p;
    QVERIFY(p.OpenFile(QStringLiteral("cart.php")));
    p.Dialogs.Name = QStringLiteral("Totals");
    std::unique_ptr<TEditorOpList> ops = p.Engine.ExtractInterface(p.At(13, QStringLiteral("Cart")), 13, 4, 6);
    QVERIFY2(ops, qPrintable(p.Engine.LastRefusal()));
    QMap<QString, QStringList> now;
    QVERIFY(p.Apply(*ops, now));
    QCOMPARE(now.value(QStringLiteral("cart.php")).filter(QStringLiteral("interface Totals")).size(), 1);

    QVERIFY(p.Open(QStringLiteral("cart.php"), now.value(QStringLiteral("cart.php"))));
    p.Files = now;
    const int basket = int(p.Source.indexOf(QStringLiteral("class Basket")));
    p.Dialogs.Name = QStringLiteral("Store");
    ops = p.Engine.ExtractSuperclass(p.At(basket, QStringLiteral("Basket")), basket, 4, 6);
    QVERIFY2(ops, qPrintable(p.Engine.LastRefusal()));
    QVERIFY(p.Apply(*ops, now));
    QVERIFY(now.value(QStringLiteral("cart.php")).contains(QStringLiteral("class Basket extends Store")));
    // The new class is indented as the file indents.
    QVERIFY(now.value(QStringLiteral("cart.php")).contains(QStringLiteral("    public $lines = array();")));
    // The callers in the other files are what they were.
    QCOMPARE(now.value(QStringLiteral("report.php")), p.Files.value(QStringLiteral("report.php")));
}

void tst_refactoring_includes::pullMembersUp()
{
    TProject p;
    QVERIFY(p.OpenFile(QStringLiteral("cart.php")));
    p.Dialogs.Target = QStringLiteral("Basket");
    p.Dialogs.Members = {QStringLiteral("total")};
    std::unique_ptr<TEditorOpList> ops = p.Engine.PullPushMembers(p.At(13, QStringLiteral("Cart")), 13, true, 4, 6);
    QVERIFY2(ops, qPrintable(p.Engine.LastRefusal()));
    QMap<QString, QStringList> now;
    QVERIFY(p.Apply(*ops, now));
    const QStringList cart = now.value(QStringLiteral("cart.php"));
    QVERIFY(cart.indexOf(QStringLiteral("    function total()")) < cart.indexOf(QStringLiteral("class Cart extends Basket")));
}

void tst_refactoring_includes::pushMembersDown()
{
    // report.php calls size() on a Cart: pushed down to Cart, it is still
    // found there.
    TProject p;
    QVERIFY(p.OpenFile(QStringLiteral("cart.php")));
    p.Dialogs.Target = QStringLiteral("Cart");
    p.Dialogs.Members = {QStringLiteral("size")};
    std::unique_ptr<TEditorOpList> ops = p.Engine.PullPushMembers(p.At(3, QStringLiteral("Basket")), 3, false, 4, 6);
    QVERIFY2(ops, qPrintable(p.Engine.LastRefusal()));
    QMap<QString, QStringList> now;
    QVERIFY(p.Apply(*ops, now));
    const QStringList cart = now.value(QStringLiteral("cart.php"));
    QVERIFY2(cart.indexOf(QStringLiteral("    function size()")) > cart.indexOf(QStringLiteral("class Cart extends Basket")),
             qPrintable(cart.join(u'\n')));
    QVERIFY(cart.contains(QStringLiteral("        return count($this->lines);")));
}

void tst_refactoring_includes::pushDownUsedElsewhereRefused()
{
    // index.php calls size() on a Basket: pushed down, the method would no
    // longer be found there, so nothing is made and the place is named.
    TProject p;
    p.Files[QStringLiteral("index.php")] << QStringLiteral("$basket = new Basket();")
                                         << QStringLiteral("echo $basket->size();");
    p.Write(QStringLiteral("index.php"), p.Files.value(QStringLiteral("index.php")));
    QVERIFY(p.OpenFile(QStringLiteral("cart.php")));
    p.Dialogs.Target = QStringLiteral("Cart");
    p.Dialogs.Members = {QStringLiteral("size")};
    QVERIFY(!p.Engine.PullPushMembers(p.At(3, QStringLiteral("Basket")), 3, false, 4, 6));
    QVERIFY2(p.Engine.LastRefusal().contains(QStringLiteral("index.php")), qPrintable(p.Engine.LastRefusal()));
}

TESSALY_TEST(tst_refactoring_includes)
#include "tst_refactoring_includes.moc"
