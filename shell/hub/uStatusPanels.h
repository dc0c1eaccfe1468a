#pragma once
// Panels of a status bar: fixed-width text labels, numbered from 0, that
// modules lay out and editors fill (position, insert mode, state ...).

#include "editor/CodeEditorServices.h"

#include <QList>
#include <QString>

class QStatusBar;

// Removes the panels of the status bar and adds one per width (pixels);
// centred lists the panels whose text is centred.
void SetStatusPanels(QStatusBar *statusBar, const QList<int> &widths, const QList<int> &centred = {});
int StatusPanelCount(const QStatusBar *statusBar);
void SetStatusPanelText(QStatusBar *statusBar, int index, const QString &text);
QString StatusPanelText(const QStatusBar *statusBar, int index);

// The panels of a status bar as the code editor fills them.
class TStatusBarPanels : public TStatusPanels
{
public:
    explicit TStatusBarPanels(QStatusBar *statusBar)
        : FStatusBar(statusBar)
    {
    }
    int PanelCount() const override { return StatusPanelCount(FStatusBar); }
    QString PanelText(int index) const override { return StatusPanelText(FStatusBar, index); }
    void SetPanelText(int index, const QString &text) override { SetStatusPanelText(FStatusBar, index, text); }

private:
    QStatusBar *FStatusBar;
};
