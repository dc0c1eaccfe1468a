// What a user types into a page comes back exactly, on the real main window
// with the shipped library and a real apache2: at design time (the object
// inspector's row, the component's rendering on the surface), in the form
// file, after the page is closed and opened again, and on the running page.
// - A table of texts (a backslash followed by "n", a backslash at the end,
//   doubled backslashes, real line breaks, CR LF, quotes, multi-byte
//   characters) given to Label captions through the inspector's grid.
// - The two ways users met the fault: a Memo line "Saved in C:\new" typed in
//   the Lines editor, and "C:\temp\new" typed key by key into a caption.

#include "tests/common/TestSupport.h"
#include "platform/Waiting.h"
#include "tests/designer/DesignFixture.h"
#include "tests/php_personality/IdeFixture.h"

#include "designer/uDesignComponent.h"
#include "designer/uDesignForm.h"
#include "designer/uDesignSurface.h"
#include "designer/uEncodeDecode.h"
#include "designer/uFormDesigner.h"
#include "designer/uHTMLEditControl.h"
#include "designer/uInspectorList.h"
#include "designer/uObjectInspector.h"
#include "designer/uObjectInspectorFrm.h"
#include "designer/uOffscreenRenderer.h"
#include "designer/uPHPComponent.h"
#include "designer/uPHPPageModule.h"
#include "designer/uPageModules.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "shell/commands/uApacheController.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/hub/uApacheConfig.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uPHPComponentCreation.h"
#include "shell/hub/uPropertyRows.h"
#include "shell/menus/ActionBands.h"
#include "shell/mainwindow/uMainForm.h"
#include "services/uConfigurationOptions.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

namespace {

QString ReadText(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A property's value in a form file as a reader of the format takes it:
// the text of the element, a CDATA section's text entity-decoded.
QString FormFileValue(const QString &formFile, const QString &component, const QString &property)
{
    QStringList lines = ReadText(formFile).split(QLatin1Char('\n'));
    if (lines.size() < 3)
        return QStringLiteral("<no form>");
    lines.removeFirst();
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    lines.removeLast();
    QDomDocument document;
    if (!document.setContent(lines.join(QLatin1Char('\n'))))
        return QStringLiteral("<no XML>");
    const QDomNodeList objects = document.elementsByTagName(QStringLiteral("object"));
    for (int i = 0; i < objects.size(); ++i) {
        const QDomElement object = objects.at(i).toElement();
        if (object.attribute(QStringLiteral("name")) != component)
            continue;
        for (QDomElement p = object.firstChildElement(QStringLiteral("property")); !p.isNull();
             p = p.nextSiblingElement(QStringLiteral("property"))) {
            if (p.attribute(QStringLiteral("name")) != property)
                continue;
            const QDomNode first = p.firstChild();
            if (first.isCDATASection()) {
                QString cdata;
                for (QDomNode n = first; !n.isNull(); n = n.nextSibling())
                    if (n.isCDATASection())
                        cdata += n.toCDATASection().data();
                return EncodeDecode().Decode(cdata);
            }
            return p.text();
        }
    }
    return QStringLiteral("<no property>");
}

// A text as a regular expression that matches it exactly.
QString Exactly(const QString &text)
{
    return QRegularExpression::escape(text);
}

struct TTextCase
{
    const char *Tag;
    QString Typed;
    QString Kept;  // what comes back
};

const QList<TTextCase> &TextCases()
{
    static const QList<TTextCase> cases = {
        {"backslash and n", QStringLiteral("Saved in C:\\new"), QStringLiteral("Saved in C:\\new")},
        {"path with backslash and n", QStringLiteral("C:\\temp\\new"), QStringLiteral("C:\\temp\\new")},
        {"backslash at the end", QStringLiteral("C:\\dir\\"), QStringLiteral("C:\\dir\\")},
        {"doubled backslashes", QStringLiteral("\\\\server\\\\new \\\\n"), QStringLiteral("\\\\server\\\\new \\\\n")},
        {"line breaks", QStringLiteral("one\ntwo\nthree"), QStringLiteral("one\ntwo\nthree")},
        {"backslash before a line break", QStringLiteral("end\\\nnext"), QStringLiteral("end\\\nnext")},
        {"CR LF", QStringLiteral("one\r\ntwo"), QStringLiteral("one\ntwo")},
        {"quotes and dollars", QStringLiteral("say \"hi\" 'there' $x {$y}"), QStringLiteral("say \"hi\" 'there' $x {$y}")},
        {"multi-byte", QStringLiteral("Grüße, 東京 — 😀"), QStringLiteral("Grüße, 東京 — 😀")},
    };
    return cases;
}

}  // namespace

class tst_exacttextse2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void textsThroughEveryStep();
    void memoLineAndTypedCaption();

private:
    TPHPPageModule *NewPage();
    TInspectorList *Select(TDesignComponent *component);
    TPHPPageModule *Reopen(const QString &unit);
    QString RunAndFetch();
    QByteArray Fetch(const QString &url);
    bool Rendered(TDesignComponent *component);

