// The Internationalization Wizard with the system's gettext tools over a
// project whose page says _("Hello"): the German catalog is written below
// locale/de_DE/LC_MESSAGES/ with the string, a second run merges a new
// string and keeps the translation, the compiled catalog is found by PHP's
// gettext at run time, and the language list names languages while the
// folders are locale codes.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"
#include "tests/php_personality/ProjectFixture.h"

#include "php_personality/uGettextCatalogs.h"
#include "php_personality/uI18NLanguages.h"
#include "php_personality/uI18NWizard.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTreeWidget>

namespace {

// Runs the wizard through its pages with the languages of the codes ticked
// (besides those ticked by their folders) and returns the report.
QString runWizard(const QStringList &files, const QString &base, const QStringList &codes,
                  QStringList *tickedOnArrival = nullptr)
{
    TfrmI18NWizard wizard;
    wizard.Setup(files, base);
    wizard.show();
    // The first Next checks the files given to Setup() and the second reaches the language page,
    // so two clicks are needed before the ticks can be read or set.
    wizard.btnNext->click();
    wizard.btnNext->click();
    // The ticks are copied out before the loop below adds its own, so the caller sees just those
    // the wizard set by itself from existing locale folders.
    if (tickedOnArrival)
        *tickedOnArrival = wizard.TickedCodes();
    for (const QString &code : codes)
        wizard.SetTicked(code, true);
    GrabForReview(&wizard, QStringLiteral("i18n-languages"));
    // This third Next starts the gettext tools. They run while the event loop turns, so the result
    // has to be awaited below, for up to 60 seconds.
    wizard.btnNext->click();
    // QVERIFY expands to a bare return, which a function returning a QString cannot use. A timeout
    // therefore comes back as a text that fails the callers' checks on the report.
    if (!QTest::qWaitFor([&wizard] { return !wizard.Working(); }, 60000))
        return QStringLiteral("(still running)");
    GrabForReview(&wizard, QStringLiteral("i18n-report"));
    return wizard.meReport->toPlainText();
}

QString readText(const QString &fileName)
{
    return QString::fromUtf8(ReadBytes(fileName));
}

} // namespace

