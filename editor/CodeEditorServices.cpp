/*
 * Supplies the default answers to what the code editor asks of its surroundings, and holds the
 * pointer to the implementation in use. CodeEditorServices() hands out the installed object, or a
 * built-in default while none is installed. Most defaults do nothing, while the images are drawn
 * in code and the execution-point mark is really tracked. That mark belongs to a memo that can
 * delete it at any time, so a deletion handler keeps the stored pointer from dangling.
 */
#include "editor/CodeEditorServices.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Not owned: SetCodeEditorServices only stores the pointer, so whoever installs an object must
// keep it alive or install null before destroying it.
TCodeEditorServices *g_services = nullptr;

QPixmap DigitImage(int digit)
{
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x30, 0x30, 0x30));
    p.setBrush(QColor(0x55, 0x99, 0xDD));
    // The half-pixel offsets centre the one pixel wide pen on whole pixels, which keeps the
    // antialiased edges sharp.
    p.drawRoundedRect(QRectF(0.5, 0.5, 12.5, 12.5), 2, 2);
    QFont f;
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 14, 14), Qt::AlignCenter, QString::number(digit));
    return pm;
}

QPixmap DotImage(const QColor &color)
{
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(color.darker(150));
    p.setBrush(color);
    p.drawEllipse(QRectF(1.5, 1.5, 11, 11));
    return pm;
}

QPixmap ArrowImage()
{
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(1, 4);
    path.lineTo(7, 4);
    path.lineTo(7, 1);
    path.lineTo(13, 7);
    path.lineTo(7, 13);
    path.lineTo(7, 10);
    path.lineTo(1, 10);
    path.closeSubpath();
    p.setPen(QColor(0x20, 0x60, 0x20));
    p.setBrush(QColor(0x40, 0xC0, 0x40));
    p.drawPath(path);
    return pm;
}

}  // namespace

TCodeEditorServices::~TCodeEditorServices() = default;

TStatusPanels *TCodeEditorServices::StatusBar() { return nullptr; }
void TCodeEditorServices::ShowSearchBar(TCodeEditor *) {}
void TCodeEditorServices::HideSearchBar() {}

QList<QPixmap> TCodeEditorServices::GutterImages()
{
    // Drawn on the first call and then shared, because a QPixmap may only be created once the
    // application object exists. The list position is the image number, so the order of the
    // appends matters.
    static QList<QPixmap> images;
    if (images.isEmpty()) {
        for (int i = 0; i < 10; ++i)
            images << DigitImage(i);
        // Empty pixmaps fill 10 to 13, so that the breakpoint images land on 14 and 15 and the
        // arrow on 16.
        for (int i = 10; i < 14; ++i)
            images << QPixmap();
        images << DotImage(QColor(0xE0, 0x30, 0x30));   // 14 enabled breakpoint
        images << DotImage(QColor(0xB0, 0xB0, 0xB0));   // 15 disabled breakpoint
        images << ArrowImage();                         // 16 execution point
    }
    return images;
}

QImage TCodeEditorServices::ExpandBitmap()
{
    // Two glyphs side by side: a minus box at x 1..7, a plus box at x 9..15,
    // y 4..10, with the tree line through them.
    QImage img(16, 15, QImage::Format_ARGB32);
    img.fill(QColor(0xF4, 0xF4, 0xF4));
    PaintExpandButtons(img, QColor(0xF4, 0xF4, 0xF4), QColor(0x99, 0x99, 0xCC));
    return img;
}

