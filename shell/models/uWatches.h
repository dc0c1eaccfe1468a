#pragma once
// The value model of the debugger: one tree of TWatch nodes per variable,
// watch or evaluation result, held in TWatches lists. The DBGp reader
// builds the trees, the debugger windows show them, and the desktop file
// keeps the user's watch expressions with their settings, one line each.
//
// It lives below the upper subsystems because three of them use it: the
// debugger fills it, the watch windows show it and the project's desktop
// file stores it.
//
// Children lists are shared, never owned twice: a watch shown in a watch
// group borrows the list of the session's watch of the same name
// (CopyValues) and keeps it alive while it shows it, so the session may
// drop its own watches at any time (a watch deleted or renamed while
// paused, a session that ends) without leaving the shown watch with a freed
// list.

#include <QList>
#include <QString>

#include <memory>

class TWatches;

// Display formats of a watch, in the order of the watch properties
// dialog's list.
enum TWatchDisplayFormat {
    wdfCharacter = 0,
    wdfString = 1,
    wdfDecimal = 2,
    wdfHexadecimal = 3,
    wdfFloatingPoint = 4,
    wdfPointer = 5,
    wdfRecord = 6,
    wdfDefault = 7,
    wdfMemoryDump = 8,
};

// The value of a variable.
class TSimpleWatch
{
public:
    virtual ~TSimpleWatch();

    // For arrays and objects the compact value text (TWatch::GetValueText).
    QString Value;
    // A DBGp type name ("int", "string", "array", "object", ...); "Error"
    // for a failed read.
    QString TypeName;
    // The member or key name of a child; the expression at the top.
    QString Name;
    // The expression that reaches the value, as the engine reports it.
    QString FullName;
    QString ClassName;

    // The long text of a value, as PHP's print_r shows it.
    QString PrintR() const;
    // "array", "object", a string in single quotes, else the value.
    QString GetShortValue() const;
    // The print_r text in a display format: the first character
    // (Character), "0x" and ten hexadecimal digits of an int
    // (Hexadecimal), the print_r text for every other format.
    QString GetFormattedValue(int displayFormat) const;

    bool IsArray() const;
    bool IsObject() const;
    // The children (none for a simple watch).
    virtual const TWatches *ChildList() const { return nullptr; }
};

class TWatch : public TSimpleWatch
{
public:
    // withChildren: a watch of a watch group is created without a list and
    // only borrows one.
    explicit TWatch(bool withChildren = true);
    ~TWatch() override;
    TWatch(const TWatch &) = delete;
    TWatch &operator=(const TWatch &) = delete;

    // 1 public, 2 private, 3 protected; 0 until read.
    short Visibility = 0;
    bool Enabled = true;
    // False when a read failed or the value is unknown.
    bool Valid = true;
    int RepeatCount = 0;
    int Digits = 0;
    int DisplayFormat = wdfDefault;
    // An array or object whose children the engine holds but did not send
    // (they lie deeper than the depth asked for).
    bool HasMore = false;

    // The children list; null for a watch that has none (a watch group's
    // watch before it borrowed one).
    TWatches *Children() const { return FChildren.get(); }
    const TWatches *ChildList() const override { return FChildren.get(); }
    // Gives the watch a list of its own when it has none; returns it.
    TWatches *EnsureChildren();
    // Drops the reference to the list (the list lives on while another
    // watch holds it).
    void ReleaseChildren() { FChildren.reset(); }
    bool SharesChildrenWith(const TWatch &other) const
    {
        return FChildren && FChildren == other.FChildren;
    }

    // The compact text of arrays and objects: (0=>'a', 'k'=>1),
    // object('x'=>1); the value for other types.
    QString GetValueText() const;
    // A child's key in the compact text: bare digits in arrays, else
    // quoted.
    QString FormatKey(bool inObject) const;

    // Deep copy of every field; copies of the other's children are
    // appended to this watch's children.
    void Assign(const TWatch &other);
    // Valid, the other's digits, format, value and type; this watch's
    // children are replaced by copies of the other's.
    void AssignValue(const TWatch &other);
    // The other's value, type, name, validity, full name, class name and
    // visibility, and its children list itself (shared); enabled, repeat
    // count, digits and display format stay.
    void CopyValues(const TWatch &other);
    // Empty value, not valid, no children.
    void ClearValue();

    // "'%s',%d,%d,%d,%d": full name (quoted), enabled (1 or 0), repeat
    // count, digits, display format.
    QString ToIniString() const;
    // Reads such a line: the full name (the name stays as it was), enabled
    // when the second field is "1", repeat count and digits (0 by default)
    // and the display format (7 by default) when present.
    void FromIniString(const QString &line);

private:
    std::shared_ptr<TWatches> FChildren;
};

// A list that owns its watches.
class TWatches
{
public:
    TWatches() = default;
    ~TWatches();
    TWatches(const TWatches &) = delete;
    TWatches &operator=(const TWatches &) = delete;

    int Count() const { return int(FItems.size()); }
    TWatch *Item(int index) const { return FItems.value(index); }
    TWatch *operator[](int index) const { return FItems.value(index); }
    QList<TWatch *>::const_iterator begin() const { return FItems.cbegin(); }
    QList<TWatch *>::const_iterator end() const { return FItems.cend(); }

    // Appends a new watch whose name and full name are the expression.
    TWatch *Add(const QString &expression);
    // Appends a watch (owned from now on).
    TWatch *Append(TWatch *watch);
    void Insert(int index, TWatch *watch);
    // Takes a watch out of the list without freeing it.
    TWatch *Extract(int index);
    void Delete(int index);
    // Frees and removes the watch stored as the expression: the first
    // whose name is the expression, else the first whose name is the
    // expression without its leading "$".
    bool Remove(const QString &expression);
    static QString StripDollar(const QString &expression);
    // The first watch whose name equals the name exactly (with case).
    TWatch *FindByName(const QString &name) const;
    int IndexOfName(const QString &name) const;
    int IndexOf(const TWatch *watch) const { return int(FItems.indexOf(const_cast<TWatch *>(watch))); }
    // FindByName, then "_" and the name with its first character in lower
    // case (Caption finds _caption).
    TWatch *FindMember(const QString &name) const;
    void FreeAll();
    // The print_r texts of the watches joined with ", ".
    QString GetValuesText() const;

private:
    QList<TWatch *> FItems;
};
