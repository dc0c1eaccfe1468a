#pragma once
// A layout that places its items in rows, left to right, starting a new
// row when the next item would not fit the width: every item keeps the
// width it asks for (a tool bar is never cut to show its "»" button), and
// the layout is as tall as its rows.

#include <QLayout>
#include <QList>

class TWrapLayout : public QLayout
{
public:
    explicit TWrapLayout(QWidget *parent = nullptr, int spacing = 2);
    ~TWrapLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items in the rectangle (only measures unless apply);
    // answers the height used.
    int arrange(const QRect &rect, bool apply) const;
    QList<QLayoutItem *> FItems;
};
