// The property editors of Sarvelo: the ACL rules dialog (rule set names,
// reading and writing rules, values that read like placeholders, Cancel),
// the feed list editors' new items, and the barcode font folder stored
// relative to the page; every written value read back by PHP.

#include "plugins/sarvelo/uACLRulesEditor.h"
#include "plugins/sarvelo/uSarvelo.h"
#include "plugins/ulmora/uArrayEditor.h"
#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"
#include "tests/plugins/PluginTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Queues the action before Execute runs, because Execute does not return until the dialog it opens
// is closed. The action receives that dialog and has to close it itself: accept() makes Execute
// return true with newValue filled, reject() makes it return false.
bool RunEditor(TOstraPropertyEditor &editor, const QString &value, QString &newValue,
               std::function<void(QWidget *)> action)
{
    OnNextModal(std::move(action));
    return editor.Execute(value, newValue);
}

// Reads the names from the visible list from top to bottom, so a comparison checks both the names
// and their order.
QStringList RuleSetNames(const TfrmACLRulesEditorDlg &dialog)
{
    QStringList names;
    for (int i = 0; i < dialog.lbRuleSets->count(); ++i)
        names << dialog.lbRuleSets->item(i)->text();
    return names;
}

// A PHP serialized array of two rule sets, each a one-entry array whose key is the set's name. The
// number after "s:" is the length of the string that follows, as in s:9:"index.php", so changing a
// text means changing its count too. The order of the keys matters as well, because
// readAndWriteRules compares the written value with this one character by character.
const QString KStored = QStringLiteral(
    "a:2:{i:0;a:1:{s:8:\"ACLRule1\";a:2:{s:5:\"Roles\";a:1:{i:0;a:2:{s:4:\"type\";s:4:\"Role\";s:5:\"value\";"
    "s:5:\"admin\";}}s:9:\"Resources\";a:1:{i:0;a:5:{s:4:\"type\";s:4:\"Page\";s:6:\"value1\";s:9:\"index.php\";"
    "s:6:\"value2\";s:0:\"\";s:5:\"right\";s:4:\"Show\";s:4:\"perm\";s:5:\"Allow\";}}}}"
    "i:1;a:1:{s:3:\"@@@\";a:2:{s:5:\"Roles\";a:1:{i:0;a:2:{s:4:\"type\";s:4:\"User\";s:5:\"value\";s:3:\"###\";}}"
    "s:9:\"Resources\";a:1:{i:0;a:5:{s:4:\"type\";s:6:\"Custom\";s:6:\"value1\";s:3:\"@@@\";s:6:\"value2\";"
    "s:1:\"x\";s:5:\"right\";s:7:\"Execute\";s:4:\"perm\";s:4:\"Deny\";}}}}}");

}  // namespace

// QtTest runs these slots in the order of their declaration and calls init before each test
// function and each data row. The tests follow two patterns: some build the rules dialog directly
// and work on its widgets, others go through a property editor with RunEditor, as the IDE would,
// and check the string it returns.
class tst_sarvelo : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void ruleSetNames();
    void emptySetsAndDialog();
    void panelsBelowTheirLabels();
    void readAndWriteRules();
    void editingRows();
    void cancelKeepsValue();
    void feedNewItems_data();
    void feedNewItems();
    void barcodeFontFolder();
};

void tst_sarvelo::init()
{
    // The plugin services are in place before a dialog or editor is created. A test that has to
    // fill or read them calls InstallPluginServices again, because that call returns the recorder.
    InstallPluginServices();
}

