// The Options dialog: the tree built from the hub's registrations for one
// context, pages created on first selection, OK storing only the pages
// that were opened and writing the store, Cancel storing nothing, a page
// refusing its values, the focus control and the remembered geometry.

#include "tests/common/TestSupport.h"

#include "tests/shell/OptionsFixture.h"
#include "platform/Prompts.h"
#include "widgets/uBaseOptionsFrame.h"
#include "shell/options/uDisplayOptions.h"
#include "shell/options/uOptionsDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidgetItemIterator>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Opens the dialog on a hub with a known set of registered pages, selects nodes, presses OK or
// Cancel and checks the tree, the pages and the stored options. The test pages write their init
// and store calls into this one list, so a test can compare which pages were touched and in what
// order. Constructing TDialogIde resets the options and empties the list, so it has to come before
// the dialog in each test. Some tests call BuildTree directly, others show the dialog, which
// builds the tree as well.
QStringList calls;

// A page with two edits that logs its calls and refuses its values on demand; the other test pages
// derive from it.
class TTestPage : public TBaseOptionsFrame
{
    Q_OBJECT
public:
    // Pages are registered by their meta object, and Qt can create an object from one only through
    // an invokable constructor.
    Q_INVOKABLE explicit TTestPage(QWidget *parent = nullptr)
        : TBaseOptionsFrame(parent)
    {
        auto *layout = new QVBoxLayout(this);
        edFirst = new QLineEdit(this);
        // Named so that the dialog's focuscontrol, which is a string, can find the edit.
        edFirst->setObjectName(QStringLiteral("edFirst"));
        edSecond = new QLineEdit(this);
        edSecond->setObjectName(QStringLiteral("edSecond"));
        layout->addWidget(edFirst);
        layout->addWidget(edSecond);
    }
    void init() override
    {
        category = QStringLiteral("Display");
        TBaseOptionsFrame::init();
        // metaObject() is virtual, so a derived page logs its own class: TOtherPage gives "init
        // TOtherPage" although this line is in the base.
        calls << QStringLiteral("init ") + metaObject()->className();
    }
    // Only logs, so storing a test page changes no option.
    void store() override { calls << QStringLiteral("store ") + metaObject()->className(); }
    bool Validate(QString &message, QWidget *&control) override
    {
        // Just the text "refuse" is turned down; message and control are filled in that case alone
        // and left as they are otherwise.
        if (edFirst->text() != QLatin1String("refuse"))
            return true;
        message = QStringLiteral("No.");
        control = edFirst;
        return false;
    }
    QLineEdit *edFirst;
    QLineEdit *edSecond;
};

class TOtherPage : public TTestPage
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TOtherPage(QWidget *parent = nullptr)
        : TTestPage(parent)
    {
    }
    void init() override
    {
        TTestPage::init();
        // The page's own wish for the focus; a focuscontrol given to the dialog goes before it.
        controltofocus = edSecond;
    }
};

// The class info puts the page into the "Project" context, so the dialog lists it only when its
// context is set to that.
class TProjectPage : public TTestPage
{
    Q_OBJECT
    Q_CLASSINFO("OptionsContext", "Project")
public:
    Q_INVOKABLE explicit TProjectPage(QWidget *parent = nullptr)
        : TTestPage(parent)
    {
    }
};

// Lists each node before its children, with one space per level: General with Other below it gives
// "General", " Other". One comparison thus covers order and nesting.
QStringList treeCaptions(QTreeWidget *tree)
{
    QStringList list;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(QTreeWidgetItem *, const QString &)> walk = [&](QTreeWidgetItem *item, const QString &indent) {
        list << indent + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), indent + QLatin1Char(' '));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), QString());
    return list;
}

// A page wider than the dialog's start width.
class TWidePage : public TTestPage
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TWidePage(QWidget *parent = nullptr)
        : TTestPage(parent)
    {
        // A fixed minimum, which the dialog cannot go below while it shows the page.
        setMinimumWidth(900);
    }
};

// A page whose captions need more room than the dialog's start size gives
// it: its layout asks for that room, no fixed minimum is set.
class TLongCaptionsPage : public TTestPage
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TLongCaptionsPage(QWidget *parent = nullptr)
        : TTestPage(parent)
    {
        auto *box = new QCheckBox(
            QStringLiteral("A switch whose caption is long enough to need more room than the page has at first"), this);
        box->setObjectName(QStringLiteral("cbLong"));
        // Added to the layout the base constructor made, so the caption's width counts in what the
        // page asks for.
        layout()->addWidget(box);
    }
};

