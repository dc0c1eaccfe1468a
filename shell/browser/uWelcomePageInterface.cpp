/*
 * Gives the welcome page's scripts a small object tree into the IDE: the channel object holds the
 * application object, which holds the form object with four menu entries. Menu entries are not
 * held as pointers but looked up through a function at each call, so a rebuilt menu or a vanished
 * hub yields an empty answer. Calls that run commands or open files catch their exceptions here
 * and log them. Each object is a child of the one that made it and goes with it.
 */
#include "shell/browser/uWelcomePageInterface.h"

#include "shell/menus/ActionBands.h"
#include "services/uAbort.h"
#include "services/uCommon.h"
#include "services/uDMLocalization.h"
#include "services/uHelpIntf.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uReopenLists.h"

#include <QCoreApplication>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcWelcome, "tessaly.welcome", QtWarningMsg)

// Help contexts of File, File > New, Open, Open Project and New > Other.
enum : int { hcFileMenu = 1000, hcFileNewMenu = 1005, hcFileNewOther = 1010, hcFileOpen = 1020, hcFileOpenProject = 1060 };

}  // namespace

// ---- TMenuItemInterface ---------------------------------------------------------

TMenuItemInterface::TMenuItemInterface(std::function<TActionClientItem *()> item, bool isReopenMenu, QObject *owner)
    : QObject(owner), FItem(std::move(item)), FReopenMenu(isReopenMenu)
{
}

QString TMenuItemInterface::Caption() const
{
    const TActionClientItem *item = FItem();
    return item ? item->DisplayCaption() : QString();
}

int TMenuItemInterface::MenuItemIndex() const
{
    const TActionClientItem *item = FItem();
    return item ? item->Index() : -1;
}

int TMenuItemInterface::Count() const
{
    const TActionClientItem *item = FItem();
    if (!item)
        return 0;
    // The Reopen menu's last two entries are not files: 12 entries count as 10. A menu still being
    // filled with 1 entry would give -1, which the lower bound turns into 0.
    return std::max(0, item->Count() - (FReopenMenu ? 2 : 0));
}

QObject *TMenuItemInterface::GetItems(int index)
{
    TActionClientItem *item = FItem();
    if (!item || index < 0 || index >= item->Count()) {
        qCWarning(lcWelcome) << "no menu entry" << index;
        return nullptr;
    }
    // The entry is found again by its place each time it is asked.
    const TItemRef entry(item->Item(index));
    // Each call makes a new wrapper, owned by this object, so it stays valid for the script until
    // this one is destroyed.
    return new TMenuItemInterface([entry] { return entry.get(); }, false, this);
}

int TMenuItemInterface::Click()
{
    TActionClientItem *item = FItem();
    // A missing entry and one without an action, such as a plain submenu, both answer 0.
    TAction *action = item ? item->Action() : nullptr;
    if (!action)
        return 0;
    try {
        // The enabled state may be stale while the menu is closed, so the action refreshes it
        // before it is tested. A disabled action is not executed and answers 0.
        action->Update();
        return action->isEnabled() && action->Execute() ? 1 : 0;
    } catch (const std::exception &e) {
        qCWarning(lcWelcome) << "menu entry failed:" << e.what();
        return 0;
    }
}

// ---- TFormInterface -------------------------------------------------------------

TFormInterface::TFormInterface(TIDEIntf *hub, QObject *owner) : QObject(owner)
{
    // The lookups below outlive this constructor and may run after the hub is gone; the guarded
    // pointer then reads null and they answer null.
    const QPointer<TIDEIntf> h(hub);
    // Builds a lookup by two help contexts: the parent menu is found first, then the item within
    // it, at every call. If the parent is missing the search ends there instead of falling back to
    // the whole menu.
    const auto below = [h](int parent, int item) {
        return [h, parent, item]() -> TActionClientItem * {
            if (!h)
                return nullptr;
            TActionClientItem *menu = h->FindMenuItem(parent);
            return menu ? h->FindMenuItem(item, menu) : nullptr;
        };
    };
    FClosedFiles = new TMenuItemInterface([h]() -> TActionClientItem * { return h ? h->ReopenMenu() : nullptr; },
                                          true, this);
    // This is the Other entry (1010) inside File > New (1005), not the New submenu itself.
    FNew = new TMenuItemInterface(below(hcFileNewMenu, hcFileNewOther), false, this);
    FOpenProject = new TMenuItemInterface(below(hcFileMenu, hcFileOpenProject), false, this);
    FOpen = new TMenuItemInterface(below(hcFileMenu, hcFileOpen), false, this);
}

