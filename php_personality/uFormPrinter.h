#pragma once
// Prints a designed page: the print dialog asks first; on OK the form is
// drawn on one page under its title, scaled down when it is wider or
// taller than the page.

#include <QString>
#include <functional>

class QPrinter;
class QWidget;

class TFormPrinter
{
public:
    // The confirmation before printing; by default the print dialog.
    // Returns whether to print.
    std::function<bool(QPrinter &printer, QWidget *parent)> Confirm;
    // Prints the form; false when the confirmation said no.
    bool Print(QWidget *form, const QString &title);
    // Draws the form under the title on the printer's first page.
    static void PrintTo(QPrinter &printer, QWidget *form, const QString &title);
};
