#pragma once
// The languages the Internationalization Wizard offers: the name the list
// shows and the locale code gettext looks a catalog up by (the folder below
// "locale"), in the list's order.

#include <QList>
#include <QString>

struct TI18NLanguage
{
    QString Name;
    QString Code;
};

const QList<TI18NLanguage> &I18NLanguages();
