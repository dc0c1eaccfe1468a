/*
 * Shows a tab strip's tabs as a popup list from which one can be picked. setupItems copies the
 * captions and images of the given strip into the list and sizes the window, so it has to run
 * before each showing to match the current tabs. The event filter turns keys and clicks on the
 * list into ActivateSelected or a plain close, and row numbers double as tab indexes throughout.
 */
#include "shell/mainwindow/uViewForm.h"

#include "platform/ImageList.h"
#include "shell/mainwindow/uIDETabset.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

// Qt::Popup makes a click outside the window close it.
TViewForm::TViewForm(QWidget *owner) : QWidget(owner, Qt::Popup)
{
    setObjectName(QStringLiteral("ViewForm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QWidget(this);
    layout->addWidget(Panel1);
    auto *inner = new QVBoxLayout(Panel1);
    inner->setContentsMargins(2, 2, 2, 2);
    lbItems = new QListWidget(Panel1);
    lbItems->setFrameShape(QFrame::NoFrame);
    lbItems->setIconSize(QSize(16, 16));
    lbItems->setMinimumSize(0, 0);
    inner->addWidget(lbItems);
    lbItems->installEventFilter(this);
    // Mouse events of an item view arrive at its viewport, key events at the list itself, so both
    // need the filter.
    lbItems->viewport()->installEventFilter(this);
}

void TViewForm::setupItems(TIDETabset *strip)
{
    FStrip = strip;
    lbItems->clear();
    if (!strip)
        return;
    const QFontMetrics fm(lbItems->font());
    int widest = 0;
    for (int i = 0; i < strip->Tabs()->Count(); ++i) {
        const QString caption = strip->Tabs()->Strings(i);
        auto *item = new QListWidgetItem(caption, lbItems);
        if (TImageList *images = strip->Images()) {
            const int image = TIDETabset::DecodeImageIndex(strip->GetImageIndex(i), nullptr);
            const QPixmap pixmap = images->Image(image);
            if (!pixmap.isNull())
                item->setIcon(QIcon(pixmap));
        }
        widest = std::max(widest, fm.horizontalAdvance(caption));
    }
    const int count = lbItems->count();
    const int itemHeight = std::max(18, lbItems->sizeHintForRow(0));
    // Ten rows of 18 give 186 pixels; a page area of 120 cuts that to 120 and the list scrolls.
    int height = count * itemHeight + 6;
    if (strip->OnPageAreaHeight) {
        const int limit = strip->OnPageAreaHeight();
        if (limit > 0)
            height = std::min(height, limit);
    }
    setFixedSize(widest + 40 + 20, height);
    if (strip->TabIndex() >= 0 && strip->TabIndex() < count)
        lbItems->setCurrentRow(strip->TabIndex());
}

void TViewForm::ActivateSelected()
{
    const int row = lbItems->currentRow();
    // The guarded pointer turns null if the strip is destroyed while the popup closes. The row is
    // checked again because the list is only a snapshot of the tabs.
    QPointer<TIDETabset> strip = FStrip;
    close();
    if (!strip || row < 0 || row >= strip->Tabs()->Count())
        return;
    QObject *item = strip->Tabs()->Objects(row);
    // A tab carrying an object goes to the strip's handler when one is set; otherwise the tab is
    // selected by index.
    if (item && strip->OnActivateItem)
        strip->OnActivateItem(item);
    else
        strip->SetTabIndex(row);
}

void TViewForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (lbItems->isEnabled())
        lbItems->setFocus();
}

bool TViewForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lbItems && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            ActivateSelected();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    if (watched == lbItems->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (lbItems->itemAt(mouse->position().toPoint())) {
            lbItems->setCurrentItem(lbItems->itemAt(mouse->position().toPoint()));
            ActivateSelected();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

TViewForm *GetViewForm()
{
    static QPointer<TViewForm> form;
    // The guarded pointer is null on first use and after the form is destroyed, so either case
    // builds a new one.
    if (!form)
        form = new TViewForm(nullptr);
    return form;
}
