/*
 * Keeps the checked state of two button classes in the registry through one shared pair of load
 * and save helpers. LoadState must come first when no key was set, since it fills in the default
 * key that SaveState needs.
 */
#include "editor/RegControls.h"

#include "platform/Registry.h"

QString DefaultRegControlKey(const QString &componentName)
{
    return QStringLiteral("Software\\Helvar\\Components\\") + componentName;
}

namespace {

// Takes the key by reference so that the default goes back into the control's FRegKey; from then
// on saveBool no longer returns early.
void loadBool(QAbstractButton *button, QString &key)
{
    if (key.isEmpty())
        key = DefaultRegControlKey(button->objectName());
    TRegistry reg;
    if (!reg.OpenKey(key, true))
        return;
    // Without a stored value the button keeps the state its form gave it.
    if (reg.ValueExists(button->objectName()))
        button->setChecked(reg.ReadBool(button->objectName()));
}

void saveBool(QAbstractButton *button, const QString &key)
{
    if (key.isEmpty())
        return;
    TRegistry reg;
    if (reg.OpenKey(key, true))
        reg.WriteBool(button->objectName(), button->isChecked());
}

}  // namespace

TRegCheckBox::TRegCheckBox(const QString &name, const QString &caption, QWidget *parent)
    : QCheckBox(caption, parent)
{
    setObjectName(name);
    // The clicked signal comes from the user's action and not from setChecked, so LoadState does
    // not write the value back.
    connect(this, &QCheckBox::clicked, this, [this] { SaveState(); });
}

void TRegCheckBox::LoadState()
{
    loadBool(this, FRegKey);
}

void TRegCheckBox::SaveState()
{
    saveBool(this, FRegKey);
}

TRegRadioButton::TRegRadioButton(const QString &name, const QString &caption, QWidget *parent)
    : QRadioButton(caption, parent)
{
    setObjectName(name);
    // Also when a sibling's choice clears it.
    connect(this, &QRadioButton::toggled, this, [this] { SaveState(); });
}

void TRegRadioButton::LoadState()
{
    loadBool(this, FRegKey);
}

void TRegRadioButton::SaveState()
{
    saveBool(this, FRegKey);
}
