#include "services/uConfigurationOptions.h"

#include "platform/Registry.h"

#include <QCoreApplication>
#include <QPointer>

TOptionValues::TOptionValues(TOptionsManager *owner, const QString &category)
    : QObject(owner), manager(owner), categoryname(category)
{
}

int TOptionValues::indexOfName(const QString &name) const
{
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TOptionValues::addValue(const QString &name, const QString &value)
{
    const int i = indexOfName(name);
    if (i >= 0) {
        values[i] = value;
    } else {
        names.append(name);
        values.append(value);
    }
}

void TOptionValues::addValue(const QString &name, int value)
{
    addValue(name, QString::number(value));
}

void TOptionValues::addValue(const QString &name, bool value)
{
    addValue(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QString TOptionValues::getStringValue(const QString &name) const
{
    const int i = indexOfName(name);
    return i >= 0 ? values.at(i) : QString();
}

bool TOptionValues::getBooleanValue(const QString &name) const
{
    return getStringValue(name) == QLatin1String("1");
}

QString TOptionValues::keyPath() const
{
    const QString base = manager ? manager->registrykey : QString::fromLatin1(OptionsRegistryKey);
    return base + categoryname;
}

void TOptionValues::loadfromregistry()
{
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(keyPath()))
        return;
    for (int i = 0; i < names.size(); ++i) {
        const QString &name = names.at(i);
        switch (reg.GetDataType(name)) {
        case TRegistry::ValueType::String:
            values[i] = reg.ReadString(name);
            break;
        case TRegistry::ValueType::Integer:
            // Another tool may have stored a number; it reads as its text.
            values[i] = QString::number(reg.ReadInteger(name));
            break;
        default:
            // Absent, or binary data that has no text form: keep the value.
            break;
        }
    }
}

void TOptionValues::savetoregistry()
{
    // The category's values go to the settings file together, in one
    // locked write; a value the tree already holds is not written again,
    // so saving the whole store after a small change stays small.
    TRegistryBatch batch;
    TRegistry reg;
    if (!reg.OpenKey(keyPath(), true))
        return;
    for (int i = 0; i < names.size(); ++i) {
        const QString &name = names.at(i);
        if (reg.GetDataType(name) == TRegistry::ValueType::String && reg.ReadString(name) == values.at(i))
            continue;
        if (!reg.WriteString(name, values.at(i)))
            return;
    }
}

TOptionsManager::TOptionsManager(QObject *owner)
    : QObject(owner), registrykey(QString::fromLatin1(OptionsRegistryKey))
{
}

TOptionValues *TOptionsManager::newoptionvalues(const QString &category)
{
    auto *values = new TOptionValues(this, category);
    addoptiongroup(values);
    return values;
}

void TOptionsManager::addoptiongroup(TOptionValues *category)
{
    optionlist.append(category);
}

TOptionValues *TOptionsManager::getoptionvalues(const QString &category) const
{
    for (TOptionValues *values : optionlist)
        if (values->categoryname.compare(category, Qt::CaseInsensitive) == 0)
            return values;
    return nullptr;
}

void TOptionsManager::loadfromregistry()
{
    for (TOptionValues *values : optionlist)
        values->loadfromregistry();
}

void TOptionsManager::savetoregistry()
{
    // The whole store in one locked write of the settings file.
    TRegistryBatch batch;
    for (TOptionValues *values : optionlist)
        values->savetoregistry();
}

namespace {

// The singleton lives with the application object; a store made before the
// application exists (or after it is gone) lives until the process ends.
QPointer<TOptionsManager> g_optionsManager;

}  // namespace

TOptionsManager *GetOptionsManager()
{
    if (!g_optionsManager) {
        auto *manager = new TOptionsManager(QCoreApplication::instance());
        g_optionsManager = manager;
    }
    return g_optionsManager.data();
}

QString GetStringOption(const QString &category, const QString &name)
{
    if (TOptionValues *values = GetOptionsManager()->getoptionvalues(category))
        return values->getStringValue(name);
    return QString();
}

int OptionTextToInt(const QString &text, int defaultValue)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

int GetIntegerOption(const QString &category, const QString &name)
{
    return OptionTextToInt(GetStringOption(category, name), 0);
}

bool GetBooleanOption(const QString &category, const QString &name)
{
    return GetStringOption(category, name) == QLatin1String("1");
}

void SetStringOption(const QString &category, const QString &name, const QString &value)
{
    if (TOptionValues *values = GetOptionsManager()->getoptionvalues(category))
        values->addValue(name, value);
}
