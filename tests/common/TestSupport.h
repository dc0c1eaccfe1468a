#pragma once
// Shared helpers of the test executables: registration of test classes with
// the shared main, the per-process sandbox, and small peer utilities.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace testsupport {

using TestFactory = std::function<std::unique_ptr<QObject>()>;

// Registers a test class under a name; the shared main runs the class whose
// name is given as the first argument, or every class without one.
bool registerTest(const char *name, TestFactory factory);

// The sandbox folder of this test process (HOME, XDG folders and TMPDIR
// live below it). Removed when the process ends.
QString sandboxDir();

// A TCP port on 127.0.0.1 that was free a moment ago, below the range the
// kernel hands out by itself (no outgoing connection takes it meanwhile):
// another process may still take it before it is used. A listener of the IDE's own listens on port 0
// and tells the port it got (the debugger: SetDebuggerPort("0"), then its
// Port()); a peer that must be told its port beforehand is started again
// on another one when it cannot bind it.
quint16 freeLoopbackPort();

// Full path of a program on PATH (or in the extra folders), empty when absent.
QString findProgram(const QString &name, const QStringList &extraDirs = {});

// Writes text to a file, creating parent folders; returns the path.
QString writeFile(const QString &path, const QByteArray &content);

// Whether the installed php8.2 finds no syntax error in the file (true when
// there is no php to ask); its messages go to output when given.
bool phpLint(const QString &file, QString *output = nullptr);

}  // namespace testsupport

// Put once in each tst_<Name>.cpp, after the class: TESSALY_TEST(tst_Name)
#define TESSALY_TEST(Class)                                                  \
  static const bool Class##_registered = ::testsupport::registerTest(        \
      #Class, [] { return std::unique_ptr<QObject>(new Class); });
