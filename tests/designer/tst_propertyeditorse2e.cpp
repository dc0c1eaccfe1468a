// Every editor the property editor packages offer for the shipped component
// library, on the real main window: a page (or a data module) with the
// component is saved, the component's row in the object inspector opened by
// a double click (Cancel keeps the value) and by the "..." button the
// current row shows (the dialog edited as a user edits it, then OK); the
// value is in the row, in the saved form file, and in the page that the
// real local server runs.

#include "platform/Prompts.h"
#include "tests/common/TestSupport.h"
#include "platform/Waiting.h"
#include "tests/designer/DesignFixture.h"
#include "tests/php_personality/IdeFixture.h"

#include "designer/uDesignComponent.h"
#include "designer/uDesignForm.h"
#include "designer/uDesignProperty.h"
#include "designer/uDesignSurface.h"
#include "designer/uFormDesigner.h"
#include "designer/uHTMLEditControl.h"
#include "designer/uInspectorList.h"
#include "designer/uObjectInspector.h"
#include "designer/uObjectInspectorFrm.h"
#include "designer/uOffscreenRenderer.h"
#include "designer/uPHPComponent.h"
#include "designer/uPHPPageModule.h"
#include "designer/uPageModules.h"
#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "shell/commands/uApacheController.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/commands/uLocalServer.h"
#include "shell/hub/uApacheConfig.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uPHPComponentCreation.h"
#include "services/uConfigurationOptions.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrlQuery>

#include <functional>
#include <memory>