// ---- TWelcomePageApplication ----------------------------------------------------

const char TWelcomePageApplication::GettingStartedURL[] = "qvx:/help/getting-started";
const char TWelcomePageApplication::WhatsNewURL[] = "qvx:/help/whats-new";
const char TWelcomePageApplication::GettingStartedTopic[] = "getting-started";
const char TWelcomePageApplication::WhatsNewTopic[] = "whats-new";

TWelcomePageApplication::TWelcomePageApplication(TIDEIntf *hub, QObject *owner)
    : QObject(owner), FHub(hub), FMainForm(new TFormInterface(hub, this))
{
}

QString TWelcomePageApplication::UserAgent() const
{
    return QStringLiteral("Tessaly/%1 (PHP IDE; Welcome Page)").arg(TIDEMenus::ProgramVersion());
}

QString TWelcomePageApplication::AppDataFolder() const
{
    QString folder = GetUserDataDir();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString TWelcomePageApplication::ExeName() const
{
    return QCoreApplication::applicationFilePath();
}

QString TWelcomePageApplication::PreferredUILanguages() const
{
    QString language = QStringLiteral("English");
    if (dmlocalization) {
        const TLanguageDispatcher *d = dmlocalization->dispatcher;
        // ActiveLanguage 1 reads name 0. A number outside the list, such as 0, leaves "English" as
        // it was, so the page gets "en"; a name like "German" is passed on as "german".
        language = d->LangNames().value(d->ActiveLanguage() - 1, language);
    }
    return language == QLatin1String("English") ? QStringLiteral("en") : language.toLower();
}

int TWelcomePageApplication::ClosedProjectCount() const
{
    return FHub ? FHub->ReopenLists().FReopenProjects.Count() : 0;
}

QString TWelcomePageApplication::ClosedProject(int index) const
{
    // With three recent projects the valid indexes are 0 to 2; anything else is logged and answers
    // an empty string.
    if (!FHub || index < 0 || index >= ClosedProjectCount()) {
        qCWarning(lcWelcome) << "no recent project" << index;
        return QString();
    }
    return FHub->ReopenLists().FReopenProjects.Strings(index);
}

void TWelcomePageApplication::OpenFile(const QString &filename)
{
    if (!FHub)
        return;
    try {
        // Everything is closed before the file opens, so an EAbort from the closing leaves the
        // file unopened.
        FHub->CloseAll();
        FHub->OpenAndActivateFile(filename);
    } catch (const EAbort &) {
        // The user kept what was open.
    } catch (const std::exception &e) {
        qCWarning(lcWelcome) << "not opened:" << filename << e.what();
    }
}

void TWelcomePageApplication::ManageClosedProjects()
{
    TActionManager *manager = FHub ? FHub->ActionManager() : nullptr;
    if (TAction *customize = manager ? manager->FindAction(QStringLiteral("FileReopenCustomizeCommand")) : nullptr) {
        // As in TMenuItemInterface::Click, the state is refreshed before it is tested; without a
        // hub, a manager or the action nothing happens.
        customize->Update();
        if (customize->isEnabled())
            customize->Execute();
    }
}

void TWelcomePageApplication::OpenHelpURL(const QString &url)
{
    // The whole address must match, apart from upper and lower case: "QVX:/Help/Whats-New" opens
    // its topic, while the same address with a trailing "/" does nothing.
    if (url.compare(QLatin1String(GettingStartedURL), Qt::CaseInsensitive) == 0)
        ShowHelpTopic(QLatin1String(GettingStartedTopic));
    else if (url.compare(QLatin1String(WhatsNewURL), Qt::CaseInsensitive) == 0)
        ShowHelpTopic(QLatin1String(WhatsNewTopic));
}

// ---- TWelcomePageInterface ------------------------------------------------------

TWelcomePageInterface::TWelcomePageInterface(TIDEIntf *hub, QObject *owner)
    : QObject(owner), FApplication(new TWelcomePageApplication(hub, this))
{
}
