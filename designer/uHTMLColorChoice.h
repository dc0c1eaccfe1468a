#pragma once
// The web colours the HTML tools offer: the named colours with their
// texts, and the colour picker dialog. Both live in the colour package the
// program links; the main block installs them here at start-up. Without
// them the colour lists are empty and no picker opens.

#include <QColor>
#include <QList>
#include <QString>

#include <functional>

class QWidget;

struct THTMLNamedColor
{
    QString Name;  // "AliceBlue"
    QColor Color;
};

struct THTMLColorChoice
{
    // The named colours in the order the colour lists show them.
    std::function<QList<THTMLNamedColor>()> NamedColors;
    // Runs the colour picker preselecting the colour text (empty: none);
    // with named set, offers to answer colour names. True after OK, with
    // the chosen colour's text ("#RRGGBB", or its name when the user chose
    // named colours).
    std::function<bool(QWidget *owner, const QString &current, bool named, QString &chosen)> PickColor;
};

void SetHTMLColorChoice(const THTMLColorChoice &choice);
const THTMLColorChoice &HTMLColorChoice();
