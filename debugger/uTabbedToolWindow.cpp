/*
 * Keeps a stack of frames and the tab bar below it in step by index. AddPage makes a frame, puts
 * it in the stack and adds its caption through AddTab; DeletePage takes out both. The bar is
 * refilled from the caption list by setTabs, so a page, its caption and its tab must share one
 * index. Choosing a tab switches the stack through the signal connected in the constructor.
 */
#include "debugger/uTabbedToolWindow.h"

#include "debugger/uTabbedToolFrame.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <stdexcept>

TTabbedToolWindow::TTabbedToolWindow(QWidget *owner) : TToolWindow(owner)
{
    auto *content = new QWidget(this);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FNotebook = new QStackedWidget(content);
    FTabSet = new QTabBar(content);
    FTabSet->setObjectName(QStringLiteral("TabSet"));
    FTabSet->setShape(QTabBar::RoundedSouth);
    FTabSet->setExpanding(false);
    FTabSet->setDocumentMode(true);
    FTabSet->setMinimumHeight(23);
    FTabSet->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(FNotebook, 1);
    layout->addWidget(FTabSet);
    setWidget(content);
    connect(FTabSet, &QTabBar::currentChanged, this, [this](int index) {
        // A caption added by AddTab alone has no page, and an empty bar reports -1; both leave the
        // stack as it is.
        if (index >= 0 && index < FNotebook->count())
            FNotebook->setCurrentIndex(index);
    });
}

QString TTabbedToolWindow::FrameClassMessage() const
{
    return QStringLiteral("frameclass is not assigned, you must set it on FormCreate for this to work! ")
           + QString::fromLatin1(metaObject()->className());
}

int TTabbedToolWindow::AddTab(const QString &caption)
{
    const int existing = int(FCaptions.indexOf(caption));
    if (existing >= 0)
        return existing;
    FCaptions.append(caption);
    setTabs();
    return int(FCaptions.size()) - 1;
}

int TTabbedToolWindow::AddPage(const QString &caption)
{
    const int existing = int(FCaptions.indexOf(caption));
    if (existing >= 0)
        return existing;
    // Checked before anything is added, so a throw leaves the stack and the captions unchanged.
    if (!FrameClass)
        throw std::logic_error(FrameClassMessage().toStdString());
    TTabbedToolFrame *frame = FrameClass(FNotebook);
    frame->SetTitle(caption);
    FNotebook->addWidget(frame);
    // The frame is already in the stack, so for the first page setTabs finds current index 0 and
    // selects its tab.
    const int index = AddTab(caption);
    FrameCreated(frame);
    return index;
}

void TTabbedToolWindow::DeletePage(int index)
{
    if (index < 0 || index >= PageCount())
        return;
    QWidget *page = FNotebook->widget(index);
    // removeWidget only takes the page out of the stack; it still has to be deleted.
    FNotebook->removeWidget(page);
    delete page;
    FCaptions.removeAt(index);
    setTabs();
    // Deleting page 2 activates page 1. Once no page is left, SetActivePage finds 0 out of range
    // and does nothing.
    SetActivePage(index > 0 ? index - 1 : 0);
}

void TTabbedToolWindow::SetActivePage(int index)
{
    if (index < 0 || index >= PageCount())
        return;
    FTabSet->setCurrentIndex(index);
    FNotebook->setCurrentIndex(index);
}

int TTabbedToolWindow::ActivePage() const
{
    return FNotebook->currentIndex();
}

int TTabbedToolWindow::PageCount() const
{
    return FNotebook->count();
}

TTabbedToolFrame *TTabbedToolWindow::GetFrame(int index) const
{
    return qobject_cast<TTabbedToolFrame *>(FNotebook->widget(index));
}

TTabbedToolFrame *TTabbedToolWindow::ActiveFrame() const
{
    return GetFrame(ActivePage());
}

TTabbedToolFrame *TTabbedToolWindow::GetLastFrame() const
{
    if (PageCount() == 0)
        return nullptr;
    TTabbedToolFrame *frame = GetFrame(PageCount() - 1);
    if (frame)
        frame->Tag = PageCount() - 1;
    return frame;
}

void TTabbedToolWindow::setTabs()
{
    // Emptying and refilling the bar would emit currentChanged and switch the stack. With the
    // signals blocked the current page stays, and its tab is selected again at the end.
    const QSignalBlocker quiet(FTabSet);
    const int current = FNotebook->currentIndex();
    while (FTabSet->count() > 0)
        FTabSet->removeTab(0);
    for (const QString &caption : std::as_const(FCaptions))
        FTabSet->addTab(caption);
    FTabSet->setCurrentIndex(current);
}
