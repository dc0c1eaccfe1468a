/*
 * Stops exceptions at two boundaries, a work function and the delivery of a Qt event, and turns
 * them into log lines and error boxes. RunGuarded and notify both hand the caught exception to
 * ReportFailure, which decides by its type. A shared flag keeps a second box from opening over the
 * first.
 */
#include "services/uFailureGuard.h"

#include "platform/Prompts.h"
#include "platform/Waiting.h"
#include "services/uAbort.h"
#include "services/uCommon.h"

#include <QEvent>
#include <cstdio>

namespace {

std::function<void(const QString &)> &logSink()
{
    static std::function<void(const QString &)> sink;
    return sink;
}

// Set while an error box of the guard is open.
bool g_reporting = false;

void logLine(const QString &line)
{
    std::fprintf(stderr, "Tessaly: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
    if (logSink()) {
        // The sink itself must not fail into the guard again.
        try {
            logSink()(line);
        } catch (...) {
        }
    }
}

void show(const QString &message)
{
    // The open box keeps delivering events, so a failing handler can arrive here again through
    // notify.
    if (g_reporting)
        return;
    g_reporting = true;
    // An exception from the box must not skip the reset below, or later boxes would all be
    // suppressed.
    try {
        MessageDlg(message, mtError, mbOK, 0);
    } catch (...) {
    }
    g_reporting = false;
}

}  // namespace

void ReportFailure(const std::exception_ptr &failure, const char *where)
{
    if (!failure)
        return;
    // Rethrowing lets the handlers sort by type; ESilentException has to come before its base,
    // std::exception.
    try {
        std::rethrow_exception(failure);
    } catch (const EAbort &) {
    } catch (const ESilentException &e) {
        // Logged only while another box is open, because show then returns without displaying the
        // message.
        if (g_reporting)
            logLine(QStringLiteral("%1 failed: %2").arg(QLatin1String(where), e.Message()));
        show(e.Message());
    } catch (const std::exception &e) {
        const QString text = QString::fromUtf8(e.what());
        logLine(QStringLiteral("%1 failed: %2").arg(QLatin1String(where), text));
        show(text);
    } catch (...) {
        logLine(QStringLiteral("%1 failed with an exception of unknown type").arg(QLatin1String(where)));
        show(QStringLiteral("An internal error occurred; the operation was not completed."));
    }
}

bool RunGuarded(const std::function<void()> &work, const char *where)
{
    try {
        work();
        return true;
    } catch (...) {
        ReportFailure(std::current_exception(), where);
        return false;
    }
}

void SetFailureLog(const std::function<void(const QString &)> &sink)
{
    logSink() = sink;
}

TGuardedApplication::TGuardedApplication(int &argc, char **argv) : QApplication(argc, argv)
{
}

bool TGuardedApplication::notify(QObject *receiver, QEvent *event)
{
    // A wait that starts inside this delivery is a nested one (see
    // platform/Waiting.h).
    const TEventDelivery delivery;
    // `delivery` is declared outside the try block, so it still exists while ReportFailure shows
    // its box.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // A window whose close could not be settled stays open.
        if (event && event->type() == QEvent::Close)
            event->ignore();
        ReportFailure(std::current_exception(), "event handling");
        return false;
    }
}
