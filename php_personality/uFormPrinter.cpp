#include "php_personality/uFormPrinter.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

bool TFormPrinter::Print(QWidget *form, const QString &title)
{
    if (!form)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    const bool confirmed = Confirm ? Confirm(printer, form) : [&] {
        QPrintDialog dialog(&printer, form);
        return dialog.exec() == QDialog::Accepted;
    }();
    if (!confirmed)
        return false;
    PrintTo(printer, form, title);
    return true;
}

void TFormPrinter::PrintTo(QPrinter &printer, QWidget *form, const QString &title)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    const QRect page = painter.viewport();
    const int titleHeight = painter.fontMetrics().height() * 2;
    painter.drawText(QRect(page.left(), page.top(), page.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter, title);
    // The form keeps its proportions; it is scaled to the page's width (a
    // screen pixel is far smaller on paper) unless that would run over the
    // page's height.
    const QSize size = form->size();
    if (size.isEmpty())
        return;
    const double scale = std::min(double(page.width()) / size.width(),
                                  double(page.height() - titleHeight) / size.height());
    painter.translate(page.left(), page.top() + titleHeight);
    painter.scale(scale, scale);
    form->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
}