// The hub with the test registrations.
struct TDialogIde
{
    // Built before the constructor body runs, so the hub is there to take the registrations.
    THubFixture ide;
    TDialogIde()
    {
        optionstest::ResetOptions();
        calls.clear();
        TIDEIntf *hub = ide.Hub.get();
        // The order of these calls decides the order of the tree and of OptionPages(), which the
        // tests compare.
        hub->RegisterOptionsPage(QStringLiteral("General"), &TTestPage::staticMetaObject);
        hub->RegisterOptionsPage(QStringLiteral("General|Other"), &TOtherPage::staticMetaObject);
        // Registered twice: the first registration stays.
        hub->RegisterOptionsPage(QStringLiteral("General|Other"), &TTestPage::staticMetaObject);
        hub->RegisterOptionsPage(QStringLiteral("Debugger"), &TProjectPage::staticMetaObject);
        // Two intermediate nodes above a page.
        hub->RegisterOptionsPage(QStringLiteral("Formatter|PHP|Indentation"), &TTestPage::staticMetaObject);
        // Without a class the path only keeps its place in the order; it gets no node until a
        // class is registered for it.
        hub->RegisterOptionsPage(QStringLiteral("Later|Page"), nullptr);
        hub->RegisterOptionsPage(QStringLiteral("Display"), &TDisplayOptions::staticMetaObject);
    }
};

// What is said of the first caption of the tree that its viewport cuts
// off (with the indentation of its depth); empty when each shows whole.
QString clippedCaption(QTreeWidget *tree)
{
    // The iterator also visits nodes below collapsed ones, so every caption is measured, whether
    // it is in sight or not.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        // Starts at 1, as a top-level caption is indented by one step too. With an indentation of
        // 20, a node one level down needs 40 pixels plus its text.
        int depth = 1;
        for (QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
            ++depth;
        const int needed = depth * tree->indentation() + tree->fontMetrics().horizontalAdvance((*it)->text(0));
        // A caption that fits exactly still counts as whole.
        if (tree->viewport()->width() < needed)
            return QStringLiteral("\"%1\" needs %2 pixels of %3")
                .arg((*it)->text(0))
                .arg(needed)
                .arg(tree->viewport()->width());
    }
    return QString();
}

}  // namespace

class tst_optionsdlg : public QObject
{
    Q_OBJECT

private slots:
    void treeOfTheIdeContext();
    void treeOfTheProjectContext();
    void startPages_data();
    void startPages();
    void intermediateNodeShowsItsCaption();
    void pagesAreCreatedOnce();
    void okStoresOnlyOpenedPages();
    void okWritesTheStore();
    void cancelWritesNothing();
    void refusedValuesKeepTheDialog();
    void focusControl();
    void classComesWithALaterRegistration();
    void rememberedGeometry();
    void grab();
    void widePageKeepsTheCaptions();
    void pageChosenLaterKeepsItsCaptions();
};

// Debugger is missing because it belongs to the project context, and Later because it has no
// class. Formatter and PHP have no page of their own and appear only as the way to Indentation.
void tst_optionsdlg::treeOfTheIdeContext()
{
    TDialogIde f;
    TOptionsDlg dialog;
    dialog.BuildTree();
    QCOMPARE(treeCaptions(dialog.tvCategories),
             QStringList({"General", " Other", "Formatter", " PHP", "  Indentation", "Display"}));
    // The first node is selected and its page made at once.
    QCOMPARE(dialog.tvCategories->currentItem()->text(0), QStringLiteral("General"));
    // One entry although several pages are registered: the others wait until their node is
    // selected.
    QCOMPARE(calls, QStringList({"init TTestPage"}));
    QCOMPARE(dialog.Pages().size(), 1);
    // Going from path to node and back must give the same path.
    QCOMPARE(dialog.NodePath(dialog.NodeOfPath(QStringLiteral("Formatter|PHP|Indentation"))),
             QStringLiteral("Formatter|PHP|Indentation"));
}

// The same registrations seen from the other context: just the one project page is left, and no
// page of the other context is created.
void tst_optionsdlg::treeOfTheProjectContext()
{
    TDialogIde f;
    TOptionsDlg dialog;
    dialog.context = QStringLiteral("Project");
    dialog.startpage = QStringLiteral("Debugger");
    dialog.BuildTree();
    QCOMPARE(treeCaptions(dialog.tvCategories), QStringList({"Debugger"}));
    QCOMPARE(calls, QStringList({"init TProjectPage"}));
}