void tst_sarvelo::ruleSetNames()
{
    TfrmACLRulesEditorDlg dialog;
    dialog.RuleSetAddCommand->trigger();
    dialog.RuleSetAddCommand->trigger();
    dialog.RuleSetAddCommand->trigger();
    QCOMPARE(RuleSetNames(dialog), QStringList({"ACLRule1", "ACLRule2", "ACLRule3"}));
    dialog.lbRuleSets->setCurrentRow(1);
    // Row 1 is ACLRule2. The selection stays on row 1 after the deletion, which by then holds
    // ACLRule3.
    dialog.deleteSelectedRuleset();
    QCOMPARE(RuleSetNames(dialog), QStringList({"ACLRule1", "ACLRule3"}));
    QCOMPARE(dialog.lbRuleSets->currentRow(), 1);
    dialog.addNewRuleset();
    // A new set takes the lowest free number, not the count plus one: with 1 and 3 in use it
    // becomes ACLRule2. It still goes to the end of the list.
    QCOMPARE(RuleSetNames(dialog), QStringList({"ACLRule1", "ACLRule3", "ACLRule2"}));
    // Renaming through the name edit; moving with the commands.
    dialog.edRulesetName->setText(QString());
    // The set just added is the selected one, so the typed text renames ACLRule2. The field was
    // emptied first, otherwise the keys would be added to the old name.
    QTest::keyClicks(dialog.edRulesetName, QStringLiteral("Editors"));
    dialog.RuleSetUpCommand->trigger();
    // The renamed set was at row 2, and one step up puts it before ACLRule3.
    QCOMPARE(RuleSetNames(dialog), QStringList({"ACLRule1", "Editors", "ACLRule3"}));
    // Deleting the last set selects the new last one.
    dialog.lbRuleSets->setCurrentRow(2);
    dialog.deleteSelectedRuleset();
    QCOMPARE(dialog.lbRuleSets->currentRow(), 1);
    // The name edit has to follow the new selection, or the next key typed there would go into the
    // wrong name.
    QCOMPARE(dialog.edRulesetName->text(), QStringLiteral("Editors"));
}

void tst_sarvelo::emptySetsAndDialog()
{
    TfrmACLRulesEditorDlg empty;
    QCOMPARE(empty.getRulesinArrayFormat(), QStringLiteral("a:0:{}"));
    // Roles belong to a rule set, so adding one stays disabled until a set exists.
    QVERIFY(!empty.RoleAddCommand->isEnabled());
    QVERIFY(!empty.RuleSetDeleteCommand->isEnabled());
    empty.addNewRuleset();
    QVERIFY(empty.RoleAddCommand->isEnabled());
    const QString written = empty.getRulesinArrayFormat();
    // A set without rules still writes both of its keys, Roles and Resources, each with an empty
    // array.
    QCOMPARE(written, QStringLiteral("a:1:{i:0;a:1:{s:8:\"ACLRule1\";a:2:{s:5:\"Roles\";a:0:{}s:9:\"Resources\";a:0:{}}}}"));
    // The comparison above fixes the exact characters; this one shows that PHP accepts the lengths
    // and counts and gets the same array.
    QCOMPARE(PhpUnserialized(written),
             PhpExport(QStringLiteral("array(0 => array('ACLRule1' => array('Roles' => array(), 'Resources' => array())))")));
    // Not a serialized array: an empty dialog.
    TfrmACLRulesEditorDlg garbage;
    garbage.ReadRules(QStringLiteral("not an array"));
    QCOMPARE(garbage.lbRuleSets->count(), 0);
}

// Each rules panel lies 5 pixels below its label, "Resources:" 20 pixels
// below the roles panel, which is 94 pixels high.
void tst_sarvelo::panelsBelowTheirLabels()
{
    TfrmACLRulesEditorDlg dialog;
    // The layout gives the widgets their final positions only once the dialog is shown, so the
    // geometry is read after the window is exposed.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The labels are looked up by object name, and a renamed label gives a null pointer, which the
    // check below catches before the pointers are used. The local names are the labels;
    // dialog.roles and dialog.resources are the panels.
    const auto *roles = dialog.findChild<QLabel *>(QStringLiteral("lbRoles"));
    const auto *resources = dialog.findChild<QLabel *>(QStringLiteral("lbResources"));
    QVERIFY(roles && resources);
    QCOMPARE(dialog.roles->y() - (roles->y() + roles->height()), 5);
    QCOMPARE(dialog.roles->height(), 94);
    QCOMPARE(resources->y() - (dialog.roles->y() + dialog.roles->height()), 20);
    QCOMPARE(dialog.resources->y() - (resources->y() + resources->height()), 5);
}

