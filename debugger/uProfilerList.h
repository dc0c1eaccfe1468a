#pragma once
// The call tree of a profile: one TProfFunc per distinct function, owning one
// TProfInstance per call of it. Times are in milliseconds.

#include <QList>
#include <QString>

class TProfInstance;

class TProfFunc
{
public:
    TProfFunc(const QString &file, const QString &name, const QString &displayName);
    ~TProfFunc();
    TProfFunc(const TProfFunc &) = delete;
    TProfFunc &operator=(const TProfFunc &) = delete;

    // Creates a call of this function at the end of its instances.
    TProfInstance *AddInstance();
    // The number of calls.
    int Calls() const { return int(instances.size()); }

    QString file;         // the "fl=" value
    QString name;         // the "fn=" value
    QString displayName;  // include and require entries without the folder
    int kind = 3;         // image index of the function kind
    QList<TProfInstance *> instances;  // owned, in creation order
    double totalInclusive = 0;
    double totalSelf = 0;
};

class TProfInstance
{
public:
    explicit TProfInstance(TProfFunc *function) : func(function) {}

    TProfFunc *func;
    QList<TProfInstance *> children;  // calls made, in file order; not owned
    double inclusiveTime = 0;
    double selfTime = 0;
    int callLine = 0;  // line of the call in the caller; 0 when not listed
    TProfInstance *parent = nullptr;
    int row = 0;  // index among the parent's children (views ask for it)
};
