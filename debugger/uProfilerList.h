#pragma once
// The call tree of a profile: one TProfFunc per distinct function, owning one
// TProfInstance per call of it. Times are in milliseconds.
//
// A profile holds millions of calls: a function's calls are made in blocks
// of a pool (TProfInstancePool) that the functions of one profile share,
// and go with it.

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class TProfInstance;
class TProfFunc;

class TProfInstancePool
{
public:
    TProfInstancePool() = default;
    TProfInstancePool(const TProfInstancePool &) = delete;
    TProfInstancePool &operator=(const TProfInstancePool &) = delete;
    TProfInstance *Make(TProfFunc *function);

private:
    static constexpr std::size_t BlockSize = 4096;
    std::vector<std::unique_ptr<TProfInstance[]>> FBlocks;
    std::size_t FUsed = BlockSize;
};

class TProfFunc
{
public:
    // Without a pool the function makes and frees its calls itself.
    TProfFunc(const QString &file, const QString &name, const QString &displayName,
              TProfInstancePool *pool = nullptr);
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

private:
    TProfInstancePool *FPool;
};

class TProfInstance
{
public:
    TProfInstance() = default;
    explicit TProfInstance(TProfFunc *function) : func(function) {}

    TProfFunc *func = nullptr;
    QList<TProfInstance *> children;  // calls made, in file order; not owned
    double inclusiveTime = 0;
    double selfTime = 0;
    int callLine = 0;  // line of the call in the caller; 0 when not listed
    TProfInstance *parent = nullptr;
    int row = 0;  // index among the parent's children (views ask for it)
    qint64 descendants = 0;  // the calls below this one
};
