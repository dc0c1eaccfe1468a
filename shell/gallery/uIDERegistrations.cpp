// The hub's New-gallery and IDE Insight registries (see uIDERegistrations.h).

#include "shell/hub/uIDERegistrations.h"

#include "platform/ImageList.h"
#include "shell/menus/ActionBands.h"
#include "services/uCommon.h"
#include "services/uGetSystemIcon.h"
#include "widgets/uBaseOptionsFrame.h"
#include "shell/mainwindow/uDesktops.h"
#include "shell/hub/uEditWindowIntf.h"
#include "shell/gallery/uIDEInsight.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uReopenLists.h"
#include "shell/gallery/uRepositoryItems.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QApplication>

namespace {

bool captionLess(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

// Returns a null image when the path is no file or cannot be read. An item without an icon name
// leaves the bare folder path, which isFile() rejects.
QImage loadIcon(const QString &fileName)
{
    QImage image;
    if (QFileInfo(fileName).isFile())
        image.load(fileName);
    return image;
}

}  // namespace

// ---- New gallery ------------------------------------------------------------------

QString TIDEIntf::RepositoryIconFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../Repository/icons/");
}

// Gives the item its pictures, creates its IDE Insight entry and passes it to the designer library
// if one is linked. A null or already registered item is ignored, so a repeated call adds no
// second picture or entry.
void TIDEIntf::RegisterRepositoryItem(TRepositoryItem *item)
{
    if (!item || FRepositoryItems.contains(item))
        return;
    if (!FRepositoryImages) {
        FRepositoryImages = new TImageList(this, 32, 32);
        FRepositorySmallImages = new TImageList(this, 16, 16);
    }
    const QColor mask(0xFF, 0x00, 0xFF);
    QImage large = loadIcon(RepositoryIconFolder() + item->Icon);
    QImage small = loadIcon(RepositoryIconFolder() + item->SmallIcon);
    if (large.isNull()) {
        // No icon file: the picture of the item's file kind, else a page.
        const QString key = item->FallbackIconKey();
        QIcon icon = key.isEmpty() ? QIcon() : GetAssociatedIcon(key);
        if (icon.isNull())
            icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
        large = icon.pixmap(32, 32).toImage();
        if (small.isNull())
            small = icon.pixmap(16, 16).toImage();
    }
    FRepositoryImages->AddMasked(large, mask);
    // When the large file loaded but the small one did not, the small picture is scaled from it.
    // The ratio is kept, so 32 x 16 becomes 16 x 8.
    if (small.isNull())
        small = large.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Each registration adds one picture to both lists, so that one index can serve both.
    // UnregisterRepositoryItem leaves the pictures in place, so the indices of other items do not
    // shift.
    item->ImageIndex = FRepositorySmallImages->AddMasked(small, mask);
    FRepositoryItems.append(item);

    auto *entry = new TRepositoryIDEInsightItem;
    entry->SetItem(item);
    entry->Category = HubText("IDS_27", "New Items");
    AddInsightItem(entry);
    if (FDesignerLibrary)
        FDesignerLibrary->RegisterRepositoryItem(item);
}

// Hands the new library the items registered before it was linked; RegisterRepositoryItem forwards
// the later ones, so either order works for them. Null unlinks the library.
void TIDEIntf::SetDesignerLibrary(TDesignerLibraryLink *link)
{
    FDesignerLibrary = link;
    if (link)
        for (TRepositoryItem *item : FRepositoryItems)
            link->RegisterRepositoryItem(item);
}

// ---- Palette components ------------------------------------------------------------

namespace {

// The picture of a palette entry: the given bitmap, else the first file
// that exists, else nothing.
QImage paletteIcon(const QImage *bitmap, const QStringList &files)
{
    if (bitmap && !bitmap->isNull())
        return *bitmap;
    for (const QString &file : files) {
        // A file that exists but cannot be decoded also gives a null image, and the search goes
        // on.
        const QImage image = loadIcon(file);
        if (!image.isNull())
            return image;
    }
    return QImage();
}

}  // namespace

