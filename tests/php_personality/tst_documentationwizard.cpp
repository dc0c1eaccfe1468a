// The Documentation Wizard: its proposals for a project, lists that show
// each choice whole whatever the output type, the mapping of
// its choices to doxygen's settings (the ones doxygen cannot take disabled
// with a hint), a real doxygen run over a project whose HTML names the
// project's class, values doxygen would misread refused, and the
// arguments a configured phpDocumentor program receives.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"
#include "tests/php_personality/ProjectFixture.h"

#include "php_personality/uDocumentationGenerator.h"
#include "php_personality/uFolderEdit.h"
#include "php_personality/uPHPDocInterface.h"
#include "platform/Prompts.h"
#include "services/uCommon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

namespace {

// One public and one private method, so the generated pages can show that the public one is
// documented and the private one is held back.
const QByteArray KGreeter = "<?php\n"
                            "/** Greets people. */\n"
                            "class Greeter\n{\n"
                            "    /** Says hello. */\n"
                            "    public function hello() { return 'Hello'; }\n"
                            "    private function secret() {}\n"
                            "}\n";

// Whether any HTML file below the folder holds the text.
bool htmlHolds(const QString &folder, const QByteArray &text)
{
    // The search is over raw bytes in subfolders too, and it stops at the first hit. A character
    // that HTML escapes would not match its plain form, so callers pass simple ASCII text.
    QDirIterator it(folder, {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        if (ReadBytes(it.next()).contains(text))
            return true;
    return false;
}

bool itemEnabled(QComboBox *combo, const QString &text)
{
    // QComboBox uses a QStandardItemModel unless given another model, and the item's own enabled
    // flag lives there. The answer is false for another kind of model and for a text that is not
    // in the list.
    auto *model = qobject_cast<QStandardItemModel *>(combo->model());
    const int index = combo->findText(text);
    return model && index >= 0 && model->item(index)->isEnabled();
}

} // namespace

class tst_documentationwizard : public QObject
{
    Q_OBJECT

private slots:
    void proposalsForTheProject()
    {
        TfrmPHPDocInterface dialog;
        // Everything proposed comes from this path alone: the base name "shop" gives the title and
        // the package, and its folder gives the source folder and the samples and documentation
        // folders below it.
        dialog.Setup(QStringLiteral("/web/shop/shop.phprj"));
        QCOMPARE(dialog.edDocumentationTitle->text(), QStringLiteral("Documentation for shop"));
        QCOMPARE(dialog.deSourceFolder->Text(), QStringLiteral("/web/shop/"));
        QCOMPARE(dialog.deSamplesFolder->Text(), QStringLiteral("/web/shop/samples"));
        QCOMPARE(dialog.deOutputFolder->Text(), QStringLiteral("/web/shop/documentation"));
        QCOMPARE(dialog.edDefaultPackageName->text(), QStringLiteral("shop"));
        QCOMPARE(dialog.edFilesToIgnore->text(), QStringLiteral("*.xml.php"));
        QCOMPARE(dialog.cbOutputType->currentText(), QStringLiteral("HTML"));
        QCOMPARE(dialog.cbConverter->currentText(), QStringLiteral("frames"));
        QCOMPARE(dialog.cbTemplate->currentText(), QStringLiteral("vorn"));
        // Changing the type refills the two dependent lists at once, so the checks below need no
        // event loop.
        dialog.cbOutputType->setCurrentText(QStringLiteral("XML"));
        QCOMPARE(dialog.cbConverter->count(), 1);
        QCOMPARE(dialog.cbTemplate->currentText(), QStringLiteral("peardoc2"));
    }

    void convertersAndTemplatesShowWhole()
    {
        // The converter list is first filled for HTML; XML's "DocBook" is
        // longer than any of those and must not be cut.
        TfrmPHPDocInterface dialog;
        dialog.Setup(QStringLiteral("/web/shop/shop.phprj"));
        dialog.show();
        // Widths mean little before the window has been laid out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.cbOutputType->setCurrentText(QStringLiteral("XML"));
        // A scratch combo box holding just the long entry gives the width that text needs in the
        // current style and font, so no pixel number is fixed here.
        QComboBox whole;
        whole.addItem(QStringLiteral("DocBook"));
        // The new layout may come only after a few events, hence the retry instead of a single
        // check.
        QTRY_VERIFY2(dialog.cbConverter->width() >= whole.sizeHint().width(),
                     qPrintable(QString::number(dialog.cbConverter->width())));
    }

    void doxygenMapping_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("setting");
        QTest::newRow("title") << "edDocumentationTitle" << "PROJECT_NAME";
        QTest::newRow("source") << "deSourceFolder" << "INPUT";
        QTest::newRow("ignore") << "edFilesToIgnore" << "EXCLUDE_PATTERNS";
        QTest::newRow("samples") << "deSamplesFolder" << "EXAMPLE_PATH";
        // An empty setting marks a choice that doxygen has no counterpart for; doxygenMapping()
        // then expects the control to be disabled with a hint.
        QTest::newRow("package") << "edDefaultPackageName" << "";
        QTest::newRow("output") << "deOutputFolder" << "OUTPUT_DIRECTORY";
        // A single control can drive two settings, which the table keeps as one joined string.
        QTest::newRow("type") << "cbOutputType" << "GENERATE_HTML, GENERATE_XML";
        QTest::newRow("converter") << "cbConverter" << "";
        QTest::newRow("template") << "cbTemplate" << "";
        QTest::newRow("code") << "chGenerateCode" << "SOURCE_BROWSER";
        QTest::newRow("private") << "chPrivateMembers" << "EXTRACT_PRIVATE";
    }

    // Each choice maps to its setting; without phpDocumentor the others
    // are disabled and carry their hint.
    void doxygenMapping()
    {
        QFETCH(QString, control);
        QFETCH(QString, setting);
        // The pointer is used after the loop has ended, so the list that DoxygenMappings() answers
        // must outlive the loop.
        const TDoxygenMapping *mapping = nullptr;
        for (const TDoxygenMapping &m : TDocumentationGenerator::DoxygenMappings())
            if (m.Control == control)
                mapping = &m;
        QVERIFY(mapping);
        QCOMPARE(mapping->Setting, setting);
        TfrmPHPDocInterface dialog;
        // The field may start with a program remembered from an earlier run, which would enable
        // every control. Empty means that doxygen is used.
        dialog.edPHPDocumentor->clear();
        QWidget *widget = dialog.findChild<QWidget *>(control);
        QVERIFY(widget);
        QCOMPARE(widget->isEnabled(), !setting.isEmpty());
        if (setting.isEmpty()) {
            // Checked before the hint is looked for, because every text contains the empty string
            // and the label check would then pass for nothing.
            QVERIFY(!mapping->Hint.isEmpty());
            QCOMPARE(widget->toolTip(), mapping->Hint);
            QVERIFY(dialog.lbGenerator->text().contains(mapping->Hint));
        }
        // Text in the field is enough to enable the control; nothing is run here.
        dialog.edPHPDocumentor->setText(QStringLiteral("/opt/phpdoc/phpdoc"));
        QVERIFY(widget->isEnabled());
    }

    void doxygenConfigurationFromChoices()
    {
        TDocumentationGenerator generator;
        // A reference, so later changes to a choice reach the generator without being assigned
        // again.
        TDocumentationOptions &o = generator.Options;
        o.Title = QStringLiteral("The \"shop\"");
        o.SourceFolder = QStringLiteral("/web/shop/");
        o.FilesToIgnore = QStringLiteral("*.xml.php, tests/,secret.php");
        o.SamplesFolder = QStringLiteral("/web/shop/samples");
        o.OutputFolder = QStringLiteral("/web/shop/documentation");
        o.OutputType = QStringLiteral("XML");
        o.GenerateCode = false;
        o.PrivateMembers = true;
        const QStringList lines = generator.DoxygenConfig().split(QLatin1Char('\n'));
        for (const char *expected :
             {"PROJECT_NAME = \"The \\\"shop\\\"\"", "INPUT = \"/web/shop\"",
              "EXCLUDE_PATTERNS = \"*.xml.php\" \"*/tests/*\" \"*/secret.php\"",
              "EXAMPLE_PATH = \"/web/shop/samples\"", "OUTPUT_DIRECTORY = \"/web/shop/documentation\"",
              "GENERATE_HTML = NO", "GENERATE_XML = YES", "SOURCE_BROWSER = NO", "EXTRACT_PRIVATE = YES"})
            QVERIFY2(lines.contains(QString::fromLatin1(expected)), expected);

        o.OutputType = QStringLiteral("PDF");
        QVERIFY_THROWS_EXCEPTION(ESilentException, generator.DoxygenConfig());
        // Back to a type that is accepted; otherwise the exceptions below would come from PDF and
        // say nothing about the titles.
        o.OutputType = QStringLiteral("HTML");
        // Each title would change the configuration's meaning: the line break would start a second
        // setting, doxygen would replace $(HOME) with the environment variable, and the final
        // backslash would escape the closing quote.
        for (const QString &title : {QStringLiteral("a\nINPUT = /etc"), QStringLiteral("$(HOME)"), QStringLiteral("a\\")}) {
            o.Title = title;
            QVERIFY_THROWS_EXCEPTION(ESilentException, generator.DoxygenConfig());
        }
    }

    void doxygenWritesTheProjectsClasses()
    {
        if (TDocumentationGenerator::DoxygenProgram().isEmpty())
            QSKIP("doxygen (Debian package doxygen) is not installed");
        const QString folder = ProjectFolder(QStringLiteral("docs"));
        testsupport::writeFile(folder + QStringLiteral("/greeter.php"), KGreeter);
        // The name falls under the proposed ignore pattern "*.xml.php", so this form is not part
        // of doxygen's input.
        testsupport::writeFile(folder + QStringLiteral("/greeter.xml.php"), "<?php\n<object class=\"Ignored\"/>\n?>\n");
        TfrmPHPDocInterface dialog;
        dialog.Setup(folder + QStringLiteral("/docs.phprj"));
        // A remembered phpDocumentor would be run in place of doxygen.
        dialog.edPHPDocumentor->clear();
        QVERIFY(dialog.cbOutputType->isEnabled());
        QVERIFY(!itemEnabled(dialog.cbOutputType, QStringLiteral("CHM")));
        QVERIFY(!itemEnabled(dialog.cbOutputType, QStringLiteral("PDF")));
        QVERIFY(itemEnabled(dialog.cbOutputType, QStringLiteral("XML")));
        dialog.show();
        GrabForReview(&dialog, QStringLiteral("documentation-wizard"));
        {
            // The closing message is raised inside the click, so its answer must be waiting by
            // then. When click() returns, doxygen has finished and the dialog has been accepted.
            TPromptScript prompts;
            prompts.Answer(mrOk);
            dialog.btnGenerate->click();
            QCOMPARE(prompts.Asked().size(), 1);
            QCOMPARE(prompts.Asked().first().text, QStringLiteral("Documentation successfully generated"));
        }
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // No output folder was entered; this is the one Setup() proposed from the project's path.
        const QString output = folder + QStringLiteral("/documentation");
        QVERIFY(QFileInfo::exists(output + QStringLiteral("/index.html")));
        QVERIFY(htmlHolds(output, "Greeter"));
        QVERIFY(htmlHolds(output, "Documentation for docs"));
        // Private members stay out of the class's page unless asked for.
        const QByteArray members = ReadBytes(output + QStringLiteral("/classGreeter-members.html"));
        // This also guards the next line: a page that was empty or could not be read would lack
        // "secret" as well.
        QVERIFY(members.contains("hello"));
        QVERIFY(!members.contains("secret"));
    }

    void phpDocumentorArguments()
    {
        const QString folder = ProjectFolder(QStringLiteral("phpdoc"));
        const QString argsFile = folder + QStringLiteral("/args.txt");
        const QString program = testsupport::writeFile(
            folder + QStringLiteral("/phpdoc"),
            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(argsFile).toUtf8());
        // A file just written is not executable, and the program could not be started without this
        // bit.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        TfrmPHPDocInterface dialog;
        dialog.Setup(folder + QStringLiteral("/shop.phprj"));
        dialog.edPHPDocumentor->setText(program);
        dialog.cbOutputType->setCurrentText(QStringLiteral("XML"));
        dialog.chGenerateCode->setChecked(false);
        {
            TPromptScript prompts;
            prompts.Answer(mrOk);
            dialog.btnGenerate->click();
        }
        const QString f = folder + QLatin1Char('/');
        // The source folder is passed without its trailing slash, type, converter and template are
        // joined by colons, and the project's name serves both -dn and -dc. The unchecked code box
        // adds no argument. Skipping empty parts drops the piece after the last line break.
        QCOMPARE(QString::fromUtf8(ReadBytes(argsFile)).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList{"-d", folder, "-t", f + "documentation", "-ti", "Documentation for shop", "-i",
                              "*.xml.php", "-o", "XML:DocBook:peardoc2", "-dn", "shop", "-dc", "shop", "-ed",
                              f + "samples"}));
        // The program is remembered for the next time.
        TfrmPHPDocInterface next;
        // Setup() is not called on this second dialog, so the program is read back when the dialog
        // is constructed.
        QCOMPARE(next.edPHPDocumentor->text(), program);
        QVERIFY(!next.UsesDoxygen());
    }
};

TESSALY_TEST(tst_documentationwizard)
#include "tst_documentationwizard.moc"
