/*
 * Builds a colour field from whatever the installed colour choice offers. The list is filled once,
 * in the constructor, so a choice installed later adds no names to an existing field, while the
 * picker is looked up at each click. Typed, listed and picked colours all arrive as the combo's
 * text, whose change is what emits Changed.
 */
#include "designer/uHTMLColorCombo.h"

#include "designer/uHTMLColorChoice.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace {

QIcon Swatch(const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(color);
    painter.drawRect(1, 1, 14, 14);
    return QIcon(pixmap);
}

}  // namespace

THTMLColorCombo::THTMLColorCombo(const QString &name, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(name);
    Combo = new QComboBox(this);
    Combo->setObjectName(name + QStringLiteral("Combo"));
    Combo->setEditable(true);
    // Typed text stays in the field and is not added to the list on Enter.
    Combo->setInsertPolicy(QComboBox::NoInsert);
    if (HTMLColorChoice().NamedColors) {
        const QList<THTMLNamedColor> colors = HTMLColorChoice().NamedColors();
        // The lightest colours first.
        for (auto it = colors.crbegin(); it != colors.crend(); ++it)
            Combo->addItem(Swatch(it->Color), it->Name);
    }
    // A combo selects its first item when filled, so the field is emptied here, before Changed is
    // connected.
    Combo->setCurrentIndex(-1);
    Combo->setEditText(QString());
    Button = new QToolButton(this);
    Button->setText(QStringLiteral("..."));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(Combo, 1);
    row->addWidget(Button);
    connect(Combo, &QComboBox::currentTextChanged, this, &THTMLColorCombo::Changed);
    connect(Button, &QToolButton::clicked, this, &THTMLColorCombo::Pick);
}

QString THTMLColorCombo::Text() const
{
    return Combo->currentText().trimmed();
}

void THTMLColorCombo::SetText(const QString &text)
{
    Combo->setEditText(text);
}

void THTMLColorCombo::Pick()
{
    if (!HTMLColorChoice().PickColor)
        return;
    QString chosen;
    // A cancelled picker leaves the field as it was.
    if (HTMLColorChoice().PickColor(this, QString(), false, chosen))
        SetText(chosen);
}
