/*
 * Writes a parameter list as signature text: each item gives its own declaration and the list
 * joins them in item order.
 */
#include "editor/uParameterInfo.h"

#include <QStringList>

QString TParameterItem::AsDeclaration() const
{
    QString text;
    if (HasType())
        text = Type + u' ';
    text += ExtraText + Name;
    if (!Value.isEmpty())
        text += QStringLiteral(" = ") + Value;
    return text;
}

// The first match counts; letter case matters, and so does the leading "$".
int TParameterList::IndexOfName(const QString &name) const
{
    for (int i = 0; i < Items.size(); ++i)
        if (Items.at(i).Name == name)
            return i;
    return -1;
}

QString TParameterList::Declarations() const
{
    QStringList parts;
    for (const TParameterItem &p : Items)
        parts << p.AsDeclaration();
    return parts.join(QStringLiteral(", "));
}

QString TParameterList::getAsString() const
{
    return u'(' + Declarations() + u')';
}
