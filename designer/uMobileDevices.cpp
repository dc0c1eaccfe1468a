/*
 * Holds the device profiles in an ordered list, moves them to and from the settings store, and
 * lets a dialog edit or add one. Callers address a profile by its index, which shifts when an
 * earlier one is deleted. SetMasterKey has to come before loading, saving or deleting, since the
 * stored keys are built from it. EditDevice and NewDevice change only the list, so the caller must
 * call SaveToRegistry afterwards, whereas DeleteDevice removes the stored key itself.
 */
#include "designer/uMobileDevices.h"

#include "designer/uMobileDevicesDialog.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "platform/Registry.h"
#include "shell/hub/uIDEIntf.h"

namespace {

// Loading and saving share these names. They are part of the stored format, odd capitals included:
// after a change, values stored under the old name would no longer be read.
const QString kWidth = QStringLiteral("ScreenWidth");
const QString kHeight = QStringLiteral("Screenheight");
const QString kLeft = QStringLiteral("OriginLeft");
const QString kTop = QStringLiteral("OriginTop");
const QString kBackground = QStringLiteral("DeviceBackground");
const QString kDescription = QStringLiteral("Description");

// A stored number; text that is no integer (a damaged store) reads as 0.
int ReadNumber(const TRegistry &registry, const QString &name)
{
    // SaveToRegistry writes decimal text, so its values take the path below: " 320 " reads as 320,
    // "12px" as 0.
    if (registry.GetDataType(name) == TRegistry::ValueType::Integer)
        return registry.ReadInteger(name);
    bool ok = false;
    const int value = registry.ReadString(name).trimmed().toInt(&ok);
    return ok ? value : 0;
}

}  // namespace

TMobileDevices::TMobileDevices(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("MobileDevices"));
}

// Ends the key with exactly one added backslash if it has none, so "A\B" and "A\B\" both become
// "A\B\" and DeviceKey can simply append the name.
void TMobileDevices::SetMasterKey(const QString &key)
{
    FMasterKey = key;
    if (!FMasterKey.endsWith(QLatin1Char('\\')))
        FMasterKey += QLatin1Char('\\');
}

QString TMobileDevices::DeviceKey(const QString &name) const
{
    QString key = name;
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return FMasterKey + key;
}

void TMobileDevices::AddDevice(const QString &name, const QString &background, int width, int height, QPoint origin)
{
    // TDeviceConf is filled by position, in the order its fields are declared, which differs from
    // the parameter order here.
    FDevices.append({name, TDeviceConf{width, height, background, origin}});
}

QString TMobileDevices::Name(int index) const
{
    return index >= 0 && index < Count() ? FDevices.at(index).Name : QString();
}

// Compares exactly, case included; among equal names the first one wins.
int TMobileDevices::IndexOf(const QString &name) const
{
    for (int i = 0; i < Count(); ++i)
        if (FDevices.at(i).Name == name)
            return i;
    return -1;
}

// The pointer leads into FDevices and holds only until the list next changes.
const TDeviceConf *TMobileDevices::GetDevice(int index) const
{
    return index >= 0 && index < Count() ? &FDevices.at(index).Conf : nullptr;
}

int TMobileDevices::LoadFromRegistry()
{
    TRegistry registry;
    if (!registry.OpenKey(FMasterKey, true))
        return 0;
    const QStringList keys = registry.GetKeyNames();
    if (keys.isEmpty())
        return 0;
    // Cleared only once stored keys are known to exist, so an empty store leaves the profiles
    // added earlier in place.
    Clear();
    for (const QString &key : keys) {
        TRegistry device;
        if (!device.OpenKey(FMasterKey + key, true))
            continue;
        TDeviceConf conf;
        conf.ScreenWidth = ReadNumber(device, kWidth);
        conf.ScreenHeight = ReadNumber(device, kHeight);
        conf.DesignerOrigin = QPoint(ReadNumber(device, kLeft), ReadNumber(device, kTop));
        conf.DeviceBackground = device.ReadString(kBackground);
        // The name comes from the value and not from the key, where a backslash has been turned
        // into a slash.
        if (device.ValueExists(kDescription))
            FDevices.append({device.ReadString(kDescription), conf});
    }
    // Counts the keys found, not the profiles loaded: five keys, one of them without a
    // description, return 5 but leave four entries.
    return int(keys.size());
}

void TMobileDevices::SaveToRegistry()
{
    TRegistryBatch batch;
    for (const TEntry &entry : FDevices) {
        TRegistry registry;
        if (!registry.OpenKey(DeviceKey(entry.Name), true))
            continue;
        registry.WriteString(kWidth, QString::number(entry.Conf.ScreenWidth));
        registry.WriteString(kHeight, QString::number(entry.Conf.ScreenHeight));
        registry.WriteString(kLeft, QString::number(entry.Conf.DesignerOrigin.x()));
        registry.WriteString(kTop, QString::number(entry.Conf.DesignerOrigin.y()));
        registry.WriteString(kBackground, entry.Conf.DeviceBackground);
        registry.WriteString(kDescription, entry.Name);
    }
}

// An ExecDialog that is set replaces exec() entirely; its result must be QDialog::Accepted for the
// change to be taken over.
int TMobileDevices::RunDialog(QDialog *dialog)
{
    return ExecDialog ? ExecDialog(dialog) : dialog->exec();
}

int TMobileDevices::EditDevice(int index)
{
    if (index < 0 || index >= Count())
        return -1;
    TfrmMobileDevices dialog;
    dialog.SetDevice(FDevices.at(index).Name, FDevices.at(index).Conf);
    if (RunDialog(&dialog) != QDialog::Accepted)
        return -1;
    // The entry is replaced in one go and only after acceptance, so cancelling leaves it
    // untouched.
    FDevices[index] = {dialog.Description(), dialog.Device()};
    return index;
}

int TMobileDevices::NewDevice()
{
    TfrmMobileDevices dialog;
    if (RunDialog(&dialog) != QDialog::Accepted)
        return -1;
    FDevices.append({dialog.Description(), dialog.Device()});
    return Count() - 1;
}

int TMobileDevices::DeleteDevice(int index)
{
    if (index < 0 || index >= Count())
        return -1;
    // Built before the removal, because the name goes with the entry.
    const QString key = DeviceKey(FDevices.at(index).Name);
    FDevices.remove(index);
    TRegistry registry;
    // A profile that was never stored has no key, so this gives -1 although the entry has left the
    // list.
    return registry.KeyExists(key) && registry.DeleteKey(key) ? index : -1;
}

TMobileDevices *MobileDevices()
{
    TPHPPersonality *php = PHPPersonality();
    // The cast gives null when the personality holds no list or one of another class.
    return php ? dynamic_cast<TMobileDevices *>(php->FMobileDevices.get()) : nullptr;
}

void RegisterMobileDevices(TIDEIntf *hub)
{
    // Only hands over the recipe; a list is created each time the factory is called.
    if (hub)
        hub->SetMobileDevicesFactory([] { return new TMobileDevices(); });
}