// A start page is given by its caption alone, without the path above it. Nothing given falls back
// to the first node, but an unknown caption selects nothing.
void tst_optionsdlg::startPages_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("selected");  // empty: none, the "No page" page
    QTest::newRow("none given") << "" << "General";
    QTest::newRow("a page below another") << "Other" << "Other";
    // A node without a page can still be the start node.
    QTest::newRow("an intermediate node") << "PHP" << "PHP";
    QTest::newRow("no such caption") << "Nowhere" << "";
}

void tst_optionsdlg::startPages()
{
    QFETCH(QString, start);
    QFETCH(QString, selected);
    TDialogIde f;
    TOptionsDlg dialog;
    dialog.startpage = start;
    dialog.BuildTree();
    QTreeWidgetItem *current = dialog.tvCategories->currentItem();
    // A missing current item is turned into an empty string, so it matches the empty column of the
    // "Nowhere" row.
    QCOMPARE(current ? current->text(0) : QString(), selected);
    if (selected.isEmpty()) {
        QCOMPARE(dialog.nbPages->currentWidget()->objectName(), QStringLiteral("No page"));
        QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("lbSelect"))->text().contains("select an option"));
    }
}

// Nodes without a page share the "No page" page, and the header shows the node's own caption, not
// its path: "PHP", not "Formatter|PHP".
void tst_optionsdlg::intermediateNodeShowsItsCaption()
{
    TDialogIde f;
    TOptionsDlg dialog;
    dialog.BuildTree();
    dialog.SelectNode(dialog.NodeOfPath(QStringLiteral("Formatter")));
    QCOMPARE(dialog.nbPages->currentWidget()->objectName(), QStringLiteral("No page"));
    QCOMPARE(dialog.lbHeader->text(), QStringLiteral("Formatter"));
    dialog.SelectNode(dialog.NodeOfPath(QStringLiteral("Formatter|PHP")));
    QCOMPARE(dialog.lbHeader->text(), QStringLiteral("PHP"));
    dialog.SelectNode(dialog.NodeOfPath(QStringLiteral("Formatter|PHP|Indentation")));
    QVERIFY(dialog.PageOfNode(dialog.NodeOfPath(QStringLiteral("Formatter|PHP|Indentation"))));
}

void tst_optionsdlg::pagesAreCreatedOnce()
{
    TDialogIde f;
    TOptionsDlg dialog;
    dialog.BuildTree();
    QTreeWidgetItem *other = dialog.NodeOfPath(QStringLiteral("General|Other"));
    dialog.SelectNode(other);
    // Remembered for comparison by address after going away and back.
    TBaseOptionsFrame *page = dialog.PageOfNode(other);
    QVERIFY(qobject_cast<TOtherPage *>(page));  // the first registration of the path
    dialog.SelectNode(dialog.NodeOfPath(QStringLiteral("General")));
    dialog.SelectNode(other);
    QCOMPARE(dialog.PageOfNode(other), page);
    QCOMPARE(dialog.nbPages->currentWidget(), page);
    // General was created by BuildTree and Other by the first selection; coming back adds no
    // further init.
    QCOMPARE(calls, QStringList({"init TTestPage", "init TOtherPage"}));
}

