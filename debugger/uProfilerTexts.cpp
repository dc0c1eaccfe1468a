/*
 * Turns profiler numbers, file paths and functions into display text, and draws a small icon for
 * each kind of function. PercentOfRoot works out a share and hands it to Percent, which, like
 * Milliseconds, sets its own cut-off and decimals and leaves the digits to grouped. Nothing is
 * kept between calls but the icon cache inside KindIcon.
 */
#include "debugger/uProfilerTexts.h"

#include "debugger/uProfilerList.h"

#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace {

// A number with a fixed count of decimals and the thousands always grouped
// (the C locale leaves them out unless asked).
QString grouped(double value, int decimals, const QLocale &locale)
{
    QLocale l = locale;
    // Changes a copy, so the caller's locale keeps its own options.
    l.setNumberOptions(l.numberOptions() & ~QLocale::OmitGroupSeparator);
    return l.toString(value, 'f', decimals);
}

}  // namespace

namespace ProfilerTexts {

QString Milliseconds(double ms, const QLocale &locale)
{
    if (ms < 0.1)
        return QStringLiteral("-");
    // The decimals follow the unrounded value: 9.97 is below 10 and shows as 10.0ms, while 10.4
    // shows as 10ms.
    return grouped(ms, ms < 10 ? 1 : 0, locale) + QStringLiteral("ms");
}

QString PercentOfRoot(double value, double rootTime, const QLocale &locale)
{
    // Keeps the division below from a zero root. With a root of 200, a value of 5 becomes 2.5
    // percent.
    if (rootTime <= 0)
        return QStringLiteral("0.0%");
    return Percent(value * 100 / rootTime, locale);
}

QString Percent(double percent, const QLocale &locale)
{
    if (percent < 0.01)
        return QStringLiteral("-");
    return grouped(percent, 2, locale) + QStringLiteral("%");
}

QString FileColumn(const QString &file)
{
    if (file == QLatin1String("php:internal"))
        return file;
    // The later separator wins, so both path styles work; with neither, both searches give -1 and
    // mid(0) returns the whole text.
    const int slash = int(qMax(file.lastIndexOf(u'/'), file.lastIndexOf(u'\\')));
    return file.mid(slash + 1);
}

QString FunctionName(const TProfFunc *func, bool fullPath)
{
    if (!func)
        return QString();
    return fullPath ? func->name : func->displayName;
}

QIcon KindIcon(int kind)
{
    static QHash<int, QIcon> icons;
    // The range keeps kind - 3 inside the table of eight looks: 3 picks the first, 10 the last.
    if (kind < 3 || kind > 10)
        return QIcon();
    const auto it = icons.constFind(kind);
    if (it != icons.constEnd())
        return it.value();
    // A small coloured box with a letter per kind: function, constructor,
    // destructor, method, private member, static member, include, library.
    struct TLook
    {
        QColor colour;
        char letter;
    };
    static const TLook looks[] = {
        {QColor(0x2e, 0x7d, 0x32), 'f'}, {QColor(0x15, 0x65, 0xc0), 'c'}, {QColor(0x6a, 0x1b, 0x9a), 'd'},
        {QColor(0x00, 0x83, 0x8f), 'm'}, {QColor(0x8d, 0x6e, 0x63), 'p'}, {QColor(0xef, 0x6c, 0x00), 's'},
        {QColor(0x55, 0x55, 0x55), 'i'}, {QColor(0xc6, 0x28, 0x28), 'L'},
    };
    const TLook &look = looks[kind - 3];
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.colour);
    painter.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(QLatin1Char(look.letter)));
    painter.end();
    const QIcon icon(pixmap);
    icons.insert(kind, icon);
    return icon;
}

}  // namespace ProfilerTexts