namespace {

// Gives an empty text both for a file that is empty and for one that cannot be opened. The run
// step counts on this: it removes the browser's note file and polls this function until the text
// is no longer empty.
QString ReadText(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// True only when every byte was taken. An empty text succeeds too (0 bytes written, size 0), which
// is how the database case makes its file.
bool WriteText(const QString &fileName, const QByteArray &text)
{
    // Cases write into subfolders of the page's folder ("layout", "img", "data") that do not exist
    // yet, and opening a file for writing does not create them.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// The dialog's push button whose text, without its accelerator, is the one given.
QPushButton *Button(QWidget *dialog, const QString &text)
{
    // text() returns a copy, so removing the "&" leaves the button's own label alone: "&OK" is
    // found as "OK". The first match wins. Callers test the result for null and close their dialog
    // when a button is missing.
    for (QPushButton *push : dialog->findChildren<QPushButton *>())
        if (push->text().remove(u'&') == text)
            return push;
    return nullptr;
}

// The row of a key/value grid whose key is the one given; -1 when none.
int RowOfKey(QTableWidget *table, const QString &key)
{
    // The table is tested in the loop's condition, so a null table gives -1 like a key that is not
    // there. Rows without an item in column 0 are passed over, and of equal keys the first row
    // counts.
    for (int row = 0; table && row < table->rowCount(); ++row)
        if (table->item(row, 0) && table->item(row, 0)->text() == key)
            return row;
    return -1;
}

// Sets the value of a key/value grid's row as typing into its cell does.
bool SetRowValue(QTableWidget *table, const QString &key, const QString &value)
{
    // False when the key has no row or its row has no item in the value column. The caller then
    // records which line was missing.
    const int row = RowOfKey(table, key);
    if (row < 0 || !table->item(row, 1))
        return false;
    // The cell is made current before its text changes, in the order a user's typing would do it.
    // setText then raises the table's change signals, as a finished cell edit does.
    table->setCurrentCell(row, 1);
    table->item(row, 1)->setText(value);
    return true;
}

// Answers the next modal dialog other than the one open now (a dialog a
// dialog opens), polled from whatever event loop runs meanwhile.
void AnswerNextDialog(QObject *context, const std::function<void(QWidget *dialog)> &answer)
{
    // Remembers the dialog that is modal at this moment, so that polling does not take it for the
    // new one. For the Picture Editor that is the editor itself: the timer ignores it and waits
    // until the file dialog above it is the active modal widget. With no dialog open the pointer
    // is null and the first modal dialog is answered.
    const QPointer<QWidget> open(QApplication::activeModalWidget());
    auto *timer = new QTimer(context);
    timer->setInterval(20);
    // The answer is captured by copy because this function returns before the timer fires. The
    // context owns the timer and bounds the connection, so if it is destroyed first nothing is
    // answered.
    QObject::connect(timer, &QTimer::timeout, context, [timer, answer, open] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (dialog && dialog != open.data()) {
            // Stopped before the answer runs: the answer may enter an event loop of its own, and a
            // timer still ticking there would answer the same dialog again. The deletion is
            // deferred because this lambda runs from the timer's own signal.
            timer->stop();
            timer->deleteLater();
            answer(dialog);
        }
    });
    timer->start();
}

// A file dialog answered with a file, typed into its file name box as a
// user does (selecting the file leaves the box alone once it has the
// focus). Typed again until the dialog has closed: it reads its folder on
// a thread of its own.
std::function<void(QWidget *)> ChooseFile(const QString &file, QString *failure)
{
    // The returned function keeps only the pointer to the failure text, so the text must outlive
    // the dialog. Here it is the Failure of the test's TRun, which lives until the test function
    // returns.
    return [file, failure](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        // A wrong dialog is closed after the failure is noted. Left open, it would keep the modal
        // loop running and the test would only see a timeout.
        if (!dialog) {
            *failure = QStringLiteral("not a file dialog: ") + w->windowTitle();
            w->close();
            return;
        }
        const QPointer<QFileDialog> guard(dialog);
        // The function schedules itself again, so it needs a reference to itself. It holds a weak
        // one: a strong one would make it own itself and never be freed. The strong references are
        // in the dialog's connections and, between attempts, in the pending timer's lambda.
        auto attempt = std::make_shared<std::function<void(int)>>();
        *attempt = [guard, file, failure, weak = std::weak_ptr<std::function<void(int)>>(attempt)](int left) {
            // A retry may find the dialog already accepted or destroyed. Either means the work is
            // done, so it ends without a failure.
            if (!guard || !guard->isVisible())
                return;
            guard->setDirectory(QFileInfo(file).absolutePath());
            guard->selectFile(file);
            if (auto *name = guard->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(file);
            // QFileDialog declares accept() protected, while in QDialog it is public. The call is
            // virtual, so the file dialog's own version still runs and may refuse to close while
            // it does not know the file.
            static_cast<QDialog *>(guard.data())->accept();
            if (!guard || !guard->isVisible())
                return;
            // Counts down from 100 with 100 ms between attempts, so it gives up after about 10
            // seconds. That lies well inside the 40 seconds the test waits for the dialogs to go,
            // so the failure text is reported and not just a timeout.
            if (left <= 0) {
                *failure = QStringLiteral("the file dialog did not take ") + file;
                guard->reject();
                return;
            }
            // The dialog is the timer's context, so the attempt is dropped if the dialog is
            // destroyed in the meantime. The lambda holds the strong reference, which keeps the
            // function alive until the next call.
            if (const auto again = weak.lock())
                QTimer::singleShot(100, guard.data(), [again, left] { (*again)(left - 1); });
        };
        // Kept alive by the dialog while it is open.
        QObject::connect(dialog, &QObject::destroyed, [attempt] {});
        QObject::connect(dialog, &QDialog::finished, dialog, [attempt] {});
        (*attempt)(100);
    };
}

// A small picture the page can show.
QByteArray PictureBytes()
{
    QImage image(12, 12, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format has to be named: a buffer has no file name whose suffix could tell it.
    image.save(&buffer, "PNG");
    return bytes;
}

// What one row of the table knows while it runs.
struct TRun
{
    QString Folder;     // the page's folder
    QString UnitFile;   // the page's unit
    QString Expected;   // the row's value after OK (when it is known whole)
    // Used where the whole value is not spelled out. Each part must occur somewhere in the value;
    // Expected then stays empty and the comparison of the whole is left out.
    QStringList Holds;  // parts of the row's value after OK
    // The dialog callbacks write here and do not use QVERIFY, which would only return from the
    // callback and let the test go on. The test looks at the text once the modal dialogs are gone,
    // and again after the Code step.
    QString Failure;    // what went wrong in a dialog
};

// One editor reached from one component of the library.
struct TEditorCase
{
    // Names the test row and, with each character that is not a letter turned into "_", the row's
    // folder. Two tags must therefore differ in their letters, or their pages would share a
    // folder.
    const char *Tag;
    bool DataModule;            // a data module instead of a page
    // Each case refers to its components by class name and number, as "Edit1" or "TreeView1", so
    // it counts on the names that a fresh page gives to the first component of a class.
    QStringList Classes;        // the components placed, in order
    QString Target;             // the component whose row is edited; empty: the page itself
    QString Property;
    // Whether the dialog the row opens is this editor's.
    std::function<bool(QWidget *dialog)> IsEditor;
    // Before the edit, with the unit saved: files, other values.
    std::function<void(TRun &, TPHPPageModule *)> Prepare;
    // Edits the dialog and presses OK; sets the expected value (or leaves it).
    std::function<void(TRun &, QWidget *dialog)> Edit;
    // Code the unit gets before it runs.
    std::function<void(TRun &, TPHPPageModule *)> Code;
    // The request to the running unit: a query string and posted fields.
    QString Query;
    // Split at the first "=", so a value may contain further ones. When the list is empty the unit
    // is fetched with GET, otherwise with POST.
    QStringList Posted;  // name=value
    // What the page the server answers with holds.
    std::function<QStringList(const TRun &)> Served;
};

// Compares the whole title exactly, so an editor whose title changes must be changed in its case
// as well.
bool Titled(QWidget *dialog, const char *title)
{
    return dialog->windowTitle() == QLatin1String(title);
}

// A page's class gets a method (written after the class's opening brace).
bool AddMethod(TPHPPageModule *page, const QString &code)
{
    const QStringList lines = page->FEditor->GetLines()->ToStringList();
    const int header = lines.indexOf(QRegularExpression(QStringLiteral("^class \\w+ extends \\w+")));
    if (header < 0 || header + 1 >= lines.size() || lines.at(header + 1).trimmed() != QLatin1String("{"))
        return false;
    // The inserted text must end with a line break, as all the callers' texts do. Otherwise the
    // first line of the class body would be joined to the method's closing brace.
    page->FEditor->insertAt(code, header + 2, 0);
    return true;
}

// Turns the missing place for the method into a failure text, since the Code steps return nothing.
// The test checks that text before it saves the unit.
void AddMethodTo(TRun &run, TPHPPageModule *page, const QString &code)
{
    if (!AddMethod(page, code))
        run.Failure = QStringLiteral("the unit has no class to add a method to");
}

// A tree of two items, the second below the first, typed into the Items
// Editor; the value it writes.
void EditItems(TRun &run, QWidget *dialog, const QString &parent, const QString &child)
{
    QPushButton *newItem = Button(dialog, QStringLiteral("New Item"));
    QPushButton *newSubItem = Button(dialog, QStringLiteral("New SubItem"));
    auto *text = dialog->findChild<QLineEdit *>(QStringLiteral("edText"));
    QPushButton *ok = Button(dialog, QStringLiteral("OK"));
    // Everything is looked up before the first click, so a changed dialog gives a message and not
    // a null pointer. Closing the dialog ends its modal loop, which lets the test reach its check
    // of the failure text.
    if (!newItem || !newSubItem || !text || !ok) {
        run.Failure = QStringLiteral("the Items Editor lacks its buttons or its text");
        dialog->close();
        return;
    }
    // The order carries the structure: the typed text goes to the item just made, and New SubItem
    // is pressed while the parent is the current item, so the child lands below it.
    newItem->click();
    QTest::keyClicks(text, parent);
    newSubItem->click();
    QTest::keyClicks(text, child);
    GrabForReview(dialog, QStringLiteral("propertyeditors_items"));
    // PHP's serialized form, where each string carries its length: "Fruit" becomes s:5:"Fruit".
    // PHP counts bytes and size() counts UTF-16 units, so the captions must be plain ASCII for the
    // two to agree. The child sits in the parent's Items array, and its own Items is the empty
    // a:0:{}.
    run.Expected = QStringLiteral(
                       "a:1:{i:0;a:6:{s:7:\"Caption\";s:%1:\"%2\";s:10:\"ImageIndex\";i:-1;s:13:\"SelectedIndex\";"
                       "i:-1;s:10:\"StateIndex\";i:-1;s:3:\"Tag\";i:0;s:5:\"Items\";a:1:{i:0;a:6:{"
                       "s:7:\"Caption\";s:%3:\"%4\";s:10:\"ImageIndex\";i:-1;s:13:\"SelectedIndex\";i:-1;"
                       "s:10:\"StateIndex\";i:-1;s:3:\"Tag\";i:0;s:5:\"Items\";a:0:{}}}}}")
                       .arg(parent.size())
                       .arg(parent)
                       .arg(child.size())
                       .arg(child);
    ok->click();
}

// One new item of an items editor with fixed lines, some of them set.
void EditItemList(TRun &run, QWidget *dialog, const QList<QPair<QString, QString>> &values)
{
    QPushButton *newItem = Button(dialog, QStringLiteral("New Item"));
    auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("veProperties"));
    QPushButton *ok = Button(dialog, QStringLiteral("OK"));
    if (!newItem || !table || !ok) {
        run.Failure = QStringLiteral("the items editor lacks its New Item button or its property list");
        dialog->close();
        return;
    }
    newItem->click();
    // Stops at the first line the new item does not have. The keys are the names shown in column 0
    // of the property list.
    for (const auto &[key, value] : values) {
        if (!SetRowValue(table, key, value)) {
            run.Failure = QStringLiteral("the new item has no line ") + key;
            dialog->close();
            return;
        }
        // Collects only the lines that were set, as serialized pairs: Width and 140 give
        // s:5:"Width";s:3:"140";. The defaults the editor writes for the other lines are not
        // compared.
        run.Holds << QStringLiteral("s:%1:\"%2\";s:%3:\"%4\";").arg(key.size()).arg(key).arg(value.size()).arg(value);
    }
    GrabForReview(dialog, QStringLiteral("propertyeditors_") + dialog->windowTitle().section(u' ', 0, 0));
    ok->click();
}

// The caption made bold "Welcome" in the HTML designer's control, once the
// dialog lets the page take input (looked at again while it loads), then
// OK. As a user's keys are, the edit is made outside the dialog's waits
// for the page: an edit made inside them, while the dialog still takes in
// what the page holds after loading, would count as the text loaded.
void EditCaption(TRun &run, QWidget *dialog)
{
    // Static, because each retry is a fresh call from a timer and the count must survive between
    // them. It is set back to 0 as soon as a call stops retrying, so the next dialog starts from
    // the beginning.
    static int attempts = 0;
    auto *view = dialog->findChild<THTMLEditControl *>();
    QPushButton *ok = Button(dialog, QStringLiteral("OK"));
    const bool ready = view && view->isVisible() && view->isEnabled() && view->HasEngine() && !view->Busy()
        && !InsideNestedWait();
    // At most 149 retries of 200 ms, about 30 seconds. This must stay below the 40 seconds the
    // test waits for the dialog to close, so that a view that does not get ready is reported by
    // its own message.
    if (!ready && ++attempts < 150) {
        // The timer carries a plain pointer to the run, which lives in the test function; that
        // function is still waiting while the dialog is open. The dialog itself is guarded, since
        // it may be gone when the timer fires.
        const QPointer<QWidget> shown(dialog);
        TRun *target = &run;
        QTimer::singleShot(200, dialog, [target, shown] {
            if (shown)
                EditCaption(*target, shown);
        });
        return;
    }
    attempts = 0;
    if (!ready || !ok) {
        run.Failure = QStringLiteral("no HTML editing view");
        dialog->close();
        return;
    }
    // The selection comes first so that the typed word replaces the old caption, and bold is
    // switched on before the word is inserted. The chain stops at the first step that fails, so
    // LastFailure belongs to that step.
    if (!view->SelectAll() || !view->ExecCommand(QStringLiteral("bold")) || !view->InsertText(QStringLiteral("Welcome"))) {
        run.Failure = QStringLiteral("the HTML editing view did not take the edit: ") + view->LastFailure();
        dialog->close();
        return;
    }
    // Only the word, not the whole value: the editor adds markup around it. The test therefore
    // looks for it inside the value when the property is Caption.
    run.Expected = QStringLiteral("Welcome");
    ok->click();
}

// Builds the list anew on each call. The data function stores only an index and the test function
// calls this again to look the case up, so the order must be the same in both calls. The cases are
// filled by position: a new field in TEditorCase has to be added to each of them, and nullptr
// stands for a step the case does not have.
QList<TEditorCase> Cases()
{
    // File dialogs are told by their class, while the library's own editors are told by their
    // window title.
    const auto isFileDialog = [](QWidget *dialog) { return qobject_cast<QFileDialog *>(dialog) != nullptr; };
    QList<TEditorCase> cases;

    cases << TEditorCase{
        "Control.Color on a button", false, {QStringLiteral("Button")}, QStringLiteral("Button1"),
        QStringLiteral("Color"), [](QWidget *d) { return Titled(d, "Color Selector"); }, nullptr,
        [](TRun &run, QWidget *dialog) {
            auto *palette = dialog->findChild<QWidget *>(QStringLiteral("cgWebPalette"));
            QPushButton *ok = Button(dialog, QStringLiteral("OK"));
            if (!palette || !ok) {
                run.Failure = QStringLiteral("the colour picker lacks its palette");
                dialog->close();
                return;
            }
            // The expected value is written as "#" and hexadecimal digits, so the named colours
            // are switched off before the click on the palette.
            for (QCheckBox *box : dialog->findChildren<QCheckBox *>())
                if (box->text().remove(u'&') == QLatin1String("Use Named Colors"))
                    box->setChecked(false);
            // Square 5 of row 2 of the web palette of 16 x 14 squares.
            QTest::mouseClick(palette, Qt::LeftButton, {}, QPoint(5 * 16 + 8, 2 * 14 + 7));
            run.Expected = QStringLiteral("#");
            for (const char *field : {"leWebPaletteRed", "leWebPaletteGreen", "leWebPaletteBlue"}) {
                auto *edit = dialog->findChild<QLineEdit *>(QLatin1String(field));
                run.Expected += edit ? QStringLiteral("%1").arg(edit->text().toInt(), 2, 16, QLatin1Char('0')).toUpper()
                                     : QStringLiteral("??");
            }
            ok->click();
        },
        nullptr, QString(), {},
        [](const TRun &run) { return QStringList{QStringLiteral("background-color: ") + run.Expected + u';'}; }};

    cases << TEditorCase{
        "CustomMemo.Lines", false, {QStringLiteral("Memo")}, QStringLiteral("Memo1"), QStringLiteral("Lines"),
        [](QWidget *d) { return Titled(d, "String List editor"); }, nullptr,
        [](TRun &run, QWidget *dialog) {
            auto *memo = dialog->findChild<QPlainTextEdit *>();
            QPushButton *ok = Button(dialog, QStringLiteral("OK"));
            if (!memo || !ok) {
                run.Failure = QStringLiteral("the string list editor lacks its memo");
                dialog->close();
                return;
            }
            // Return is sent between the words but not after the second, so the list has two
            // entries and no empty third one. The served text area shows the same line break.
            QTest::keyClicks(memo, QStringLiteral("first"));
            QTest::keyClick(memo, Qt::Key_Return);
            QTest::keyClicks(memo, QStringLiteral("second"));
            run.Expected = QStringLiteral("a:2:{i:0;s:5:\"first\";i:1;s:6:\"second\";}");
            ok->click();
        },
        nullptr, QString(), {},
        [](const TRun &) { return QStringList{QStringLiteral(">first\nsecond</textarea>")}; }};

    cases << TEditorCase{
        "CustomListBox.Items", false, {QStringLiteral("ListBox")}, QStringLiteral("ListBox1"), QStringLiteral("Items"),
        [](QWidget *d) { return Titled(d, "Value List editor"); }, nullptr,
        [](TRun &run, QWidget *dialog) {
            QPushButton *add = Button(dialog, QStringLiteral("Add"));
            auto *table = dialog->findChild<QTableWidget *>();
            QPushButton *ok = Button(dialog, QStringLiteral("OK"));
            if (!add || !table || !ok) {
                run.Failure = QStringLiteral("the value list editor lacks its Add button or its list");
                dialog->close();
                return;
            }
            // Add must leave the new row current, because the two cells are found through
            // currentRow(). Column 0 is the key and column 1 the shown text; they differ in case
            // ("pear", "Pear") so that the served option tells which is which.
            add->click();
            table->item(table->currentRow(), 0)->setText(QStringLiteral("pear"));
            table->item(table->currentRow(), 1)->setText(QStringLiteral("Pear"));
            run.Expected = QStringLiteral("a:1:{s:4:\"pear\";s:4:\"Pear\";}");
            ok->click();
        },
        nullptr, QString(), {},
        [](const TRun &) { return QStringList{QStringLiteral("<option value=\"pear\">Pear</option>")}; }};

    cases << TEditorCase{
        "CustomLabel.Caption", false, {QStringLiteral("Label")}, QStringLiteral("Label1"), QStringLiteral("Caption"),
        [](QWidget *d) { return Titled(d, "HTML Editor"); }, nullptr,
        EditCaption,
        nullptr, QString(), {},
        [](const TRun &) {
            // Looks for the word directly before a closing tag, whichever element the editor used
            // to make it bold.
            return QStringList{QStringLiteral("Welcome</")};
        }};

    cases << TEditorCase{
        "CustomPage.TemplateFilename", false, {QStringLiteral("Label")}, QString(), QStringLiteral("TemplateFilename"),
        isFileDialog,
        [](TRun &run, TPHPPageModule *page) {
            // The template lies below the page's folder, so the value can be stored relative to
            // the page, as "layout/page.html". Its label tag is the place where the component's
            // output has to appear.
            WriteText(run.Folder + QStringLiteral("/layout/page.html"),
                      "<html><head><title>Through a template</title></head>\n<body>\n"
                      "<p>Printed through the template file</p>\n<label:php id=\"Label1\"></label:php>\n"
                      "</body></html>\n");
            LetServerRead(run.Folder + QStringLiteral("/layout/page.html"));
            // These values are set in the open designer after the first save. They reach the form
            // file only with the save that the test makes before it runs the unit.
            page->FDesignForm->RootComponent()->SetPropertyValue(QStringLiteral("TemplateEngine"),
                                                                 QStringLiteral("VornTemplate"));
            page->FDesignForm->Components().constFirst()->SetPropertyValue(QStringLiteral("Caption"),
                                                                           QStringLiteral("The label's caption"));
        },
        [](TRun &run, QWidget *dialog) {
            // The dialog the row opens is itself the file dialog, so the chooser is called on it
            // at once. It may come back with the dialog still open and retry from timers. Setting
            // the expected value here is early enough, as the test reads it only after the dialog
            // has gone.
            ChooseFile(run.Folder + QStringLiteral("/layout/page.html"), &run.Failure)(dialog);
            run.Expected = QStringLiteral("layout/page.html");
        },
        nullptr, QString(), {},
        [](const TRun &) {
            return QStringList{QStringLiteral("<p>Printed through the template file</p>"),
                               QStringLiteral("The label's caption</div>")};
        }};

    // The four classes share one editor and one edit. They differ in how the result shows on the
    // served page, so the tag, the served text and, for the two menus, the code and the posted
    // field are filled in below. Served starts as nullptr and each branch must set it, because the
    // test calls it without asking.
    for (const char *className : {"TreeView", "MainMenu", "PopupMenu", "ToolBar"}) {
        const QString name = QLatin1String(className) + QLatin1Char('1');
        TEditorCase item{className, false, {QLatin1String(className)}, name, QStringLiteral("Items"),
                         [](QWidget *d) { return Titled(d, "Items Editor"); }, nullptr,
                         [](TRun &run, QWidget *dialog) { EditItems(run, dialog, QStringLiteral("Fruit"),
                                                                    QStringLiteral("Apple")); },
                         nullptr, QString(), {}, nullptr};
        const QString tree = QLatin1String(className);
        if (tree == QLatin1String("TreeView")) {
            item.Tag = "QCustomTreeView.Items on a tree view";
            item.Served = [](const TRun &) { return QStringList{QStringLiteral("<li>Fruit<ul>\n<li>Apple</li>")}; };
        } else if (tree == QLatin1String("ToolBar")) {
            item.Tag = "QToolBar.Items on a tool bar";
            item.Served = [](const TRun &) {
                return QStringList{QStringLiteral("<div id=\"ToolBar1\""), QStringLiteral(">Fruit</a>")};
            };
        } else {
            // A menu's item clicked posts the page back to the menu's click
            // handler, which finds the item.
            item.Tag = tree == QLatin1String("MainMenu") ? "QMainMenu.Items on a main menu"
                                                          : "QPopupMenu.Items on a pop-up menu";
            // The name is captured by copy, since the loop's variable is gone when the test calls
            // this.
            item.Code = [name](TRun &run, TPHPPageModule *page) {
                SetDesignComponentEvent(page->FDesignForm->FindComponent(name), QStringLiteral("OnClick"),
                                        name + QStringLiteral("Click"));
                AddMethodTo(run, page, QStringLiteral("    function %1Click($sender, $params)\n    {\n"
                                               "        echo '<p id=\"clicked\">' . $sender->ClickedItem['Caption'] . '</p>';\n"
                                               "    }\n")
                                    .arg(name));
            };
            // The posted value is the item's path by position: item 0 (Fruit), then its child 0
            // (Apple). The handler must therefore print Apple, which shows that the path was
            // followed down to the sub-item.
            item.Posted = {name + QStringLiteral("=0.0")};
            item.Served = [name](const TRun &) {
                return QStringList{QStringLiteral("<p id=\"clicked\">Apple</p>"),
                                   QStringLiteral("vornItemClick(this, &quot;%1&quot;, &quot;0.0&quot;);\">Apple</a>")
                                       .arg(name)};
            };
        }
        cases << item;
    }

    cases << TEditorCase{
        "Image.ImageSource", false, {QStringLiteral("Image")}, QStringLiteral("Image1"), QStringLiteral("ImageSource"),
        [](QWidget *d) { return Titled(d, "Picture Editor"); },
        [](TRun &run, TPHPPageModule *) {
            WriteText(run.Folder + QStringLiteral("/img/sun.png"), PictureBytes());
            LetServerRead(run.Folder + QStringLiteral("/img/sun.png"));
        },
        [](TRun &run, QWidget *dialog) {
            QPushButton *load = Button(dialog, QStringLiteral("Load..."));
            QPushButton *ok = Button(dialog, QStringLiteral("OK"));
            if (!load || !ok) {
                run.Failure = QStringLiteral("the picture editor lacks its Load button");
                dialog->close();
                return;
            }
            // Armed before the click, because Load opens a modal dialog and the answer has to come
            // from the event loop that runs meanwhile. OK is pressed right after the click, so
            // this counts on click() returning only once the file dialog has closed.
            AnswerNextDialog(dialog, ChooseFile(run.Folder + QStringLiteral("/img/sun.png"), &run.Failure));
            load->click();
            run.Expected = QStringLiteral("img/sun.png");
            ok->click();
        },
        nullptr, QString(), {},
        [](const TRun &) { return QStringList{QStringLiteral("<img id=\"Image1\" src=\"img/sun.png\"")}; }};

    // The picture lies outside the page's folder, where the server cannot
    // reach it: OK copies it beside the page and names the copy.
    cases << TEditorCase{
        "ImageList.Images", false, {QStringLiteral("ImageList"), QStringLiteral("TreeView")}, QStringLiteral("ImageList1"),
        QStringLiteral("Images"), [](QWidget *d) { return Titled(d, "ImageList Editor"); },
        [](TRun &run, TPHPPageModule *page) {
            WriteText(run.Folder + QStringLiteral("/../pictures/leaf.png"), PictureBytes());
            // The tree shows its node with the list's picture 0.
            TDesignComponent *tree = page->FDesignForm->FindComponent(QStringLiteral("TreeView1"));
            // Links the two components: the tree takes its pictures from ImageList1, and its node
            // has the ImageIndex "0", the same key that the edit below gives to the new picture.
            tree->SetPropertyValue(QStringLiteral("Images"), QStringLiteral("ImageList1"));
            tree->SetPropertyValue(QStringLiteral("Items"),
                                   QStringLiteral("a:1:{i:0;a:6:{s:7:\"Caption\";s:4:\"Leaf\";s:10:\"ImageIndex\";s:1:\"0\";"
                                                  "s:13:\"SelectedIndex\";s:2:\"-1\";s:10:\"StateIndex\";s:2:\"-1\";"
                                                  "s:3:\"Tag\";s:1:\"0\";s:5:\"Items\";a:0:{}}}"));
        },
        [](TRun &run, QWidget *dialog) {
            QPushButton *add = Button(dialog, QStringLiteral("Add"));
            auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("veImages"));
            QPushButton *ok = Button(dialog, QStringLiteral("OK"));
            if (!add || !table || !ok) {
                run.Failure = QStringLiteral("the image list editor lacks its Add button or its list");
                dialog->close();
                return;
            }
            add->click();
            table->item(table->currentRow(), 0)->setText(QStringLiteral("0"));
            table->item(table->currentRow(), 1)->setText(QStringLiteral("../pictures/leaf.png"));
            // Only the bare file name remains of "../pictures/leaf.png": 8 characters, under the
            // key "0", which is kept as a string of length 1.
            run.Expected = QStringLiteral("a:1:{s:1:\"0\";s:8:\"leaf.png\";}");
            ok->click();
        },
        [](TRun &run, TPHPPageModule *) {
            // No code is added here. The Code step is used because it runs after OK and before the
            // unit is saved, when the copy must already be beside the page.
            if (!QFileInfo(run.Folder + QStringLiteral("/leaf.png")).isFile())
                run.Failure = QStringLiteral("the picture was not copied beside the page");
        },
        QString(), {},
        [](const TRun &) {
            return QStringList{QStringLiteral("<li><img src=\"leaf.png\" alt=\"Leaf\"")};
        }};

    cases << TEditorCase{
        "DBGrid.Columns", false, {QStringLiteral("DBGrid")}, QStringLiteral("DBGrid1"), QStringLiteral("Columns"),
        [](QWidget *d) { return Titled(d, "Columns Editor"); }, nullptr,
        [](TRun &run, QWidget *dialog) {
            // The column gets no title, so the heading the server prints, "Column1", is the one
            // the new item came with. The width is the part of the answer that proves the edit.
            EditItemList(run, dialog, {{QStringLiteral("Fieldname"), QStringLiteral("price")},
                                       {QStringLiteral("Width"), QStringLiteral("140")}});
        },
        nullptr, QString(), {},
        [](const TRun &) { return QStringList{QStringLiteral("<th style=\"width: 140px; text-align: left;\">Column1</th>")}; }};

    // The action is posted with the page's fields, as a submit button named
    // after the list does: its handler sees what the visitor typed.
    cases << TEditorCase{
        "QActionList.Actions", false, {QStringLiteral("Edit"), QStringLiteral("ActionList")},
        QStringLiteral("ActionList1"), QStringLiteral("Actions"), [](QWidget *d) { return Titled(d, "Actions Editor"); },
        nullptr,
        [](TRun &run, QWidget *dialog) {
            EditItemList(run, dialog, {{QStringLiteral("OnExecute"), QStringLiteral("Action1Execute")}});
        },
        [](TRun &run, TPHPPageModule *page) {
            // The action was not given a name in the editor, so it is reached as Action1, the name
            // the new item came with. The handler prints both the action's name and the text of
            // Edit1, which shows that the posted field was taken in before the handler ran.
            AddMethodTo(run, page, QStringLiteral("    function Action1Execute($sender, $params)\n    {\n"
                                           "        echo '<p id=\"ran\">' . $params['Name'] . ' ran with '\n"
                                           "            . htmlspecialchars($this->Edit1->Text) . '</p>';\n    }\n"));
        },
        QString(), {QStringLiteral("Edit1=typed by the visitor"), QStringLiteral("ActionList1=Action1")},
        [](const TRun &) {
            return QStringList{QStringLiteral("<p id=\"ran\">Action1 ran with typed by the visitor</p>")};
        }};

    cases << TEditorCase{
        "FormValidator.Rules", false, {QStringLiteral("Edit"), QStringLiteral("FormValidator")},
        QStringLiteral("FormValidator1"), QStringLiteral("Rules"), [](QWidget *d) { return Titled(d, "Rules Editor"); },
        nullptr,
        [](TRun &run, QWidget *dialog) {
            // The rule is made to fail: the posted text "not an address" is no e-mail address, so
            // the message set here has to appear in the answer.
            EditItemList(run, dialog, {{QStringLiteral("Control"), QStringLiteral("Edit1")},
                                       {QStringLiteral("ValidationType"), QStringLiteral("email")},
                                       {QStringLiteral("ErrorMessage"), QStringLiteral("Type an e-mail address")}});
        },
        nullptr, QString(), {QStringLiteral("Edit1=not an address")},
        [](const TRun &) { return QStringList{QStringLiteral("<li>Type an e-mail address</li>")}; }};

    cases << TEditorCase{
        "DataModule.Actions", true, {}, QString(), QStringLiteral("Actions"),
        [](QWidget *d) { return Titled(d, "Actions Editor"); }, nullptr,
        [](TRun &run, QWidget *dialog) {
            EditItemList(run, dialog, {{QStringLiteral("OnExecute"), QStringLiteral("Action1Execute")}});
        },
        [](TRun &run, TPHPPageModule *page) {
            // The request here is a GET whose query names the action, and the handler reads it
            // from $params['Action']; the action list's handler above reads $params['Name'].
            AddMethodTo(run, page, QStringLiteral("    function Action1Execute($sender, $params)\n    {\n"
                                           "        echo '<p id=\"ran\">' . $params['Action'] . ' of the data module</p>';\n"
                                           "    }\n"));
        },
        QStringLiteral("action=Action1"), {},
        [](const TRun &) { return QStringList{QStringLiteral("<p id=\"ran\">Action1 of the data module</p>")}; }};

    cases << TEditorCase{
        "AmbrDatabase.DatabaseName", false, {QStringLiteral("AmbrDatabase")}, QStringLiteral("AmbrDatabase1"),
        QStringLiteral("DatabaseName"), isFileDialog,
        [](TRun &run, TPHPPageModule *) { WriteText(run.Folder + QStringLiteral("/data/shop.fdb"), QByteArray()); },
        [](TRun &run, QWidget *dialog) {
            ChooseFile(run.Folder + QStringLiteral("/data/shop.fdb"), &run.Failure)(dialog);
            // This path stays absolute, unlike the template's or the picture's, and it appears
            // whole in the connection string the page prints. The file is empty: it only has to
            // exist so that the dialog can choose it.
            run.Expected = run.Folder + QStringLiteral("/data/shop.fdb");
        },
        [](TRun &run, TPHPPageModule *page) {
            AddMethodTo(run, page, QStringLiteral("    function PageShown($sender, $params)\n    {\n"
                                           "        echo '<p id=\"dsn\">' . htmlspecialchars($this->AmbrDatabase1->readDSN()) . '</p>';\n"
                                           "    }\n"));
            // The method alone would not be called. Tying it to the page's OnBeforeShow makes the
            // served page print the connection string without any posted field or query.
            SetDesignComponentEvent(page->FDesignForm->RootComponent(), QStringLiteral("OnBeforeShow"),
                                    QStringLiteral("PageShown"));
        },
        QString(), {},
        [](const TRun &run) {
            return QStringList{QStringLiteral("<p id=\"dsn\">firebird:dbname=localhost:") + run.Expected
                               + QStringLiteral("</p>")};
        }};
    return cases;
}

}  // namespace

// One data-driven test: each row is a case from Cases() and goes through inspector, dialog, save
// and server in turn. The rows share the main window and the server's port, so each row closes its
// page at the end and works in a folder of its own.
class tst_propertyeditorse2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void editorOpensFromTheRow_data();
    void editorOpensFromTheRow();

private:
    TObjectInspectorFrm *Frame() const { return ObjectInspectorFrame(); }
    QByteArray Fetch(const QString &url, const QByteArray &posted);
    TIdeFixture *FIde = nullptr;
    // The file in which the chosen browser notes the address it is asked to open. The test empties
    // the slot by removing the file before Run and then waits for a new address.
    QString FUrlFile;
    // The port given to the local server. It is also used to work out the address Run should open,
    // and after the last row to see that nothing answers there any more.
    int FPort = 0;
};

