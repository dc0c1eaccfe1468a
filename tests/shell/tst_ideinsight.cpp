// IDE Insight over the hub's catalogue: filtering as the user types, the
// first match selected, keyboard-only choosing, switching categories off
// and on, the collapsed mode, and the catalogue's own rules.

#include "tests/common/TestSupport.h"

#include "services/uCommon.h"
#include "shell/gallery/uIDEInsight.h"
#include "shell/gallery/uIDEInsightForm.h"
#include "shell/hub/uIDEIntf.h"
#include "tests/shell/MenusFixture.h"

#include "widgets/uBaseOptionsFrame.h"
#include "shell/hub/uReopenLists.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Drives the IDE Insight form with entries that the tests file in the hub, and checks the
// catalogue behind the form. TCatalogue files TTestEntry objects and empties the catalogue when it
// goes out of scope; it is declared before the form, so the form is destroyed first. A test types
// into the search box, waits until the filter timer has run out, and reads the tree as text lines
// through rows(). The hub and InsightCollapsed are shared by the tests, so each has to leave them
// as it found them. The last tests need no form: they check the hub's own entries for option pages
// and recent files, and how captions are put together.
class TTestEntry : public TIDEInsightItem
{
public:
    // Points to the counter of the TCatalogue that made the entry. It is null until add() sets it,
    // and Execute needs it set.
    int *runs = nullptr;
    // The answer of IsVisible. A test can clear it after filing, to check that the form passes
    // over the entry.
    bool visible = true;
    void Execute() override { ++*runs; }
    bool IsVisible() const override { return visible; }
};

// Entries filed in the hub for one test, freed with it.
struct TCatalogue
{
    // Kept so that the destructor can hand exactly these entries back to the hub.
    QList<TIDEInsightItem *> entries;
    int runs = 0;
    TTestEntry *add(const QString &category, const QString &caption)
    {
        auto *entry = new TTestEntry;
        entry->runs = &runs;
        entry->Category = category;
        entry->Caption = caption;
        // Filed only after category and caption are set, because the hub groups by the one and
        // sorts by the other.
        IDEIntf()->AddInsightItem(entry);
        entries << entry;
        return entry;
    }
    // Removing the entries is not enough: an emptied category stays in the catalogue, and so would
    // its name in the order list. Both are cleared, so the next test starts with none.
    ~TCatalogue()
    {
        IDEIntf()->ClearInsightItems(entries);
        IDEIntf()->InsightCategories().clear();
        IDEIntf()->InsightCategoryOrder().clear();
    }
};

// The visible rows as "Category" and "  entry" lines.
QStringList rows(TIDEInsightForm &form)
{
    QStringList lines;
    // VisibleRows gives categories and entries in one flat list; a row with a parent is an entry
    // and gets two blanks in front.
    for (QTreeWidgetItem *row : form.VisibleRows())
        lines << (row->parent() ? QStringLiteral("  ") : QString()) + row->text(0);
    return lines;
}

// Filtering is delayed by a timer. The first check proves that the new text started it, the second
// lets events run until it has stopped, so that the rows are up to date. A failed check returns
// from this helper only; the calling test goes on, already marked as failed.
void typeAndWait(TIDEInsightForm &form, const QString &text)
{
    form.beSearch->setText(text);
    QVERIFY(form.tmFilter->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!form.tmFilter->isActive(), 10000);
}

}  // namespace

// An option page with the kinds of controls IDE Insight lists or skips.
class TInsightTestPage : public TBaseOptionsFrame
{
    Q_OBJECT
public:
    // Invokable, so that a page can be created from the meta-object alone, which is what
    // RegisterOptionsPage is given.
    Q_INVOKABLE explicit TInsightTestPage(QWidget *parent = nullptr) : TBaseOptionsFrame(parent)
    {
        auto *layout = new QVBoxLayout(this);
        auto *port = new QLabel(QStringLiteral("&Port:"), this);
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edPort"));
        // The buddy ties the label to its edit: the entry takes its caption from the label and its
        // control name, edPort, from the edit.
        port->setBuddy(edit);
        layout->addWidget(port);
        layout->addWidget(edit);
        // Has no buddy, so there is no control an entry could lead to; none is expected.
        layout->addWidget(new QLabel(QStringLiteral("Orphan:"), this));
        auto *hidden = new QCheckBox(QStringLiteral("Hidden"), this);
        // Hidden on purpose: the expected Preferences list has no entry for it.
        hidden->hide();
        auto *group = new QGroupBox(QStringLiteral("Server"), this);
        // Its parent is the group box, whose title becomes part of the caption: "Secure - Server".
        auto *secure = new QCheckBox(QStringLiteral("&Secure"), group);
        secure->setObjectName(QStringLiteral("cbSecure"));
        layout->addWidget(group);
    }
};

