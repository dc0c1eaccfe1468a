#pragma once
// Control alignment as a component's "Align" property asks for it: a
// control aligned to an edge of its container sticks to that edge across
// the room the controls before it left, and one aligned to the client
// takes what is left.
//
// The container's room is handed out in this order: alTop controls (from
// the top down, ordered by their current top), alBottom (from the bottom
// up, ordered by their current bottom, lowest first), alLeft (by left),
// alRight (by right, rightmost first), then alClient. Controls of one kind
// at the same place keep their control order. An edge-aligned control
// keeps its own height (top, bottom) or width (left, right); a control
// never gets a negative size.

#include <QList>
#include <QRect>
#include <QString>

enum class TControlAlign { None, Top, Bottom, Left, Right, Client };

// "alTop" gives Top, ...; any other text None.
TControlAlign ControlAlignOf(const QString &value);

struct TAlignedControl
{
    TControlAlign Align = TControlAlign::None;
    QRect Bounds;
};

// Lays the controls out in the container's client rectangle; the bounds
// of every aligned control are replaced, the others are left alone.
void AlignControls(const QRect &client, QList<TAlignedControl> &controls);
