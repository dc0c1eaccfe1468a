#pragma once
// A colour field of the HTML dialogs: an editable list of the named web
// colours, each with its swatch, and a "..." button that opens the colour
// picker and writes the chosen colour's "#RRGGBB" text into the field.

#include <QWidget>

class QComboBox;
class QToolButton;

class THTMLColorCombo : public QWidget
{
    Q_OBJECT
public:
    explicit THTMLColorCombo(const QString &name, QWidget *parent = nullptr);

    QString Text() const;
    void SetText(const QString &text);

    QComboBox *Combo = nullptr;
    QToolButton *Button = nullptr;

signals:
    void Changed();

private:
    void Pick();
};
