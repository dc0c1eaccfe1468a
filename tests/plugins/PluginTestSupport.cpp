#include "tests/plugins/PluginTestSupport.h"

#include "php_personality/uParse.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QWidget>
#include <QProcess>
#include <QTimer>

namespace {

void ToOstra(const TPhpStringList &from, TOstraStringList &to)
{
    for (int i = 0; i < from.Count(); ++i) {
        QSharedPointer<TOstraStringList> child;
        if (const auto nested = from.Objects(i)) {
            child = QSharedPointer<TOstraStringList>::create();
            ToOstra(*nested, *child);
        }
        to.Add(from.Strings(i), child);
    }
}

TPhpTreeNodes ToPhp(const TOstraTreeNodes &nodes)
{
    TPhpTreeNodes out;
    for (const TOstraTreeNode &n : nodes)
        out << TPhpTreeNode{n.Caption, n.ImageIndex, n.SelectedIndex, n.StateIndex, n.Tag, ToPhp(n.Items)};
    return out;
}

TOstraTreeNodes ToOstra(const TPhpTreeNodes &nodes)
{
    TOstraTreeNodes out;
    for (const TPhpTreeNode &n : nodes)
        out << TOstraTreeNode{n.Text, n.ImageIndex, n.SelectedIndex, n.StateIndex, n.Data, ToOstra(n.Children)};
    return out;
}

QString RunPhp(const QString &code, const QString &input)
{
    const QString php = testsupport::findProgram(QStringLiteral("php8.2"));
    if (php.isEmpty())
        return QString();
    QProcess process;
    process.start(php, {QStringLiteral("-d"), QStringLiteral("display_errors=stderr"), QStringLiteral("-r"), code});
    process.write(input.toUtf8());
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
    TPluginServicesRecorder *r = recorder;
    TOstraServices services;
    services.RegisterPropertyEditor = [r](const QString &className, const QString &propertyName,
                                          const TOstraPropertyEditorClass *editor) {
        r->Registered << qMakePair(className + QLatin1Char('.') + propertyName, editor ? editor->ClassName : QString());
    };
    services.GetExistingEvents = [r](QStringList &events) { events = r->Events; };
    services.GetComponents = [r](const QString &, QStringList &names) { names = r->Components; };
    services.GetProjectFilenames = [r](QStringList &files) { files = r->ProjectFiles; };
    services.GetRegisteredComponents = [](QStringList &classes) { classes.clear(); };
    services.AddEvent = [r](const QString &handler, const QString &body, int &x, int &y) {
        r->AddedEvents << handler + QLatin1Char('|') + body;
        x = r->AddEventColumn;
        y = r->AddEventLine;
    };
    services.GotoPos = [r](int x, int y) { r->Gotos << qMakePair(x, y); };
    services.ArrayToStringList = [](const QString &text, TOstraStringList &lines) {
        TPhpStringList list;
        const bool complete = PhpArrayToStringList(text, list);
        ToOstra(list, lines);
        return complete;
    };
    services.StringListToArray = [](const QStringList &lines, bool nameValue) {
        return PhpStringListToArray(lines, nameValue);
    };
    services.TreeViewToArray = [](const TOstraTreeNodes &nodes) { return PhpTreeViewToArray(ToPhp(nodes)); };
    services.ArrayToTreeView = [](const QString &text, TOstraTreeNodes &nodes) {
        TPhpTreeNodes read;
        const bool complete = PhpArrayToTreeView(text, read);
        nodes << ToOstra(read);
        return complete;
    };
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
