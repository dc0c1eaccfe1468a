/*
 * Shortens a path to the pixel width of the label. The name is split into parts when it is set,
 * and recompute builds the shown text from them again after a change of name, direction, separator
 * or size. FFileName keeps the full path, so folders come back when the label grows.
 */
#include "editor/FileLabel.h"

#include <QFontMetrics>

TFileLabel::TFileLabel(QWidget *parent)
    : QLabel(parent)
{
    setWordWrap(false);
    setTextFormat(Qt::PlainText);
}

void TFileLabel::SetFileName(const QString &fileName)
{
    if (fileName == FFileName)
        return;
    FFileName = fileName;
    FParts = FSeparator.isEmpty() ? QStringList{fileName} : fileName.split(FSeparator);
    // A first part such as C: counts as a drive only when a separator follows it.
    FHasDrive = FParts.size() > 1 && FParts.first().size() >= 2 && FParts.first().endsWith(u':');
    recompute();
}

void TFileLabel::SetDirection(TDirection direction)
{
    if (direction == FDirection)
        return;
    FDirection = direction;
    recompute();
}

void TFileLabel::SetSeparator(const QString &separator)
{
    if (separator == FSeparator)
        return;
    FSeparator = separator;
    const QString name = FFileName;
    // Cleared so that SetFileName does not take the name for unchanged and skip the new split.
    FFileName.clear();
    SetFileName(name);
    recompute();
}

int TFileLabel::textWidth(const QString &text) const
{
    return fontMetrics().horizontalAdvance(text);
}

QString TFileLabel::CaptionFor(int width) const
{
    if (FFileName.isEmpty() || textWidth(FFileName) <= width)
        return FFileName;
    const QString last = FParts.last();
    const QString dots = QStringLiteral("...") + FSeparator;
    // With no room for the dots the file name stands alone, even if it is wider than the label.
    if (textWidth(last + dots) >= width)
        return last;
    const QString drive = FHasDrive ? FParts.first() + FSeparator : QString();
    if (textWidth(last + dots + drive) >= width)
        return dots + last;
    const int fixed = textWidth(last) + textWidth(dots) + textWidth(drive);
    const int firstFolder = FHasDrive ? 1 : 0;
    const int lastFolder = int(FParts.size()) - 2;
    QString middle;
    // With C:/a/b/c/f.txt and room for two folders this gives C:/.../b/c/f.txt; the other
    // direction gives C:/a/b/.../f.txt. The first folder that does not fit ends the loop, so no
    // gap arises among those kept.
    if (FDirection == drFromLeft) {
        for (int i = lastFolder; i >= firstFolder; --i) {
            const QString candidate = FParts[i] + FSeparator + middle;
            if (fixed + textWidth(candidate) > width)
                break;
            middle = candidate;
        }
        return drive + dots + middle + last;
    }
    for (int i = firstFolder; i <= lastFolder; ++i) {
        const QString candidate = middle + FParts[i] + FSeparator;
        if (fixed + textWidth(candidate) > width)
            break;
        middle = candidate;
    }
    return drive + middle + dots + last;
}

void TFileLabel::recompute()
{
    setText(CaptionFor(width()));
}

void TFileLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    recompute();
}
