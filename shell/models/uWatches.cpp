/*
 * Holds the debugger's values as trees of watches and turns them into the texts shown in windows
 * and kept in the desktop file. A TWatches list deletes the watches in it, while a TWatch holds
 * its children list through a shared pointer, so two watches can show one list. PrintR walks the
 * whole tree; GetValueText looks one level down. Assign and AssignValue make new child watches,
 * but CopyValues takes over the list itself, so code that changes a children list has to know
 * whether another watch holds it too.
 */
#include "shell/models/uWatches.h"

#include "shell/hub/uQuotedFields.h"

namespace {

bool isDigitsOnly(const QString &text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

}  // namespace

// ---- TSimpleWatch ----------------------------------------------------------------

TSimpleWatch::~TSimpleWatch() = default;

bool TSimpleWatch::IsArray() const
{
    return TypeName == QLatin1String("array");
}

bool TSimpleWatch::IsObject() const
{
    return TypeName == QLatin1String("object");
}

// Recursive through child->PrintR, so nested arrays and objects are written out in full. An array
// of a and b gives "Array ( [0] => a [1] => b )": each entry ends with a blank, and an empty array
// is "Array ( )".
QString TSimpleWatch::PrintR() const
{
    const TWatches *children = ChildList();
    if (IsArray()) {
        QString text = QStringLiteral("Array ( ");
        if (children)
            for (const TWatch *child : *children)
                text += QLatin1Char('[') + child->Name + QStringLiteral("] => ") + child->PrintR() + QLatin1Char(' ');
        return text + QLatin1Char(')');
    }
    if (IsObject()) {
        QString text = ClassName + QStringLiteral(" Object(");
        if (children)
            for (int i = 0; i < children->Count(); ++i) {
                const TWatch *child = children->Item(i);
                text += QLatin1Char('[') + child->Name + QStringLiteral("]=>") + child->PrintR();
                if (i < children->Count() - 1)
                    text += QLatin1Char(' ');
            }
        return text + QLatin1Char(')');
    }
    return Value;
}

QString TSimpleWatch::GetShortValue() const
{
    if (IsArray())
        return QStringLiteral("array");
    if (IsObject())
        return QStringLiteral("object");
    if (TypeName == QLatin1String("string"))
        return QLatin1Char('\'') + Value + QLatin1Char('\'');
    return Value;
}

QString TSimpleWatch::GetFormattedValue(int displayFormat) const
{
    const QString text = PrintR();
    switch (displayFormat) {
    case wdfCharacter:
        return text.left(1);
    case wdfHexadecimal:
        if (TypeName == QLatin1String("int")) {
            bool ok = false;
            const qint64 value = Value.trimmed().toLongLong(&ok);
            // An int of 255 becomes 0x00000000FF. The cast to unsigned shows a negative number in
            // two's complement, so -1 gives sixteen F digits, as padding to ten cuts nothing off;
            // text that is no number shows as zero.
            const quint64 bits = ok ? quint64(value) : 0;
            return QStringLiteral("0x") + QString::number(bits, 16).toUpper().rightJustified(10, QLatin1Char('0'));
        }
        return text;
    default:
        return text;
    }
}

// ---- TWatch -----------------------------------------------------------------------

TWatch::TWatch(bool withChildren)
{
    if (withChildren)
        FChildren = std::make_shared<TWatches>();
}

TWatch::~TWatch() = default;

// A list that is already there is returned even when it is borrowed, so what the caller appends
// then shows in every watch that shares it. The watch keeps ownership of the returned list.
TWatches *TWatch::EnsureChildren()
{
    if (!FChildren)
        FChildren = std::make_shared<TWatches>();
    return FChildren.get();
}

QString TWatch::FormatKey(bool inObject) const
{
    if (!inObject && isDigitsOnly(Name))
        return Name;
    return QLatin1Char('\'') + Name + QLatin1Char('\'');
}

// Uses GetShortValue for the children, so a nested array appears just as the word array:
// (0=>array, 'k'=>1). The key style follows this watch's type, not the child's.
QString TWatch::GetValueText() const
{
    if (!IsArray() && !IsObject())
        return Value;
    QStringList parts;
    if (FChildren)
        for (const TWatch *child : *FChildren)
            parts << child->FormatKey(IsObject()) + QStringLiteral("=>") + child->GetShortValue();
    // Children not read yet are shown as such, never as an empty list.
    if (parts.isEmpty() && HasMore)
        parts << QStringLiteral("...");
    return (IsObject() ? QStringLiteral("object") : QString()) + QLatin1Char('(') + parts.join(QStringLiteral(", "))
           + QLatin1Char(')');
}

// Children already here stay: with two of its own and three in the other, the watch ends with
// five. Each child is copied by Assign as well, so the whole subtree is duplicated.
void TWatch::Assign(const TWatch &other)
{
    if (&other == this)
        return;
    Value = other.Value;
    TypeName = other.TypeName;
    Name = other.Name;
    FullName = other.FullName;
    ClassName = other.ClassName;
    Visibility = other.Visibility;
    Enabled = other.Enabled;
    Valid = other.Valid;
    RepeatCount = other.RepeatCount;
    Digits = other.Digits;
    DisplayFormat = other.DisplayFormat;
    HasMore = other.HasMore;
    if (other.FChildren && other.FChildren->Count() > 0) {
        // Copies first: the other's list may be the one this watch holds.
        QList<TWatch *> copies;
        for (const TWatch *child : *other.FChildren) {
            auto *copy = new TWatch;
            copy->Assign(*child);
            copies << copy;
        }
        // The walk over the other's list must be finished here; appending to the same list while
        // walking it would invalidate the iterators.
        TWatches *own = EnsureChildren();
        for (TWatch *copy : copies)
            own->Append(copy);
    }
}

void TWatch::AssignValue(const TWatch &other)
{
    if (&other == this)
        return;
    Valid = true;
    Digits = other.Digits;
    DisplayFormat = other.DisplayFormat;
    Value = other.Value;
    TypeName = other.TypeName;
    HasMore = other.HasMore;
    // A list of its own replaces whatever this watch held (also a list it
    // shared with the other).
    auto fresh = std::make_shared<TWatches>();
    if (other.FChildren)
        for (const TWatch *child : *other.FChildren) {
            auto *copy = new TWatch;
            copy->Assign(*child);
            fresh->Append(copy);
        }
    // Replaced last, since giving up the old list may free the very watches just copied.
    FChildren = std::move(fresh);
}

void TWatch::CopyValues(const TWatch &other)
{
    if (&other == this)
        return;
    Value = other.Value;
    TypeName = other.TypeName;
    Name = other.Name;
    Valid = other.Valid;
    FullName = other.FullName;
    ClassName = other.ClassName;
    Visibility = other.Visibility;
    HasMore = other.HasMore;
    FChildren = other.FChildren;
}

// The type name stays, so a cleared array still reads as an array and its value text is "()".
void TWatch::ClearValue()
{
    Value.clear();
    Valid = false;
    HasMore = false;
    // A use count of one also covers a borrowed list whose lender is gone; this watch is then its
    // last holder and may empty it.
    if (FChildren) {
        // A borrowed list stays with its owner; an own list is emptied.
        if (FChildren.use_count() > 1)
            FChildren = std::make_shared<TWatches>();
        else
            FChildren->FreeAll();
    }
}

QString TWatch::ToIniString() const
{
    // The arg calls bind to the literal alone, before the name is joined on, so an expression such
    // as $n%2 is not taken for a placeholder.
    return QuoteField(FullName) + QStringLiteral(",%1,%2,%3,%4")
                                      .arg(Enabled ? 1 : 0)
                                      .arg(RepeatCount)
                                      .arg(Digits)
                                      .arg(DisplayFormat);
}

void TWatch::FromIniString(const QString &line)
{
    const QStringList fields = SplitQuotedFields(line, {0}, 1);
    FullName = fields.value(0);
    // A field missing from the line leaves its setting at the present value, so a short line read
    // into a new watch keeps the defaults.
    if (fields.size() > 1)
        Enabled = fields[1] == QLatin1String("1");
    if (fields.size() > 2)
        RepeatCount = FieldToInt(fields[2], 0);
    if (fields.size() > 3)
        Digits = FieldToInt(fields[3], 0);
    if (fields.size() > 4)
        DisplayFormat = FieldToInt(fields[4], wdfDefault);
}

// ---- TWatches ---------------------------------------------------------------------

TWatches::~TWatches()
{
    FreeAll();
}

TWatch *TWatches::Add(const QString &expression)
{
    auto *watch = new TWatch;
    watch->Name = expression;
    watch->FullName = expression;
    FItems.append(watch);
    return watch;
}

// The list deletes the watch later, so the watch must not be in a second list. Null is not stored
// and comes back as null.
TWatch *TWatches::Append(TWatch *watch)
{
    if (watch)
        FItems.append(watch);
    return watch;
}

void TWatches::Insert(int index, TWatch *watch)
{
    if (watch)
        FItems.insert(qBound(0, index, int(FItems.size())), watch);
}

TWatch *TWatches::Extract(int index)
{
    if (index < 0 || index >= FItems.size())
        return nullptr;
    return FItems.takeAt(index);
}

void TWatches::Delete(int index)
{
    // Extract returns null for an index out of range, and deleting null does nothing.
    delete Extract(index);
}

QString TWatches::StripDollar(const QString &expression)
{
    return expression.startsWith(QLatin1Char('$')) ? expression.mid(1) : expression;
}

bool TWatches::Remove(const QString &expression)
{
    int index = IndexOfName(expression);
    if (index < 0)
        index = IndexOfName(StripDollar(expression));
    if (index < 0)
        return false;
    Delete(index);
    return true;
}

int TWatches::IndexOfName(const QString &name) const
{
    for (int i = 0; i < FItems.size(); ++i)
        if (FItems[i]->Name == name)
            return i;
    return -1;
}

TWatch *TWatches::FindByName(const QString &name) const
{
    const int index = IndexOfName(name);
    return index >= 0 ? FItems[index] : nullptr;
}

TWatch *TWatches::FindMember(const QString &name) const
{
    if (TWatch *watch = FindByName(name))
        return watch;
    // Without this test an empty name would go on to look for a member called "_".
    if (name.isEmpty())
        return nullptr;
    return FindByName(QLatin1Char('_') + name.left(1).toLower() + name.mid(1));
}

void TWatches::FreeAll()
{
    // The list is emptied before the watches are deleted, so it holds no dangling pointers while
    // their destructors run.
    const QList<TWatch *> items = FItems;
    FItems.clear();
    qDeleteAll(items);
}

QString TWatches::GetValuesText() const
{
    QStringList texts;
    for (const TWatch *watch : FItems)
        texts << watch->PrintR();
    return texts.join(QStringLiteral(", "));
}
