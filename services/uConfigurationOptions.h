#pragma once
// The options store: every IDE setting kept as text, grouped in named
// categories. Each category is one key of the settings tree below the product
// key, holding one string value per option name. The store is filled with
// defaults by the category registration, loaded once from the settings tree,
// read and changed in memory through the free functions below, and written
// back whole whenever a part of the IDE that changed something asks for it.
//
// Conventions of the stored texts: booleans "1"/"0" (true only for exactly
// "1"), integers in signed decimal, colours as colour texts, lists joined by
// line breaks, "," or "|".

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class TOptionsManager;

// The options of one category: parallel name and value lists. Lookups
// compare names without regard to case and take the first match.
class TOptionValues : public QObject
{
    Q_OBJECT
public:
    TOptionValues(TOptionsManager *owner, const QString &category);

    QStringList names;
    QStringList values;
    TOptionsManager *manager = nullptr;
    QString categoryname;

    // Sets a value, appending the name when it is not yet in the category.
    void addValue(const QString &name, const QString &value);
    void addValue(const QString &name, const char *value) { addValue(name, QString::fromUtf8(value)); }
    void addValue(const QString &name, int value);
    void addValue(const QString &name, bool value);

    QString getStringValue(const QString &name) const;
    bool getBooleanValue(const QString &name) const;
    // Index of a name in `names`, -1 when absent.
    int indexOfName(const QString &name) const;

    // Reads the settings-tree value of every name already in the category;
    // values of other names are ignored, missing ones keep their text.
    void loadfromregistry();
    // Writes every name/value pair as a string value; nothing is deleted.
    void savetoregistry();

    // The settings-tree key of this category.
    QString keyPath() const;
};

class TOptionsManager : public QObject
{
    Q_OBJECT
public:
    explicit TOptionsManager(QObject *owner = nullptr);

    // Categories in registration order.
    QList<TOptionValues *> optionlist;
    QString registrykey;

    // Creates and appends a category; a name registered twice yields two
    // independent categories.
    TOptionValues *newoptionvalues(const QString &category);
    void addoptiongroup(TOptionValues *category);
    // The first category of that name (without regard to case), or null.
    TOptionValues *getoptionvalues(const QString &category) const;

    void loadfromregistry();
    void savetoregistry();
};

// The product's key in the settings tree, with leading and trailing "\".
inline constexpr const char *OptionsRegistryKey = "\\Software\\Maravel\\Corvane\\4.0\\";

// The store singleton, created on first call and owned by the application
// object when one exists. Never null.
TOptionsManager *GetOptionsManager();

// Empty text, 0 or false when the category or the name is not in the store.
QString GetStringOption(const QString &category, const QString &name);
int GetIntegerOption(const QString &category, const QString &name);
bool GetBooleanOption(const QString &category, const QString &name);
// Sets a text in memory only; the category must have been registered (a
// category that is not in the store is left alone).
void SetStringOption(const QString &category, const QString &name, const QString &value);

// Integer conversion of a stored text: signed decimal, the default when the
// text is not a number.
int OptionTextToInt(const QString &text, int defaultValue = 0);