void TIDEIntf::RegisterPaletteComponent(const QString &page, const QString &displayName, bool iconic,
                                        const QImage *bitmap)
{
    const QImage icon = paletteIcon(bitmap, {RepositoryIconFolder() + QStringLiteral("component.bmp"),
                                             GetInstallRoot() + QStringLiteral("/help/noicon.bmp")});
    // icon is a local variable, so the pointer is good only during the call. Null stands for no
    // picture found.
    if (FDesignerLibrary)
        FDesignerLibrary->RegisterPaletteComponent(page, displayName, iconic, icon.isNull() ? nullptr : &icon);
    AddInsightItem(new TComponentIDEInsightItem(displayName, page, false, icon));
}

void TIDEIntf::RegisterHTMLPaletteItem(const QString &page, const QString &name, int pageOrder, bool iconic,
                                       const QImage *bitmap)
{
    const QString root = GetInstallRoot();
    const QImage icon = paletteIcon(bitmap, {root + QStringLiteral("/repository/icons/html/") + name
                                                 + QStringLiteral(".bmp"),
                                             root + QStringLiteral("/help/noicon.bmp")});
    if (FDesignerLibrary)
        FDesignerLibrary->RegisterHTMLPaletteItem(page, name, pageOrder, iconic, icon.isNull() ? nullptr : &icon);
    AddInsightItem(new TComponentIDEInsightItem(name, QStringLiteral("HTML=") + page, true, icon));
}

namespace {

// Frees the palette entries of IDE Insight with that caption (library
// components, not HTML elements).
void removeComponentEntries(QList<TInsightCategory> &categories, const QString &displayName)
{
    // Walks backwards because removeAt shifts later entries down. Captions must match in exact
    // case, and matches in all categories go. A category left empty stays in the catalogue; the
    // dialog hides it.
    for (TInsightCategory &category : categories)
        for (int i = int(category.Items.size()) - 1; i >= 0; --i)
            if (auto *entry = dynamic_cast<TComponentIDEInsightItem *>(category.Items[i]);
                entry && !entry->HTMLElement() && entry->Caption == displayName) {
                category.Items.removeAt(i);
                delete entry;
            }
}

}  // namespace

void TIDEIntf::UnregisterPaletteComponent(const QString &page, const QString &displayName)
{
    if (FDesignerLibrary)
        FDesignerLibrary->UnregisterPaletteComponent(page, displayName);
    removeComponentEntries(FInsightCategories, displayName);
}

// The library decides: when none is linked or it returns false, the catalogue is left alone.
bool TIDEIntf::UnregisterPHPComponent(const QString &displayName)
{
    if (!FDesignerLibrary || !FDesignerLibrary->UnregisterPHPComponent(displayName))
        return false;
    removeComponentEntries(FInsightCategories, displayName);
    return true;
}

// Takes the item out of the gallery without deleting it. One that is not registered is ignored.
void TIDEIntf::UnregisterRepositoryItem(TRepositoryItem *item)
{
    if (!FRepositoryItems.removeOne(item))
        return;
    if (FDesignerLibrary)
        FDesignerLibrary->UnregisterRepositoryItem(item);
    // Its IDE Insight entry goes with it.
    for (TInsightCategory &category : FInsightCategories)
        for (int i = int(category.Items.size()) - 1; i >= 0; --i)
            if (auto *entry = dynamic_cast<TRepositoryIDEInsightItem *>(category.Items[i]);
                entry && (entry->Item() == item || !entry->Item())) {
                category.Items.removeAt(i);
                delete entry;
            }
}

// Case-sensitive match; among equal captions the item registered first wins, and null means none.
TRepositoryItem *TIDEIntf::FindRepositoryItem(const QString &caption) const
{
    for (TRepositoryItem *item : FRepositoryItems)
        if (item->Caption == caption)
            return item;
    return nullptr;
}

// ---- The IDE Insight catalogue ---------------------------------------------------

