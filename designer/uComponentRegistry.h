#pragma once
// The component registry both palettes show: an ordered list of pages, each
// a text "context=caption" (the contexts are "Components", "Repository" and
// "HTML"), and the entries filed on them. An entry is a component class of
// the PHP library, an HTML element, or a New-gallery item (its attached
// object). Entries may be hidden by the user and may belong to a package;
// an entry of an inactive package is never shown, hidden or unhidden.
//
// The registry remembers the pages as the registrations made them, so the
// palette can go back to that layout (Reset), and stores the user's layout
// (page order, hidden entries) under the palette's registry key.

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct TPaletteEntry
{
    // The class a designer places ("" for gallery items).
    QString ClassName;
    QString DisplayName;
    // "context=caption" of the page the entry is filed on.
    QString Page;
    // The design proxy class of a PHP library component ("TPHPComponent").
    QString BaseClass;
    bool Hidden = false;
    bool Iconic = false;
    // The package the entry came with ("" for none).
    QString Package;
    QIcon Icon;
    // A New-gallery item run when the entry is used.
    QPointer<QObject> Attached;
};

class TComponentRegistry : public QObject
{
    Q_OBJECT
public:
    // The context of a page text (before the first "=") and its caption.
    static QString PageContext(const QString &page);
    static QString PageCaption(const QString &page);

    QStringList Pages() const { return FPages; }
    bool HasPage(const QString &page) const;
    void AddPage(const QString &page);
    // Removes the page (its entries stay, filed on a missing page).
    void RemovePage(const QString &page);
    // Moves the page in front of another (to the end when before is not
    // there).
    void MovePage(const QString &page, const QString &before);
    // False when the old page is not there.
    bool RenamePage(const QString &oldPage, const QString &newPage);

    // Files an entry at the end of its page (adding the page when needed),
    // or at pageOrder among the entries of its page.
    TPaletteEntry *Register(const TPaletteEntry &entry, int pageOrder = -1);
    // The entry of that display name and base class; null when none.
    TPaletteEntry *Find(const QString &displayName, const QString &baseClass = QString()) const;
    TPaletteEntry *FindAttached(const QObject *attached) const;
    // Removes the entry; false when it is not registered.
    bool Unregister(TPaletteEntry *entry);
    // Moves the entry to that place among the entries of its page (the
    // last place when past them).
    void MoveEntry(TPaletteEntry *entry, int pageIndex);
    QList<TPaletteEntry *> Entries() const;
    // The entries filed on the page, in order.
    QList<TPaletteEntry *> PageEntries(const QString &page) const;

    void SetPackageActive(const QString &package, bool active);
    bool IsPackageActive(const QString &package) const;
    // No package, or an active one.
    bool IsAvailable(const TPaletteEntry *entry) const;
    // A palette shows the entry: available, not hidden, and its display
    // name holds the filter text (any letter case; an empty filter holds).
    bool IsShown(const TPaletteEntry *entry, const QString &filter) const;

    // Hiding and unhiding leave entries of inactive packages alone;
    // unhiding re-adds the entry's page when it is missing.
    void Hide(TPaletteEntry *entry);
    void Unhide(TPaletteEntry *entry);
    // Whether any available entry of a page with one of the contexts is
    // hidden.
    bool HasHiddenEntries(const QStringList &contexts) const;

    // Back to the pages and their entries as registered, nothing hidden.
    void Reset();
    // The user's layout under the registry key (the palette's key below
    // it): the page order of every context, the order of the entries
    // within their pages and the hidden entries.
    void ReadSettings(const QString &registryRoot);
    void SaveSettings(const QString &registryRoot) const;

    // Tells the palettes to rebuild.
    void NotifyChanged() { emit Changed(); }

signals:
    void Changed();

private:
    static QString entryKey(const TPaletteEntry *entry);
    // Puts the entries into that order.
    void sortEntries(const QList<TPaletteEntry *> &order);

    QStringList FPages;
    QStringList FRegisteredPages;
    std::vector<std::unique_ptr<TPaletteEntry>> FEntries;
    // The entries in the order the registrations filed them.
    QList<TPaletteEntry *> FRegisteredOrder;
    QSet<QString> FInactivePackages;
};

// The IDE's one registry.
TComponentRegistry &ComponentRegistry();

// Runs the New-gallery item attached to the entry (its own errors end
// there); false when the entry has none.
bool ExecuteAttachedItem(const TPaletteEntry *entry);
