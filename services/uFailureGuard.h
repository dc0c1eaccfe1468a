#pragma once
// The one place where a failure ends: every command's work and every event
// the application delivers run inside this guard, so no exception ever
// leaves a Qt slot or event handler (which would end the IDE and lose every
// unsaved page).
//
// What the guard does with what it catches:
// - the silent abort (EAbort, a Cancel): nothing;
// - ESilentException, a failure meant for the user: its message in an error
//   box;
// - any other exception: its text in an error box, and a line in the log
//   (standard error, and the Event Log once the hub installed its sink),
//   naming where it was caught.
// A failure while another one is being shown is only logged, so a fault
// that repeats on every paint cannot stack up error boxes.

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

// Runs work; whatever it throws is reported as above. True when the work
// ended normally.
bool RunGuarded(const std::function<void()> &work, const char *where = "command");

// Reports a caught exception as the guard does (for code that has to do
// more after a failure, such as refusing to close a window).
void ReportFailure(const std::exception_ptr &failure, const char *where);

// The sink of the failure log's lines besides standard error (the hub
// writes them to the Event Log); an empty function removes it.
void SetFailureLog(const std::function<void(const QString &line)> &sink);

// The application object of the IDE and of the tests: every event is
// delivered inside the guard. A close event whose handler failed is
// refused, so a window never closes over work that could not be saved.
// Each delivery is marked (TEventDelivery), so a wait started inside one
// counts as nested and puts off what would free or rebuild.
class TGuardedApplication : public QApplication
{
public:
    TGuardedApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
