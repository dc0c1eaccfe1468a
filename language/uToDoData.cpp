/*
 * Holds the layout of a to-do table and overlays its defaults with stored settings.
 * TToDoData::Load reads the table's own values and then lets its six columns read theirs from the
 * same key, where a column's prefix keeps the names apart. The small read helpers write to a field
 * only when a value exists, so an absent value changes nothing. regKey has to be set before Load.
 */
#include "language/uToDoData.h"

#include "platform/Registry.h"

namespace {

void readInt(const TRegistry &reg, const QString &name, int &value)
{
    if (reg.ValueExists(name))
        value = reg.ReadInteger(name, value);
}

void readString(const TRegistry &reg, const QString &name, QString &value)
{
    if (reg.ValueExists(name))
        value = reg.ReadString(name);
}

void readBool(const TRegistry &reg, const QString &name, bool &value)
{
    if (reg.ValueExists(name))
        value = reg.ReadBool(name, value);
}

}  // namespace

TToDoTableColumn::TToDoTableColumn(int index, const QString &title, int width, int alignment)
    : index(index), title(title), width(width), alignment(alignment)
{
}

void TToDoTableColumn::Load(const QString &regKey)
{
    TRegistry reg;
    if (!reg.OpenKey(regKey, false))
        return;
    // For index 2 the width is stored as "column_2_width", so it cannot clash with the table's own
    // "width".
    const QString prefix = QStringLiteral("column_%1_").arg(index);
    readString(reg, prefix + QStringLiteral("title"), title);
    readInt(reg, prefix + QStringLiteral("width"), width);
    readInt(reg, prefix + QStringLiteral("height"), height);
    readBool(reg, prefix + QStringLiteral("wrapText"), wrapText);
    readBool(reg, prefix + QStringLiteral("visible"), visible);
    readInt(reg, prefix + QStringLiteral("alignment"), alignment);
    readInt(reg, prefix + QStringLiteral("vAlignment"), vAlignment);
    readInt(reg, prefix + QStringLiteral("fontSize"), fontSize);
    readString(reg, prefix + QStringLiteral("fontFace"), fontFace);
    readString(reg, prefix + QStringLiteral("fontColor"), fontColor);
    readBool(reg, prefix + QStringLiteral("fontBold"), fontBold);
    readBool(reg, prefix + QStringLiteral("fontItalic"), fontItalic);
}

TToDoData::TToDoData()
{
    // A column's index equals its place in the array and is part of its stored names, so
    // renumbering would attach saved values to other columns. The default widths add up to 100.
    FColumns[0] = std::make_unique<TToDoTableColumn>(0, QStringLiteral("Action Item"), 45, 0);
    FColumns[1] = std::make_unique<TToDoTableColumn>(1, QStringLiteral("Status"), 5, 2);
    FColumns[2] = std::make_unique<TToDoTableColumn>(2, QStringLiteral("Priority"), 5, 2);
    FColumns[3] = std::make_unique<TToDoTableColumn>(3, QStringLiteral("Owner"), 15, 2);
    FColumns[4] = std::make_unique<TToDoTableColumn>(4, QStringLiteral("Category"), 15, 2);
    FColumns[5] = std::make_unique<TToDoTableColumn>(5, QStringLiteral("Module"), 15, 0);
}

TToDoData::~TToDoData() = default;

void TToDoData::Load()
{
    if (regKey.isEmpty())
        return;
    {
        TRegistry reg;
        // If the key does not open, the columns are not tried either.
        if (!reg.OpenKey(regKey, true))
            return;
        readInt(reg, QStringLiteral("borderWidth"), borderWidth);
        readInt(reg, QStringLiteral("width"), width);
        readInt(reg, QStringLiteral("cellSpacing"), cellSpacing);
        readInt(reg, QStringLiteral("cellPadding"), cellPadding);
        readString(reg, QStringLiteral("background"), background);
        readInt(reg, QStringLiteral("alignment"), alignment);
    }
    // The table's own TRegistry is gone by now; each column opens the key itself.
    for (const auto &column : FColumns)
        column->Load(regKey);
}
