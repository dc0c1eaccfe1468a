/*
 * Answers the plug-ins in the IDE's place, closes modal dialogs for a test and fetches PHP's own
 * output to compare with. One recorder sits behind a set of callbacks: tests fill its lists to
 * decide what the services answer, and read back what the callbacks appended. The dialog helper
 * must be armed before the call that opens the dialog, since a modal call blocks until the dialog
 * ends.
 */
#include "tests/plugins/PluginTestSupport.h"

#include "php_personality/uPHPPlugins.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QWidget>
#include <QProcess>
#include <QTimer>

namespace {

QString RunPhp(const QString &code, const QString &input)
{
    const QString php = testsupport::findProgram(QStringLiteral("php8.2"));
    if (php.isEmpty())
        return QString();
    QProcess process;
    // Sending PHP's messages to stderr keeps them out of the stdout text that callers compare.
    process.start(php, {QStringLiteral("-d"), QStringLiteral("display_errors=stderr"), QStringLiteral("-r"), code});
    process.write(input.toUtf8());
    // The scripts read STDIN to its end, so without this they would wait until the time-out.
    process.closeWriteChannel();
    if (!process.waitForFinished(30000))
        return QStringLiteral("<php did not finish>");
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

TPluginServicesRecorder &InstallPluginServices()
{
    static TPluginServicesRecorder *recorder = nullptr;
    delete recorder;
    recorder = new TPluginServicesRecorder;
    // A static variable cannot be captured, so the lambdas copy this local pointer, which ties
    // them to this call's recorder.
    TPluginServicesRecorder *r = recorder;
    TOstraServices services;
    services.RegisterPropertyEditor = [r](const QString &className, const QString &propertyName,
                                          const TOstraPropertyEditorClass *editor) {
        r->Registered << qMakePair(className + QLatin1Char('.') + propertyName, editor ? editor->ClassName : QString());
    };
    services.GetExistingEvents = [r](QStringList &events) { events = r->Events; };
    services.GetComponents = [r](const QString &, QStringList &names) { names = r->Components; };
    services.GetComponentProperty = [r](const QString &component, const QString &property, QString &value) {
        const auto found = r->ComponentProperties.constFind(component + QLatin1Char('.') + property);
        if (found == r->ComponentProperties.cend())
            return false;
        value = *found;
        return true;
    };
    services.GetProjectFilenames = [r](QStringList &files) { files = r->ProjectFiles; };
    services.GetRegisteredComponents = [](QStringList &classes) { classes.clear(); };
    services.AddEvent = [r](const QString &handler, const QString &body, int &x, int &y) {
        r->AddedEvents << handler + QLatin1Char('|') + body;
        x = r->AddEventColumn;
        y = r->AddEventLine;
    };
    services.GotoPos = [r](int x, int y) { r->Gotos << qMakePair(x, y); };
    SetSerializeServices(services);
    SetOstraServices(services);
    return *r;
}

void OnNextModal(std::function<void(QWidget *dialog)> action)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before the action, which may run events of its own and would then be entered
        // again by the next tick; deleteLater() because this is the timer's own handler.
        timer->stop();
        timer->deleteLater();
        action(dialog);
    });
    timer->start();
}

QString PhpUnserialized(const QString &serialized)
{
    return RunPhp(QStringLiteral("var_export(unserialize(stream_get_contents(STDIN)));"), serialized);
}

QString PhpExport(const QString &expression)
{
    return RunPhp(QStringLiteral("var_export(eval('return ' . stream_get_contents(STDIN) . ';'));"), expression);
}