// The slots are independent of one another and each builds its own wizard. Because the class has
// Q_OBJECT inside a .cpp file, the moc output must be included at the end, after the class is
// complete.
class tst_i18nwizard : public QObject
{
    Q_OBJECT

private slots:
    void catalogsAreMadeMergedAndFound()
    {
        if (testsupport::findProgram(QStringLiteral("xgettext")).isEmpty())
            QSKIP("gettext (Debian package gettext) is not installed");
        const QString folder = ProjectFolder(QStringLiteral("i18n"));
        // The IDE's own UTF-8 (no byte-order mark, no marker file).
        const QString page = testsupport::writeFile(folder + QStringLiteral("/index.php"),
                                                    "<?php\necho _(\"Hello\");\necho _(\"Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC\");\n");
        const QString base = folder + QLatin1Char('/');
        const QString report = runWizard({page}, base, {QStringLiteral("de_DE")});
        QVERIFY2(report.endsWith(QStringLiteral("Finished!!")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("Executing: xgettext")), qPrintable(report));
        // The catalog's base name is the text domain: show.php below binds and selects "messages",
        // so the two must stay the same.
        const QString catalog = folder + QStringLiteral("/locale/de_DE/LC_MESSAGES/messages.po");
        QString po = readText(catalog);
        QVERIFY2(po.contains(QStringLiteral("msgid \"Hello\"")), qPrintable(po));
        QVERIFY2(po.contains(QStringLiteral("\"Language: de_DE\\n\"")), qPrintable(po));
        // The page above holds these letters as raw UTF-8 bytes (C3 BC, C3 9F, E2 82 AC). Finding
        // them here as the characters shows that the text was read as UTF-8 and not byte by byte.
        QVERIFY2(po.contains(QStringLiteral("msgid \"Gr\u00FC\u00DFe \u20AC\"")), qPrintable(po));
        QVERIFY2(po.contains(QStringLiteral("charset=UTF-8")), qPrintable(po));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/locale/de_DE/LC_MESSAGES/messages.mo")));

        // A translator's work, and a new string in the page.
        po.replace(QStringLiteral("msgid \"Hello\"\nmsgstr \"\""), QStringLiteral("msgid \"Hello\"\nmsgstr \"Hallo\""));
        // The whole catalog is written back with one msgstr filled in. Had the replacement not
        // matched, the file would be unchanged and the check for "Hallo" after the merge would
        // fail.
        testsupport::writeFile(catalog, po.toUtf8());
        // The new string is called through gettext() and the old one through _(), so the second
        // run has to extract both spellings. The third string of the first page is gone from the
        // source.
        testsupport::writeFile(page, "<?php\necho _(\"Hello\");\necho gettext(\"World\");\n");

        // The second run finds the language by its folder and merges.
        QStringList ticked;
        // No codes are passed, so de_DE can only be ticked because its folder exists from the
        // first run.
        const QString second = runWizard({page}, base, {}, &ticked);
        QCOMPARE(ticked, QStringList{QStringLiteral("de_DE")});
        QVERIFY2(second.contains(QStringLiteral("Executing: msgmerge")), qPrintable(second));
        po = readText(catalog);
        QVERIFY2(po.contains(QStringLiteral("msgid \"Hello\"\nmsgstr \"Hallo\"")), qPrintable(po));
        QVERIFY2(po.contains(QStringLiteral("msgid \"World\"")), qPrintable(po));

        // PHP finds the translation in the compiled catalog.
        const QString script = testsupport::writeFile(
            folder + QStringLiteral("/show.php"),
            "<?php\nputenv('LANGUAGE=de_DE');\nsetlocale(LC_ALL, 'C.UTF-8');\n"
            "bindtextdomain('messages', __DIR__ . '/locale');\ntextdomain('messages');\necho _('Hello');\n");
        // The script selects German through LANGUAGE, which GNU gettext ignores in the plain C
        // locale; hence its setlocale() to C.UTF-8 before the lookup.
        QProcess php;
        php.start(QStringLiteral("php8.2"), {script});
        // waitForFinished() also returns false when the program could not be started, so this
        // check covers a failed start too.
        QVERIFY(php.waitForFinished(30000));
        // An untranslated string comes back from gettext as its own msgid, so a catalog that was
        // not found would print "Hello" here.
        QCOMPARE(QString::fromUtf8(php.readAllStandardOutput()), QStringLiteral("Hallo"));
    }

    // Walks the pages by hand instead of through runWizard(), because the file list and the log
    // are checked between the clicks.
    void nothingTickedOnlyFinishes()
    {
        const QString folder = ProjectFolder(QStringLiteral("i18nnone"));
        const QString page = testsupport::writeFile(folder + QStringLiteral("/index.php"), "<?php\n");
        const QString missing = folder + QStringLiteral("/gone.php");
        TfrmI18NWizard wizard;
        wizard.Setup({page, missing}, folder);
        wizard.show();
        wizard.btnNext->click();
        // Of the two files given, the existing one gets a row and the missing one goes to the log
        // instead.
        QCOMPARE(wizard.lvFilesInProject->topLevelItemCount(), 1);
        QCOMPARE(wizard.meLog->toPlainText(), QStringLiteral("Error: File not found ") + missing);
        wizard.btnNext->click();
        QVERIFY(wizard.TickedCodes().isEmpty());
        wizard.btnNext->click();
        // The exact match matters: a single "Executing:" line would show that a tool was run
        // although no language was ticked.
        QCOMPARE(wizard.meReport->toPlainText(), QStringLiteral("Finished!!"));
        QCOMPARE(wizard.btnNext->text(), QStringLiteral("&Finish"));
        // The report is titled as this wizard's own, not as another's.
        auto *title = wizard.findChild<QLabel *>(QStringLiteral("lblReport"));
        QVERIFY(title && title->isVisible());
        QCOMPARE(title->text(), QStringLiteral("Internationalization report:"));
        // The cast gives both sides the same type, which QCOMPARE needs to compare the buddy with
        // the text field.
        QCOMPARE(title->buddy(), static_cast<QWidget *>(wizard.meReport));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/locale")));
    }