void tst_propertyeditorse2e::initTestCase()
{
    RegisterHTMLEditScheme();
    FPort = testsupport::freeLoopbackPort();
    // The option categories are set up before a value is stored in one of them, and the port is
    // stored before the main window exists, so that whatever reads it later finds this one.
    EnsureOptionCategories();
    SetStringOption(QStringLiteral("Web Server"), QStringLiteral("Port"), QString::number(FPort));
    FUrlFile = ChooseNoteBrowser();
    RegisterObjectInspector(IDEIntf());
    FIde = new TIdeFixture();
    RegisterPageModules(FIde->hub);
    RegisterOffscreenRenderers(FIde->hub);
    QVERIFY(FIde->Show());
    QVERIFY(Frame());
    // Loads the design-time packages that bring the editors. Failures are checked here, once,
    // because a package that did not load would otherwise show up as many rows without their
    // editor.
    FIde->php->LoadDesignTime();
    QVERIFY2(FIde->php->FPluginFailures.isEmpty(), qPrintable(FIde->php->FPluginFailures.join(u'\n')));
}

void tst_propertyeditorse2e::cleanupTestCase()
{
    // The order matters: the main window goes first, and only then must the port be silent. A
    // server that outlived it would fail the check.
    delete FIde;
    FIde = nullptr;
    QVERIFY(!TApacheController::PortAnswers(FPort));
}

