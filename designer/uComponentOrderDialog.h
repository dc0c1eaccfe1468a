#pragma once
// The form designer's ordering dialog, shown for the tab order of a
// container's controls and for the creation order of a page's non-visual
// components: the components in their order, one moved at a time with the
// Up and Down buttons; OK keeps the new order.

#include <QDialog>
#include <QList>
#include <QPointer>

class QListWidget;
class QPushButton;
class TDesignComponent;

class TComponentOrderDialog : public QDialog
{
    Q_OBJECT
public:
    TComponentOrderDialog(const QString &title, const QString &listCaption,
                          const QList<TDesignComponent *> &components, QWidget *parent = nullptr);

    // The components in the order shown (the ones freed meanwhile left out).
    QList<TDesignComponent *> Order() const;
    // Moves the current row one up (-1) or down (+1).
    void MoveCurrent(int step);

    QListWidget *lbComponents = nullptr;
    QPushButton *btnUp = nullptr;
    QPushButton *btnDown = nullptr;

private:
    void updateButtons();
    QList<QPointer<TDesignComponent>> FComponents;
};
