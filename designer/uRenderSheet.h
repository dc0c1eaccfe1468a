#pragma once
// A sheet: several component pictures loaded as one page.
//
// Every component's HTML goes into a box of its own of the picture's size,
// placed in rows on the sheet so that no two boxes meet. A box is the
// component's page in small: its HTML lies in the box's own shadow tree,
// so the style rules a component prints apply to it alone, it starts at
// the box's corner as it would at the corner of a page without margins,
// and the box (which contains its layout and paint) clips whatever lies
// outside it and holds its positioned elements. The sheet has the document
// type of its components' page (the same quirks), and is UTF-8.
//
// Below the boxes lies the load's mark (TRenderMark), which the sheet
// paints only once it is loaded (and the images of every box have come),
// so the picture that shows the mark shows every box drawn. One capture of
// the sheet gives every picture: each is cut from its own box, never from a
// neighbour's. A component alone is drawn on a sheet of one box, so its
// picture is the same as on a sheet of many.

#include "designer/uOffscreenRenderer.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class TRenderSheet
{
public:
    // The width the rows fill before a new row starts (a wider picture has
    // a row of its own), and the height a sheet grows to before the
    // pictures left wait for another sheet.
    static constexpr int RowWidth = 1200;
    static constexpr int MostHeight = 4000;

    // Places a picture of that size; false when the sheet is full (its
    // first picture always fits).
    bool Add(const QSize &size);
    int Count() const { return int(FBoxes.size()); }
    // The box of the picture added as index on the sheet.
    QRect Box(int index) const { return FBoxes.at(index); }
    // The sheet's size with the mark's row below the boxes.
    QSize Size() const;
    // Where the mark lies.
    QPoint MarkPosition() const { return QPoint(0, FHeight); }

    // The sheet page: per box the HTML of the same index, the page's
    // document type (a "DocType" value of a page), and the script that
    // paints the mark once the sheet is loaded. Relative addresses of the
    // HTML resolve against baseFolder when one is given (the sheet's own
    // file lies elsewhere).
    QString Page(const QStringList &html, const QString &docType, const TRenderMark &mark,
                 const QString &baseFolder = QString()) const;

    // The picture of a box cut from the sheet's picture at the box's size,
    // from (left, top) inside the box; what lies outside the box is white.
    static QImage Cut(const QImage &sheet, const QRect &box, int left = 0, int top = 0);

private:
    QList<QRect> FBoxes;
    int FRowX = 0;
    int FRowY = 0;
    int FRowHeight = 0;
    int FWidth = 0;
    int FHeight = 0;
};
