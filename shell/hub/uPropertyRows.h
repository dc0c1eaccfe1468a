#pragma once
// One row of the object inspector: what every subsystem hands the
// inspector's grid for whatever is selected (a component's properties and
// events, an HTML element's attributes, a Project Manager node's facts).
// The grid draws and edits every kind of row alike through this interface
// and never looks behind it.
//
// Rows are made anew at every enumeration and shared (TPropertyRow); a row
// whose object goes away answers empty values and refuses every change.
//
// Editing is two-step: typing in the grid changes nothing; the typed text
// is handed to SetValue when the user accepts it (Enter, leaving the row).
// A row that cannot take the text answers why, and the old value stays.

#include <QList>
#include <QRect>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// What a row stands for; the inspector's pages each list the rows of one
// or more of these (bits of a filter).
enum TPropertyKind : int {
    pkProperty = 1,  // a property or attribute ("Properties" page)
    pkEvent = 2,     // a server-side event ("Events" page)
    pkJSEvent = 4,   // a browser-side event ("Javascript" page)
};
using TPropertyKinds = int;
inline constexpr TPropertyKinds pkAll = pkProperty | pkEvent | pkJSEvent;

// How the grid lets the user change a row's value.
enum class TPropertyEditorKind {
    Text,     // typed in place
    List,     // typed, or chosen from GetValues in a drop-down
    Boolean,  // a check box in front of the value; a click toggles it
    Dialog,   // typed, or changed by Edit behind a "..." button
};

class IProperty;
class QPainter;
using TPropertyRow = std::shared_ptr<IProperty>;
using TPropertyRows = QList<TPropertyRow>;

class IProperty
{
public:
    virtual ~IProperty() = default;

    // ---- What the grid shows
    virtual QString GetName() const = 0;
    // The value as text ("" for a group row).
    virtual QString GetValue() const = 0;
    // The text drawn in the value column: the value, stars for a secret,
    // or an editor's own rendering of it.
    virtual QString DisplayValue() const { return GetValue(); }
    virtual TPropertyKind Kind() const { return pkProperty; }
    virtual bool IsReadOnly() const { return false; }
    // A value typed unseen and drawn as bullets.
    virtual bool IsPassword() const { return false; }
    // False when the value differs from the component's default (drawn
    // bold when the settings ask for it).
    virtual bool GetIsDefault() const { return true; }
    virtual TPropertyEditorKind EditorKind() const { return TPropertyEditorKind::Text; }

    // ---- Values offered (the drop-down of a List row; event handlers)
    virtual QStringList GetValues() const { return {}; }

    // ---- Changing the value
    // Applies an accepted value. Empty when taken; otherwise the message
    // the grid shows, and the row keeps its old value.
    virtual QString SetValue(const QString &value) = 0;
    // The double click or the "..." button: cycles the offered values, runs
    // an editor dialog, creates an event handler. Same answer as SetValue.
    virtual QString Edit() { return QString(); }
    // A click on a Boolean row's check box: toggles the value.
    virtual QString StatusClick() { return QString(); }

    // ---- Sub-rows (a group such as Font: its members)
    virtual bool HasSubProperties() const { return false; }
    virtual TPropertyRows GetProperties() const { return {}; }

    // ---- An editor's own drawing (a colour row's square)
    // The width of the picture drawn in front of the value (0: none).
    virtual int GetStatusWidth() const { return 0; }
    // Draws that picture; the rectangle starts where the value starts and
    // is GetStatusWidth wide.
    virtual void DrawStatus(QPainter &painter, const QRect &rect) const
    {
        (void)painter;
        (void)rect;
    }
    // Draws one entry of the row's drop-down list (a colour's swatch and
    // name); false leaves the entry to the grid's own drawing.
    virtual bool ListDrawValue(const QString &value, QPainter &painter, const QRect &rect, bool selected) const
    {
        (void)value;
        (void)painter;
        (void)rect;
        (void)selected;
        return false;
    }

    // ---- A reference to another object (a component naming another)
    // The object the value names, whose own rows the grid may show under
    // this row; null when none.
    virtual QObject *ReferencedObject() const { return nullptr; }
};

// Who makes the rows of a selection. The first provider that answers true
// for the selection has filled the rows (of the asked kinds); the grid
// then shows them. Providers are asked in the order of registration.
using TPropertyProvider =
    std::function<bool(const QList<QObject *> &selection, TPropertyKinds kinds, TPropertyRows &rows)>;

inline QList<TPropertyProvider> &PropertyProviders()
{
    static QList<TPropertyProvider> providers;
    return providers;
}

inline void RegisterPropertyProvider(TPropertyProvider provider)
{
    PropertyProviders().append(std::move(provider));
}

// The rows of a selection from the first provider that knows it (none when
// the selection is empty or no provider knows its first object).
inline TPropertyRows EnumerateProperties(const QList<QObject *> &selection, TPropertyKinds kinds)
{
    TPropertyRows rows;
    if (selection.isEmpty() || !selection.first())
        return rows;
    for (const TPropertyProvider &provider : PropertyProviders())
        if (provider && provider(selection, kinds, rows))
            return rows;
    return {};
}