    TIdeFixture *FIde = nullptr;
    QPointer<TPHPPageModule> FPage;
    QString FUrlFile;
    int FPort = 0;
};

void tst_exacttextse2e::initTestCase()
{
    RegisterHTMLEditScheme();
    EnsureOptionCategories();
    FPort = testsupport::freeLoopbackPort();
    SetStringOption(QStringLiteral("Web Server"), QStringLiteral("Port"), QString::number(FPort));
    FUrlFile = ChooseNoteBrowser();
    RegisterObjectInspector(IDEIntf());
    FIde = new TIdeFixture();
    RegisterPageModules(FIde->hub);
    RegisterOffscreenRenderers(FIde->hub);
    QVERIFY(FIde->Show());
    QVERIFY(ObjectInspectorFrame());
    FIde->php->LoadDesignTime();
    QVERIFY2(FIde->php->FCreationFailures.isEmpty(), qPrintable(FIde->php->FCreationFailures.join(u'\n')));
    QVERIFY2(FIde->php->FPluginFailures.isEmpty(), qPrintable(FIde->php->FPluginFailures.join(u'\n')));
}

void tst_exacttextse2e::cleanupTestCase()
{
    delete FIde;
    FIde = nullptr;
    QVERIFY(!TApacheController::PortAnswers(FPort));
}

void tst_exacttextse2e::cleanup()
{
    if (FPage) {
        FPage->FCloseQuietly = true;
        FIde->hub->CloseModule(FPage, true);
    }
}

TPHPPageModule *tst_exacttextse2e::NewPage()
{
    TAction *newForm = FIde->php->Action(QStringLiteral("FileNewFormCommand"));
    if (!newForm || !newForm->Execute())
        return nullptr;
    FPage = TPHPPageModule::PageOf(FIde->hub->GetActiveModule());
    if (!FPage)
        return nullptr;
    FPage->FNotebook->SetPageIndex(1);
    return FPage;
}

// The component selected with a click on the surface; the inspector's
// property grid that shows it.
TInspectorList *tst_exacttextse2e::Select(TDesignComponent *component)
{
    TFormDesigner *designer = FPage->FDesignSurface->FormDesigner();
    designer->ClearSelection();
    QTest::mouseClick(component, Qt::LeftButton, {}, QPoint(3, 3));
    if (designer->Selection() != QList<TDesignComponent *>{component})
        return nullptr;
    ObjectInspectorFrame()->SetActivePage(0);
    return ObjectInspectorFrame()->GetList(0);
}

// Closes the page and opens its unit again, in its Design view.
TPHPPageModule *tst_exacttextse2e::Reopen(const QString &unit)
{
    FIde->hub->CloseModule(FPage, true);
    if (FPage)
        return nullptr;
    FPage = TPHPPageModule::PageOf(FIde->hub->OpenAndActivateFile(unit));
    if (!FPage)
        return nullptr;
    FPage->FNotebook->SetPageIndex(1);
    return FPage;
}

