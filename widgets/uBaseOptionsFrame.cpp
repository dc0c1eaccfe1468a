/*
 * Supplies what option pages share: binding to the options store, creation from a meta-object, and
 * combo histories kept in the settings. The binding made by init decides what values points to, so
 * a page reads its options only after that call. Histories bypass that store and go straight to
 * the registry helpers.
 */
#include "widgets/uBaseOptionsFrame.h"

#include "platform/StringList.h"
#include "services/uCommon.h"
#include "services/uConfigurationOptions.h"
#include "services/uHelpIntf.h"

#include <QComboBox>
#include <QMetaClassInfo>
#include <QMetaObject>

TBaseOptionsFrame::TBaseOptionsFrame(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("BaseOptionsFrame"));
    resize(447, 400);
}

void TBaseOptionsFrame::init()
{
    controltofocus = nullptr;
    manager = GetOptionsManager();
    // With an empty category values stays null, so such a page must not dereference it.
    values = category.isEmpty() ? nullptr : manager->getoptionvalues(category);
}

void TBaseOptionsFrame::store()
{
}

bool TBaseOptionsFrame::Validate(QString &message, QWidget *&control)
{
    Q_UNUSED(message);
    Q_UNUSED(control);
    return true;
}

void TBaseOptionsFrame::SetHelpContext(const QString &topic)
{
    FHelpContext = GetHelpContext(topic);
}

QString TBaseOptionsFrame::getContext(const QMetaObject *frameClass)
{
    if (frameClass) {
        // The lookup also searches base classes, so a page inherits its parent's context unless it
        // declares its own.
        const int index = frameClass->indexOfClassInfo("OptionsContext");
        if (index >= 0)
            return QString::fromLatin1(frameClass->classInfo(index).value());
    }
    return QStringLiteral("IDE");
}

TBaseOptionsFrame *TBaseOptionsFrame::Create(const QMetaObject *frameClass, QWidget *parent)
{
    if (!frameClass || !frameClass->inherits(&TBaseOptionsFrame::staticMetaObject))
        return nullptr;
    // Only a Q_INVOKABLE constructor taking a QWidget * matches; without one newInstance gives
    // null, and so does this function.
    QObject *object = frameClass->newInstance(Q_ARG(QWidget *, parent));
    auto *page = qobject_cast<TBaseOptionsFrame *>(object);
    if (!page)
        delete object;
    return page;
}

QString TBaseOptionsFrame::HistoryKey()
{
    return QString::fromLatin1(OptionsRegistryKey) + QStringLiteral("HistoryLists");
}

void TBaseOptionsFrame::LoadHistory(QComboBox *combo, const QString &valueName)
{
    TStringList list;
    LoadStringsFromRegistry(HistoryKey(), valueName, list);
    // Kept because clearing and refilling an editable combo replaces the typed text with the first
    // item.
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(list.ToStringList());
    combo->setEditText(text);
}

void TBaseOptionsFrame::SaveHistory(QComboBox *combo, const QString &valueName)
{
    AddComboTextToItems(combo);
    TStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list.Add(combo->itemText(i));
    SaveStringsToRegistry(HistoryKey(), valueName, list);
}
