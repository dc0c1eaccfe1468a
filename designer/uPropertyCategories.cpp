/*
 * Keeps two independent facts: which categories a property is filed under, and which category
 * names are hidden. Visibility is stored only as membership in FHidden, so a name never seen
 * before counts as shown. AddProperty, SetVisible and ShowAll emit Changed only on a real change;
 * HideAll, ToggleAll and Clear emit it on each call.
 */
#include "designer/uPropertyCategories.h"

void TPropertyCategories::AddProperty(const QString &category, const QString &propertyName)
{
    if (category.isEmpty() || propertyName.isEmpty())
        return;
    bool changed = false;
    if (!FNames.contains(category)) {
        FNames << category;
        changed = true;
    }
    // The index operator creates an empty list for a property seen for the first time.
    QStringList &categories = FCategories[propertyName];
    if (!categories.contains(category)) {
        categories << category;
        changed = true;
    }
    if (changed)
        emit Changed();
}

QStringList TPropertyCategories::CategoriesOf(const QString &propertyName) const
{
    const QStringList categories = FCategories.value(propertyName);
    return categories.isEmpty() ? QStringList{Miscellaneous()} : categories;
}

void TPropertyCategories::SetVisible(const QString &category, bool visible)
{
    if (visible == IsVisible(category))
        return;
    if (visible)
        FHidden.remove(category);
    else
        FHidden.insert(category);
    emit Changed();
}

void TPropertyCategories::ShowAll()
{
    if (FHidden.isEmpty())
        return;
    FHidden.clear();
    emit Changed();
}

void TPropertyCategories::HideAll()
{
    for (const QString &name : std::as_const(FNames))
        FHidden.insert(name);
    emit Changed();
}

void TPropertyCategories::ToggleAll()
{
    for (const QString &name : std::as_const(FNames))
        if (FHidden.contains(name))
            FHidden.remove(name);
        else
            FHidden.insert(name);
    emit Changed();
}

bool TPropertyCategories::AllVisible() const
{
    // With no categories named, both this and NoneVisible return true.
    for (const QString &name : FNames)
        if (FHidden.contains(name))
            return false;
    return true;
}

bool TPropertyCategories::NoneVisible() const
{
    for (const QString &name : FNames)
        if (!FHidden.contains(name))
            return false;
    return true;
}

bool TPropertyCategories::IsPropertyVisible(const QString &propertyName) const
{
    // One shown category is enough: a property under "Visual" and "Layout" stays visible while
    // only "Visual" is hidden.
    for (const QString &category : CategoriesOf(propertyName))
        if (IsVisible(category))
            return true;
    return false;
}

void TPropertyCategories::Clear()
{
    FNames.clear();
    FCategories.clear();
    FHidden.clear();
    emit Changed();
}

TPropertyCategories &PropertyCategories()
{
    static TPropertyCategories categories;
    return categories;
}