QByteArray tst_exacttextse2e::Fetch(const QString &url)
{
    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(QNetworkRequest{QUrl(url)});
    if (!WaitUntil([reply] { return reply->isFinished(); }, 30000))
        return QByteArrayLiteral("<no answer>");
    return reply->error() == QNetworkReply::NoError ? reply->readAll()
                                                     : reply->errorString().toUtf8() + '\n' + reply->readAll();
}

// Run Without Debugging on the active page; the page the server answers.
QString tst_exacttextse2e::RunAndFetch()
{
    for (const QString &file : {FPage->FFileName, FPage->FormFileName()})
        LetServerRead(file);
    QFile::remove(FUrlFile);
    if (!FIde->base->Action(QStringLiteral("RunRunCommand"))->Execute())
        return QStringLiteral("<not run>");
    if (!WaitUntil([this] { return !ReadText(FUrlFile).trimmed().isEmpty(); }, 30000))
        return QStringLiteral("<no browser>");
    return QString::fromUtf8(Fetch(ReadText(FUrlFile).trimmed()));
}

// Drawn by its own PHP code without an error.
bool tst_exacttextse2e::Rendered(TDesignComponent *component)
{
    auto *php = qobject_cast<TPHPComponent *>(component);
    return php && WaitUntil([php] { return !php->RenderPending(); }, 30000) && !php->RenderFailed();
}

void tst_exacttextse2e::textsThroughEveryStep()
{
    const bool canRun = !TApacheController::FindApacheProgram().isEmpty() && QFile::exists(QString::fromLatin1(ApachePHPModule));
    QVERIFY(NewPage());
    QList<TDesignComponent *> labels;
    for (const TTextCase &c : TextCases()) {
        auto *label = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Label")));
        QVERIFY(label);
        labels << label;
        label->SetBounds(8, 8 + 24 * (labels.size() - 1), 300, 20);
        // Handed to the Caption row as the grid hands what was typed.
        TInspectorList *grid = Select(label);
        QVERIFY(grid);
        QTreeWidgetItem *caption = grid->FindItem(QStringLiteral("Caption"));
        QVERIFY(caption);
        QVERIFY2(grid->AcceptValue(caption, c.Typed), c.Tag);
        QVERIFY2(Rendered(label), qPrintable(QString::fromLatin1(c.Tag) + u' '
                                             + qobject_cast<TPHPComponent *>(label)->RenderError()));
        QVERIFY2(label->LastHTML().contains(QRegularExpression(QStringLiteral(">%1</div>").arg(Exactly(c.Kept)))),
                 qPrintable(QString::fromLatin1(c.Tag) + u'\n' + label->LastHTML()));
        QCOMPARE(grid->RowAt(grid->FindItem(QStringLiteral("Caption")))->GetValue(), c.Kept);
        // The grid shows the text on one line, a line break as a pilcrow.
        QCOMPARE(grid->FindItem(QStringLiteral("Caption"))->text(1), QString(c.Kept).replace(u'\n', QChar(0x00B6)));
        QCOMPARE(label->PropertyText(QStringLiteral("Caption")), c.Kept);
        GrabForReview(ObjectInspectorFrame(), QStringLiteral("exacttexts_row_") + QString::number(labels.size()));
    }
    GrabForReview(FIde->form, QStringLiteral("exacttexts_design"));

    // Saved: the form file holds each text as it was typed.
    const QString folder = testsupport::sandboxDir() + QStringLiteral("/home/work/exact texts");
    QVERIFY(QDir().mkpath(folder));
    const QString unit = folder + QStringLiteral("/texts.php");
    QVERIFY(SaveNewFileAs(FIde->hub, unit));
    for (int i = 0; i < labels.size(); ++i)
        QVERIFY2(FormFileValue(FPage->FormFileName(), labels.at(i)->Name(), QStringLiteral("Caption")) == TextCases().at(i).Kept,
                 qPrintable(QString::fromLatin1(TextCases().at(i).Tag) + u'\n' + ReadText(FPage->FormFileName())));

    // Opened again: every caption as it was, on the row and on the surface.
    const QStringList names = [&labels] {
        QStringList list;
        for (TDesignComponent *label : labels)
            list << label->Name();
        return list;
    }();
    QVERIFY(Reopen(unit));
    for (int i = 0; i < names.size(); ++i) {
        const TTextCase &c = TextCases().at(i);
        TDesignComponent *label = FPage->FDesignForm->FindComponent(names.at(i));
        labels[i] = label;
        QVERIFY2(label, c.Tag);
        QCOMPARE(label->PropertyText(QStringLiteral("Caption")), c.Kept);
        // Drawn again from what was read (opening shows the cached picture).
        label->Render();
        QVERIFY2(Rendered(label), c.Tag);
        QVERIFY2(label->LastHTML().contains(c.Kept), qPrintable(QString::fromLatin1(c.Tag) + u'\n' + label->LastHTML()));
        TInspectorList *grid = Select(label);
        QVERIFY(grid);
        QCOMPARE(grid->RowAt(grid->FindItem(QStringLiteral("Caption")))->GetValue(), c.Kept);
    }
    // Nothing changed in the reading: the page is as saved.
    QVERIFY(!FPage->IsModified());

    // The running page prints each caption as it was typed.
    if (!canRun)
        QSKIP("apache2 with its PHP module is not installed");
    const QString html = RunAndFetch();
    for (int i = 0; i < labels.size(); ++i) {
        const QRegularExpression printed(QStringLiteral("<div id=\"%1\"[^>]*>%2</div>").arg(labels.at(i)->Name(), Exactly(TextCases().at(i).Kept)));
        QVERIFY2(printed.match(html).hasMatch(), qPrintable(QString::fromLatin1(TextCases().at(i).Tag) + u'\n' + html));
    }
}

