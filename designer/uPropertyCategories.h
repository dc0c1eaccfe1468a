#pragma once
// The property categories of the object inspector: the component library's
// packages file properties of the design components under named categories
// ("Visual", "Layout", ...), which the inspector can arrange its rows by and
// show or hide. A property may stand in several categories; one in none
// counts as "Miscellaneous". Whether a category is shown holds for every
// grid of the inspector, for the IDE's run.

#include <QObject>
#include <QHash>
#include <QSet>
#include <QStringList>

class TPropertyCategories : public QObject
{
    Q_OBJECT
public:
    // The category of properties no package names.
    static QString Miscellaneous() { return QStringLiteral("Miscellaneous"); }

    // Files the property under the category (once; the category is added
    // when new, shown).
    void AddProperty(const QString &category, const QString &propertyName);
    // The categories in the order they were first named.
    QStringList Names() const { return FNames; }
    // The categories of a property (Miscellaneous for none).
    QStringList CategoriesOf(const QString &propertyName) const;

    bool IsVisible(const QString &category) const { return !FHidden.contains(category); }
    void SetVisible(const QString &category, bool visible);
    // Every category shown, none shown, or each one turned over.
    void ShowAll();
    void HideAll();
    void ToggleAll();
    bool AllVisible() const;
    bool NoneVisible() const;
    // A property is shown while one of its categories is.
    bool IsPropertyVisible(const QString &propertyName) const;
    // Forgets every category (the tests' fresh start).
    void Clear();

signals:
    // A category was added or shown or hidden.
    void Changed();

private:
    QStringList FNames;
    // Category per property, in the order they were filed.
    QHash<QString, QStringList> FCategories;
    QSet<QString> FHidden;
};

TPropertyCategories &PropertyCategories();