void tst_sarvelo::readAndWriteRules()
{
    TACLRulesPropertyEditor editor;
    QCOMPARE(editor.getDisplayText(), QStringLiteral("(array)"));
    QString result;
    // The action only copies what it sees into these variables, and the checks come after Execute
    // has returned. A failing QCOMPARE inside the action would return from the action alone,
    // before accept() is reached, and leave the dialog open.
    QStringList names;
    QStringList firstRole;
    QString pageLabel, customLabel;
    bool secondColumnHidden = false;
    QVERIFY(RunEditor(editor, KStored, result, [&](QWidget *w) {
        auto *dialog = qobject_cast<TfrmACLRulesEditorDlg *>(w);
        names = RuleSetNames(*dialog);
        dialog->lbRuleSets->setCurrentRow(0);
        // value(0) gives a null pointer for an empty list, so a rule that was not read shows up as
        // a failed comparison below instead of a crash.
        TRule *role = dialog->roles->Rules().value(0);
        if (role)
            firstRole << role->combos.at(0)->currentText() << role->combos.at(1)->currentText();
        TRule *page = dialog->resources->Rules().value(0);
        if (page) {
            pageLabel = page->labels.at(1)->text();
            // A page needs a single value, so its second value combo is hidden. isHidden() asks
            // for this combo's own state and does not depend on whether its parents are visible.
            secondColumnHidden = page->combos.at(2)->isHidden();
        }
        // Selecting another set fills both panels with that set's rules, so the rule is fetched
        // anew from the panel.
        dialog->lbRuleSets->setCurrentRow(1);
        if (TRule *custom = dialog->resources->Rules().value(0))
            customLabel = custom->labels.at(1)->text() + custom->labels.at(2)->text();
        dialog->accept();
    }));
    QCOMPARE(names, QStringList({"ACLRule1", "@@@"}));
    QCOMPARE(firstRole, QStringList({"Role", "admin"}));
    QCOMPARE(pageLabel, QStringLiteral("Page:"));
    QVERIFY(secondColumnHidden);
    // A Custom resource uses both value fields and shows them under their general labels, unlike
    // the Page resource with its single "Page:".
    QCOMPARE(customLabel, QStringLiteral("Value1:Value2:"));
    // Read and written again unchanged, names and values that read like the
    // placeholders included.
    QCOMPARE(result, KStored);
    QCOMPARE(PhpUnserialized(result),
             PhpExport(QStringLiteral(
                 "array(0 => array('ACLRule1' => array('Roles' => array(0 => array('type' => 'Role', 'value' => "
                 "'admin')), 'Resources' => array(0 => array('type' => 'Page', 'value1' => 'index.php', 'value2' => "
                 "'', 'right' => 'Show', 'perm' => 'Allow')))), 1 => array('@@@' => array('Roles' => array(0 => "
                 "array('type' => 'User', 'value' => '###')), 'Resources' => array(0 => array('type' => 'Custom', "
                 "'value1' => '@@@', 'value2' => 'x', 'right' => 'Execute', 'perm' => 'Deny')))))")));
}

