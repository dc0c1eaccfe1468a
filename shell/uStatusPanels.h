#pragma once
// Panels of a status bar: fixed-width text labels, numbered from 0, that
// modules lay out and editors fill (position, insert mode, state ...).

#include <QList>
#include <QString>

class QStatusBar;

// Removes the panels of the status bar and adds one per width (pixels);
// centred lists the panels whose text is centred.
void SetStatusPanels(QStatusBar *statusBar, const QList<int> &widths, const QList<int> &centred = {});
int StatusPanelCount(const QStatusBar *statusBar);
void SetStatusPanelText(QStatusBar *statusBar, int index, const QString &text);
QString StatusPanelText(const QStatusBar *statusBar, int index);
