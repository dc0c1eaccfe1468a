/*
 * Packs picture boxes into rows, writes the HTML page that shows them, and cuts the single
 * pictures out of the capture. Add must have been called for every picture before MarkPosition,
 * Size and Page are used, because the mark lies under the tallest extent reached so far. Page
 * pairs box i with html i, so the caller has to keep both in the same order.
 */
#include "designer/uRenderSheet.h"

#include "designer/uPHPRender.h"

#include <QPainter>
#include <QUrl>

bool TRenderSheet::Add(const QSize &size)
{
    // An empty or negative size still gets a box of one pixel, so indexes keep matching the
    // entries.
    const int width = qMax(size.width(), 1);
    const int height = qMax(size.height(), 1);
    int x = FRowX;
    int y = FRowY;
    // With rows of 1200, a 700x100 picture lies at (0,0); a 600x50 one would end at 1300, so it
    // moves to (0,100). At x 0 there is no wrap, which lets a picture wider than a row stand
    // alone.
    if (x > 0 && x + width > RowWidth) {
        x = 0;
        y = FRowY + FRowHeight;
    }
    // Refusal comes before any field changes, so the sheet stays as it was and can still be
    // rendered.
    if (!FBoxes.isEmpty() && y + height > MostHeight)
        return false;
    if (y != FRowY) {
        FRowY = y;
        FRowHeight = 0;
    }
    FBoxes << QRect(x, y, width, height);
    FRowX = x + width;
    FRowHeight = qMax(FRowHeight, height);
    FWidth = qMax(FWidth, FRowX);
    FHeight = qMax(FHeight, FRowY + FRowHeight);
    return true;
}

QSize TRenderSheet::Size() const
{
    // Three mark blocks wide at least, and the mark's row below.
    return QSize(qMax(FWidth, 3 * TRenderMark::Block), FHeight + TRenderMark::Block);
}

namespace {

QString ColourName(QRgb colour)
{
    // The mask drops the alpha byte and the padding keeps six digits: 0xFF00FF00 becomes #00ff00.
    return QStringLiteral("#%1").arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

}  // namespace

QString TRenderSheet::Page(const QStringList &html, const QString &docType, const TRenderMark &mark,
                          const QString &baseFolder) const
{
    const TDocType type = DocTypeOf(docType);
    QStringList lines;
    if (!type.Declaration.isEmpty())
        lines << type.Declaration;
    lines << (type.Xhtml ? QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\">") : QStringLiteral("<html>"))
          << QStringLiteral("<head>")
          << QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\" />");
    if (!baseFolder.isEmpty()) {
        // Without the closing slash a browser drops the last folder: with the base /site/pages,
        // logo.png would be looked for in /site. The HTML escape below is needed because an
        // ampersand in a path survives URL encoding.
        const QString folder = baseFolder.endsWith(QLatin1Char('/')) ? baseFolder : baseFolder + QLatin1Char('/');
        lines << QStringLiteral("<base href=\"%1\" />")
                     .arg(QString::fromLatin1(QUrl::fromLocalFile(folder).toEncoded()).toHtmlEscaped());
    }
    lines << QStringLiteral("<style type=\"text/css\">html,body{margin:0;padding:0;border:0;background:#fff;overflow:hidden}"
                            "div.tessaly-box{position:absolute;overflow:hidden;contain:strict;margin:0;padding:0;border:0}"
                            "#tessaly-mark{position:absolute;left:%1px;top:%2px;height:%3px;margin:0;padding:0}"
                            "#tessaly-mark div{float:left;width:%3px;height:%3px}</style>")
                 .arg(mark.Position.x())
                 .arg(mark.Position.y())
                 .arg(TRenderMark::Block)
          << QStringLiteral("</head>")
          << QStringLiteral("<body leftmargin=\"0\" topmargin=\"0\" marginwidth=\"0\" marginheight=\"0\">");
    for (int i = 0; i < FBoxes.size() && i < html.size(); ++i) {
        const QRect box = FBoxes.at(i);
        lines << QStringLiteral("<div class=\"tessaly-box\" style=\"left:%1px;top:%2px;width:%3px;height:%4px\">"
                                "<template shadowroot=\"open\">")
                     .arg(box.x())
                     .arg(box.y())
                     .arg(box.width())
                     .arg(box.height())
              << html.at(i) << QStringLiteral("</template></div>");
    }
    // The mark's blocks start without colour, and the script gets the colours to fill in. Its
    // counter begins at 1, so no image event can paint while listeners are still being added; the
    // closing paint() takes that one away. With two unfinished images the counter is 3 and the
    // third call paints. A failed image counts as well, otherwise a broken address would hold the
    // mark back for good.
    QStringList blocks, colours;
    for (QRgb colour : mark.Colours) {
        blocks << QStringLiteral("<div></div>");
        colours << QLatin1Char('\'') + ColourName(colour) + QLatin1Char('\'');
    }
    // An engine that left a box's template as it stands gets the shadow
    // tree made here. The mark is painted once every image of every box
    // has come (loaded or failed).
    lines << QStringLiteral("<div id=\"tessaly-mark\">") + blocks.join(QString()) + QStringLiteral("</div>")
          << QStringLiteral("<script type=\"text/javascript\">window.addEventListener('load',function(){"
                            "var boxes=document.querySelectorAll('div.tessaly-box'),images=[],i,j;"
                            "for(i=0;i<boxes.length;i++){var box=boxes[i],root=box.shadowRoot;"
                            "if(!root){var t=box.querySelector('template');root=box.attachShadow({mode:'open'});"
                            "if(t){root.appendChild(t.content);t.remove();}}"
                            "var found=root.querySelectorAll('img');for(j=0;j<found.length;j++)images.push(found[j]);}"
                            "var waiting=1;function paint(){if(--waiting>0)return;"
                            "var c=[%1],b=document.getElementById('tessaly-mark').children;"
                            "for(var k=0;k<b.length;k++)b[k].style.background=c[k];}"
                            "for(i=0;i<images.length;i++)if(!images[i].complete){waiting++;"
                            "images[i].addEventListener('load',paint);images[i].addEventListener('error',paint);}"
                            "paint();});</script>")
                 .arg(colours.join(QLatin1Char(',')))
          << QStringLiteral("</body>") << QStringLiteral("</html>");
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QImage TRenderSheet::Cut(const QImage &sheet, const QRect &box, int left, int top)
{
    if (box.isEmpty() || sheet.isNull())
        return QImage();
    QImage picture(box.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    // Intersecting with the box keeps a neighbour's pixels out. For a box at (0,100) of 200x50
    // with left 10 and top 5, the source is 190x45 from (10,105); it is drawn at (0,0), and the
    // last 10 columns and 5 rows stay white. A negative left or top moves the drawing inwards and
    // leaves white before it.
    const QRect source = QRect(box.topLeft() + QPoint(left, top), box.size()).intersected(box).intersected(sheet.rect());
    if (!source.isEmpty()) {
        QPainter painter(&picture);
        painter.drawImage(source.topLeft() - box.topLeft() - QPoint(left, top), sheet, source);
    }
    return picture;
}