void tst_sarvelo::editingRows()
{
    TPluginServicesRecorder &services = InstallPluginServices();
    // The services are filled before the dialog is built, as the page list is checked right after
    // its construction. The pages are offered as sorted file names without folders: /p/b.php and
    // /p/sub/a.php become a.php, b.php.
    services.ProjectFiles = {QStringLiteral("/p/b.php"), QStringLiteral("/p/sub/a.php")};
    services.Components = {QStringLiteral("ActionList1")};
    // The action list's actions as its Actions editor writes them, and one
    // given by name alone.
    services.ComponentProperties.insert(
        QStringLiteral("ActionList1.Actions"),
        QStringLiteral("a:3:{i:0;a:2:{s:7:\"Caption\";s:4:\"Save\";s:4:\"Name\";s:4:\"Save\";}"
                       "i:1;a:1:{s:4:\"Name\";s:4:\"Load\";}i:2;s:5:\"Print\";}"));
    TfrmACLRulesEditorDlg dialog;
    QCOMPARE(dialog.resources->availablepages, QStringList({"a.php", "b.php"}));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.addNewRuleset(QStringLiteral("Staff"));
    TRule *role = dialog.AddRole();
    QVERIFY(role);
    // The value combo can be edited, so a role name need not be in its list.
    role->combos.at(1)->setEditText(QStringLiteral("editor"));
    TRule *resource = dialog.AddResource();
    // The type comes first, because choosing it sets the labels of the two value combos and
    // decides whether the second one is shown.
    resource->combos.at(0)->setCurrentText(QStringLiteral("Action"));
    QCOMPARE(resource->labels.at(1)->text(), QStringLiteral("ActionList:"));
    QCOMPARE(resource->labels.at(2)->text(), QStringLiteral("Actions:"));
    QVERIFY(!resource->combos.at(2)->isHidden());
    // Entering the list's name fills the next combo from that component's Actions property.
    // Entries 0 and 1 give their Name, entry 2 is a plain string and is taken as it is.
    resource->combos.at(1)->setEditText(QStringLiteral("ActionList1"));
    QStringList actions;
    for (int i = 0; i < resource->combos.at(2)->count(); ++i)
        actions << resource->combos.at(2)->itemText(i);
    QCOMPARE(actions, QStringList({"Save", "Load", "Print"}));
    resource->combos.at(2)->setEditText(QStringLiteral("Save"));
    resource->combos.at(4)->setCurrentText(QStringLiteral("Allow"));
    // A second role, then deleting it selects the first again.
    GrabForReview(&dialog, QStringLiteral("acl-rules"));
    TRule *second = dialog.AddRole();
    QCOMPARE(dialog.roles->FSelectedRule, second);
    dialog.RoleDeleteCommand->trigger();
    // The pointer to the first role is still valid here, so deleting a row leaves the other rows
    // in place.
    QCOMPARE(dialog.roles->FSelectedRule, role);
    const QString written = dialog.getRulesinArrayFormat();
    // The deleted second role is not written. The right was never chosen above, so 'Show' is what
    // a new resource starts with.
    QCOMPARE(PhpUnserialized(written),
             PhpExport(QStringLiteral(
                 "array(0 => array('Staff' => array('Roles' => array(0 => array('type' => 'Role', 'value' => "
                 "'editor')), 'Resources' => array(0 => array('type' => 'Action', 'value1' => 'ActionList1', "
                 "'value2' => 'Save', 'right' => 'Show', 'perm' => 'Allow')))))")));
}

void tst_sarvelo::cancelKeepsValue()
{
    TACLRulesPropertyEditor editor;
    QString result = KStored;
    // The set added before reject() must not get out: Execute returns false and result still holds
    // the stored value.
    QVERIFY(!RunEditor(editor, KStored, result, [](QWidget *w) {
        auto *dialog = qobject_cast<TfrmACLRulesEditorDlg *>(w);
        dialog->addNewRuleset();
        dialog->reject();
    }));
    QCOMPARE(result, KStored);
    // An empty value confirmed with OK.
    QVERIFY(RunEditor(editor, QString(), result, [](QWidget *w) { static_cast<QDialog *>(w)->accept(); }));
    // Confirming an empty value writes an empty array, not an empty string.
    QCOMPARE(result, QStringLiteral("a:0:{}"));
}

void tst_sarvelo::feedNewItems_data()
{
    // In each row the last entry of "lines" must be the key property with its generated name,
    // because the test takes the expected node text from it. Authors use Name as that key, the
    // other editors Value.
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("authors") << "TZFeedAuthorsPropertyEditor" << "Authors info"
                             << QStringList({"Email=", "Uri=", "Name=Author1"});
    QTest::newRow("links") << "TZFeedLinksPropertyEditor" << "Feedlinks info"
                           << QStringList({"Uri=", "Type=", "Value=Feedlinks1"});
    QTest::newRow("images") << "TZFeedImagePropertyEditor" << "Image info"
                            << QStringList({"Uri=", "Link=", "Title=", "Description=", "Height=", "Width=",
                                            "Value=Image1"});
    QTest::newRow("categories") << "TZFeedCategoriesPropertyEditor" << "Categories info"
                                << QStringList({"Term=", "Label=", "Scheme=", "Value=Category1"});
}

