#pragma once
// The open-tabs list: a small popup under a tab strip's button block that
// lists every tab of the strip with its file image; choosing one activates
// it, Escape or a click elsewhere closes the list.

#include <QWidget>

class QListWidget;
class QListWidgetItem;
class TIDETabset;

class TViewForm : public QWidget
{
    Q_OBJECT
public:
    explicit TViewForm(QWidget *owner = nullptr);

    QWidget *Panel1 = nullptr;
    QListWidget *lbItems = nullptr;

    // Fills the list from the strip: captions, images, the selected tab.
    void setupItems(TIDETabset *strip);
    TIDETabset *Strip() const { return FStrip; }

    // Activates the selected item's tab and closes the list.
    void ActivateSelected();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TIDETabset *FStrip = nullptr;
};

// The one open-tabs list of the IDE, made on first use.
TViewForm *GetViewForm();