void PaintExpandButtons(QImage &bitmap, const QColor &background, const QColor &pen)
{
    // setPixel needs coordinates inside the image, and the second box reaches x 15, so a smaller
    // bitmap is replaced by one of 16 x 15.
    if (bitmap.width() < 16 || bitmap.height() < 15)
        bitmap = QImage(16, 15, QImage::Format_ARGB32);
    const QRgb bg = background.rgba(), fg = pen.rgba();
    auto set = [&](int x, int y, QRgb c) { bitmap.setPixel(x, y, c); };
    for (int glyph = 0; glyph < 2; ++glyph) {
        // The second glyph is the first moved 8 pixels right: its outline runs from x 9 to 15 and
        // its middle column is 12.
        const int ox = glyph * 8;
        for (int y = 0; y <= 14; ++y)   // the tree line through the glyph
            set(ox + 4, y, bg);
        for (int y = 5; y <= 9; ++y)    // the box's inside
            for (int x = 2; x <= 6; ++x)
                set(ox + x, y, bg);
        for (int x = 1; x <= 7; ++x) {  // the outline
            set(ox + x, 4, fg);
            set(ox + x, 10, fg);
        }
        for (int y = 4; y <= 10; ++y) {
            set(ox + 1, y, fg);
            set(ox + 7, y, fg);
        }
        for (int x = 3; x <= 5; ++x)    // the minus
            set(ox + x, 7, fg);
    }
    // Row 7 already holds the minus from x 11 to 13; rows 6 to 8 at x 12 turn it into a plus of 3
    // x 3 pixels.
    for (int y = 6; y <= 8; ++y)        // the plus's vertical bar
        set(12, y, fg);
}

void TCodeEditorServices::ClearExecutionPoint()
{
    // Deleting the bookmark may run the handler set in SetExecutionPointMark, which clears the
    // pointer itself; the assignment below covers a mark that has no memo.
    if (FExecutionPoint && FExecutionPoint->Memo())
        FExecutionPoint->Memo()->DeleteBookmark(FExecutionPoint);
    FExecutionPoint = nullptr;
}

void TCodeEditorServices::SetExecutionPointMark(TMemoBookmark *mark)
{
    FExecutionPoint = mark;
    if (mark) {
        // A handler already on the mark is kept and called after this one, so other users of the
        // mark still hear of its deletion.
        auto previous = mark->OnDeleted;
        mark->OnDeleted = [self = std::weak_ptr<TCodeEditorServices *>(FSelf), previous](TMemoBookmark *m) {
            // The comparison matters when the execution point has moved on: deleting an older mark
            // must not clear the newer one. A failed lock means the services are gone, and then
            // only the previous handler runs.
            if (const auto services = self.lock(); services && (*services)->FExecutionPoint == m)
                (*services)->FExecutionPoint = nullptr;
            if (previous)
                previous(m);
        };
    }
}

TMemoBookmark *TCodeEditorServices::ExecutionPointMark() { return FExecutionPoint; }
QMenu *TCodeEditorServices::BreakpointsMenu() { return nullptr; }

QList<QPixmap> TCodeEditorServices::SyncImages()
{
    static QList<QPixmap> images;
    if (images.isEmpty()) {
        for (int i = 0; i < 2; ++i) {
            QPixmap pm(14, 14);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QColor(0x20, 0x40, 0x80));
            p.setBrush(i == 0 ? QColor(0xC0, 0xE0, 0xFF) : QColor(0xFF, 0xD0, 0xC0));
            p.drawRoundedRect(QRectF(1.5, 1.5, 11, 11), 2, 2);
            p.drawLine(QPointF(4, 7), QPointF(10, 7));
            // Image 0 gets the vertical stroke as well and shows a plus; image 1 keeps the
            // horizontal line alone, a minus.
            if (i == 0)
                p.drawLine(QPointF(7, 4), QPointF(7, 10));
            images << pm;
        }
    }
    return images;
}

bool TCodeEditorServices::MacroRecording() { return false; }
TSearchParams &TCodeEditorServices::FindParams() { return FFindParams; }
void TCodeEditorServices::ShowReplaceDialog(TCodeEditor *) {}
QsciPrinter *TCodeEditorServices::CodePrinter() { return nullptr; }

bool TCodeEditorServices::IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

void TCodeEditorServices::SearchBarWrappedAround(TCodeEditor *) {}
void TCodeEditorServices::SearchBarTextChanged(TCodeEditor *, const QString &) {}
void TCodeEditorServices::RestyleBreakpointMarks(TCodeEditor *) {}
void TCodeEditorServices::EditorDestroyed(TCodeEditor *) {}

TCodeEditorServices *CodeEditorServices()
{
    static TCodeEditorServices defaults;
    return g_services ? g_services : &defaults;
}

void SetCodeEditorServices(TCodeEditorServices *services)
{
    g_services = services;
}
