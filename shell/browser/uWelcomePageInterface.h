#pragma once
// The objects the welcome page's scripts reach the IDE through. The page's
// browser offers TWelcomePageInterface to its pages as the channel object
// "external" (see uWelcomePageTools); only pages of the IDE's own local
// schemes get it. A page script reaches it as
//
//   new QWebChannel(qt.webChannelTransport, function (channel) {
//       var app = channel.objects.external.Application;
//       app.ClosedProjectCount(function (n) { ... });
//   });
//
// Properties arrive with the object; methods answer through a callback.
// A call that fails inside the IDE (an index outside a list, a menu entry
// that is not there) answers an empty value and shows nothing.

#include <QObject>
#include <QString>
#include <functional>

class TActionClientItem;
class TIDEIntf;

// One entry of the main menu (a submenu or a command).
class TMenuItemInterface : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption CONSTANT)
    Q_PROPERTY(int MenuItemIndex READ MenuItemIndex CONSTANT)
public:
    // item is asked each time, so a menu rebuilt since is read as it is now.
    TMenuItemInterface(std::function<TActionClientItem *()> item, bool isReopenMenu, QObject *owner);

    QString Caption() const;
    int MenuItemIndex() const;
    // Its entries: for the Reopen menu less the closing separator and the
    // customize entry.
    Q_INVOKABLE int Count() const;
    // A new object for entry index (null outside the entries).
    Q_INVOKABLE QObject *GetItems(int index);
    // Runs the entry's command: 1 when it ran, else 0.
    Q_INVOKABLE int Click();

private:
    std::function<TActionClientItem *()> FItem;
    bool FReopenMenu;
};

// The main window's menu entries that pages use.
class TFormInterface : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *FileClosedFilesItem READ FileClosedFilesItem CONSTANT)
    Q_PROPERTY(QObject *FileNewItem READ FileNewItem CONSTANT)
    Q_PROPERTY(QObject *FileOpenProjectItem READ FileOpenProjectItem CONSTANT)
    Q_PROPERTY(QObject *FileOpenItem READ FileOpenItem CONSTANT)
public:
    TFormInterface(TIDEIntf *hub, QObject *owner);
    QObject *FileClosedFilesItem() const { return FClosedFiles; }
    QObject *FileNewItem() const { return FNew; }
    QObject *FileOpenProjectItem() const { return FOpenProject; }
    QObject *FileOpenItem() const { return FOpen; }

private:
    QObject *FClosedFiles, *FNew, *FOpenProject, *FOpen;
};

class TWelcomePageApplication : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int UsesProxy READ UsesProxy CONSTANT)
    Q_PROPERTY(QString ProxyString READ ProxyString CONSTANT)
    Q_PROPERTY(QString UserAgent READ UserAgent CONSTANT)
    Q_PROPERTY(QString AppDataFolder READ AppDataFolder CONSTANT)
    Q_PROPERTY(QString ExeName READ ExeName CONSTANT)
    Q_PROPERTY(QObject *MainForm READ MainForm CONSTANT)
    Q_PROPERTY(QString PreferredUILanguages READ PreferredUILanguages CONSTANT)
public:
    TWelcomePageApplication(TIDEIntf *hub, QObject *owner);

    int UsesProxy() const { return 0; }
    QString ProxyString() const { return QString(); }
    QString UserAgent() const;
    // The user data folder with its trailing "/".
    QString AppDataFolder() const;
    QString ExeName() const;
    QObject *MainForm() const { return FMainForm; }
    // "en" for English, else the active language's name in lower case.
    QString PreferredUILanguages() const;

    // The recent projects, newest first.
    Q_INVOKABLE int ClosedProjectCount() const;
    Q_INVOKABLE QString ClosedProject(int index) const;
    // Closes everything (questions as File > Close All), then opens the
    // file (a project or group as such).
    Q_INVOKABLE void OpenFile(const QString &filename);
    Q_INVOKABLE void ManageClosedProjects();
    // Shows the getting-started or the what's-new page of the IDE's help in
    // the help viewer for their two addresses; any other address does
    // nothing.
    Q_INVOKABLE void OpenHelpURL(const QString &url);

    // The two addresses OpenHelpURL knows, and their help topics.
    static const char GettingStartedURL[];
    static const char WhatsNewURL[];
    static const char GettingStartedTopic[];
    static const char WhatsNewTopic[];

private:
    TIDEIntf *FHub;
    QObject *FMainForm;
};

// The channel object "external".
class TWelcomePageInterface : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *Application READ Application CONSTANT)
public:
    TWelcomePageInterface(TIDEIntf *hub, QObject *owner);
    QObject *Application() const { return FApplication; }

private:
    QObject *FApplication;
};
