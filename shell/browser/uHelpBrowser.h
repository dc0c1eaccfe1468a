#pragma once
// The help browser: one window at the right edge of the screen in which the
// IDE shows help pages. It is created on first use and kept for the rest of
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

// Shows url in the help browser (created on first use).
void OpenHelpBrowser(const QString &url);
// The help browser when it exists.
TfrmHelpBrowser *HelpBrowser();
// Waits, processing events, until the browser's page is complete, the
// application quits or timeoutMs passed; whether the page is complete.
bool WaitForBrowserReady(TWebBrowser *browser, int timeoutMs);