class tst_ideinsight : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ensureOptionCategories(); }
    // The collapsed mode is a global that outlives the form. collapseToFit switches it on, and
    // without this a later test would get a shortened list.
    void cleanup() { InsightCollapsed = false; }
    void typingKeepsMatchesFirstSelected();
    void keyboardOnlyChoosesAnEntry();
    void uncheckedCategoryHiddenUntilEnableAll();
    void collapseToFit();
    void catalogueRules();
    void preferencesAndRefreshing();
    void preferenceCaptions_data();
    void preferenceCaptions();
};

void tst_ideinsight::typingKeepsMatchesFirstSelected()
{
    TCatalogue c;
    c.add("Commands", "Open...");
    c.add("Commands", "Open Project...");
    c.add("Commands", "Save");
    c.add("Recent Files", "scope.php");
    c.add("Recent Files", "index.php");
    // "Reopen" contains "ope", so only the cleared flag keeps this entry out of the result below.
    TTestEntry *hidden = c.add("Commands", "Reopen hidden");
    hidden->visible = false;
    TIDEInsightForm form;
    form.show();
    // Empty search: every category with an available entry, collapsed.
    QCOMPARE(rows(form), (QStringList{"Commands", "Recent Files"}));
    // Matches without regard to case and anywhere in the caption: "scope.php" is found by its
    // middle, while "Save" and "index.php" drop out.
    typeAndWait(form, "OPE");
    // Captions in the catalogue's order: a blank sorts before a dot.
    QCOMPARE(rows(form), (QStringList{"Commands", "  Open Project...", "  Open...", "Recent Files", "  scope.php"}));
    // The first entry is selected, not the category row above it, so the choice can be confirmed
    // at once.
    QCOMPARE(form.vdtItems->currentItem()->text(0), QStringLiteral("Open Project..."));
    QVERIFY(form.btnOK->isEnabled());
    // Without a match the category rows disappear as well.
    typeAndWait(form, "nothing like it");
    QVERIFY(rows(form).isEmpty());
    grabForReview(&form, "ide-insight-empty");
    typeAndWait(form, "o");
    grabForReview(&form, "ide-insight");
}

void tst_ideinsight::keyboardOnlyChoosesAnEntry()
{
    TCatalogue c;
    c.add("Commands", "Open...");
    c.add("Commands", "Close");
    TTestEntry *wanted = c.add("Files", "closing.php");
    TIDEInsightForm form;
    form.show();
    // Key presses and the focus checks below need an active window.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClicks(form.beSearch, "clos");
    // The four rows are Commands, Close, Files and closing.php; "Open..." does not contain "clos".
    QTRY_COMPARE_WITH_TIMEOUT(rows(form).size(), 4, 10000);
    // Down goes to the first row, Down again to the next; Enter on a
    // category row toggles it, on an entry chooses it.
    QTest::keyClick(form.beSearch, Qt::Key_Down);
    QVERIFY(form.vdtItems->hasFocus());
    QCOMPARE(form.vdtItems->currentItem()->text(0), QStringLiteral("Commands"));
    // Up on the first row leads back to the search box, and Up in the search box goes round to the
    // last row, here closing.php.
    QTest::keyClick(form.vdtItems, Qt::Key_Up);
    QVERIFY(form.beSearch->hasFocus());
    QTest::keyClick(form.beSearch, Qt::Key_Up);
    QCOMPARE(form.vdtItems->currentItem()->text(0), QStringLiteral("closing.php"));
    // Return on an entry closes the form as accepted and leaves the entry in FSelectedItem.
    QTest::keyClick(form.vdtItems, Qt::Key_Return);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(form.FSelectedItem, wanted);
}