TInsightCategory *TIDEIntf::FindInsightCategory(const QString &name)
{
    // The result points into FInsightCategories and can go stale when a category is inserted or
    // the list is cleared, so it must not be kept.
    for (TInsightCategory &category : FInsightCategories)
        if (category.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &category;
    return nullptr;
}

// Files an entry at its sorted place and takes ownership; FreeInsightCatalogue deletes what is
// still there. Category and Caption decide the place, so they must be set before the call, and a
// later change of Category makes RemoveInsightItem look in the wrong list. Between "Add" and
// "Close", "build" goes in the middle; a second "add" goes right after "Add".
void TIDEIntf::AddInsightItem(TIDEInsightItem *item)
{
    TInsightCategory *category = FindInsightCategory(item->Category);
    if (!category) {
        auto at = std::upper_bound(FInsightCategories.begin(), FInsightCategories.end(), item->Category,
                                   [](const QString &name, const TInsightCategory &c) { return captionLess(name, c.Name); });
        category = &*FInsightCategories.insert(at, TInsightCategory{item->Category, {}});
        // A new category starts switched on. Emptied categories stay in the catalogue, so
        // refilling one does not come through here, and one the user switched off stays off.
        FInsightCategoryOrder.append(item->Category);
    }
    auto at = std::upper_bound(category->Items.begin(), category->Items.end(), item->Caption,
                               [](const QString &caption, const TIDEInsightItem *e) { return captionLess(caption, e->Caption); });
    category->Items.insert(at, item);
}

// Only unlinks the entry; deleting it is left to the caller. An entry the catalogue does not hold
// raises ESilentException, so the tracking lists and the catalogue have to match.
void TIDEIntf::RemoveInsightItem(TIDEInsightItem *item)
{
    TInsightCategory *category = FindInsightCategory(item->Category);
    if (!category)
        throw ESilentException(
            QStringLiteral("Trying to unregister an item, but category %1 not found").arg(item->Category));
    if (!category->Items.removeOne(item))
        throw ESilentException(HubText("IDS_50", "Trying to unregister an item, category found, but item not in list: ")
                               + item->Caption);
}

// Removal comes before delete, because RemoveInsightItem still reads the entry's category and
// caption.
void TIDEIntf::ClearInsightItems(QList<TIDEInsightItem *> &list)
{
    for (int i = int(list.size()) - 1; i >= 0; --i) {
        RemoveInsightItem(list[i]);
        delete list[i];
    }
    list.clear();
}

// The tracking lists point at the same entries as the categories. Those are freed through the
// categories, so the lists are only emptied; a leftover pointer would make ClearInsightItems touch
// a deleted entry.
void TIDEIntf::FreeInsightCatalogue()
{
    for (TInsightCategory &category : FInsightCategories)
        qDeleteAll(category.Items);
    FInsightCategories.clear();
    for (QList<TIDEInsightItem *> *list : {&FInsightModuleItems, &FInsightRecentItems, &FInsightProjectItems,
                                          &FInsightLayoutItems, &FInsightCommandItems, &FInsightPreferenceItems,
                                          &FInsightComponentItems, &FInsightFormItems})
        list->clear();
}

void TIDEIntf::RefreshInsightCommands()
{
    // Built once; again only when the personality whose commands they were
    // has gone (a command entry without its action).
    if (FInsightCommandsLoaded) {
        bool whole = true;
        // One entry without its action is enough to rebuild them all. The cast holds because this
        // list is filled below with TCommandIDEInsightItem only.
        for (TIDEInsightItem *entry : FInsightCommandItems)
            whole = whole && static_cast<TCommandIDEInsightItem *>(entry)->Action();
        if (whole)
            return;
        ClearInsightItems(FInsightCommandItems);
    }
    FInsightCommandsLoaded = true;
    TActionManager *manager = ActionManager();
    if (!manager)
        return;
    const QString category = HubText("IDS_4", "Commands");
    // An action linked in two lists still gets a single entry.
    QSet<TAction *> seen;
    for (TActionList *list : manager->LinkedActionLists())
        for (TAction *action : list->Actions()) {
            const QString caption = action->Caption();
            if (!action->Visible() || caption.isEmpty() || caption == QLatin1String("-") || seen.contains(action))
                continue;
            // Menu headers and submenu holders run nothing.
            if (action->menu() || (!action->OnExecute && !FActionHandlerLists.HasLists(action)))
                continue;
            seen.insert(action);
            auto *entry = new TCommandIDEInsightItem;
            entry->SetAction(action);
            entry->Category = category;
            AddInsightItem(entry);
            FInsightCommandItems << entry;
        }
}

// Runs once: adds one entry per page name and one per captioned control on the option pages.
void TIDEIntf::RefreshInsightPreferences()
{
    if (FInsightPreferencesLoaded)
        return;
    FInsightPreferencesLoaded = true;
    const QString category = HubText("IDS_19", "Preferences");
    const QString pageText = HubText("IDS_20", " Page");
    QStringList partsSeen;
    auto add = [&](const QString &path, const QString &control, const QString &controlName, const QString &group) {
        auto *entry = new TPreferencesIDEInsightItem;
        entry->Category = category;
        entry->ImageIndex = 188;
        entry->SetPagePath(path);
        entry->SetControlCaption(control);
        entry->SetControlName(controlName);
        entry->SetGroupCaption(group);
        AddInsightItem(entry);
        FInsightPreferenceItems << entry;
    };
    for (const auto &[path, frameClass] : OptionPages()) {
        const QString shown = QString(path).replace(QLatin1Char('|'), QStringLiteral(" | "));
        // With the English text, "Editor|Colors" adds "Editor Page" and "Colors Page", both with
        // the path "Editor | Colors". A following "Editor|Fonts" adds only "Fonts Page", because
        // names already met are skipped whatever their case.
        for (const QString &part : path.split(QLatin1Char('|'))) {
            if (part.isEmpty() || partsSeen.contains(part, Qt::CaseInsensitive))
                continue;
            partsSeen << part;
            add(shown, part + pageText, QString(), QString());
        }
        if (!frameClass)
            continue;
        // The frame is built only to read its controls and is destroyed at the end of this round,
        // so the entries get captions and object names, not widget pointers.
        std::unique_ptr<TBaseOptionsFrame> frame(TBaseOptionsFrame::Create(frameClass, nullptr));
        if (!frame)
            continue;
        for (QWidget *child : frame->findChildren<QWidget *>()) {
            QWidget *control = nullptr;
            QString text;
            if (auto *label = qobject_cast<QLabel *>(child)) {
                // A label stands for its buddy: the entry takes the label's text but the buddy's
                // object name. Without a buddy, control stays null and the label is skipped.
                control = label->buddy();
                text = label->text();
            } else if (qobject_cast<QCheckBox *>(child) || qobject_cast<QPushButton *>(child)) {
                control = child;
                text = static_cast<QAbstractButton *>(child)->text();
            }
            // The frame is not shown, so isVisible() would be false for its controls;
            // isVisibleTo() tells whether a control would appear together with the frame.
            if (!control || !control->isVisibleTo(frame.get()) || text.isEmpty())
                continue;
            auto *group = qobject_cast<QGroupBox *>(control->parentWidget());
            add(shown, InsightControlCaption(text), control->objectName(), group ? group->title() : QString());
        }
    }
}

// The old entries go before the early return, so with no edit window the group ends up empty
// instead of keeping closed modules.
void TIDEIntf::RefreshInsightModules()
{
    ClearInsightItems(FInsightModuleItems);
    TEditWindowIntf *window = CurrentEditWindow();
    TModuleTabStrip *tabs = window ? window->TabSet() : nullptr;
    if (!tabs)
        return;
    for (int i = 0; i < tabs->TabCount(); ++i)
        if (TModule *module = tabs->TabModule(i)) {
            auto *entry = new TModuleIDEInsightItem;
            entry->SetModule(module);
            entry->Category = HubText("IDS_6", "Open Files");
            AddInsightItem(entry);
            FInsightModuleItems << entry;
        }
}

// Files and projects go into two categories but share FInsightRecentItems, so one clear covers
// both.
void TIDEIntf::RefreshInsightRecentFiles()
{
    ClearInsightItems(FInsightRecentItems);
    auto add = [this](const TStringList &files, const QString &category) {
        for (int i = 0; i < files.Count(); ++i) {
            auto *entry = new TRecentFileIDEInsightItem;
            entry->SetFileName(files[i]);
            entry->Category = category;
            entry->ImageIndex = GetFileImageIndex(files[i]);
            AddInsightItem(entry);
            FInsightRecentItems << entry;
        }
    };
    add(ReopenLists().FReopenFiles, HubText("IDS_11", "Recent Files"));
    add(ReopenLists().FReopenProjects, HubText("IDS_12", "Recent Projects"));
}

void TIDEIntf::RefreshInsightProjects()
{
    ClearInsightItems(FInsightProjectItems);
    TProjectManagerLink *projects = ProjectManager();
    if (!projects || !projects->HasProjectGroup())
        return;
    for (QObject *project : projects->GroupProjects()) {
        auto *entry = new TProjectIDEInsightItem;
        // Set first, because the image index below is taken from the entry's file name.
        entry->SetFileName(projects->ProjectFileName(project));
        entry->SetProject(project);
        entry->Category = HubText("IDS_7", "Projects");
        entry->ImageIndex = GetFileImageIndex(entry->FileName());
        AddInsightItem(entry);
        FInsightProjectItems << entry;
    }
}

void TIDEIntf::RefreshInsightLayouts()
{
    ClearInsightItems(FInsightLayoutItems);
    QStringList names = Desktops().GetDesktopNames();
    names.sort(Qt::CaseInsensitive);
    for (const QString &name : names) {
        auto *entry = new TLayoutIDEInsightItem;
        entry->Caption = name;
        entry->Category = HubText("IDS_5", "Desktop SpeedSettings");
        entry->ImageIndex = 81;
        AddInsightItem(entry);
        FInsightLayoutItems << entry;
    }
}

// Lists the components of the active designer page as they are at the call; without a designer
// library the group stays empty.
void TIDEIntf::RefreshInsightFormComponents()
{
    ClearInsightItems(FInsightComponentItems);
    if (!FDesignerLibrary)
        return;
    for (const TDesignerLibraryLink::TDesignedComponent &designed : FDesignerLibrary->ActivePageComponents()) {
        if (!designed.Component)
            continue;
        auto *entry = new TDesignComponentIDEInsightItem;
        entry->SetComponent(designed.Component, designed.Name, designed.ClassName, designed.Icon);
        AddInsightItem(entry);
        FInsightComponentItems << entry;
    }
}

void TIDEIntf::RefreshInsightProjectForms()
{
    ClearInsightItems(FInsightFormItems);
    TProjectManagerLink *projects = ProjectManager();
    if (!projects || !projects->HasProjectGroup())
        return;
    QStringList forms = projects->GroupFormList();
    forms.sort(Qt::CaseInsensitive);
    for (const QString &form : forms) {
        const int equals = int(form.indexOf(QLatin1Char('=')));
        auto *entry = new TProjectGroupFormIDEInsightItem;
        // Splits at the first '=': "Form1=a=b" gives "Form1" and "a=b", while a text without '='
        // is the whole name with an empty second part.
        entry->SetForm(equals < 0 ? form : form.left(equals), equals < 0 ? QString() : form.mid(equals + 1));
        AddInsightItem(entry);
        FInsightFormItems << entry;
    }
}

// Brings the catalogue up to date. Preferences return early once built, and so do commands unless
// one has lost its action; the other six groups are deleted and built again. Pointers to their
// entries from before the call are stale afterwards, including those in the rows of an existing
// TIDEInsightForm. Palette and gallery entries are left alone; they come and go with their
// registration.
void TIDEIntf::RefreshInsight()
{
    RefreshInsightCommands();
    RefreshInsightPreferences();
    RefreshInsightModules();
    RefreshInsightRecentFiles();
    RefreshInsightProjects();
    RefreshInsightLayouts();
    RefreshInsightFormComponents();
    RefreshInsightProjectForms();
}
