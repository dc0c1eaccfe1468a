/*
 * Keeps no list of its own: a panel is a direct QLabel child of the status bar that carries a
 * dynamic property with its number. SetStatusPanels makes the labels and tags them, and the other
 * functions find them again through that tag on each call. A new layout therefore drops the old
 * texts, and a null status bar behaves like one with no panels.
 */
#include "shell/hub/uStatusPanels.h"

#include <QLabel>
#include <QStatusBar>

namespace {

const char *const PanelProperty = "tessalyStatusPanel";

QList<QLabel *> panels(const QStatusBar *statusBar)
{
    QList<QLabel *> result;
    if (!statusBar)
        return result;
    for (QLabel *label : statusBar->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (label->property(PanelProperty).isValid())
            result << label;
    // Sorting by the stored number makes list positions equal panel numbers, whatever the child
    // order.
    std::sort(result.begin(), result.end(), [](QLabel *a, QLabel *b) {
        return a->property(PanelProperty).toInt() < b->property(PanelProperty).toInt();
    });
    return result;
}

}  // namespace

void SetStatusPanels(QStatusBar *statusBar, const QList<int> &widths, const QList<int> &centred)
{
    if (!statusBar)
        return;
    for (QLabel *label : panels(statusBar)) {
        statusBar->removeWidget(label);
        delete label;
    }
    for (int i = 0; i < widths.size(); ++i) {
        auto *label = new QLabel(statusBar);
        label->setProperty(PanelProperty, i);
        label->setFixedWidth(widths[i]);
        label->setAlignment(Qt::AlignVCenter | (centred.contains(i) ? Qt::AlignHCenter : Qt::AlignLeft));
        statusBar->addWidget(label);
        label->show();
    }
}

int StatusPanelCount(const QStatusBar *statusBar)
{
    return int(panels(statusBar).size());
}

void SetStatusPanelText(QStatusBar *statusBar, int index, const QString &text)
{
    // An index outside the list is ignored.
    const QList<QLabel *> list = panels(statusBar);
    if (index >= 0 && index < list.size())
        list[index]->setText(text);
}

QString StatusPanelText(const QStatusBar *statusBar, int index)
{
    const QList<QLabel *> list = panels(statusBar);
    return index >= 0 && index < list.size() ? list[index]->text() : QString();
}
