// The main window and dialogs the IDE places on the screen itself, on a real X server with a
// window manager whose work area leaves strips of the screen out: Find in
// Files' progress window, in the work area's bottom right corner, and
// Evaluate/Modify, over the main window; each with its frame (title bar
// included) on the work area. The search is held on a named pipe of the
// searched folder, which the search opens and waits on until the test
// writes to it, so the progress window stays while it is looked at.

#include "tests/common/TestSupport.h"
#include "tests/xserver/XIde.h"
#include "tests/xserver/XInput.h"
#include "tests/xserver/XWindows.h"

#include "debugger/uEvaluateModify.h"
#include "editor/uFindDlg.h"
#include "editor/HistoryComboBox.h"
#include "editor/RegControls.h"
#include "editor/uFileSearch.h"
#include "editor/uProgressDlg.h"
#include "shell/toolwindows/uFindInFiles.h"
#include "shell/mainwindow/uMainForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class tst_dialogplacement : public TXIdeTest
{
    Q_OBJECT

private slots:
    void cleanup();
    void mainWindowFillsTheWorkArea();
    void findProgressOnTheWorkArea();
    void evaluateModifyOnTheWorkArea();

private:
    QString FPipe;
};

namespace {

TProgressDlg *shownProgress()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *progress = qobject_cast<TProgressDlg *>(window); progress && progress->isVisible())
            return progress;
    return nullptr;
}

// Lets a search that waits on the pipe go on: a writer comes and goes, so
// the search's open returns and reads nothing.
void releasePipe(const QString &pipe)
{
    const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0)
        ::close(fd);
}

}  // namespace

void tst_dialogplacement::cleanup()
{
    xserver::shotIfFailed();
    // A search held on the pipe is cancelled and let go.
    if (TProgressDlg *progress = shownProgress())
        progress->close();
    TFindInFiles *find = FindInFilesOf(FIde->base);
    if (!FPipe.isEmpty() && find && find->FileSearch)
        QVERIFY(QTest::qWaitFor([&] { return (releasePipe(FPipe), !find->FileSearch->Busy()); }, 20000));
    while (QWidget *modal = QApplication::activeModalWidget())
        modal->close();
    if (TfrmEvaluateModify *evaluate = EvaluateModifyWindow())
        evaluate->close();
}

void tst_dialogplacement::mainWindowFillsTheWorkArea()
{
    // The main window takes the work area when it first shows, its title bar
    // and borders included: the frame learnt after the window manager
    // framed it puts the title bar back on the screen.
    QTRY_COMPARE_WITH_TIMEOUT(xserver::frameOf(FIde->form), xserver::workArea(), 10000);
}

void tst_dialogplacement::findProgressOnTheWorkArea()
{
    const QString folder = testsupport::sandboxDir() + QStringLiteral("/home/work/find");
    testsupport::writeFile(folder + QStringLiteral("/a.php"), "<?php // a needle\n");
    FPipe = folder + QStringLiteral("/waits.php");
    QCOMPARE(::mkfifo(QFile::encodeName(FPipe).constData(), 0600), 0);

    // Search > Find in Files (Ctrl+Shift+F): the text, the folder, OK.
    bool answered = false;
    QString why;
    AnswerNextModal(this, [&](QWidget *dialog) {
        auto *find = qobject_cast<TFindDlg *>(dialog);
        if (!find) {
            why = QStringLiteral("the dialog is no Find in Files");
            dialog->close();
            return;
        }
        xserver::click(find->SearchDirectory);
        if (!QTest::qWaitFor([find] { return find->SearchDirectory->isChecked() && find->DirSpec->isEnabled(); },
                             5000))
            why = QStringLiteral("a click did not choose to search a folder");
        if (!xserver::clickToFocus(find->FileSearchText->lineEdit()))
            why = QStringLiteral("a click did not give the search text the keyboard");
        xserver::keys(QStringLiteral("Ctrl+A"));
        xserver::typeText(QStringLiteral("needle"));
        if (!xserver::clickToFocus(find->DirSpec->lineEdit()))
            why = QStringLiteral("a click did not give the folder the keyboard");
        xserver::keys(QStringLiteral("Ctrl+A"));
        xserver::typeText(folder + QStringLiteral("/*.php"));
        answered = QTest::qWaitFor(
            [find, folder] {
                return find->DirSpec->currentText() == folder + QStringLiteral("/*.php")
                       && find->FileSearchText->currentText() == QLatin1String("needle");
            },
            5000);
        if (!answered)
            why = QStringLiteral("the typed text and folder did not arrive");
        xserver::click(find->OKButton);
    });
    xserver::keys(QStringLiteral("Ctrl+Shift+F"));
    QTRY_VERIFY2_WITH_TIMEOUT(answered && shownProgress(), qPrintable(why), 30000);
    // The search waits on the pipe: the progress window stays.
    TProgressDlg *progress = shownProgress();
    QTRY_VERIFY2_WITH_TIMEOUT(xserver::frameOnWorkArea(progress, &why), qPrintable(why), 10000);
    // Its corner: 20 pixels in from the work area's bottom right.
    const QRect frame = xserver::frameOf(progress);
    const QRect work = xserver::workArea();
    QCOMPARE(frame.bottomRight(), work.bottomRight() - QPoint(20, 20));
    // Closing it cancels the search, which ends once the pipe answers (it
    // answers a writer only while the search waits on it): see cleanup().
}

void tst_dialogplacement::evaluateModifyOnTheWorkArea()
{
    FIde->form->activateWindow();
    QTRY_VERIFY(FIde->form->isActiveWindow());
    xserver::keys(QStringLiteral("Ctrl+F7"));
    QTRY_VERIFY_WITH_TIMEOUT(EvaluateModifyWindow() && EvaluateModifyWindow()->isVisible(), 10000);
    QString why;
    QTRY_VERIFY2_WITH_TIMEOUT(xserver::frameOnWorkArea(EvaluateModifyWindow(), &why), qPrintable(why), 10000);
}

TESSALY_TEST(tst_dialogplacement)
#include "tst_dialogplacement.moc"
