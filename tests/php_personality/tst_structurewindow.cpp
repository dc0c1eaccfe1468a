// The Structure window of the whole IDE for the common personality's
// files: an SQL script shows the tables it reads and their aliases, an XML
// file its elements; a double click leads to the place in the text.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"

#include "dataexplorer/uCommonPersonality.h"
#include "editor/uCodeEditor.h"
#include "platform/Prompts.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/hub/uModules.h"
#include "shell/hub/uSourceModule.h"
#include "shell/toolwindows/uStructure.h"

#include <QFile>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// Gives the first column of the tree as lines, a parent before its children and two spaces deeper
// per level, so a whole tree can be compared with one list.
QStringList shownTree(QTreeWidget *view)
{
    QStringList lines;
    // A std::function rather than an auto lambda, because the walk calls itself by name.
    std::function<void(QTreeWidgetItem *, const QString &)> walk = [&](QTreeWidgetItem *item, const QString &indent) {
        lines << indent + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), indent + QStringLiteral("  "));
    };
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        walk(view->topLevelItem(i), QString());
    return lines;
}

} // namespace

class tst_structurewindow : public QObject
{
    Q_OBJECT

    TIdeFixture *FIde = nullptr;
    TCommonPersonality *FCommon = nullptr;

    // Null when the hub's structure view is of another type or missing, which initTestCase checks
    // before any test relies on it.
    TStructure *structure() const { return dynamic_cast<TStructure *>(FIde->hub->StructureView()); }

private slots:
    void initTestCase()
    {
        FIde = new TIdeFixture();
        FCommon = CreateCommonPersonality(FIde->hub);
        QVERIFY(FIde->Show());
        QVERIFY(structure());
        structure()->show();
    }

    void cleanupTestCase()
    {
        // The modules are marked while the hub still exists. The personality was created on the
        // hub of the fixture, so it is deleted before the fixture.
        for (TModule *module : FIde->hub->Modules())
            module->FCloseQuietly = true;
        delete FCommon;
        delete FIde;
    }

    void sqlScriptShowsTablesAndAliases()
    {
        QFile fixture(QStringLiteral(PROJECT_FIXTURES "/../structure/orders.sql"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        TSourceModule *module = nullptr;
        {
            // The script names a connection this IDE does not have.
            TPromptScript prompts;
            prompts.Answer(mrOk);
            module = qobject_cast<TSourceModule *>(
                FIde->hub->OpenAndActivateFile(WorkFile(QStringLiteral("orders.sql"), fixture.readAll())));
        }
        QVERIFY(module);
        TStructure *window = structure();
        // The window may catch up only after the file is open, so the checks are repeated until
        // they hold or time out. The cast gives both sides the same pointer type, as the
        // comparison needs.
        QTRY_COMPARE(window->pages->currentWidget(), static_cast<QWidget *>(window->SyntaxTreeView));
        QTRY_COMPARE(shownTree(window->SyntaxTreeView),
                     QStringList({"Used Tables", "  customers", "  orders", "Aliases", "  c"}));
        GrabForReview(window, QStringLiteral("structure-sql"));
        // The alias leads to its place.
        QTreeWidgetItem *alias = window->SyntaxTreeView->topLevelItem(1)->child(0);
        emit window->SyntaxTreeView->itemDoubleClicked(alias, 0);
        // The point belongs to the text of orders.sql; moving the alias in that script changes it.
        QCOMPARE(module->FEditor->CaretPos(), QPoint(17, 2));

        // The Design view puts the query builder's structure there, the
        // Code view the script's tables again.
        FIde->hub->SetActiveViewIndex(1);
        auto *query = qobject_cast<QTreeWidget *>(window->pages->currentWidget());
        QVERIFY(query);
        QCOMPARE(query->objectName(), QStringLiteral("QueryTree"));
        // The query tree is a different widget from SyntaxTreeView, so the view switch has to
        // exchange the current page.
        QCOMPARE(shownTree(query), QStringList({"UNIONS", "  FIELDS", "  FROM"}));
        GrabForReview(window, QStringLiteral("structure-sql-design"));
        FIde->hub->SetActiveViewIndex(0);
        QTRY_COMPARE(window->pages->currentWidget(), static_cast<QWidget *>(window->SyntaxTreeView));
    }

    void xmlFileShowsItsElements()
    {
        FIde->hub->OpenAndActivateFile(WorkFile(QStringLiteral("list.xml"),
                                                "<?xml version=\"1.0\"?>\n<list>\n  <item n=\"1\"/>\n"
                                                "  <item n=\"2\">two</item>\n</list>\n"));
        TStructure *window = structure();
        // Attributes appear as children of their element, while the element's text "two" is not
        // shown. Waiting also covers the moment when the tree still holds the previous file.
        QTRY_COMPARE(shownTree(window->SyntaxTreeView),
                     QStringList({"list", "  item", "    n=\"1\"", "  item", "    n=\"2\""}));
        GrabForReview(window, QStringLiteral("structure-xml"));
    }
};

TESSALY_TEST(tst_structurewindow)
#include "tst_structurewindow.moc"
