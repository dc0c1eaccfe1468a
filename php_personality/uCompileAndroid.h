#pragma once
// The Android build of an exported project: the SDK's targets and virtual
// devices (AVDs) as "android list" prints them, and the build, install and
// start of the project on an emulator or a connected device, run by a
// worker thread that hands every console line to the main thread.
//
// The SDK tools ("adb", "android", "ant", "emulator") are found on PATH and
// always run with argument lists. Every tool run and the wait for a device
// have time limits; Cancel (or destroying the object) ends a running build,
// after which nothing touches the console list.

#include "php_personality/uGetDosOutput.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

class QListWidget;

enum TDeviceType { sEmulator, sRealDevice };

struct TPlatform
{
    QString Name;
    QString ApiLevel;
    // The SDK target id, whole ("12", "android-8").
    QString Target;
};

struct TEmulatorDevice
{
    QString Name;
    QString ApiLevel;
    QString Target;
};

// The time limits of a build (ms).
struct TAndroidTimeLimits
{
    int ListCommand = 30000;
    int Server = 30000;
    int Update = 120000;
    int Build = 900000;
    int Install = 300000;
    int Start = 60000;
    int DeviceOnline = 300000;
    int PollInterval = 500;
};

// A name as a part of a Java package and class name: letters, digits and
// "_" (anything else becomes "_"), never starting with a digit.
QString JavaIdentifier(const QString &name);

// The parsers of the SDK's listings (pure; lines may end in "\r").
QList<TPlatform> ParseAndroidTargets(const QString &output);
// AVDs whose API level matches a target get that target; others are left
// out.
QList<TEmulatorDevice> ParseAndroidAvds(const QString &output, const QList<TPlatform> &platforms);
// Whether "adb devices" lists a device in the "device" state (emulator:
// one whose serial starts with "emulator-").
bool AdbDeviceOnline(const QString &output, TDeviceType type);

class TCompileThread : public QThread
{
    Q_OBJECT
public:
    TDeviceType DeviceType = sRealDevice;
    QString Target;
    QString EmulatorName;
    QString ApplicationName;
    QString CompanyName;
    QString WorkingFolder;
    TAndroidTimeLimits Limits;
    std::atomic<bool> Cancelled{false};

signals:
    // A line for the console; fromTool: printed by a tool (shown once).
    void ConsoleLine(const QString &line, bool fromTool);

protected:
    void run() override;

private:
    // Runs a tool; false when the build must end (stopped or cancelled).
    bool tool(const QStringList &command, bool shown, int limitMs, QString *output = nullptr,
              const QStringList &markers = {});
    void log(const QString &line) { emit ConsoleLine(line, false); }
    bool waitForDevice();
};

class TCompileAndroid : public QObject
{
    Q_OBJECT
public:
    explicit TCompileAndroid(QObject *owner = nullptr);
    // Ends a running build and waits for its worker.
    ~TCompileAndroid() override;

    QString DestinationDirectory;
    QString ApplicationName;
    QString CompanyName;
    QPointer<QListWidget> ConsoleOutput;
    QList<TPlatform> Platforms;
    QList<TEmulatorDevice> EmulatorDevices;
    TAndroidTimeLimits Limits;
    // Runs on the main thread when a build's worker has ended.
    std::function<void()> OnBuildEnd;

    static QStringList ToolNames();
    // The SDK tools not found on PATH.
    static QStringList MissingTools();
    // Whether every SDK tool is found on PATH.
    bool CheckAndroidSystem() const { return MissingTools().isEmpty(); }
    // Reads the targets (appended to Platforms) and the AVDs (replacing
    // EmulatorDevices) and returns the AVD names. Keeps the window alive.
    QStringList GetEmulatorList();
    // Starts a build: emulatorIndex < 0 for a real device (the first target),
    // else the AVD at that index. False when no target can be chosen.
    bool Execute(int emulatorIndex);
    bool IsRunning() const;
    // Ends a running build (its current tool is stopped).
    void Cancel();

private:
    void addLine(const QString &line, bool fromTool);
    QPointer<TCompileThread> FWorker;
};
