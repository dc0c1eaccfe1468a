#pragma once
// Opens a URL in the desktop's default browser, for runs with no browser
// chosen in the options.
//
// The programs tried, in order, are those of this system among: the
// programs the BROWSER variable names (separated by ":"), xdg-open,
// sensible-browser and x-www-browser. They are started one after the other
// in a detached shell until one of them opens the URL (ends well or keeps
// running); the browser started so outlives the IDE. When none is there,
// the platform's own URL service is asked. When nothing could open the
// URL, failed gets a sentence saying so, on the owner's thread.

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// The programs tried, as full paths, in order.
QStringList DefaultBrowserCandidates();

void OpenInDefaultBrowser(const QString &url, QObject *owner, std::function<void(const QString &text)> failed);
