#pragma once
// The help browser: one window at the right edge of the screen (its frame
// and title bar on the screen's work area) in which the IDE shows help
// pages. It is created on first use and kept for the rest of
// the run; Escape hides it, and the next request shows it again where it
// was.

#include <QWidget>

class TLanguageTexts;
class TWebBrowser;

class TfrmHelpBrowser : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmHelpBrowser(QWidget *owner = nullptr);

    TWebBrowser *browser = nullptr;
    TLanguageTexts *lang = nullptr;

    void browserTitleChange(const QString &text);
    void browserKeyDown(int key);
};

// Shows url in the help browser (created on first use), in front of every
// other window of the IDE and with the focus. Every way of asking for help
// ends here (F1, the Help menu, the dialogs' Help buttons): asked while a
// modal dialog is open, the help window is that dialog's until it closes,
// so the dialog neither blocks it nor covers it.
void OpenHelpBrowser(const QString &url);
// Makes the help window belong to owner (a window it stays in front of and
// is not blocked by), or to nobody.
void SetHelpBrowserOwner(TfrmHelpBrowser *window, QWidget *owner);
// The help browser when it exists.
TfrmHelpBrowser *HelpBrowser();
// Waits, processing events, until the browser's page is complete, the
// application quits or timeoutMs passed; whether the page is complete.
bool WaitForBrowserReady(TWebBrowser *browser, int timeoutMs);
