#pragma once
// The HTML hint windows of Help Insight: TIEHintWindow, the hint window of
// every code editor for hints over tokens, and TIEToolHint, the tool hint
// beside the completion list. Each holds an embedded browser that fills
// it, inside a one-pixel border.
//
// A page is shown in two steps: the loader sets the page size to 0 (the
// window shows nothing), has the edit window's hidden browser lay the page
// out and navigates the hint's own browser to the same file; when the
// hidden browser has measured the page, FitToControl gives the hint that
// size. Hints are kept on the screen the caret is on.
//
// Links in the pages: "helpinsight:" links jump to a place in a source
// file (the memo's help-insight link event, with the line and column made
// 0-based); "http://" and "https://" links open in the user's browser;
// local pages (file:, about:, data:) navigate inside the hint; any other
// link is refused. The pages never run their own scripts. The browser is
// the IDE's TWebBrowser, so the web engine loads with the first hint.

#include "editor/CompletionPopup.h"
#include "editor/MemoHints.h"

#include <QPoint>
#include <QString>
#include <QUrl>

#include <functional>

class TWebBrowser;
class TSyntaxMemo;

// What a "helpinsight:" link names: the part after the scheme and the ten
// characters the page puts after it is the file name, "?", the line, ",",
// the column (a part that is not a number counts as 1).
struct THelpInsightLink {
    QString FileName;
    int Line = 1;
    int Column = 1;
};
THelpInsightLink ParseHelpInsightLink(const QString &url);

// Opens a web link in the user's browser (replaceable for tests).
void SetExternalBrowserOpener(std::function<void(const QUrl &url)> opener);
void OpenInExternalBrowser(const QUrl &url);

// The browser and border of both hint windows.
class THintBrowser : public QObject {
    Q_OBJECT
public:
    // onLink: a "helpinsight:" link was followed (the whole URL).
    THintBrowser(QWidget *window, std::function<void(const QString &url)> onLink);
    // The browser (made on first use).
    TWebBrowser *Browser();
    void Navigate(const QString &fileName);

private:
    QWidget *FWindow;
    std::function<void(const QString &url)> FOnLink;
    TWebBrowser *FBrowser = nullptr;
};

// Moves and cuts a rectangle so that it lies on the screen nearest to its
// top-left corner.
QRect ClampHintToScreen(QRect rect, const QWidget *fallback);

class TIEHintWindow : public TSyntHintWindow {
    Q_OBJECT
public:
    explicit TIEHintWindow(TSyntaxMemo *memo);

    bool IsHTML() const override { return true; }
    void ActivateHint(const QRect &rect, const QString &text) override;
    QRect CalcHintRect(int maxWidth, const QString &text) override;

    // The page's size: the size the window takes (10 x 10 at creation).
    int PageWidth() const { return FPageWidth; }
    int PageHeight() const { return FPageHeight; }
    void SetPageSize(int width, int height);
    // Takes a control's size as the page size, at the current top-left.
    void FitToControl(QWidget *control);
    void Navigate(const QString &fileName) { FBrowser->Navigate(fileName); }
    TWebBrowser *Browser() const { return FBrowser->Browser(); }
    void FollowLink(const QString &url);

protected:
    // Left for anywhere but the editor it belongs to, the hint goes.
    void leaveEvent(QEvent *event) override;

private:
    TSyntaxMemo *FMemo;
    THintBrowser *FBrowser;
    int FPageWidth = 10;
    int FPageHeight = 10;
};

class TIEToolHint : public TPopupToolHint {
    Q_OBJECT
public:
    explicit TIEToolHint(TPopupControl *popup);

    void ActivateHint(const QRect &rect, const QString &text) override;
    QSize HintSize(const QString &text) const override;
    void ReleaseHint() override;

    int PageWidth() const { return FPageWidth; }
    int PageHeight() const { return FPageHeight; }
    void SetPageSize(int width, int height);
    void FitToControl(QWidget *control);
    void Navigate(const QString &fileName) { FBrowser->Navigate(fileName); }
    TWebBrowser *Browser() const { return FBrowser->Browser(); }
    void FollowLink(const QString &url);

private:
    THintBrowser *FBrowser;
    int FPageWidth = 10;
    int FPageHeight = 10;
};

// Makes every code editor's HTML hint window and every completion popup's
// tool hint of the program these classes (the program's start-up step).
void RegisterHTMLHintWindows();
