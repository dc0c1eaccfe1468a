#pragma once
// Work that the window must wait for, run off its thread with a progress
// dialog and a Cancel button: connecting to a server before the window's
// own connection opens (a reachable server then answers at once), testing a
// connection. Cancel stops the waiting at once; the abandoned work ends on
// its own thread and its result is dropped.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TSQLConnection;

// Runs work on a thread of its own; the progress dialog shows after a
// short while. True when the work ended without an exception; otherwise
// false with the failure's text (class name, ": ", message), or
// "Cancelled" when the user cancelled. work must capture only copies.
bool KeldaRunWithProgress(QWidget *parent, const QString &text, std::function<void()> work,
                          QString *error);

// Opens a connection of the same driver name and parameters on a thread
// of its own and closes it again: whether the server takes the
// connection, without stopping the window.
bool KeldaProbeConnection(QWidget *parent, const QString &driverName, const QStringList &params,
                          QString *error);

// Opens a connection that the window's thread uses: first the probe, then
// the connection itself. Throws EKeldaError on a failure or a cancel.
void KeldaOpenInForeground(QWidget *parent, TSQLConnection *connection);
