#pragma once
// The parameter list that Change Parameters edits: the function's own
// parameters (poExisting) and the ones the user adds (poNew), in the
// order the new signature will have. A plain value list (the code model's
// parameter container cannot remove or reorder its children, which the
// dialog does); every parameter keeps its type hint in the text form.

#include "language/uElementInfo.h"

#include <QList>
#include <QString>

struct TParameterItem
{
    QString Name;       // with its "$"
    QString Type;       // a type hint; "" or "unknown" when none
    QString Value;      // the default value; "" when none
    QString ExtraText;  // "&" for a parameter passed by reference
    TParameterOp Op = poNew;

    bool HasType() const { return !Type.isEmpty() && Type != QLatin1String("unknown"); }
    // As a signature writes it: type, "&", name, " = " default.
    QString AsDeclaration() const;
};

class TParameterList
{
public:
    QList<TParameterItem> Items;

    int Count() const { return int(Items.size()); }
    int IndexOfName(const QString &name) const;
    // "(" + the declarations joined by ", " + ")".
    QString getAsString() const;
    // The declarations joined by ", " (without the parentheses).
    QString Declarations() const;
};
