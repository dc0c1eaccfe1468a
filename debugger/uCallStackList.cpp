/*
 * Turns the frames of a call stack into one line of text each and owns the frame objects. The
 * list's GetText walks what ShownFrames returns, so the hiding of "{main}" is decided in one place
 * and lines and frames keep the same order.
 */
#include "debugger/uCallStackList.h"

QString TCallStackItem::GetFileName(const QString &path)
{
    // Takes whichever separator comes last, so paths of both styles work. Without one the result
    // is -1, and mid(0) returns the whole path.
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

bool TCallStackItem::IsMain() const
{
    return Function.compare(QLatin1String("{main}"), Qt::CaseInsensitive) == 0;
}

QString TCallStackItem::GetText() const
{
    QString text = GetFileName(File) + QLatin1Char('\\');
    // An include frame ends here; its function and parameters do not appear.
    if (!IncludeFile.isEmpty())
        return text + QStringLiteral("include(") + GetFileName(IncludeFile) + QLatin1Char(')');
    if (!ClassName.isEmpty())
        text += ClassName + QStringLiteral("::");
    text += Function;
    if (!IsMain())
        text += QLatin1Char('(') + Parameters.GetValuesText() + QLatin1Char(')');
    return text;
}

TCallStackList::~TCallStackList()
{
    FreeAll();
}

TCallStackItem *TCallStackList::Append(TCallStackItem *item)
{
    FItems.append(item);
    return item;
}

void TCallStackList::FreeAll()
{
    // Pointers handed out by Item or ShownFrames are invalid after this.
    qDeleteAll(FItems);
    FItems.clear();
}

QList<TCallStackItem *> TCallStackList::ShownFrames() const
{
    QList<TCallStackItem *> shown;
    for (TCallStackItem *item : FItems)
        if (!(HideMain && item->IsMain()))
            shown.append(item);
    return shown;
}

QString TCallStackList::GetText() const
{
    QStringList lines;
    for (const TCallStackItem *item : ShownFrames())
        lines << item->GetText();
    return lines.join(QStringLiteral("\r\n"));
}