void tst_optionsdlg::okStoresOnlyOpenedPages()
{
    TDialogIde f;
    TOptionsDlg dialog;
    // Starting here keeps the General page from being created, so it must not show up among the
    // stored ones.
    dialog.startpage = QStringLiteral("Indentation");
    dialog.BuildTree();
    dialog.SelectNode(dialog.NodeOfPath(QStringLiteral("General|Other")));
    // Drops the init entries, leaving just what OK does.
    calls.clear();
    QVERIFY(dialog.btnOKClick());
    // In the order of their nodes: Other was created after Indentation,
    // but its node comes first.
    QCOMPARE(calls, QStringList({"store TOtherPage", "store TTestPage"}));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void tst_optionsdlg::okWritesTheStore()
{
    TDialogIde f;
    // Set in memory before the dialog opens and belonging to no page of it, to show that OK writes
    // the whole store.
    SetStringOption(QStringLiteral("Reopen"), QStringLiteral("MaxFiles"), QStringLiteral("7"));
    TOptionsDlg dialog;
    dialog.startpage = QStringLiteral("Display");
    dialog.BuildTree();
    auto *display = qobject_cast<TDisplayOptions *>(dialog.PageOfNode(dialog.NodeOfPath(QStringLiteral("Display"))));
    QVERIFY(display);
    display->chNumberAllLines->setChecked(true);
    QVERIFY(dialog.btnOKClick());
    QCOMPARE(optionstest::Stored(QStringLiteral("Display"), QStringLiteral("NumberAllLines")), QStringLiteral("1"));
    // What other parts put into the store in memory goes to the settings too.
    QCOMPARE(optionstest::Stored(QStringLiteral("Reopen"), QStringLiteral("MaxFiles")), QStringLiteral("7"));
}

// The changed check box must reach neither the options in memory nor the settings, even after its
// page was left for another.
void tst_optionsdlg::cancelWritesNothing()
{
    TDialogIde f;
    TOptionsDlg dialog;
    dialog.startpage = QStringLiteral("Display");
    dialog.BuildTree();
    auto *display = qobject_cast<TDisplayOptions *>(dialog.PageOfNode(dialog.NodeOfPath(QStringLiteral("Display"))));
    display->chNumberAllLines->setChecked(true);
    // Leaving a page must not store it either.
    dialog.SelectNode(dialog.NodeOfPath(QStringLiteral("General|Other")));
    calls.clear();
    dialog.btnCancel->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(calls.isEmpty());
    QCOMPARE(GetStringOption(QStringLiteral("Display"), QStringLiteral("NumberAllLines")), QStringLiteral("0"));
    QCOMPARE(optionstest::Stored(QStringLiteral("Display"), QStringLiteral("NumberAllLines")), QStringLiteral("0"));
}

// The refusing page is no longer the current one when OK is pressed, so all opened pages have to
// be validated, not just the visible one.
void tst_optionsdlg::refusedValuesKeepTheDialog()
{
    TDialogIde f;
    TOptionsDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidgetItem *other = dialog.NodeOfPath(QStringLiteral("General|Other"));
    dialog.SelectNode(other);
    qobject_cast<TTestPage *>(dialog.PageOfNode(other))->edFirst->setText(QStringLiteral("refuse"));
    dialog.SelectNode(dialog.NodeOfPath(QStringLiteral("General")));
    calls.clear();
    TPromptScript script;
    // Answers the message box that shows the page's reason.
    script.Answer(mrOk);
    QVERIFY(!dialog.btnOKClick());
    QCOMPARE(script.Asked().value(0).text, QStringLiteral("No."));
    // Nothing is stored, not even by General, whose values are fine: validation has to finish
    // before the first page stores.
    QVERIFY(calls.isEmpty());
    QVERIFY(dialog.isVisible());
    // The refusing page is shown again.
    QCOMPARE(dialog.tvCategories->currentItem(), other);
    QCOMPARE(dialog.nbPages->currentWidget(), dialog.PageOfNode(other));
}

// Both dialogs open the same page, which asks for edSecond by itself; the first is told to focus
// edFirst, and that wins.
void tst_optionsdlg::focusControl()
{
    TDialogIde f;
    TOptionsDlg dialog;
    dialog.startpage = QStringLiteral("Other");
    dialog.focuscontrol = QStringLiteral("edFirst");
    dialog.show();
    // A widget has the focus only in the active window, so being exposed is not enough here.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *other = qobject_cast<TOtherPage *>(dialog.PageOfNode(dialog.NodeOfPath(QStringLiteral("General|Other"))));
    // Retried, as the focus may arrive only after further events were handled.
    QTRY_VERIFY_WITH_TIMEOUT(other->edFirst->hasFocus(), 5000);
    // The name is used once and cleared, so it cannot pull the focus back later.
    QVERIFY(dialog.focuscontrol.isEmpty());
    // Without a focus control a page's own control takes the focus.
    TOptionsDlg second;
    second.startpage = QStringLiteral("Other");
    second.show();
    QVERIFY(QTest::qWaitForWindowActive(&second));
    auto *page = qobject_cast<TOtherPage *>(second.PageOfNode(second.NodeOfPath(QStringLiteral("General|Other"))));
    QTRY_VERIFY_WITH_TIMEOUT(page->edSecond->hasFocus(), 5000);
}

// A second registration is ignored when the first has a class, as for "General|Other", but here
// the first had none, so the class is taken over. The path is the fifth one registered, not
// counting the repeated "General|Other", hence index 4.
void tst_optionsdlg::classComesWithALaterRegistration()
{
    TDialogIde f;
    TOptionsDlg before;
    before.BuildTree();
    QVERIFY(!before.NodeOfPath(QStringLiteral("Later|Page")));
    f.ide.Hub->RegisterOptionsPage(QStringLiteral("Later|Page"), &TTestPage::staticMetaObject);
    TOptionsDlg after;
    after.BuildTree();
    QVERIFY(after.NodeOfPath(QStringLiteral("Later|Page")));
    // In the place of the first registration.
    QCOMPARE(f.ide.Hub->OptionPages().at(4).first, QStringLiteral("Later|Page"));
}

// Size and splitter position must survive into a new dialog object, even when the first one was
// left without OK.
void tst_optionsdlg::rememberedGeometry()
{
    TDialogIde f;
    {
        // The block ends the first dialog's life before the second one opens.
        TOptionsDlg dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.resize(900, 600);
        dialog.splitter->setSizes({300, 600});
        dialog.reject();
    }
    TOptionsDlg again;
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.size(), QSize(900, 600));
    QCOMPARE(again.pnCategories->width(), 300);
}

