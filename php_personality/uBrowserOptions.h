#pragma once
// The "Browsers" page (category "Browsers"): the web browsers the IDE runs
// pages in, each a name and a program, one of them ticked as the default.
// Stored as lines "name=path" (option Browsers) and the default's name
// (option SelectedBrowser).

#include "widgets/uBaseOptionsFrame.h"

#include <QStringList>
#include <functional>

class QListWidget;
class QPushButton;

class TBrowserOptionsFrame : public TBaseOptionsFrame
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TBrowserOptionsFrame(QWidget *parent = nullptr);

    QListWidget *chkBrowsers;
    QPushButton *btnAddBrowser;
    QPushButton *btnRemoveBrowser;
    QPushButton *btnEditBrowser;

    // The lines "name=path" parallel to the list, and the default's name.
    QStringList FBrowsers;
    QString FSelectedBrowser;

    void init() override;
    void store() override;

    void UpdateButtons();
    void btnAddBrowserClick();
    void btnEditBrowserClick();
    void btnRemoveBrowserClick();
    // Ticks the item (and only it) and makes it the default.
    void chkBrowsersClickCheck(int row);

    // Asks for a browser with the browser dialog (caption, name and path in
    // and out); false when cancelled. Replaceable (tests).
    std::function<bool(const QString &caption, QString &name, QString &path)> OnAskBrowser;

private:
    void tickOnly(int row);
    bool FUpdating = false;
};
