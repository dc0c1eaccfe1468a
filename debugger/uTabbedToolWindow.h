#pragma once
// A tool window of pages on tabs below them, each page holding one frame
// of the class the derived window names (FrameClass).

#include "shell/toolwindows/uToolWindow.h"

#include <functional>

class QStackedWidget;
class QTabBar;
class TTabbedToolFrame;

class TTabbedToolWindow : public TToolWindow
{
    Q_OBJECT
public:
    explicit TTabbedToolWindow(QWidget *owner = nullptr);

    // Makes a frame of the window's class; set by the derived window.
    std::function<TTabbedToolFrame *(QWidget *owner)> FrameClass;

    // The index of the tab with that caption; otherwise a new page with a
    // new frame of the frame class (FrameCreated is called with it).
    // Raises std::logic_error when no frame class is set.
    int AddPage(const QString &caption);
    // The index of the tab with that caption, or a new page.
    int AddTab(const QString &caption);
    // Deletes a page and activates the previous one (page 0 after the first).
    void DeletePage(int index);
    void SetActivePage(int index);
    int ActivePage() const;
    int PageCount() const;
    TTabbedToolFrame *GetFrame(int index) const;
    TTabbedToolFrame *ActiveFrame() const;
    // The frame of the last page, its Tag set to that page's index; null
    // without pages.
    TTabbedToolFrame *GetLastFrame() const;
    QTabBar *TabSet() const { return FTabSet; }
    // The message of a window without a frame class.
    QString FrameClassMessage() const;

protected:
    virtual void FrameCreated(TTabbedToolFrame *frame) { (void)frame; }

private:
    void setTabs();

    QStackedWidget *FNotebook;
    QTabBar *FTabSet;
    QStringList FCaptions;
};