void tst_optionsdlg::grab()
{
    TDialogIde f;
    TOptionsDlg dialog;
    // An intermediate node, so the picture shows the header with the "No page" page.
    dialog.startpage = QStringLiteral("PHP");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    grabForReview(&dialog, QStringLiteral("options-dialog-header"));
    // Checks merely that the dialog can be drawn; how it looks is not compared.
    QVERIFY(!dialog.grab().isNull());
}

void tst_optionsdlg::widePageKeepsTheCaptions()
{
    // A wide page makes the dialog wider; the tree keeps its captions whole.
    TDialogIde f;
    // IDEIntf() reaches the hub that the line above set up, so the fixture must already exist.
    IDEIntf()->RegisterOptionsPage(QStringLiteral("Editor Options|Color settings of a long caption"),
                                   &TWidePage::staticMetaObject);
    TOptionsDlg dialog;
    dialog.startpage = QStringLiteral("Color settings of a long caption");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The page alone needs 900 pixels, so the dialog has to be at least that wide; the layout may
    // take a few events to get there.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.width() >= 900, 5000);
    QTreeWidget *tree = dialog.tvCategories;
    // An empty answer means no caption is cut off; otherwise the text becomes the failure message.
    const QString clipped = clippedCaption(tree);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped));
    // The picture is saved only when the environment variable names a folder; the checks do not
    // depend on it.
    if (!qEnvironmentVariableIsEmpty("TESSALY_GRAB_DIR"))
        dialog.grab().save(qEnvironmentVariable("TESSALY_GRAB_DIR") + QStringLiteral("/options-wide-page.png"));
}

void tst_optionsdlg::pageChosenLaterKeepsItsCaptions()
{
    // A page chosen in the tree after the dialog shows gets the room its
    // captions need (the dialog grows, within the screen), and the tree
    // keeps its own.
    TDialogIde f;
    IDEIntf()->RegisterOptionsPage(QStringLiteral("General|Long captions"), &TLongCaptionsPage::staticMetaObject);
    TOptionsDlg dialog;
    dialog.startpage = QStringLiteral("General");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidgetItem *node = dialog.NodeOfPath(QStringLiteral("General|Long captions"));
    QVERIFY(node);
    // Sets the item in the tree itself, not through SelectNode, so the dialog has to react to the
    // tree's own change of selection as it does for a user.
    dialog.tvCategories->setCurrentItem(node);
    auto *page = qobject_cast<TLongCaptionsPage *>(dialog.PageOfNode(node));
    QVERIFY(page);
    auto *box = page->findChild<QCheckBox *>(QStringLiteral("cbLong"));
    QVERIFY(box);
    // The size hint is the width at which the check box shows its caption whole. The growth may
    // take several events, so the check is repeated for up to 5 seconds.
    QTRY_VERIFY2_WITH_TIMEOUT(box->width() >= box->sizeHint().width(),
                              qPrintable(QStringLiteral("%1 of %2 pixels").arg(box->width()).arg(box->sizeHint().width())),
                              5000);
    // The room was not taken from the tree's captions.
    QTreeWidget *tree = dialog.tvCategories;
    const QString clipped = clippedCaption(tree);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped));
}

TESSALY_TEST(tst_optionsdlg)
#include "tst_optionsdlg.moc"
