/*
 * Builds the whole IDE inside a test process and offers small helpers around it. The fixture's
 * constructor registers factories and windows on the shared hub, then creates the main form, the
 * base personality and the PHP personality; its destructor deletes these three in reverse. The
 * helpers place files in the sandbox, open them to the local server, point the browser options at
 * a recording script and answer modal dialogs from a timer.
 */
#include "tests/php_personality/IdeFixture.h"

#include "tests/common/TestSupport.h"

#include "dataexplorer/uCommonPersonality.h"
#include "debugger/uDebuggerControl.h"
#include "debugger/uProfilerDataViewer.h"
#include "designer/uDesignerOptionPages.h"
#include "designer/uObjectInspector.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uProjectManager.h"
#include "services/uConfigurationOptions.h"
#include "services/uDMLocalization.h"
#include "services/uRegisteredOptions.h"
#include "shell/commands/uBaseHubCommands.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/mainwindow/uEditWindow.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/hub/uModules.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

void EnsureOptionCategories()
{
    static bool registered = false;
    if (!registered) {
        RegisterOptionCategories();
        registered = true;
    }
}

QString WorkFile(const QString &name, const QByteArray &text)
{
    return testsupport::writeFile(testsupport::sandboxDir() + QStringLiteral("/home/work/") + name, text);
}

void LetServerRead(const QString &path)
{
    if (::geteuid() != 0)
        return;
    // Climbs from the file's folder up to the root, which is left out. Each folder keeps its mode
    // and gains read and search for others, so 0700 becomes 0705; the mask 07777 strips the file
    // type bits that stat also returns.
    for (QDir dir(QFileInfo(path).absolutePath()); !dir.isRoot(); dir.cdUp()) {
        const QByteArray name = QFile::encodeName(dir.absolutePath());
        struct stat st {};
        if (::stat(name.constData(), &st) == 0)
            ::chmod(name.constData(), (st.st_mode & 07777) | 0005);
    }
    ::chmod(QFile::encodeName(path).constData(), 0644);
}

QString ChooseNoteBrowser()
{
    // The file is not created here: it appears when the browser first runs, so a test has to wait
    // for it. Each run overwrites it, leaving the last URL.
    const QString urlFile = testsupport::sandboxDir() + QStringLiteral("/home/browser-url.txt");
    const QString browser = testsupport::writeFile(
        testsupport::sandboxDir() + QStringLiteral("/home/bin/notebrowser"),
        QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" > '%1'\n").arg(urlFile).toUtf8());
    ::chmod(QFile::encodeName(browser).constData(), 0755);
    SetStringOption(QStringLiteral("Browsers"), QStringLiteral("Browsers"), QStringLiteral("Notes=") + browser);
    SetStringOption(QStringLiteral("Browsers"), QStringLiteral("SelectedBrowser"), QStringLiteral("Notes"));
    return urlFile;
}

void GrabForReview(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("TESSALY_GRAB_DIR");
    if (!dir.isEmpty())
        widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

void AnswerNextModal(QObject *context, const std::function<void(QWidget *dialog)> &answer)
{
    auto *timer = new QTimer(context);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, context, [timer, answer] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            // Stopped before answering, because the answer may run an event loop of its own, in
            // which another tick would answer the same dialog twice. Deletion is deferred since
            // the timer is still emitting its signal.
            timer->stop();
            timer->deleteLater();
            answer(dialog);
        }
    });
    timer->start();
}

TIdeFixture::TIdeFixture(const QStringList &parameters)
{
    EnsureOptionCategories();
    hub = IDEIntf();
    SetEditWindowFactory([](QWidget *owner) { return new TEditWindow(owner); });
    RegisterProjectManager();
    RegisterDebugger(hub);
    RegisterDesignerWindows();
    RegisterDataExplorerWindow();
    form = new TMainForm(parameters);
    new Tdmlocalization(form);
    base = CreateBasePersonality(hub);
    RegisterProfilerDataViewer(hub);
    php = CreatePHPPersonality(hub);
    RegisterDesignerOptionPages(hub);
    CreateDebuggerControl(hub, base);
}

TIdeFixture::~TIdeFixture()
{
    // Set before anything is deleted, so that modules closed during the teardown do so quietly.
    for (TModule *module : hub->Modules())
        module->FCloseQuietly = true;
    delete php;
    delete base;
    delete form;
}

bool TIdeFixture::Show()
{
    form->resize(1200, 760);
    form->show();
    return QTest::qWaitForWindowExposed(form);
}
