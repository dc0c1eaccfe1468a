/*
 * Opens a URL in the desktop's browser without blocking the IDE. DefaultBrowserCandidates lists
 * the programs, a detached shell tries them in turn, and a timer polls a temporary file for the
 * shell's verdict. The failure callback runs before OpenInDefaultBrowser returns when nothing
 * could be started at all, and from the timer otherwise.
 */
#include "shell/commands/uDefaultBrowser.h"

#include "services/uCommon.h"

#include <QDesktopServices>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

QString noBrowserText(const QString &url)
{
    return QStringLiteral("No browser could be started for %1: none is chosen in the options and the desktop "
                          "has no default browser. To choose one, open Tools > Options > Environment Options > "
                          "Browsers, add the browser with \"Add...\" and check it in the list \"Browsers (check "
                          "the browser you want to use by default)\".")
        .arg(url);
}

// How long the shell's verdict is waited for; a browser that is still
// running then has opened the page.
constexpr int VerdictWaitMs = 30000;
constexpr int VerdictPollMs = 200;

}  // namespace

QStringList DefaultBrowserCandidates()
{
    QStringList names;
    // Entries with a space or "%" are command lines, not plain program names to look up: "one:two
    // %s" yields only "one".
    for (const QString &entry : qEnvironmentVariable("BROWSER").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (!entry.contains(QLatin1Char(' ')) && !entry.contains(QLatin1Char('%')))
            names << entry.trimmed();
    names << QStringLiteral("xdg-open") << QStringLiteral("sensible-browser") << QStringLiteral("x-www-browser");
    QStringList found;
    for (const QString &name : names) {
        // Comparing the paths found drops duplicates: BROWSER=xdg-open gives that program one try,
        // not two.
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty() && !found.contains(path))
            found << path;
    }
    return found;
}

void OpenInDefaultBrowser(const QString &url, QObject *owner, std::function<void(const QString &text)> failed)
{
    const QStringList candidates = DefaultBrowserCandidates();
    if (candidates.isEmpty()) {
        if (!QDesktopServices::openUrl(QUrl(url)) && failed)
            failed(noBrowserText(url));
        return;
    }
    // The shell writes its verdict into a file of the IDE's own: "ok" once a
    // program ended well, "failed" when every one failed. The URL and the
    // programs are arguments of the shell, never part of its script.
    QString verdict;
    try {
        verdict = GetUniqueTempFileName(QStringLiteral(".browser"));
    } catch (const ESilentException &) {
        verdict.clear();
    }
    // The -f tests keep the shell from creating the file anew once the poll below has given up and
    // removed it. With an empty name they fail, so nothing is written.
    const QString script = QStringLiteral(
        "url=$1; verdict=$2; shift 2\n"
        "for browser do\n"
        "  if \"$browser\" \"$url\" </dev/null >/dev/null 2>&1; then\n"
        "    [ -f \"$verdict\" ] && echo ok > \"$verdict\"; exit 0\n"
        "  fi\n"
        "done\n"
        "[ -f \"$verdict\" ] && echo failed > \"$verdict\"; exit 1\n");
    // After -c, "sh" becomes $0, the URL $1 and the verdict file $2; "shift 2" then leaves just
    // the candidates for the loop.
    QStringList arguments{QStringLiteral("-c"), script, QStringLiteral("sh"), url, verdict};
    arguments << candidates;
    if (!QProcess::startDetached(QStringLiteral("/bin/sh"), arguments)) {
        QFile::remove(verdict);
        if (failed)
            failed(noBrowserText(url));
        return;
    }
    if (verdict.isEmpty())
        return;
    auto *timer = new QTimer(owner);
    timer->setInterval(VerdictPollMs);
    // Shared because the lambda cannot change its own copies. Each tick adds 200, so the 150th
    // reaches 30000 and ends the wait.
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, verdict, url, failed, waited] {
        QFile file(verdict);
        const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
        *waited += VerdictPollMs;
        if (text.isEmpty() && *waited < VerdictWaitMs)
            return;
        // Stopped before failed is called: a message box there runs events, and the timer would
        // fire again. Deleted later because this lambda belongs to the timer's connection and is
        // still running.
        timer->stop();
        timer->deleteLater();
        QFile::remove(verdict);
        if (text == "failed" && failed)
            failed(noBrowserText(url));
    });
    timer->start();
}
