// The localization module: English built in, the translation file read
// only for another language, and per-form texts keyed by form and number.

#include "tests/common/TestSupport.h"

#include "services/uConfigurationOptions.h"
#include "services/uDMLocalization.h"
#include "services/uRegisteredOptions.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <memory>

class tst_Localization : public QObject
{
    Q_OBJECT

    QString fixture;

    static void setLanguage(const QString &name)
    {
        SetStringOption(QStringLiteral("Environment Options"), QStringLiteral("ActiveLanguage"), name);
    }

    std::unique_ptr<Tdmlocalization> create(const QString &file)
    {
        return std::make_unique<Tdmlocalization>(nullptr, file);
    }

private slots:
    void initTestCase()
    {
        if (!GetOptionsManager()->getoptionvalues(QStringLiteral("Environment Options")))
            RegisterOptionCategories();
        fixture = QStringLiteral(TESSALY_SOURCE_DIR "/tests/shell/fixtures/localization.sib");
        QVERIFY(QFile::exists(fixture));
    }

    void cleanup() { setLanguage(QString()); }

    void englishBuiltIn_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("empty") << "";
        QTest::newRow("English") << "English";
    }

    // With English (or no choice) the translation file is not opened, even
    // though it exists, and every text is the built-in one.
    void englishBuiltIn()
    {
        QFETCH(QString, language);
        setLanguage(language);
        auto dm = create(fixture);
        QCOMPARE(dmlocalization, dm.get());
        QVERIFY(!dm->FLanguageFileLoaded);
        QCOMPARE(dm->dispatcher->LangNames(), QStringList{"English"});
        QCOMPARE(dm->dispatcher->ActiveLanguage(), 1);
        QCOMPARE(dm->GetActiveLanguage(), QStringLiteral("English"));
        QCOMPARE(strsCode, QStringLiteral("Code"));
        QCOMPARE(strsProductName, QStringLiteral("Corvane"));
        QCOMPARE(strsiPhonePage, QStringLiteral("Mobile Page"));
        QCOMPARE(strsUnit, QStringLiteral("unit"));
        QCOMPARE(strsBigUnit, QStringLiteral("Unit"));
        QCOMPARE(strsYarrowApplication, QStringLiteral("Vorn Application"));
        QCOMPARE(strsOstraProjects, QStringLiteral("Corvane Projects"));
        QCOMPARE(dm->lang->GetText(QStringLiteral("IDS_9")), QStringLiteral("Save changes to project group %s?"));
        QCOMPARE(dm->lang->GetText(QStringLiteral("IDS_20")), QStringLiteral(" Page"));
        QCOMPARE(dm->lang->GetText(QStringLiteral("IDS_58")), QStringLiteral("\"%s\" already exists. Replace it?"));
        QCOMPARE(dm->lang->GetText(QStringLiteral("IDS_64")),
                 QStringLiteral("Ostra projects (*.phprj)|*.phprj|Any file (*.*)|*.*"));
        QCOMPARE(dm->lang->GetText(QStringLiteral("IDS_133")), QStringLiteral("Ostra File (%s)|%s|"));
        QCOMPARE(dm->lang->GetText(QStringLiteral("IDS_13")), QString());  // not a key of this table
        QCOMPARE(dm->lang->GetText(QStringLiteral("strsCodeInsight")), QStringLiteral("Code Insight"));
    }

    void englishNeedsNoFile()
    {
        auto dm = create(QDir::temp().filePath(QStringLiteral("missing/localization.sib")));
        QVERIFY(!dm->FLanguageFileLoaded);
        QCOMPARE(strsCode, QStringLiteral("Code"));
    }

    void otherLanguageFromFile()
    {
        setLanguage(QStringLiteral("Deutsch"));
        auto dm = create(fixture);
        QVERIFY(dm->FLanguageFileLoaded);
        QCOMPARE(dm->dispatcher->LangNames(), QStringList({"English", "Deutsch", "Français"}));
        QCOMPARE(dm->dispatcher->ActiveLanguage(), 2);
        QCOMPARE(dm->GetActiveLanguage(), QStringLiteral("Deutsch"));
        QCOMPARE(strsCode, QStringLiteral("Quelltext"));
        QCOMPARE(strsHistory, QStringLiteral("Historie"));
        // Untranslated texts stay English.
        QCOMPARE(strsProductName, QStringLiteral("Corvane"));
        QCOMPARE(strsOstraProjects, QStringLiteral("Corvane Projects"));
        // The message key is assigned last and wins.
        QCOMPARE(strsYarrowApplication, QStringLiteral("Vorn-Anwendung"));
        QCOMPARE(dm->lang->GetText(QStringLiteral("IDS_9")),
                 QStringLiteral("Änderungen an der Projektgruppe %s speichern?"));
        QCOMPARE(dm->lang->GetText(QStringLiteral("IDS_20")), QStringLiteral(" Seite"));
        QCOMPARE(dm->lang->GetText(QStringLiteral("IDS_76")),
                 QStringLiteral("Erste Zeile\nZweite Zeile\twith tab, a \\ backslash and C:\\path kept"));
        QCOMPARE(dm->lang->GetText(QStringLiteral("IDS_77")), QStringLiteral(" Reload?"));

        // Per-form texts: the same key means different texts on different
        // forms, and each form falls back to its own English text.
        TLanguageTexts eventLog(QStringLiteral("frmEventLog"));
        eventLog.SetEnglishText(QStringLiteral("IDS_0"), QStringLiteral("Clear Event Log"));
        eventLog.SetEnglishText(QStringLiteral("IDS_1"), QStringLiteral("Event Log"));
        eventLog.SetDispatcher(dm->dispatcher);
        QCOMPARE(eventLog.GetText(QStringLiteral("IDS_0")), QStringLiteral("Ereignisprotokoll leeren"));
        QCOMPARE(eventLog.GetText(QStringLiteral("IDS_1")), QStringLiteral("Event Log"));
        QCOMPARE(dm->lang->GetText(QStringLiteral("IDS_0")), QStringLiteral("ProjectGroup"));

        // The file is read at most once per run, even when forced.
        dm->dispatcher->FileName = QStringLiteral("/nonexistent");
        dm->LoadLanguageFile(true);
        QCOMPARE(dm->dispatcher->NumOfLanguages(), 3);
        QCOMPARE(strsCode, QStringLiteral("Quelltext"));
    }

    void languageMatchIgnoresCase()
    {
        setLanguage(QStringLiteral("français"));
        auto dm = create(fixture);
        QCOMPARE(dm->dispatcher->ActiveLanguage(), 3);
        QCOMPARE(strsCode, QStringLiteral("Code source"));
        QCOMPARE(strsHistory, QStringLiteral("History"));
    }

    // A language the file does not list leaves English active.
    void unknownLanguageStaysEnglish()
    {
        setLanguage(QStringLiteral("Klingon"));
        auto dm = create(fixture);
        QVERIFY(dm->FLanguageFileLoaded);
        QCOMPARE(dm->dispatcher->ActiveLanguage(), 1);
        QCOMPARE(strsCode, QStringLiteral("Code"));
        QCOMPARE(dm->GetActiveLanguage(), QStringLiteral("Klingon"));
    }

    // A missing translation file leaves English; the program goes on.
    void missingFileStaysEnglish()
    {
        setLanguage(QStringLiteral("Deutsch"));
        auto dm = create(QDir::temp().filePath(QStringLiteral("missing/localization.sib")));
        QVERIFY(dm->FLanguageFileLoaded);
        QCOMPARE(dm->dispatcher->LangNames(), QStringList{"English"});
        QCOMPARE(strsCode, QStringLiteral("Code"));
    }

    // The options page forces a load to list the languages while English
    // stays active; a second forced load does not read again.
    void forcedLoadListsLanguages()
    {
        const QString copy = QDir::temp().filePath(QStringLiteral("forced.sib"));
        QFile::remove(copy);
        QVERIFY(QFile::copy(fixture, copy));
        auto dm = create(copy);
        QVERIFY(!dm->FLanguageFileLoaded);
        dm->LoadLanguageFile(true);
        QVERIFY(dm->FLanguageFileLoaded);
        QCOMPARE(dm->dispatcher->LangNames(), QStringList({"English", "Deutsch", "Français"}));
        QCOMPARE(dm->dispatcher->ActiveLanguage(), 1);
        QCOMPARE(strsCode, QStringLiteral("Code"));

        testsupport::writeFile(copy, "[Languages]\nEnglish\nItaliano\n");
        dm->LoadLanguageFile(true);
        QCOMPARE(dm->dispatcher->NumOfLanguages(), 3);
    }

    // Switching the dispatcher's language refills the globals.
    void languageChangeRefillsStrings()
    {
        auto dm = create(fixture);
        dm->LoadLanguageFile(true);
        dm->dispatcher->SetActiveLanguage(2);
        QCOMPARE(strsDesign, QStringLiteral("Entwurf"));
        dm->dispatcher->SetActiveLanguage(1);
        QCOMPARE(strsDesign, QStringLiteral("Design"));
    }

    void fileFormat()
    {
        TLanguageDispatcher dispatcher;
        // English is language 1 even when the file names it later; sections
        // may precede the language list; CR LF line ends are accepted.
        dispatcher.LoadFromText(QStringLiteral(
            "\xFEFF[Nederlands|frmX]\r\n"
            "  IDS_3 = Opslaan\r\n"
            "no equals sign here\r\n"
            "[Languages]\r\nNederlands\r\nEnglish\r\nNederlands\r\n"));
        QCOMPARE(dispatcher.LangNames(), QStringList({"English", "Nederlands"}));
        QCOMPARE(dispatcher.Translation(2, QStringLiteral("frmx"), QStringLiteral("IDS_3")), QStringLiteral(" Opslaan"));
        QVERIFY(dispatcher.Translation(2, QStringLiteral("frmX"), QStringLiteral("IDS_4")).isNull());
        QVERIFY(dispatcher.Translation(1, QStringLiteral("frmX"), QStringLiteral("IDS_3")).isNull());

        // Out-of-range languages are refused.
        dispatcher.SetActiveLanguage(5);
        QCOMPARE(dispatcher.ActiveLanguage(), 1);
        dispatcher.SetActiveLanguage(2);
        QCOMPARE(dispatcher.ActiveLanguage(), 2);
        // Reloading starts again from English.
        dispatcher.LoadFromText(QString());
        QCOMPARE(dispatcher.ActiveLanguage(), 1);
        QCOMPARE(dispatcher.NumOfLanguages(), 1);
    }
};

TESSALY_TEST(tst_Localization)
#include "tst_Localization.moc"
