/*
 * Brings the component registry into a known state and answers prompts from lists the test fills.
 * The registry is shared between tests, so filling it begins with emptying it. The scripted
 * prompts replace the current prompt service while they live and then put the earlier one back, so
 * nested ones must be destroyed in reverse order.
 */
#include "tests/designer/PaletteFixture.h"

#include "designer/uComponentRegistry.h"

const QString ExtrasPackage = QStringLiteral("extras.package.php");

TScriptedPrompts::TScriptedPrompts() : FPrevious(SetPromptService(this)) {}

TScriptedPrompts::~TScriptedPrompts()
{
    SetPromptService(FPrevious);
}

TModalResult TScriptedPrompts::MessageDlg(const QString &text, TMsgDlgType, TMsgDlgButtons, int)
{
    Asked << text;
    // An unexpected question gets a cancel and still shows up in Asked.
    return Answers.isEmpty() ? mrCancel : Answers.takeFirst();
}

bool TScriptedPrompts::InputQuery(const QString &caption, const QString &, QString &value)
{
    Asked << caption;
    // Kept before the answer overwrites it. On a cancel, or with no inputs left, value stays
    // untouched.
    LastPreset = value;
    if (Inputs.isEmpty())
        return false;
    const QString answer = Inputs.takeFirst();
    if (answer == QLatin1String("<cancel>"))
        return false;
    value = answer;
    return true;
}

void FillPaletteRegistry(TCountingItem *galleryItem)
{
    TComponentRegistry &registry = ComponentRegistry();
    for (TPaletteEntry *entry : registry.Entries())
        registry.Unregister(entry);
    for (const QString &page : registry.Pages())
        registry.RemovePage(page);
    // Switched on explicitly, as an earlier test may have left the package off.
    registry.SetPackageActive(ExtrasPackage, true);
    const auto add = [&registry](const QString &page, const QString &name, bool iconic = false,
                                 const QString &package = QString()) {
        TPaletteEntry entry;
        entry.ClassName = name;
        entry.DisplayName = name;
        entry.Page = page;
        entry.BaseClass = QStringLiteral("TPHPComponent");
        entry.Iconic = iconic;
        entry.Package = package;
        registry.Register(entry);
    };
    add(QStringLiteral("Components=Standard"), QStringLiteral("Button"));
    add(QStringLiteral("Components=Standard"), QStringLiteral("Label"));
    add(QStringLiteral("Components=Standard"), QStringLiteral("Edit"));
    add(QStringLiteral("Components=System"), QStringLiteral("Timer"), true);
    add(QStringLiteral("Components=Extras"), QStringLiteral("Gizmo"), false, ExtrasPackage);
    add(QStringLiteral("Components=Extras"), QStringLiteral("Widget"));
    // Without an item there is no Repository page. The entry gets a plain pointer, so the item
    // must stay alive while it is registered.
    if (galleryItem) {
        galleryItem->Caption = QStringLiteral("Sample Page");
        TPaletteEntry entry;
        entry.DisplayName = galleryItem->Caption;
        entry.Page = QStringLiteral("Repository=Samples");
        entry.Attached = galleryItem;
        registry.Register(entry);
    }
}
