// Code templates: the ".tpl" files read and written in the component text
// form (line breaks as #13#10, doubled quotes, properties the reader does
// not know skipped), the Templates window's Remove rewriting the file after
// its question, and the option page writing only on store.

#include "tests/common/TestSupport.h"

#include "editor/TemplatePopup.h"
#include "editor/uCodeEditor.h"
#include "platform/Prompts.h"
#include "services/uConfigurationOptions.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/gallery/uTemplateForm.h"
#include "shell/gallery/uTemplates.h"
#include "shell/gallery/uTemplatesOptions.h"
#include "tests/shell/MenusFixture.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QToolBar>
#include <QMenu>
#include <QTreeWidget>

namespace {

// Opened without text mode, so line breaks come back as the bytes on disk and whole files can be
// compared. A file that can't be opened gives an empty array, the same as an empty file.
QByteArray readFile(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Written exactly as the hub saves it, down to indents and CR LF, because roundTrip compares
// bytes. Inside a quoted string two quotes stand for one: ''it''''s'' is read as 'it''s'.
const QByteArray phpTemplates = "object TTemplatePopup\r\n"
                                "  Templates = <\r\n"
                                "    item\r\n"
                                "      Name = 'forb'\r\n"
                                "      Description = 'for loop'#13#10'with break'\r\n"
                                "      Code.Strings = (\r\n"
                                "        'for (;;) {'\r\n"
                                "        '  echo ''it''''s'';'\r\n"
                                "        '}')\r\n"
                                "    end\r\n"
                                "    item\r\n"
                                "      Name = 'cls'\r\n"
                                "      Description = 'class'\r\n"
                                "      Code.Strings = (\r\n"
                                "        'class | {}')\r\n"
                                "    end>\r\n"
                                "end\r\n";

}  // namespace

// The tests write to the same template files of the hub, so each one puts its own starting content
// there first and does not depend on what an earlier test left behind.
class tst_codetemplates : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ensureOptionCategories();
        // Two file types, PHP before HTML: the Templates window shows them as its two top items
        // and the option page offers them as its two choices.
        SetStringOption("Source Options", "Sets", "PHP,HTML");
    }
    void roundTrip();
    void unknownPropertiesSkipped();
    void removeRewritesTheFile();
    void toolbarTextLabels();
    void optionPageWritesOnStore();
};

void tst_codetemplates::roundTrip()
{
    TIDEIntf *hub = IDEIntf();
    const QString name = hub->CodeTemplatesFileName("PHP");
    testsupport::writeFile(name, phpTemplates);
    TTemplatePopup popup;
    hub->LoadCodeTemplates(&popup, "PHP");
    QCOMPARE(popup.Templates.size(), 2);
    // #13#10 between two quoted pieces becomes a real CR LF inside one string.
    QCOMPARE(popup.Templates[0].Description, QStringLiteral("for loop\r\nwith break"));
    QCOMPARE(popup.Templates[0].Code, (QStringList{"for (;;) {", "  echo 'it''s';", "}"}));
    hub->SaveCodeTemplates(&popup, "PHP");
    // Loading and saving without a change has to give back the same bytes, quotes and line breaks
    // included.
    QCOMPARE(readFile(name), phpTemplates);
}

void tst_codetemplates::unknownPropertiesSkipped()
{
    TIDEIntf *hub = IDEIntf();
    // Unknown properties stand before, inside and after the collection and cover numbers, sets,
    // binary data and a string with a control character. The reader has to consume each value to
    // its end to find the next property. The lines end in LF here, unlike the CR LF of
    // phpTemplates.
    testsupport::writeFile(hub->CodeTemplatesFileName("HTML"),
                           "object TTemplatePopup\n"
                           "  Left = 10\n"
                           "  Options = [ctIncludeOwn, ctFiltered]\n"
                           "  Data = {0A0B}\n"
                           "  Templates = <\n"
                           "    item\n"
                           "      Name = 'p'\n"
                           "      Tag = 7\n"
                           "      Font.Style = [fsBold]\n"
                           "      Code.Strings = (\n"
                           "        '<p>' +\n"
                           "        '|</p>')\n"
                           "      Hint = 'a'#9'b'\n"
                           "    end>\n"
                           "  Width = 300\n"
                           "end\n");
    TTemplatePopup popup;
    hub->LoadCodeTemplates(&popup, "HTML");
    QCOMPARE(popup.Templates.size(), 1);
    QCOMPARE(popup.Templates[0].Name, QStringLiteral("p"));
    // The plus sign joins two quoted pieces into one entry, so '<p>' + '|</p>' is one line of code
    // and not two.
    QCOMPARE(popup.Templates[0].Code, QStringList{"<p>|</p>"});
}

