#pragma once
// A component for the class-information lookups of the tests: a design class
// with its parents and empty lists for everything else.

#include "platform/StringList.h"
#include "shell/hub/uHubLinks.h"

#include <QString>
#include <QStringList>

class TClassInfoTestTarget : public TClassInfoTarget
{
public:
    explicit TClassInfoTestTarget(const QString &className, const QStringList &parents = {})
        : FClass(className)
        , FParents(parents)
    {
    }
    QString DesignClassName() const override { return FClass; }
    QString Requires() const override { return QString(); }
    TStringList &Properties() override { return FLists[0]; }
    TStringList &Events() override { return FLists[1]; }
    TStringList &JSEvents() override { return FLists[2]; }
    TStringList &Defaults() override { return FLists[3]; }
    TStringList &Parents() override { return FParents; }
    TStringList &DesignControlStyle() override { return FLists[4]; }
    void ApplyBoundsFromProperties() override {}

private:
    QString FClass;
    TStringList FParents;
    TStringList FLists[5];
};
