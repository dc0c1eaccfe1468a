/*
 * Keeps two pieces of process-wide state, each in a function-local static made on first use: the
 * name=number list and the viewer callback. Showing a topic checks its name, builds the page path,
 * tests for viewer and file, and only then calls the viewer.
 */
#include "services/uHelpIntf.h"

#include "platform/StringList.h"
#include "services/uCommon.h"

#include <QAbstractButton>
#include <QFileInfo>

TStringList &HelpConstants()
{
    static TStringList constants;
    return constants;
}

void LoadHelpConstants(const QString &FileName)
{
    TStringList &list = HelpConstants();
    list.Clear();
    list.LoadFromFile(FileName);
}

int GetHelpContext(const QString &Name)
{
    const TStringList &list = HelpConstants();
    const int i = list.IndexOfName(Name);
    if (i < 0)
        return 0;
    bool ok = false;
    const int value = list.ValueFromIndex(i).trimmed().toInt(&ok);
    // A line "A=12" gives 12, while "A=x" gives 0, the same as a missing name.
    return ok ? value : 0;
}

namespace {

std::function<void(const QString &)> &topicViewer()
{
    static std::function<void(const QString &)> viewer;
    return viewer;
}

bool plainTopicName(const QString &topic)
{
    // A topic is a page name, never a path.
    if (topic.isEmpty())
        return false;
    // Dots and slashes are refused, so "../x" yields no file name and cannot lead out of the help
    // folder.
    for (const QChar c : topic)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')))
            return false;
    return true;
}

} // namespace

QString HelpTopicFile(const QString &topic)
{
    if (!plainTopicName(topic))
        return QString();
    return GetInstallRoot() + QStringLiteral("/help/ide/") + topic + QStringLiteral(".html");
}

void SetHelpTopicViewer(std::function<void(const QString &fileName)> viewer)
{
    topicViewer() = std::move(viewer);
}

bool CanShowHelpTopic(const QString &topic)
{
    const QString file = HelpTopicFile(topic);
    return topicViewer() && !file.isEmpty() && QFileInfo(file).isFile();
}

bool ShowHelpTopic(const QString &topic)
{
    if (!CanShowHelpTopic(topic))
        return false;
    topicViewer()(HelpTopicFile(topic));
    return true;
}

void BindHelpButton(QAbstractButton *button, const QString &topic)
{
    if (!button)
        return;
    button->setVisible(CanShowHelpTopic(topic));
    // Visibility is settled once, at binding, but each click checks viewer and page again. The
    // topic is captured by value because the click outlives this call.
    QObject::connect(button, &QAbstractButton::clicked, button, [topic] { ShowHelpTopic(topic); });
}
