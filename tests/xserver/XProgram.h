#pragma once
// The IDE program itself (bin/Tessaly beside the test program) run as a
// child of the test on the test's display, with the test's sandbox as its
// profile (HOME and XDG folders: what the test writes there, the IDE
// reads). It ends with the test however the test ends (the kernel sends it
// SIGKILL when the test goes); the test may end it with any signal, as a
// crash or the user's kill would.

#include <QList>
#include <QString>
#include <QStringList>

namespace xserver {

class TProgram
{
public:
    TProgram() = default;
    ~TProgram();
    TProgram(const TProgram &) = delete;
    TProgram &operator=(const TProgram &) = delete;

    // Starts the program with the arguments (extra environment as
    // NAME=value); false with why when it could not be started.
    bool Start(const QStringList &arguments, QString *why, const QStringList &environment = {});
    // Waits until a window of the program shows framed by the window
    // manager whose title holds the text; its X id, 0 when none did.
    unsigned long WaitForWindow(const QString &titlePart, int timeoutMs = 60000);
    // Whether the program still runs.
    bool Running();
    // Sends a signal and waits until the program has ended; false when it
    // did not end within the time.
    bool EndWith(int signal, int timeoutMs = 30000);
    qint64 Pid() const { return FPid; }
    // Every process the program started, directly or through its children,
    // that runs now.
    QList<qint64> Descendants() const;
    // What the program wrote to its standard output and error.
    QString Output() const;

private:
    qint64 FPid = 0;
    QString FLog;
    int FStatus = 0;
    bool FEnded = false;
};

// The IDE program of this build tree.
QString ideProgram();

}  // namespace xserver
