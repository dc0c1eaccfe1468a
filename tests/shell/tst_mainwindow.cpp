// The main window: the theme decided by the theme file, the files named on
// the command line opened in order with errors through the prompt service,
// closing cancelled by a save question, the command-line hand-off, dropped
// files, and themed glyphs.

#include "tests/common/TestSupport.h"

#include "editor/uCodeEditor.h"
#include "editor/SyntaxAnalyzer.h"
#include "shell/uEditWindow.h"
#include "platform/ImageList.h"
#include "platform/Prompts.h"
#include "shell/uDropTargets.h"
#include "shell/uIDEIntf.h"
#include "shell/uMainForm.h"
#include "shell/uModules.h"
#include "shell/uSourceModule.h"
#include "shell/uThemingSupport.h"

#include <QDir>
#include <QImage>
#include <QStackedWidget>
#include <QTest>

namespace {

QString Sample(const QString &name, const QByteArray &text = "<?php\necho 'x';\n")
{
    return testsupport::writeFile(testsupport::sandboxDir() + "/home/work/" + name, text);
}

// A main window built as the program builds it, for one test.
struct TIde
{
    explicit TIde(const QStringList &parameters)
    {
        SetEditWindowFactory([](QWidget *owner) { return new TEditWindow(owner); });
        form = new TMainForm(parameters);
    }
    ~TIde()
    {
        // Close quietly whatever is left.
        if (TIDEIntf *hub = ExistingIDEIntf())
            for (TModule *module : hub->FModules)
                module->FCloseQuietly = true;
        delete form;
    }
    QStringList captions() const
    {
        QStringList list;
        TModuleTabStrip *tabs = form->FTabSet();
        for (int i = 0; tabs && i < tabs->TabCount(); ++i)
            list << tabs->TabModule(i)->GetFileName();
        return list;
    }
    TMainForm *form;
};

}  // namespace

class tst_mainwindow : public QObject
{
    Q_OBJECT

private slots:
    void noThemeFileNoTheme();
    void themeFileLoads();
    void commandLineFiles();
    void cancelledCloseKeepsTabs();
    void handOffOpensOnePath();
    void droppedFiles();
    void themedGlyphs();
    void savedSyntaxScheme();
    void grabWithPhpFile();
};

void tst_mainwindow::noThemeFileNoTheme()
{
    QVERIFY(!QFileInfo::exists(ThemeFileName()));
    TIde ide({});
    QVERIFY(ThemeSupport == nullptr);
    QVERIFY(ide.form->windowTitle().contains(QStringLiteral("Corvane")));
    QVERIFY(ide.form->FMainEditWindow);
    QCOMPARE(IDEIntf()->CurrentEditWindow(), ide.form->FMainEditWindow);
    QCOMPARE(ide.form->FPageControl(), ide.form->FMainEditWindow->PageControl());
}

void tst_mainwindow::themeFileLoads()
{
    const QString file = testsupport::writeFile(testsupport::sandboxDir() + "/home/vs2010.theme",
                                                "[Properties]\n"
                                                "AppWorkSpace=$00F0F0F0\n"
                                                "MenuTopColor=clBtnFace\n"
                                                "MenuOnControlBar=true\n"
                                                "MenuDropDownBottomColor=$00112233\n"
                                                "ToolbarsColor=defaultvalue\n"
                                                "ProductName=Corvane Studio\n");
    TThemeSupport theme;
    QCOMPARE(theme.ActionBarStyle(), QStringLiteral("Orb2010"));
    theme.loadfromfile(file);
    QCOMPARE(theme.AppWorkSpace(), TColor(0x00F0F0F0));
    QCOMPARE(theme.MenuTopColor(), clBtnFace);
    QVERIFY(theme.MenuOnControlBar());
    QCOMPARE(theme.menucolormap.MenuColor, TColor(0x00112233));
    QCOMPARE(theme.ToolbarsColor(), TColor(0));
    QCOMPARE(theme.ProductName(), QStringLiteral("Corvane Studio"));
    // AppWorkSpace takes numbers only.
    TThemeSupport other;
    other.loadfromfile(testsupport::writeFile(testsupport::sandboxDir() + "/home/b.theme",
                                              "[Properties]\nAppWorkSpace=clBtnFace\n"));
    QCOMPARE(other.AppWorkSpace(), TColor(0));
    // A switch that is neither True nor False is an error.
    TThemeSupport bad;
    QVERIFY_THROWS_EXCEPTION(EConvertError, bad.loadfromfile(testsupport::writeFile(
                                                testsupport::sandboxDir() + "/home/c.theme",
                                                "[Properties]\nMenuOnControlBar=maybe\n")));
}

void tst_mainwindow::commandLineFiles()
{
    const QString a = Sample("a.php");
    const QString b = Sample("b.php");
    const QString missing = testsupport::sandboxDir() + "/home/work/missing.php";
    TPromptScript script;
    script.Answer(mrOk);
    TIde ide({a, missing, b});
    ide.form->show();
    QCOMPARE(ide.captions(), (QStringList{a, b}));
    QCOMPARE(script.Asked().size(), 1);
    QVERIFY(script.Asked().at(0).text.contains(QStringLiteral("missing.php")));
    TModule *active = IDEIntf()->GetActiveModule();
    QVERIFY(active);
    QCOMPARE(active->GetFileName(), b);
    QCOMPARE(ide.form->FTabSet()->TabIndex(), 1);
    QCOMPARE(ide.form->FPageControl()->currentWidget(), active);
    QVERIFY(ide.form->windowTitle().contains(QStringLiteral("Corvane")));
}