void tst_ideinsight::uncheckedCategoryHiddenUntilEnableAll()
{
    TCatalogue c;
    c.add("Commands", "Open...");
    c.add("Files", "open.php");
    {
        TIDEInsightForm form;
        form.show();
        QMenu *menu = form.pmCategories;
        QCOMPARE(menu->actions().size(), 4);  // Commands, Files, separator, Enable All
        QAction *files = menu->actions().at(1);
        QCOMPARE(files->text(), QStringLiteral("Files"));
        QVERIFY(files->isChecked());
        // The action is checkable, so triggering it flips the check mark, as a click in the menu
        // would.
        files->trigger();
        QVERIFY(!files->isChecked());
        typeAndWait(form, "open");
        QCOMPARE(rows(form), (QStringList{"Commands", "  Open..."}));
    }
    // Switched off for the rest of the run.
    TIDEInsightForm again;
    again.show();
    QVERIFY(!again.pmCategories->actions().at(1)->isChecked());
    typeAndWait(again, "open");
    QCOMPARE(rows(again), (QStringList{"Commands", "  Open..."}));
    // Nothing is typed after this: switching the categories on filters again by itself, after a
    // delay, hence the waiting comparison.
    again.EnableAll1->trigger();
    QVERIFY(again.pmCategories->actions().at(1)->isChecked());
    QTRY_COMPARE_WITH_TIMEOUT(rows(again), (QStringList{"Commands", "  Open...", "Files", "  open.php"}), 10000);
}

void tst_ideinsight::collapseToFit()
{
    TCatalogue c;
    for (int i = 0; i < 40; ++i) {
        // Numbers are padded to two digits, 7 as "07", so that sorting by text gives the numeric
        // order and "00" is the first match.
        c.add("Commands", QStringLiteral("Command item %1").arg(i, 2, 10, QLatin1Char('0')));
        c.add("Files", QStringLiteral("file item %1.php").arg(i, 2, 10, QLatin1Char('0')));
    }
    // Of the two layouts only this one contains "item", which makes Layouts the short category
    // with a single match.
    c.add("Layouts", "Debug Layout item");
    c.add("Layouts", "Other Layout");
    TIDEInsightForm form;
    // Small enough that the full result cannot fit without scrolling.
    form.resize(500, 300);
    form.show();
    typeAndWait(form, "ITEM");
    // Three category rows and 40 + 40 + 1 entries make 84.
    QCOMPARE(rows(form).size(), 84);
    QVERIFY(form.CollapseShowAllCommand->isEnabled());
    QCOMPARE(form.btnCollapse->text(), QStringLiteral("Coll&apse list"));
    form.btnCollapse->click();
    // The click filters again through the same timer, so the rows are read only once it has
    // stopped.
    QTRY_VERIFY_WITH_TIMEOUT(!form.tmFilter->isActive(), 10000);
    QVERIFY(InsightCollapsed);
    QCOMPARE(form.btnCollapse->text(), QStringLiteral("Show &all"));
    const QStringList shown = rows(form);
    // One row is measured and stands for all, so the number of rows times this height must not
    // exceed the visible area.
    const int rowHeight = form.vdtItems->visualItemRect(form.vdtItems->topLevelItem(0)).height();
    QVERIFY2(shown.size() * rowHeight <= form.vdtItems->viewport()->height(), qPrintable(shown.join('|')));
    // Every category keeps its first match; the rows go round-robin from
    // the ends, so the two long categories keep as many.
    QVERIFY(shown.contains("  Command item 00"));
    QVERIFY(shown.contains("  file item 00.php"));
    QVERIFY(shown.contains("  Debug Layout item"));
    // Counts the entries between two category rows: with Commands at 0 and Files at 5 there are 5
    // - 0 - 1 = 4. indexOf compares whole lines, so the indented entries are not taken for
    // categories.
    const int commands = int(shown.indexOf("Files")) - int(shown.indexOf("Commands")) - 1;
    const int files = int(shown.indexOf("Layouts")) - int(shown.indexOf("Files")) - 1;
    // The space may run out in the middle of a round, which leaves one category with one entry
    // more.
    QVERIFY(qAbs(commands - files) <= 1);
    // The category row still carries the full number of matches, 40, though fewer are shown.
    QCOMPARE(form.vdtItems->topLevelItem(0)->data(0, Qt::UserRole + 2).toInt(), 40);
    grabForReview(&form, "ide-insight-collapsed");
}