    void languagesHaveGettextCodes()
    {
        const QList<TI18NLanguage> &languages = I18NLanguages();
        QCOMPARE(languages.size(), 149);
        QCOMPARE(languages.first().Name, QStringLiteral("Afrikaans"));
        QCOMPARE(languages.last().Name, QStringLiteral("Zulu"));
        QSet<QString> names, codes;
        // Two or three small letters, then optionally an underscore and two capitals: "de_DE" and
        // a bare "de" match, "de-DE" and "DE" do not.
        const QRegularExpression code(QStringLiteral("^[a-z]{2,3}(_[A-Z]{2})?$"));
        for (const TI18NLanguage &language : languages) {
            names.insert(language.Name);
            codes.insert(language.Code);
            QVERIFY2(code.match(language.Code).hasMatch(), qPrintable(language.Code));
        }
        // A set drops duplicates, so 149 entries in each prove that no name and no code occurs
        // twice in the table.
        QCOMPARE(names.size(), 149);
        QCOMPARE(codes.size(), 149);
        // Returns an empty string for a name that is not in the table, so a renamed language fails
        // the comparisons below.
        const auto codeOf = [&languages](const QString &name) {
            for (const TI18NLanguage &language : languages)
                if (language.Name == name)
                    return language.Code;
            return QString();
        };
        QCOMPARE(codeOf(QStringLiteral("German (Germany)")), QStringLiteral("de_DE"));
        QCOMPARE(codeOf(QStringLiteral("Portuguese (Brazil)")), QStringLiteral("pt_BR"));
        QCOMPARE(codeOf(QStringLiteral("Norwegian (Bokmal)")), QStringLiteral("nb_NO"));

        // The list shows the name, its folder the code.
        TfrmI18NWizard wizard;
        // The rows exist without Setup() or show(). Index 69 counts from zero, so a language added
        // ahead of this one in the list moves it.
        QTreeWidgetItem *row = wizard.lvLanguages->topLevelItem(69);
        QCOMPARE(row->text(0), QStringLiteral("German (Germany)"));
        QCOMPARE(row->text(1), QStringLiteral("./locale/de_DE/LC_MESSAGES/"));
    }

    void newCatalogHeader()
    {
        const QString pot = QStringLiteral("# SOME DESCRIPTIVE TITLE.\n#, fuzzy\nmsgid \"\"\nmsgstr \"\"\n"
                                           "\"Language: \\n\"\n\"Content-Type: text/plain; charset=CHARSET\\n\"\n\n"
                                           "#, fuzzy\nmsgid \"Hello\"\nmsgstr \"\"\n");
        // Three changes are expected: the fuzzy flag above the header goes, the empty Language
        // field gets the code, and CHARSET becomes UTF-8. The fuzzy flag of the "Hello" entry must
        // stay, so the flag may not be removed throughout the text.
        QCOMPARE(TGettextCatalogs::NewCatalogText(pot, QStringLiteral("fr_FR")),
                 QStringLiteral("# SOME DESCRIPTIVE TITLE.\nmsgid \"\"\nmsgstr \"\"\n"
                                "\"Language: fr_FR\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                "#, fuzzy\nmsgid \"Hello\"\nmsgstr \"\"\n"));
    }
};

TESSALY_TEST(tst_i18nwizard)
#include "tst_i18nwizard.moc"