void tst_exacttextse2e::memoLineAndTypedCaption()
{
    const bool canRun = !TApacheController::FindApacheProgram().isEmpty() && QFile::exists(QString::fromLatin1(ApachePHPModule));
    QVERIFY(NewPage());
    auto *memo = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Memo")));
    auto *button = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Button")));
    QVERIFY(memo && button);
    button->SetBounds(8, 120, 150, 25);
    const QString line = QStringLiteral("Saved in C:\\new");
    const QString lines = QStringLiteral("a:1:{i:0;s:15:\"Saved in C:\\new\";}");
    const QString caption = QStringLiteral("C:\\temp\\new");

    // The Memo's Lines editor: the line typed, OK.
    TInspectorList *grid = Select(memo);
    QVERIFY(grid);
    QTreeWidgetItem *item = grid->FindItem(QStringLiteral("Lines"));
    QVERIFY(item);
    grid->setCurrentItem(item);
    grid->scrollToItem(item);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      QPoint(grid->columnViewportPosition(1) + 10, grid->visualItemRect(item).center().y()));
    QToolButton *ellipsis = nullptr;
    QVERIFY(WaitUntil(
        [grid, &ellipsis] {
            for (QToolButton *b : grid->findChildren<QToolButton *>(QStringLiteral("EllipsisButton")))
                if (b->isVisible())
                    ellipsis = b;
            return ellipsis != nullptr;
        },
        5000));
    QString failure = QStringLiteral("no modal dialog opened");
    AnswerNextModal(grid, [&failure, &line](QWidget *dialog) {
        failure.clear();
        auto *text = dialog->findChild<QPlainTextEdit *>();
        QPushButton *ok = nullptr;
        for (QPushButton *push : dialog->findChildren<QPushButton *>())
            if (push->text().remove(u'&') == QLatin1String("OK"))
                ok = push;
        if (!text || !ok) {
            failure = QStringLiteral("not the lines editor: ") + dialog->windowTitle();
            dialog->close();
            return;
        }
        QTest::keyClicks(text, line);
        GrabForReview(dialog, QStringLiteral("exacttexts_lineseditor"));
        ok->click();
    });
    QTest::mouseClick(ellipsis, Qt::LeftButton);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(memo->PropertyText(QStringLiteral("Lines")), lines);
    QVERIFY2(Rendered(memo), qPrintable(qobject_cast<TPHPComponent *>(memo)->RenderError()));
    QVERIFY2(memo->LastHTML().contains(QStringLiteral(">%1</textarea>").arg(line)), qPrintable(memo->LastHTML()));
    QCOMPARE(memo->PropertyText(QStringLiteral("Lines")), lines);

    // The caption typed key by key into the Button's Caption row.
    grid = Select(button);
    QVERIFY(grid);
    QTreeWidgetItem *captionRow = grid->FindItem(QStringLiteral("Caption"));
    QVERIFY(captionRow);
    grid->setCurrentItem(captionRow);
    grid->setFocus();
    QTest::keyClick(grid, caption.at(0).toLatin1());
    auto *editor = grid->findChild<QLineEdit *>(QStringLiteral("InplaceEditor"));
    QVERIFY(editor && editor->isVisible());
    QTest::keyClicks(editor, caption.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(button->PropertyText(QStringLiteral("Caption")), caption);
    QVERIFY2(Rendered(button), qPrintable(qobject_cast<TPHPComponent *>(button)->RenderError()));
    QVERIFY2(button->LastHTML().contains(QStringLiteral("value=\"%1\"").arg(caption)), qPrintable(button->LastHTML()));
    QVERIFY(WaitUntil([&] { return grid->FindItem(QStringLiteral("Caption"))->text(1) == caption; }, 5000));
    GrabForReview(FIde->form, QStringLiteral("exacttexts_memo"));

    // Saved, the form file's array holds the line with its true length.
    const QString folder = testsupport::sandboxDir() + QStringLiteral("/home/work/exact memo");
    QVERIFY(QDir().mkpath(folder));
    const QString unit = folder + QStringLiteral("/memo.php");
    QVERIFY(SaveNewFileAs(FIde->hub, unit));
    QCOMPARE(FormFileValue(FPage->FormFileName(), QStringLiteral("Memo1"), QStringLiteral("Lines")), lines);
    QCOMPARE(FormFileValue(FPage->FormFileName(), QStringLiteral("Button1"), QStringLiteral("Caption")), caption);

    // Opened again, both as typed.
    QVERIFY(Reopen(unit));
    memo = FPage->FDesignForm->FindComponent(QStringLiteral("Memo1"));
    button = FPage->FDesignForm->FindComponent(QStringLiteral("Button1"));
    QVERIFY(memo && button);
    QCOMPARE(memo->PropertyText(QStringLiteral("Lines")), lines);
    QCOMPARE(button->PropertyText(QStringLiteral("Caption")), caption);
    memo->Render();
    button->Render();
    QVERIFY(Rendered(memo) && Rendered(button));
    QVERIFY2(memo->LastHTML().contains(QStringLiteral(">%1</textarea>").arg(line)), qPrintable(memo->LastHTML()));
    QVERIFY2(button->LastHTML().contains(QStringLiteral("value=\"%1\"").arg(caption)), qPrintable(button->LastHTML()));

    // The running page shows the line and the caption.
    if (!canRun)
        QSKIP("apache2 with its PHP module is not installed");
    const QString html = RunAndFetch();
    QVERIFY2(html.contains(QStringLiteral(">%1</textarea>").arg(line)), qPrintable(html));
    QVERIFY2(html.contains(QStringLiteral("value=\"%1\"").arg(caption)), qPrintable(html));
}

TESSALY_TEST(tst_exacttextse2e)
#include "tst_exacttextse2e.moc"