void tst_sarvelo::feedNewItems()
{
    QFETCH(QString, editor);
    QFETCH(QString, caption);
    QFETCH(QStringList, lines);
    const TOstraPropertyEditorClass *classes[] = {&ZFeedAuthorsPropertyEditorClass(), &ZFeedLinksPropertyEditorClass(),
                                                  &ZFeedImagePropertyEditorClass(),
                                                  &ZFeedCategoriesPropertyEditorClass()};
    const TOstraPropertyEditorClass *found = nullptr;
    // The data rows carry only class names as strings, so the matching class object is searched
    // here; an unknown name leaves found null.
    for (const TOstraPropertyEditorClass *c : classes)
        if (c->ClassName == editor)
            found = c;
    QVERIFY(found);
    std::unique_ptr<TOstraPropertyEditor> instance(found->Create(nullptr));
    QString result;
    QString title;
    QStringList shown;
    QString firstNode;
    QStringList types;
    bool buttonsHidden = false;
    QVERIFY(RunEditor(*instance, QString(), result, [&](QWidget *w) {
        auto *dialog = qobject_cast<TArrayEditorDlg *>(w);
        title = dialog->windowTitle();
        // These lists are flat, so the dialog offers neither sub-items nor loading from a file.
        buttonsHidden = dialog->btnNewSubItem->isHidden() && dialog->btnLoad->isHidden();
        dialog->btnNewItem->click();
        shown = dialog->veProperties->Strings();
        firstNode = dialog->tvItems->topLevelItem(0)->text(0);
        bool ellipsis = false;
        // The pick list handler is called directly for the Type key. Only the links editor has
        // choices for it; for the others types stays empty.
        dialog->veProperties->OnGetPickList(QStringLiteral("Type"), types, ellipsis);
        dialog->accept();
    }));
    QCOMPARE(title, caption);
    QVERIFY(buttonsHidden);
    QCOMPARE(shown, lines);
    // Everything after the first "=" is the node's text: "Value=Image1" gives "Image1".
    QCOMPARE(firstNode, lines.last().section(QLatin1Char('='), 1));
    QCOMPARE(types, editor == QLatin1String("TZFeedLinksPropertyEditor") ? QStringList({"atom", "rss", "rdf"})
                                                                         : QStringList());
    QStringList pairs;
    // Builds the expected PHP array from the same lines the dialog showed: "Email=" becomes
    // 'Email' => ''. Empty values must be written too, in the order of the rows.
    for (const QString &line : lines)
        pairs << QStringLiteral("'%1' => '%2'").arg(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    QCOMPARE(PhpUnserialized(result), PhpExport(QStringLiteral("array(0 => array(%1))").arg(pairs.join(", "))));
}

void tst_sarvelo::barcodeFontFolder()
{
    TPluginServicesRecorder &services = InstallPluginServices();
    RegisterFeedAndBarcodeEditors();
    const TOstraPropertyEditorClass *folder = nullptr;
    // The class is accepted only if the font path is registered with the directory editor; any
    // other editor for it sets folder back to null and fails the check below.
    for (const auto &r : services.Registered)
        if (r.first == QLatin1String("ZBarcode.FontPath"))
            folder = r.second == QLatin1String("TDirectoryPropertyEditor") ? &DirectoryPropertyEditorClass() : nullptr;
    QVERIFY(folder);
    const QString root = testsupport::sandboxDir() + QStringLiteral("/barcode");
    const QString page = testsupport::writeFile(root + QStringLiteral("/site/pages/index.php"), "<?php\n");
    // The font folder is created on disk, because the dialog can only choose a folder that exists.
    QDir().mkpath(root + QStringLiteral("/site/fonts/ttf"));
    std::unique_ptr<TOstraPropertyEditor> editor(folder->Create(nullptr));
    // The result is relative to this page's folder, so the editor has to know the page before
    // Execute runs.
    editor->SetScriptFilename(page);
    QString result;
    QVERIFY(RunEditor(*editor, QString(), result, [&](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        // If something other than a file dialog opens, it is closed so that Execute returns and
        // the test fails instead of hanging.
        if (!dialog) {
            static_cast<QDialog *>(w)->reject();
            return;
        }
        dialog->setDirectory(root + QStringLiteral("/site/fonts"));
        dialog->selectFile(root + QStringLiteral("/site/fonts/ttf"));
        // accept() is protected in QFileDialog but public in QDialog. The call through the base
        // class still reaches the file dialog's own version, as the method is virtual.
        static_cast<QDialog *>(dialog)->accept();
    }));
    // From site/pages one step up to site, then down into fonts/ttf.
    QCOMPARE(result, QStringLiteral("../fonts/ttf"));
}

TESSALY_TEST(tst_sarvelo)
#include "tst_sarvelo.moc"
