// The IDE's help pages: every topic the sources name has its page below the
// installation root, a Help button shows its page, and a Help button whose
// page cannot be shown is hidden (so none does nothing).

#include "tests/common/TestSupport.h"

#include "editor/uFindDlg.h"
#include "services/uCommon.h"
#include "services/uHelpIntf.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// Scans the sources for help topic names and checks that each has a page that can be shown, then
// presses Help buttons and looks at what was requested. No real viewer opens: init() installs one
// that appends file names to FShown, and the tests compare that list. It is emptied before each
// test and each data row, so requests don't carry over.
class tst_helptopics : public QObject
{
    Q_OBJECT

    QStringList FShown;

private slots:
    void init()
    {
        FShown.clear();
        SetHelpTopicViewer([this](const QString &fileName) { FShown << fileName; });
    }
    // The viewer captures this object, so it is taken away after each test, failed ones included.
    void cleanup() { SetHelpTopicViewer({}); }

    void everyTopicNamedHasItsPage()
    {
        // Topics are named where a button, a command or a window is given
        // its page.
        static const QRegularExpression named(QStringLiteral(
            "BindHelpButton\\([^;]*QStringLiteral\\(\"([^\"]+)\"\\)\\)\\s*;"
            "|(?:HelpTopic\\(|\"HelpTopic\",\\s*)QStringLiteral\\(\"([^\"]+)\"\\)"
            "|AddDialogButtons\\([^;]*QStringLiteral\\(\"([^\"]+)\"\\)"));
        // A set, because several places may name the same topic; the count below is of distinct
        // topics.
        QSet<QString> topics;
        for (const char *folder :
             {"services", "widgets", "shell", "editor", "php_personality", "debugger", "dataexplorer",
              "designer", "app", "plugins"}) {
            // A folder that does not exist yields no files and no error, so a renamed folder would
            // drop out of the scan unnoticed if its topics were not among those checked below.
            QDirIterator it(QStringLiteral(TESSALY_SOURCE_DIR "/") + QLatin1String(folder), {QStringLiteral("*.cpp")},
                            QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile file(it.next());
                QVERIFY(file.open(QIODevice::ReadOnly));
                const QString text = QString::fromUtf8(file.readAll());
                for (auto m = named.globalMatch(text); m.hasNext();) {
                    const QRegularExpressionMatch match = m.next();
                    // The pattern has three alternatives with one group each, so a match fills one
                    // group and leaves the other two empty.
                    for (int group = 1; group <= 3; ++group)
                        if (!match.captured(group).isEmpty())
                            topics.insert(match.captured(group));
                }
            }
        }
        // Guards the scan itself: if the pattern stopped matching, the loop over topics would have
        // nothing to check and would pass.
        QVERIFY2(topics.size() >= 15, qPrintable(QStringList(topics.values()).join(u',')));
        QVERIFY(topics.contains(QStringLiteral("options")));
        QVERIFY(topics.contains(QStringLiteral("find-in-files")));
        QVERIFY(topics.contains(QStringLiteral("refactor-rename")));
        QVERIFY(topics.contains(QStringLiteral("data-explorer")));
        QVERIFY(topics.contains(QStringLiteral("index")));
        // The plug-in dialogs' pages.
        QVERIFY(topics.contains(QStringLiteral("array-editor")));
        QVERIFY(topics.contains(QStringLiteral("picture-editor")));
        for (const QString &topic : topics) {
            QVERIFY2(QFileInfo(HelpTopicFile(topic)).isFile(), qPrintable(topic));
            QVERIFY2(CanShowHelpTopic(topic), qPrintable(topic));
        }
    }

    void helpButtonShowsItsPage_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<bool>("viewer");
        QTest::addColumn<bool>("shown");
        QTest::newRow("page") << "options" << true << true;
        QTest::newRow("no page") << "no-such-topic" << true << false;
        QTest::newRow("no viewer") << "options" << false << false;
        // This path would lead back to the existing options page through help/ide/../ide, yet it
        // must be refused: a topic is a plain name.
        QTest::newRow("a path") << "../ide/options" << true << false;
        QTest::newRow("empty") << "" << true << false;
    }

    void helpButtonShowsItsPage()
    {
        QFETCH(QString, topic);
        QFETCH(bool, viewer);
        QFETCH(bool, shown);
        // Takes away the viewer init() has just installed.
        if (!viewer)
            SetHelpTopicViewer({});
        QWidget window;
        auto *button = new QPushButton(QStringLiteral("Help"), &window);
        BindHelpButton(button, topic);
        window.show();
        // isVisible() is true only once the window is shown too, so this comes after show().
        QCOMPARE(button->isVisible(), shown);
        // click() works on a hidden button as long as it is enabled, so an empty FShown proves
        // that nothing is requested, not merely that the button can't be seen.
        button->click();
        QCOMPARE(FShown, shown ? QStringList{GetInstallRoot() + QStringLiteral("/help/ide/") + topic + ".html"}
                               : QStringList());
    }

    void findInFilesHelp()
    {
        TFindDlg dialog(nullptr, QStringLiteral("\\Software\\Maravel\\Corvane\\4.0\\"));
        dialog.show();
        QVERIFY(dialog.HelpButton->isVisible());
        QTest::mouseClick(dialog.HelpButton, Qt::LeftButton);
        QCOMPARE(FShown, QStringList{HelpTopicFile(QStringLiteral("find-in-files"))});
        // A page that cannot be opened gives an empty array, which fails the title check below.
        const QByteArray page = [] {
            QFile f(HelpTopicFile(QStringLiteral("find-in-files")));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(page.contains("<title>Find in Files</title>"));
    }
};

TESSALY_TEST(tst_helptopics)
#include "tst_helptopics.moc"
