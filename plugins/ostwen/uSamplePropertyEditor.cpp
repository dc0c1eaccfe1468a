/*
 * Supplies a colour property's drawing, its list of names and its picker. HTMLColorToColor turns
 * the stored text into a colour for both the square and the picker, and the picker's result goes
 * back as text. ListDrawValue reuses DrawStatus, so a list row and the value field show the same
 * square.
 */
#include "plugins/ostwen/uSamplePropertyEditor.h"

#include "plugins/dunmark/uWebColorFrm.h"
#include "plugins/dunmark/uWebColorInterface.h"

#include <QCheckBox>
#include <QPainter>

#include <memory>

using namespace dunmark;

const TOstraPropertyEditorClass &SamplePropertyEditorClass()
{
    static const TOstraPropertyEditorClass editorClass{
    QStringLiteral("TSamplePropertyEditor"), [](QObject *owner) { return new TSamplePropertyEditor(owner); }};
    return editorClass;
}

void TSamplePropertyEditor::getValues(QStringList &values)
{
    values << colorvalues();
}

int TSamplePropertyEditor::GetStatusWidth(const QString &)
{
    // The square is 12 pixels wide and the rest is a gap; ListDrawValue indents its text by the
    // same 16, so the two numbers change together.
    return 16;
}

void TSamplePropertyEditor::DrawStatus(QPainter *canvas, const QRect &rect, const QString &value)
{
    if (!canvas)
        return;
    // An empty value is drawn white and is not parsed.
    QColor fill(255, 255, 255);
    if (!value.isEmpty()) {
        int red = 0, green = 0, blue = 0;
        SplitColor(HTMLColorToColor(value), red, green, blue);
        fill = QColor(red, green, blue);
    }
    canvas->save();
    canvas->setPen(Qt::black);
    canvas->setBrush(fill);
    canvas->drawRect(QRect(rect.topLeft(), QSize(12, 12)));
    canvas->restore();
}

void TSamplePropertyEditor::ListDrawValue(const QString &value, QPainter *canvas, const QRect &rect, bool)
{
    if (!canvas)
        return;
    canvas->save();
    canvas->setClipRect(rect);
    const QRect textRect(rect.left() + 16, rect.top() + 1, qMax(0, rect.width() - 16), qMax(0, rect.height() - 1));
    canvas->drawText(textRect, Qt::AlignLeft | Qt::AlignTop, value);
    canvas->restore();
    DrawStatus(canvas, rect, value);
}

TOstraPropertyEditorStyles TSamplePropertyEditor::getStyle()
{
    return psValueList;
}

bool TSamplePropertyEditor::Execute(const QString &value, QString &newValue)
{
    auto dialog = std::make_unique<TWebColorFrm>();
    dialog->cbUseNamedColors->setVisible(true);
    if (!value.isEmpty())
        dialog->FSetToColor = HTMLColorToColor(value);
    // Cancelling empties newValue, so a caller has to go by the returned false and keep its own
    // copy of the old value.
    if (dialog->exec() != QDialog::Accepted) {
        newValue.clear();
        return false;
    }
    const TColor color = dialog->GetColor();
    newValue = dialog->cbUseNamedColors->isChecked() ? colorToWebColorName(color) : ColorToHTML(color);
    return true;
}
