#pragma once
// The watch groups of the IDE: the pages of the Watch List, each with a
// title and the watches the user added to it, in page order. There is one
// set for the whole IDE (WatchGroups()); it always holds at least the
// group "Watches". The Watch List window shows it, the debugger reads the
// expressions to register with a new session, and a project's desktop file
// stores and restores it:
//
//   [Watches]            Groups=<n>, group0=<title> ... group<n-1>=<title>
//   [Watchgroup_<title>] Count=<n>, watch0=<TWatch::ToIniString> ...
//
// Upper subsystems meet here because they may not include one another:
// the debugger (the window) and the PHP personality (the desktop file).

#include "shell/models/uWatches.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class TIniFile;

class TWatchGroups : public QObject
{
    Q_OBJECT
public:
    struct TGroup
    {
        QString Title;
        // The group's own watches, created without children lists.
        TWatches Watches;
    };

    explicit TWatchGroups(QObject *owner = nullptr);
    ~TWatchGroups() override;

    // The title of the first group, "Watches".
    static QString DefaultTitle();

    int Count() const { return int(FGroups.size()); }
    TGroup *Group(int index) const;
    int IndexOf(const QString &title) const;
    // The index of the group with that title; a new group at the end when
    // there is none.
    int AddGroup(const QString &title);
    // Deletes a group; the last group left is never deleted.
    void DeleteGroup(int index);
    // A new watch of a group's own list (no children list).
    TWatch *AddWatch(int group, const QString &expression);
    // Every expression of every group, in order.
    QStringList Expressions() const;

    // Deletes every group but "Watches" (last first) and empties that one.
    void ResetGroups();

    void SaveToIni(TIniFile &ini) const;
    // Replaces every group by the groups of the file.
    void LoadFromIni(const TIniFile &ini);

signals:
    // The groups or their watches changed (the Watch List shows them
    // again).
    void Changed();

private:
    std::vector<std::unique_ptr<TGroup>> FGroups;
};

// The watch groups of the IDE, made on first use.
TWatchGroups &WatchGroups();