void tst_ideinsight::catalogueRules()
{
    TCatalogue c;
    // Filed out of order, and with "Beta" differing from "beta" only in case: both must end up in
    // one category.
    c.add("beta", "b2");
    c.add("Alpha", "z");
    c.add("beta", "B1");
    c.add("Beta", "a");
    TIDEIntf *hub = IDEIntf();
    // Categories sorted without case, entries by caption; the order of
    // appearance is kept as the switched-on list.
    QCOMPARE(hub->InsightCategories().size(), 2);
    QCOMPARE(hub->InsightCategories()[0].Name, QStringLiteral("Alpha"));
    QStringList captions;
    for (TIDEInsightItem *e : hub->InsightCategories()[1].Items)
        captions << e->Caption;
    // With case taken into account "B1" would come before "a".
    QCOMPARE(captions, (QStringList{"a", "B1", "b2"}));
    QCOMPARE(hub->InsightCategoryOrder(), (QStringList{"beta", "Alpha"}));
    // Removing what is not filed is an error.
    TTestEntry stray;
    // Two different failures: first a category that does not exist, then an existing one that
    // lacks the entry.
    stray.Category = "Nowhere";
    QVERIFY_THROWS_EXCEPTION(ESilentException, hub->RemoveInsightItem(&stray));
    stray.Category = "Alpha";
    stray.Caption = "stray";
    // Caught by hand because the message is compared too; the macro used above checks only the
    // type of the exception.
    try {
        hub->RemoveInsightItem(&stray);
        QFAIL("no error");
    } catch (const ESilentException &e) {
        QCOMPARE(e.Message(),
                 QStringLiteral("Trying to unregister an item, category found, but item not in list: stray"));
    }
    // An emptied category stays.
    hub->ClearInsightItems(c.entries);
    QCOMPARE(hub->InsightCategories().size(), 2);
}

void tst_ideinsight::preferencesAndRefreshing()
{
    TIDEIntf *hub = IDEIntf();
    // A path registered without a page class still gets its own page entry, as Gamma does below.
    // The bar separates the parts of a path.
    hub->RegisterOptionsPage("Alpha Options", nullptr);
    hub->RegisterOptionsPage("Alpha Options|Beta", &TInsightTestPage::staticMetaObject);
    hub->RegisterOptionsPage("Alpha Options|Gamma", nullptr);
    hub->ReopenLists().FReopenFiles.Add("/work/one.php");
    hub->ReopenLists().FReopenProjects.Add("/work/site.cvproj");
    for (int pass = 0; pass < 2; ++pass)
        hub->RefreshInsight();
    // Gives an empty list for a category that does not exist, so the checks need no separate test
    // for null.
    auto captions = [hub](const QString &category) {
        QStringList list;
        if (TInsightCategory *c = hub->FindInsightCategory(category))
            for (TIDEInsightItem *e : c->Items)
                list << e->Caption;
        return list;
    };
    // One page entry per path part, the labelled and checkable controls
    // that show, with their group; built once.
    QCOMPARE(captions("Preferences"), (QStringList{"Alpha Options Page (Alpha Options)",
                                                   "Beta Page (Alpha Options | Beta)",
                                                   "Gamma Page (Alpha Options | Gamma)",
                                                   "Port (Alpha Options | Beta)",
                                                   "Secure - Server (Alpha Options | Beta)"}));
    // Refreshing twice leaves one entry per recent file and project.
    QCOMPARE(captions("Recent Files"), QStringList{"one.php"});
    QCOMPARE(captions("Recent Projects"), QStringList{"site.cvproj"});
    // Index 3 is the Port entry in the list just compared. The cast is unchecked and relies on
    // Preferences holding entries of this class.
    auto *port = static_cast<TPreferencesIDEInsightItem *>(hub->FindInsightCategory("Preferences")->Items[3]);
    QCOMPARE(port->ControlName(), QStringLiteral("edPort"));
    hub->ReopenLists().FReopenFiles.Clear();
    hub->ReopenLists().FReopenProjects.Clear();
    // Refreshes the recent files alone; entries whose files have left the list must go, not just
    // new ones be added.
    hub->RefreshInsightRecentFiles();
    QVERIFY(captions("Recent Files").isEmpty());
}

void tst_ideinsight::preferenceCaptions_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("caption");
    // An empty group leaves out the dash, and in the last row an empty path leaves out the
    // brackets.
    QTest::newRow("label") << "&Port:" << "" << "PHP | Internal Webserver" << "Port (PHP | Internal Webserver)";
    QTest::newRow("grouped") << "Use &tab character" << "Options" << "Editor Options"
                             << "Use tab character - Options (Editor Options)";
    QTest::newRow("page") << "Display Page" << "" << "" << "Display Page";
}

void tst_ideinsight::preferenceCaptions()
{
    QFETCH(QString, control);
    QFETCH(QString, group);
    QFETCH(QString, path);
    QFETCH(QString, caption);
    TPreferencesIDEInsightItem entry;
    // Only the control's text is stripped of its ampersand and colon first; group and path are
    // passed as they are. The caption is read after all three parts are set.
    entry.SetControlCaption(InsightControlCaption(control));
    entry.SetGroupCaption(group);
    entry.SetPagePath(path);
    QCOMPARE(entry.Caption, caption);
}

TESSALY_TEST(tst_ideinsight)
#include "tst_ideinsight.moc"