void tst_mainwindow::cancelledCloseKeepsTabs()
{
    const QString a = Sample("ca.php");
    const QString b = Sample("cb.php");
    TIde ide({a, b});
    ide.form->show();
    QCOMPARE(ide.captions().size(), 2);
    for (TModule *module : IDEIntf()->FModules)
        if (auto *source = qobject_cast<TSourceModule *>(module))
            source->FEditor->insert(QStringLiteral("// changed\n"));
    TPromptScript script;
    script.Answer(mrCancel);
    QVERIFY(!ide.form->close());
    QVERIFY(ide.form->isVisible());
    QCOMPARE(ide.captions(), (QStringList{a, b}));
    QCOMPARE(script.Asked().size(), 1);
}

void tst_mainwindow::handOffOpensOnePath()
{
    const QString spaced = Sample("with blank.php");
    TIde ide({});
    ide.form->show();
    QCOMPARE(ide.form->UMPreviousInstParams(QStringLiteral("  ") + spaced + QStringLiteral(" ")),
             InstanceAccepted);
    QCOMPARE(ide.captions(), QStringList{spaced});
    // Two names arrive as one that does not exist: reported, still taken.
    TPromptScript script;
    script.Answer(mrOk);
    QCOMPARE(ide.form->UMPreviousInstParams(spaced + QStringLiteral(" ") + spaced), InstanceAccepted);
    QCOMPARE(script.Asked().size(), 1);
    QCOMPARE(ide.captions(), QStringList{spaced});
}

void tst_mainwindow::droppedFiles()
{
    const QString a = Sample("da.php");
    const QString b = Sample("db.php");
    TIde ide({});
    ide.form->show();
    QVERIFY(ide.form->DropFileTarget->IsRegistered(ide.form));
    ide.form->DropFileTargetDrop({a, b});
    QCOMPARE(ide.captions(), (QStringList{a, b}));
    QCOMPARE(IDEIntf()->GetActiveModule()->GetFileName(), b);
}

void tst_mainwindow::themedGlyphs()
{
    QObject owner;
    auto *list = new TImageList(&owner, 16, 16);
    list->setObjectName(QStringLiteral("ImageList"));
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(Qt::red);
    for (int i = 0; i < 3; ++i)
        list->Add(QPixmap::fromImage(red));
    const QString folder = testsupport::sandboxDir() + "/home/actions";
    // No folder: nothing changes.
    LoadThemedImages(&owner, folder);
    QCOMPARE(list->Image(1).toImage().pixelColor(3, 3), QColor(Qt::red));
    QDir().mkpath(folder);
    QImage blue(16, 16, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    blue.setPixelColor(0, 0, QColor(255, 0, 255));
    QVERIFY(blue.save(folder + "/ImageList_1.bmp", "BMP"));
    LoadThemedImages(&owner, folder);
    QCOMPARE(list->Count(), 3);
    QCOMPARE(list->Image(0).toImage().pixelColor(3, 3), QColor(Qt::red));
    QCOMPARE(list->Image(1).toImage().pixelColor(3, 3), QColor(Qt::blue));
    QCOMPARE(list->Image(1).toImage().pixelColor(0, 0).alpha(), 0);
    QCOMPARE(list->Image(2).toImage().pixelColor(3, 3), QColor(Qt::red));
}

void tst_mainwindow::savedSyntaxScheme()
{
    TSyntaxAnalyzer analyzer(QStringLiteral("SchemeTest"));
    TSyntaxStyle comment;
    comment.Name = QStringLiteral("Comment");
    comment.Color = QColor(0, 128, 0);
    analyzer.Styles << comment;
    // Nothing saved: the analyzer keeps its own scheme.
    TMainForm::LoadSyntaxScheme(analyzer.LexerName, &analyzer);
    QCOMPARE(analyzer.Styles.at(0).Color, QColor(0, 128, 0));
    IDEIntf()->SaveSyntaxScheme(analyzer.LexerName, &analyzer);
    analyzer.Styles[0].Color = QColor(255, 0, 0);
    analyzer.Styles[0].Bold = true;
    TMainForm::LoadSyntaxScheme(analyzer.LexerName, &analyzer);
    QCOMPARE(analyzer.Styles.at(0).Color, QColor(0, 128, 0));
    QVERIFY(!analyzer.Styles.at(0).Bold);
    // A scheme saved under another name does not touch it.
    analyzer.Styles[0].Color = QColor(1, 2, 3);
    TMainForm::LoadSyntaxScheme(QStringLiteral("OtherLexer"), &analyzer);
    QCOMPARE(analyzer.Styles.at(0).Color, QColor(1, 2, 3));
}

void tst_mainwindow::grabWithPhpFile()
{
    const QString a = Sample("sample.php", "<?php\n// A sample page\nfunction greet($name)\n{\n"
                                           "    return \"Hello, \" . $name;\n}\necho greet('world');\n");
    const QString b = Sample("other.php");
    TIde ide({b, a});
    ide.form->resize(1000, 600);
    ide.form->show();
    ide.form->resize(1000, 600);
    QCOMPARE(ide.captions().size(), 2);
    const QImage shot = ide.form->grab().toImage();
    QVERIFY(!shot.isNull());
    // Nothing of the tab strip is left unpainted.
    QWidget *strip = ide.form->FMainEditWindow->Window()->findChild<QWidget *>("TabSet");
    const int y = strip->mapTo(ide.form, QPoint(0, 3)).y();
    for (int x = 0; x < shot.width(); x += 4)
        QVERIFY2(shot.pixelColor(x, y) != QColor(Qt::black), qPrintable(QString::number(x)));
    if (qEnvironmentVariableIsSet("TESSALY_SAVE_GRABS"))
        shot.save(testsupport::sandboxDir() + "/../mainwindow.png");
}

TESSALY_TEST(tst_mainwindow)
#include "tst_mainwindow.moc"