// Sends GET for a null array and POST for any other. It returns text in all cases: when the
// request fails, the error comes first and then whatever body the server sent, so that the failed
// comparison in the test shows the server's own message.
QByteArray tst_propertyeditorse2e::Fetch(const QString &url, const QByteArray &posted)
{
    // The manager owns the reply and both go at the end of the function, so the reply needs no
    // deletion of its own.
    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    QNetworkReply *reply = posted.isNull() ? network.get(request) : network.post(request, posted);
    if (!WaitUntil([reply] { return reply->isFinished(); }, 30000))
        return QByteArrayLiteral("<no answer>");
    return reply->error() == QNetworkReply::NoError ? reply->readAll()
                                                    : reply->errorString().toUtf8() + '\n' + reply->readAll();
}

void tst_propertyeditorse2e::editorOpensFromTheRow_data()
{
    // Only the index goes into the table. A case holds functions and is looked up again by the
    // test.
    QTest::addColumn<int>("index");
    const QList<TEditorCase> cases = Cases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases.at(i).Tag) << i;
}

void tst_propertyeditorse2e::editorOpensFromTheRow()
{
    // A machine without the server or its PHP module skips the row; it does not count as a
    // failure.
    if (TApacheController::FindApacheProgram().isEmpty() || !QFile::exists(QString::fromLatin1(ApachePHPModule)))
        QSKIP("apache2 with its PHP module is not installed");
    QFETCH(int, index);
    // A copy, because the list that at() refers into is a temporary and ends with this statement.
    const TEditorCase c = Cases().at(index);
    TRun run;
    // For example "Control.Color on a button" becomes "Control_Color_on_a_button". There is no
    // slash at the end, so the cases append paths that begin with one.
    run.Folder = testsupport::sandboxDir() + QStringLiteral("/home/work/editors/")
        + QString::fromLatin1(c.Tag).replace(QRegularExpression(QStringLiteral("[^A-Za-z]")), QStringLiteral("_"));
    QVERIFY(QDir().mkpath(run.Folder));

    // A new page (or data module) in its Design view with the components.
    TAction *create = FIde->php->Action(c.DataModule ? QStringLiteral("FileNewDataModuleCommand")
                                                     : QStringLiteral("FileNewFormCommand"));
    QVERIFY(create && create->Execute());
    QPointer<TPHPPageModule> page = TPHPPageModule::PageOf(FIde->hub->GetActiveModule());
    QVERIFY(page);
    FIde->hub->SetActiveViewIndex(1);
    QVERIFY(page->FDesignSurface && page->FDesignSurface->isVisible());
    for (const QString &className : c.Classes)
        QVERIFY2(CreatePHPComponent(className), qPrintable(className));
    // Saved first: the editors write paths relative to the page.
    run.UnitFile = run.Folder + QStringLiteral("/unit.php");
    QVERIFY(SaveNewFileAs(FIde->hub, run.UnitFile));
    QCOMPARE(page->FFileName, run.UnitFile);
    if (c.Prepare)
        c.Prepare(run, page);

    // The row of the component (or of the page itself) in the inspector.
    TFormDesigner *designer = page->FDesignSurface->FormDesigner();
    // An empty Target means the page or data module itself.
    TDesignComponent *target = c.Target.isEmpty() ? page->FDesignForm->RootComponent()
                                                   : page->FDesignForm->FindComponent(c.Target);
    QVERIFY(target);
    // With nothing selected the inspector shows the page itself, which is what the cases without a
    // target need. They do no more than this.
    designer->ClearSelection();
    if (target != page->FDesignForm->RootComponent()) {
        // A component drawn on the surface is selected by a real click near its corner. Iconic
        // ones, and those that are no TPHPComponent, are selected through the designer.
        if (qobject_cast<TPHPComponent *>(target) && !qobject_cast<TPHPComponent *>(target)->IsIconic())
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(4, 4));
        else
            designer->SetSelection({target});
    }
    Frame()->SetActivePage(0);
    TInspectorList *grid = Frame()->GetList(0);
    QVERIFY(grid);
    // The inspector may follow the selection a little later. Without this wait the row could be
    // looked up while the list still shows the earlier selection.
    QTRY_COMPARE(grid->Selection(), QList<QObject *>{target});
    QTreeWidgetItem *item = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (item = grid->FindItem(c.Property)) != nullptr; }, 5000));
    QCOMPARE(grid->RowAt(item)->EditorKind(), TPropertyEditorKind::Dialog);
    const QString before = target->PropertyValue(c.Property);
    // The click positions are in viewport coordinates, so the row has to be scrolled into sight
    // before its rectangle is taken. Column 1 holds the value, and 10 pixels in is inside it.
    grid->scrollToItem(item);
    const QPoint value(grid->columnViewportPosition(1) + 10, grid->visualItemRect(item).center().y());

    // A double click on the value opens the editor; Cancel keeps the value.
    QString opened;
    QString failure;
    // Armed before the double click, since the dialog runs its own event loop. The dialog is
    // rejected even when it is the wrong one, so that the wait below can end.
    AnswerNextModal(grid, [&](QWidget *dialog) {
        opened = dialog->windowTitle();
        if (!c.IsEditor(dialog))
            failure = QStringLiteral("not the row's editor: ") + opened;
        GrabForReview(dialog, QStringLiteral("propertyeditors_opened_") + QString::number(index));
        static_cast<QDialog *>(dialog)->reject();
    });
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, value);
    // Both parts are needed: no dialog may be open any more, and the callback must have run.
    // Without the second part the wait would already succeed before the dialog appears.
    QTRY_VERIFY2(!QApplication::activeModalWidget() && (!opened.isEmpty() || !failure.isEmpty()), "no editor opened");
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(target->PropertyValue(c.Property), before);

    // The current row shows its "..." button; a click on it opens the
    // editor, which is edited and confirmed.
    item = grid->FindItem(c.Property);
    QVERIFY(item);
    if (grid->currentItem() != item)
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, value);
    QTRY_COMPARE(grid->currentItem(), item);
    // The value cell holds no widget: the "..." button is found by its rectangle in the viewport,
    // and the click below goes to the middle of it.
    QVERIFY(!grid->itemWidget(item, 1));
    const QRect ellipsis = grid->EllipsisRect(item);
    QVERIFY2(!ellipsis.isEmpty(), "the current row shows no \"...\" button");
    GrabForReview(Frame(), QStringLiteral("propertyeditors_row_") + QString::number(index));
    // Set in advance and cleared as the callback's first act. If no dialog opens, the text is
    // still there and the check below reports it.
    run.Failure = QStringLiteral("no editor opened");
    AnswerNextModal(grid, [&](QWidget *dialog) {
        run.Failure.clear();
        if (!c.IsEditor(dialog)) {
            run.Failure = QStringLiteral("not the row's editor: ") + dialog->windowTitle();
            dialog->close();
            return;
        }
        c.Edit(run, dialog);
    });
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, ellipsis.center());
    // Edits that work with timers return while their dialog is still open. The limit covers the
    // longest of them, the HTML editor's wait of about 30 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 40000);
    QVERIFY2(run.Failure.isEmpty(), qPrintable(run.Failure));
    // The edited value may reach the component after the dialog has gone.
    QTRY_VERIFY2(target->PropertyValue(c.Property) != before, qPrintable(target->PropertyValue(c.Property)));
    const QString edited = target->PropertyValue(c.Property);
    // A caption only has to contain the expected word; other values must equal the expected text,
    // when there is one. A case that leaves Expected empty is checked by its parts in the loop
    // that follows.
    if (c.Property == QLatin1String("Caption"))
        QVERIFY2(edited.contains(run.Expected), qPrintable(edited));
    else if (!run.Expected.isEmpty())
        QCOMPARE(edited, run.Expected);
    for (const QString &part : std::as_const(run.Holds))
        QVERIFY2(edited.contains(part), qPrintable(part + QStringLiteral(" not in ") + edited));

    // The designer draws the component with its new value.
    if (auto *rendered = qobject_cast<TPHPComponent *>(target); rendered && target != page->FDesignForm->RootComponent()) {
        QVERIFY(WaitUntil([rendered] { return !rendered->RenderPending(); }, 30000));
        QVERIFY2(!rendered->RenderFailed(), qPrintable(rendered->RenderError()));
    }
    GrabForReview(page->FDesignSurface, QStringLiteral("propertyeditors_design_") + QString::number(index));

    // Saved: the form file holds the value (with "&", "<", ">" and quotes
    // written as references).
    if (c.Code)
        c.Code(run, page);
    QVERIFY2(run.Failure.isEmpty(), qPrintable(run.Failure));
    QVERIFY(RunDesignCommand(FIde->hub, "FileSaveCommand"));
    QVERIFY(!page->IsModified());
    const QString form = ReadText(page->FormFileName());
    // The value is escaped in the same way before it is looked for: s:5:"first" stands in the file
    // as s:5:&quot;first&quot;.
    QVERIFY2(form.contains(edited.toHtmlEscaped()), qPrintable(form));

    // Run: the local server answers with the page made from the value.
    for (const QString &file : {page->FFileName, page->FormFileName()})
        LetServerRead(file);
    // An address left by the row before would otherwise end the wait at once and be taken for this
    // page's.
    QFile::remove(FUrlFile);
    QString url;
    if (c.DataModule) {
        // Run refuses a data module (it is no page to show); its actions
        // answer requests of its own address on the same server.
        TPromptScript prompts;
        prompts.Answer(mrOk);
        QVERIFY(FIde->base->Action(QStringLiteral("RunRunCommand"))->Execute());
        QCOMPARE(prompts.Asked().size(), 1);
        QVERIFY2(prompts.Asked().first().text.contains(QStringLiteral("is a data module")),
                 qPrintable(prompts.Asked().first().text));
        QVERIFY(ReadText(FUrlFile).trimmed().isEmpty());
        // Run was refused and so did not make the server ready. That is done here by hand before
        // the address is asked for.
        FIde->base->LocalServer->PrepareLocalServer(page->FFileName);
        url = FIde->base->LocalServer->GetRunURL(page->FFileName, QString());
    } else {
        QVERIFY(FIde->base->Action(QStringLiteral("RunRunCommand"))->Execute());
        QVERIFY(WaitUntil([this] { return !ReadText(FUrlFile).trimmed().isEmpty(); }, 30000));
        url = ReadText(FUrlFile).trimmed();
    }
    // The address must carry the port chosen at the start, so the answer comes from the server of
    // this test and not from another one on the machine.
    QCOMPARE(url, TLocalServer::RunURL(page->FFileName, QString::number(FPort), QString()));
    if (!c.Query.isEmpty())
        url += (url.contains(u'?') ? QLatin1Char('&') : QLatin1Char('?')) + c.Query;
    QByteArray posted;
    if (!c.Posted.isEmpty()) {
        QUrlQuery fields;
        // Goes along with the case's own fields and carries the name of the page's root component,
        // as part of the page's post back to itself.
        fields.addQueryItem(QStringLiteral("vorn_posted_page"), page->FDesignForm->RootComponent()->Name());
        for (const QString &field : c.Posted)
            fields.addQueryItem(field.section(u'=', 0, 0), field.section(u'=', 1));
        // Encoded fully, so that "typed by the visitor" travels with its spaces as %20. Without
        // posted fields the array stays null, which makes Fetch send a GET.
        posted = fields.query(QUrl::FullyEncoded).toUtf8();
    }
    const QString html = QString::fromUtf8(Fetch(url, posted));
    for (const QString &fragment : c.Served(run))
        QVERIFY2(html.contains(fragment), qPrintable(fragment + QStringLiteral("\n--- ") + url + QStringLiteral("\n") + html
                                                     + QStringLiteral("\n---\n") + ReadText(page->FormFileName()).mid(6)));
    // The expected fragments may all be there although PHP also printed an error elsewhere on the
    // page, so that is looked for separately.
    QVERIFY2(!html.contains(QLatin1String("Fatal error")) && !html.contains(QLatin1String("Warning:")),
             qPrintable(html));

    // Set before the close so that the module goes without a question, which nobody would answer
    // here.
    page->FCloseQuietly = true;
    FIde->hub->CloseModule(page, true);
}

TESSALY_TEST(tst_propertyeditorse2e)
#include "tst_propertyeditorse2e.moc"
