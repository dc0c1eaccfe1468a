#pragma once
// A page of a tabbed tool window: a frame with the title of its tab.

#include <QWidget>

class TTabbedToolFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TTabbedToolFrame(QWidget *owner = nullptr) : QWidget(owner) {}
    QString GetTitle() const { return FTitle; }
    void SetTitle(const QString &title) { FTitle = title; }
    // The index of its page, set by TTabbedToolWindow::GetLastFrame.
    int Tag = 0;

private:
    QString FTitle;
};