void tst_codetemplates::removeRewritesTheFile()
{
    TIDEIntf *hub = IDEIntf();
    testsupport::writeFile(hub->CodeTemplatesFileName("PHP"), phpTemplates);
    // unknownPropertiesSkipped leaves a file there; without removing it the HTML item would have a
    // child and the count below would fail.
    QFile::remove(hub->CodeTemplatesFileName("HTML"));
    TTemplates window;
    window.show();
    // Without an editor the filter shows nothing; off, every type.
    QCOMPARE(window.vstTemplates->topLevelItemCount(), 0);
    window.TemplateFilterCommand->trigger();
    QCOMPARE(window.vstTemplates->topLevelItemCount(), 2);
    QTreeWidgetItem *php = window.vstTemplates->topLevelItem(0);
    QCOMPARE(php->text(0), QStringLiteral("PHP"));
    QCOMPARE(php->childCount(), 2);
    QCOMPARE(window.vstTemplates->topLevelItem(1)->childCount(), 0);
    QCOMPARE(php->child(0)->toolTip(0), QStringLiteral("for (;;) {\n  echo 'it''s';\n}"));
    window.vstTemplates->setCurrentItem(php->child(0));
    // Brings the commands up to date with the new selection at once. Delete needs just a selected
    // template; Insert stays disabled because there is no editor to insert into.
    window.UpdateCommands();
    QVERIFY(window.TemplateDeleteCommand->isEnabled());
    QVERIFY(!window.TemplateInsertCommand->isEnabled());
    grabForReview(&window, "templates-window");
    {
        TPromptScript script;
        script.Answer(mrNo);
        window.TemplateDeleteCommand->trigger();
        QCOMPARE(script.Asked().value(0).text, QStringLiteral("Permanently delete template 'PHP.forb'?"));
    }
    QCOMPARE(readFile(hub->CodeTemplatesFileName("PHP")), phpTemplates);
    TPromptScript script;
    script.Answer(mrYes);
    // Fetches the item from the tree again instead of using php, so this step holds whether or not
    // the list was rebuilt meanwhile.
    window.vstTemplates->setCurrentItem(window.vstTemplates->topLevelItem(0)->child(0));
    window.TemplateDeleteCommand->trigger();
    TTemplatePopup read;
    // Reads the file back through the hub, which shows that the removal reached the disk and not
    // just the tree.
    hub->LoadCodeTemplates(&read, "PHP");
    QCOMPARE(read.Templates.size(), 1);
    QCOMPARE(read.Templates[0].Name, QStringLiteral("cls"));
    QCOMPARE(window.vstTemplates->topLevelItem(0)->childCount(), 1);
}

// The toolbar's own menu switches the buttons' captions on and off; the
// list's menu hides and shows the toolbar.
void tst_codetemplates::toolbarTextLabels()
{
    TTemplates window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *add = qobject_cast<QToolButton *>(window.tbActions->widgetForAction(window.TemplateAddCommand));
    QVERIFY(add);
    QCOMPARE(add->toolButtonStyle(), Qt::ToolButtonIconOnly);
    // The width with the icon alone is the measure for both later checks: wider with the caption,
    // and exactly this again without it.
    const int narrow = add->sizeHint().width();
    // The menu opens on the toolbar.
    emit window.tbActions->customContextMenuRequested(QPoint(2, 2));
    QTRY_VERIFY(window.pmToolbar->isVisible());
    QCOMPARE(window.pmToolbar->actions(), QList<QAction *>{window.TextLabels1});
    QCOMPARE(window.TextLabels1->text(), QStringLiteral("Text Labels"));
    window.pmToolbar->close();
    window.TextLabels1->trigger();
    QCOMPARE(add->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    // Half the width of the caption is enough as proof, which leaves room for the differences
    // between widget styles.
    QVERIFY(add->sizeHint().width() > narrow + add->fontMetrics().horizontalAdvance(QStringLiteral("New")) / 2);
    window.TextLabels1->trigger();
    QCOMPARE(add->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QCOMPARE(add->sizeHint().width(), narrow);
    window.Toolbar1->trigger();
    QVERIFY(!window.tbActions->isVisible());
    window.Toolbar1->trigger();
    QVERIFY(window.tbActions->isVisible());
}

void tst_codetemplates::optionPageWritesOnStore()
{
    TIDEIntf *hub = IDEIntf();
    testsupport::writeFile(hub->CodeTemplatesFileName("PHP"), phpTemplates);
    TTemplatesOptions page;
    page.init();
    page.resize(560, 420);
    page.show();
    QCOMPARE(page.cbSourceFileType->count(), 2);
    QCOMPARE(page.lvTemplates->topLevelItemCount(), 2);
    QVERIFY(!page.btnEdit->isEnabled());
    bool okWaited = false;
    // ShowDialog() gives access to a function that tests may replace, so no real dialog blocks
    // here. The replacement fills in the shortcut, notes that OK is still disabled, then adds the
    // description and accepts only if OK has become enabled.
    TTemplatesOptions::ShowDialog() = [&okWaited](QDialog *dialog) {
        auto *form = static_cast<TTemplateForm *>(dialog);
        form->edShortCut->setText("echo");
        okWaited = !form->btnOk->isEnabled();
        form->edDescription->setText("echo a value");
        return form->btnOk->isEnabled() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    page.btnAddClick();
    QVERIFY2(okWaited, "OK needs both fields");
    // Puts the normal behaviour back at once, because the replacement refers to the local okWaited
    // and must not be called after this test.
    TTemplatesOptions::ShowDialog() = [](QDialog *dialog) { return dialog->exec(); };
    QCOMPARE(page.lvTemplates->topLevelItemCount(), 3);
    QVERIFY(page.btnDelete->isEnabled());
    // The first item is forb, so the page now holds cls and the added echo, while the file still
    // has its two old templates.
    page.lvTemplates->setCurrentItem(page.lvTemplates->topLevelItem(0));
    page.btnDeleteClick();
    grabForReview(&page, "templates-page");
    // Nothing written before store.
    QCOMPARE(readFile(hub->CodeTemplatesFileName("PHP")), phpTemplates);
    // This single call writes both the addition and the deletion; the file is then read back
    // through the hub.
    page.store();
    TTemplatePopup read;
    hub->LoadCodeTemplates(&read, "PHP");
    QStringList names;
    for (const TCodeTemplate &t : read.Templates)
        names << t.Name;
    QCOMPARE(names, (QStringList{"cls", "echo"}));
}

TESSALY_TEST(tst_codetemplates)
#include "tst_codetemplates.moc"
