#pragma once
// The texts and images of the profiler viewer: times in milliseconds and
// percentages as the viewer shows them, function names and file columns,
// and the images of the kinds of function (TXDebugProfiler::FunctionKind).

#include <QIcon>
#include <QLocale>
#include <QString>

class TProfFunc;

namespace ProfilerTexts {

// "-" below 0.1 ms; one decimal below 10 ms; else none; thousands grouped
// by the locale's separator; "ms" after the number.
QString Milliseconds(double ms, const QLocale &locale = QLocale::system());
// A time as a share of the root's time: "0.0%" when the root time is not
// above 0; "-" below 0.01 %; else two decimals and "%".
QString PercentOfRoot(double value, double rootTime, const QLocale &locale = QLocale::system());
// A share given directly: "-" below 0.01; else two decimals and "%".
QString Percent(double percent, const QLocale &locale = QLocale::system());
// The file name without its folder; "php:internal" stands as it is.
QString FileColumn(const QString &file);
// The name a function shows: in full, or shortened for include entries.
QString FunctionName(const TProfFunc *func, bool fullPath);

// The image of a kind of function (3 to 10; other kinds give none).
QIcon KindIcon(int kind);

}  // namespace ProfilerTexts
