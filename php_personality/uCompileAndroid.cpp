/*
 * Reads the SDK's listings and runs an Android build as a chain of command-line tools.
 * GetEmulatorList parses targets and AVDs, Execute copies the settings and the chosen target into
 * a worker thread, and the worker's run() updates, builds, installs and starts the project step by
 * step. Console lines travel back as queued signals, so the list widget is touched on the owner's
 * thread. The Cancelled flag is shared by both threads: the tool runner and the waiting loops
 * watch it, and a cancelled step ends the chain.
 */
#include "php_personality/uCompileAndroid.h"

#include <QDeadlineTimer>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

QStringList splitLines(const QString &output)
{
    QStringList lines = output.split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

// The text after "key:" on a line (case-insensitive), trimmed; null when
// the line has no such key.
QString valueAfter(const QString &line, const QString &key)
{
    const qsizetype at = line.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    return line.mid(at + key.size()).trimmed();
}

}  // namespace

QString JavaIdentifier(const QString &name)
{
    // Outer spaces go first, then each character outside ASCII letters, digits and "_" is
    // replaced: "My App 2" becomes "My_App_2" and "3D" becomes "_3D". An empty name gives "_", so
    // the result is never empty.
    QString id;
    for (const QChar c : name.trimmed())
        id += (c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_'))) ? c : QLatin1Char('_');
    if (id.isEmpty() || id.at(0).isDigit())
        id.prepend(QLatin1Char('_'));
    return id;
}

QList<TPlatform> ParseAndroidTargets(const QString &output)
{
    QList<TPlatform> platforms;
    QString id, name, api;
    for (const QString &line : splitLines(output)) {
        QString value = valueAfter(line, QStringLiteral("id:"));
        if (!value.isNull()) {
            // "id: 12 or "android-17"": the id is the whole first word.
            id = value.section(QLatin1Char(' '), 0, 0);
            // A new id starts a new record; values left from an incomplete one must not slip into
            // it.
            name.clear();
            api.clear();
            continue;
        }
        value = valueAfter(line, QStringLiteral("name:"));
        if (!value.isNull())
            name = value;
        value = valueAfter(line, QStringLiteral("api level:"));
        if (!value.isNull())
            api = value;
        // The record is complete once its three parts are known, whichever of name and API level
        // came first. "id: 12 or ...", "Name: Android 4.2" and "API level: 17" give {"Android
        // 4.2", "17", "12"}.
        if (!id.isEmpty() && !name.isEmpty() && !api.isEmpty()) {
            platforms.append({name, api, id});
            id.clear();
            name.clear();
            api.clear();
        }
    }
    return platforms;
}

QList<TEmulatorDevice> ParseAndroidAvds(const QString &output, const QList<TPlatform> &platforms)
{
    // The capture ends at a space or a closing bracket, so "(API level 17)" yields "17".
    static const QRegularExpression apiLevel(QStringLiteral("api level\\s+([^)\\s]+)"),
                                             QRegularExpression::CaseInsensitiveOption);
    QList<TEmulatorDevice> devices;
    QString name, api;
    for (const QString &line : splitLines(output)) {
        const QString value = valueAfter(line, QStringLiteral("name:"));
        // The key must begin the line here; found further in, it would start a new AVD by mistake.
        if (!value.isNull() && line.trimmed().startsWith(QLatin1String("name:"), Qt::CaseInsensitive)) {
            name = value;
            api.clear();
        }
        const QRegularExpressionMatch m = apiLevel.match(line);
        if (m.hasMatch())
            api = m.captured(1);
        if (name.isEmpty() || api.isEmpty())
            continue;
        QString target;
        // The loop runs on after a match, so the last platform with this level wins: with ids 12
        // and 13 both at level 17, the AVD gets 13.
        for (const TPlatform &p : platforms)
            if (p.ApiLevel == api)
                target = p.Target;
        if (!target.isEmpty())
            devices.append({name, api, target});
        // Also reached when no target matched, so a dropped AVD leaves nothing behind for the next
        // one.
        name.clear();
        api.clear();
    }
    return devices;
}

bool AdbDeviceOnline(const QString &output, TDeviceType type)
{
    for (const QString &line : splitLines(output)) {
        // "emulator-5554 device" splits into serial and state. The heading "List of devices
        // attached" has "of" as its second field and is skipped, as are devices reported "offline"
        // or "unauthorized".
        const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (fields.size() < 2 || fields.at(1) != QLatin1String("device"))
            continue;
        if (type == sRealDevice || fields.at(0).startsWith(QLatin1String("emulator-")))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- worker

bool TCompileThread::tool(const QStringList &command, bool shown, int limitMs, QString *output,
                          const QStringList &markers)
{
    TGetDosOutput dos;
    // The runner gets the flag's address, not its value, so a Cancel from the main thread reaches
    // a tool that is already running.
    dos.Cancel = &Cancelled;
    dos.TimeLimitMs = limitMs;
    // Without shown the sink stays empty, and the tool's text goes just to output.
    std::function<void(const QString &)> sink;
    if (shown)
        sink = [this](const QString &line) { emit ConsoleLine(line, true); };
    const QString text = dos.Execute(command.first(), command.mid(1), WorkingFolder, sink, markers);
    if (output)
        *output = text;
    // A time-out or a cancel gives false and ends the build. A tool that could not be started is
    // logged, but the build goes on to its next step.
    switch (dos.LastEnd()) {
    case TGetDosOutput::TEnd::NotStarted:
        log(QStringLiteral("ERROR: %1 could not be started").arg(command.first()));
        return true;
    case TGetDosOutput::TEnd::TimedOut:
        log(QString());
        log(QStringLiteral("ERROR: \"%1\" did not end within %2 s and was stopped")
                .arg(command.join(QLatin1Char(' ')))
                .arg(limitMs / 1000));
        return false;
    case TGetDosOutput::TEnd::Cancelled:
        return false;
    default:
        return true;
    }
}

bool TCompileThread::waitForDevice()
{
    QDeadlineTimer deadline(Limits.DeviceOnline);
    while (!Cancelled.load()) {
        QString devices;
        if (!tool({QStringLiteral("adb"), QStringLiteral("devices")}, false, Limits.Server, &devices))
            return false;
        if (AdbDeviceOnline(devices, sEmulator))
            return true;
        // Checked after a poll, so the devices are asked for at least once, and a slow "adb
        // devices" can carry the wait past its limit.
        if (deadline.hasExpired()) {
            log(QString());
            log(QStringLiteral("ERROR: no emulator came online within %1 s").arg(Limits.DeviceOnline / 1000));
            return false;
        }
        // Sleeps in steps of 20 ms, so a cancel is noticed long before the 500 ms between polls
        // are over.
        QDeadlineTimer pause(Limits.PollInterval);
        while (!pause.hasExpired() && !Cancelled.load())
            msleep(20);
    }
    return false;
}

void TCompileThread::run()
{
    const QString adb = QStringLiteral("adb");
    const QStringList markers = {QStringLiteral("* daemon started successfully *"),
                                 QStringLiteral("adb server didn't ack")};
    log(QStringLiteral("Running adb server..."));
    if (DeviceType == sEmulator) {
        if (!tool({adb, QStringLiteral("kill-server")}, false, Limits.Server))
            return;
        QString started;
        if (!tool({adb, QStringLiteral("start-server")}, true, Limits.Server, &started, markers))
            return;
        // The tool can end normally and still report this failure in its text, so the output is
        // searched as well.
        if (started.toLower().contains(QLatin1String("adb server didn't ack"))) {
            log(QString());
            log(QStringLiteral("ERROR: adb server is not run. Restart PhonegapWizard"));
            return;
        }
    }
    // Runs before ant because it writes the build files ant reads, for the chosen target and the
    // project in the working folder.
    if (!tool({QStringLiteral("android"), QStringLiteral("update"), QStringLiteral("project"), QStringLiteral("-p"),
               QStringLiteral("."), QStringLiteral("-t"), Target},
              true, Limits.Update))
        return;
    if (!tool({QStringLiteral("ant"), QStringLiteral("debug")}, true, Limits.Build))
        return;
    // "-d" directs adb to the connected device and "-e" to the emulator, which keeps the two apart
    // when both are present.
    QString deviceOption = QStringLiteral("-d");
    if (DeviceType == sEmulator) {
        log(QStringLiteral("Waiting for device..."));
        // The emulator keeps running after the build: it is the user's.
        if (!QProcess::startDetached(QStringLiteral("emulator"),
                                     {QLatin1Char('@') + EmulatorName, QStringLiteral("-no-boot-anim")},
                                     WorkingFolder))
            log(QStringLiteral("ERROR: emulator could not be started"));
        // The detached start returns long before the emulator has booted. Even after a failed
        // start the wait can succeed, with an emulator that was already running.
        if (!waitForDevice())
            return;
        deviceOption = QStringLiteral("-e");
    }
    // Company "My Co" and application "My App" give the package "com.My_Co.My_App", the file
    // "bin/My_App-debug.apk" and the activity "com.My_Co.My_App.My_App". The project must use the
    // same names, or install and start will not find them.
    const QString application = JavaIdentifier(ApplicationName);
    const QString package = QStringLiteral("com.") + JavaIdentifier(CompanyName) + QLatin1Char('.') + application;
    log(QStringLiteral("Installing ") + application + QStringLiteral("-debug.apk..."));
    if (!tool({adb, deviceOption, QStringLiteral("wait-for-device"), QStringLiteral("install"), QStringLiteral("-r"),
               QStringLiteral("bin/") + application + QStringLiteral("-debug.apk")},
              true, Limits.Install))
        return;
    if (!tool({adb, deviceOption, QStringLiteral("shell"), QStringLiteral("am"), QStringLiteral("start"),
               QStringLiteral("-a"), QStringLiteral("android.intent.action.MAIN"), QStringLiteral("-n"),
               package + QLatin1Char('/') + package + QLatin1Char('.') + application},
              true, Limits.Start))
        return;
    tool({adb, QStringLiteral("kill-server")}, false, Limits.Server);
    log(QString());
    log(QStringLiteral("Process completed. Unlock your device."));
}

// ---------------------------------------------------------------- build

TCompileAndroid::TCompileAndroid(QObject *owner)
    : QObject(owner)
{
}

TCompileAndroid::~TCompileAndroid()
{
    if (FWorker) {
        TCompileThread *worker = FWorker;
        // Disconnected first, so neither waiting lines nor the finished handler reach this object
        // any more. That handler would have released the worker, so it is deleted here, after
        // wait(): a QThread must not be destroyed while it runs.
        worker->disconnect(this);
        worker->Cancelled = true;
        worker->wait();
        delete worker;
    }
}

QStringList TCompileAndroid::ToolNames()
{
    return {QStringLiteral("adb"), QStringLiteral("android"), QStringLiteral("ant"), QStringLiteral("emulator")};
}

QStringList TCompileAndroid::MissingTools()
{
    QStringList missing;
    for (const QString &name : ToolNames())
        if (QStandardPaths::findExecutable(name).isEmpty())
            missing << name;
    return missing;
}

QStringList TCompileAndroid::GetEmulatorList()
{
    TGetDosOutput dos;
    dos.TimeLimitMs = Limits.ListCommand;
    const QString android = QStringLiteral("android");
    const QString list = QStringLiteral("list");
    // The targets must be read first, because the AVDs are matched against Platforms. A second
    // call appends the targets again, while EmulatorDevices is replaced.
    Platforms.append(ParseAndroidTargets(dos.Execute(android, {list, QStringLiteral("targets")}, DestinationDirectory)));
    EmulatorDevices = ParseAndroidAvds(dos.Execute(android, {list, QStringLiteral("avd")}, DestinationDirectory),
                                       Platforms);
    QStringList names;
    // Names keep the order of EmulatorDevices, so a name's position is the index Execute expects.
    for (const TEmulatorDevice &device : std::as_const(EmulatorDevices))
        names << device.Name;
    return names;
}

bool TCompileAndroid::IsRunning() const
{
    return FWorker && FWorker->isRunning();
}

void TCompileAndroid::Cancel()
{
    // Just asks the worker to stop; it may still be running when this returns, and OnBuildEnd
    // follows once it has ended.
    if (FWorker)
        FWorker->Cancelled = true;
}

void TCompileAndroid::addLine(const QString &line, bool fromTool)
{
    QListWidget *list = ConsoleOutput;
    if (!list)
        return;
    // A tool's line is dropped when a row already has the same text, ignoring case. The worker's
    // own messages skip this test, so their blank separator lines can repeat.
    if (fromTool)
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->text().compare(line, Qt::CaseInsensitive) == 0)
                return;
    list->addItem(line);
    list->setCurrentRow(list->count() - 1);
}

bool TCompileAndroid::Execute(int emulatorIndex)
{
    if (IsRunning())
        return false;
    auto *worker = new TCompileThread;
    // The worker gets its own copies before it starts, so changing these fields during a build
    // does not affect it.
    worker->ApplicationName = ApplicationName;
    worker->CompanyName = CompanyName;
    worker->WorkingFolder = DestinationDirectory;
    worker->Limits = Limits;
    if (emulatorIndex < 0) {
        if (Platforms.isEmpty()) {
            delete worker;
            return false;
        }
        worker->DeviceType = sRealDevice;
        worker->Target = Platforms.first().Target;
    } else {
        if (emulatorIndex >= EmulatorDevices.size()) {
            delete worker;
            return false;
        }
        worker->DeviceType = sEmulator;
        worker->EmulatorName = EmulatorDevices.at(emulatorIndex).Name;
        worker->Target = EmulatorDevices.at(emulatorIndex).Target;
    }
    // The signal is emitted on the worker's thread; queueing makes addLine run on this object's
    // thread, where the list may be changed.
    connect(worker, &TCompileThread::ConsoleLine, this, &TCompileAndroid::addLine, Qt::QueuedConnection);
    // This handler is queued behind the lines already sent, so the console is complete when
    // OnBuildEnd runs. deleteLater clears the QPointer FWorker once the worker is gone.
    connect(worker, &QThread::finished, this, [this, worker] {
        worker->deleteLater();
        if (OnBuildEnd)
            OnBuildEnd();
    });
    FWorker = worker;
    worker->start();
    return true;
}
