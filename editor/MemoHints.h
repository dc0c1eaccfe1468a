#pragma once
// Hint windows of the memo. TSyntHintWindow is the window kind the memo
// shows its hints in (line number while scrolling, gutter marks, tokens);
// the plain window shows text. The IDE's HTML hint window derives from the
// same class and is made by the factory registered with the memo.

#include <QFrame>

class QLabel;

class TSyntHintWindow : public QFrame
{
    Q_OBJECT
public:
    explicit TSyntHintWindow(QWidget *owner);

    // Shows the hint at a rectangle (global coordinates) with a text.
    virtual void ActivateHint(const QRect &rect, const QString &text) = 0;
    // The rectangle a text needs, at (0, 0), at most maxWidth wide.
    virtual QRect CalcHintRect(int maxWidth, const QString &text) = 0;
    virtual bool IsHTML() const { return false; }
    void SetColor(const QColor &color);
    QColor Color() const { return FColor; }
    QString Caption() const { return FCaption; }

protected:
    // While the hint shows, a dialog that opens (the Rename dialog, a
    // message) takes it away: a hint stays above every window and would
    // hide the dialog's text.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QString FCaption;
    QColor FColor;

private:
    bool FWatching = false;
};

class TPlainHintWindow : public TSyntHintWindow
{
    Q_OBJECT
public:
    explicit TPlainHintWindow(QWidget *owner);
    void ActivateHint(const QRect &rect, const QString &text) override;
    QRect CalcHintRect(int maxWidth, const QString &text) override;

private:
    QLabel *FLabel;
};
