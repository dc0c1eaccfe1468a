/*
 * Hands out calls from fixed blocks that do not move as more are added, so raw pointers to them
 * last as long as the pool.
 */
#include "debugger/uProfilerList.h"

TProfInstance *TProfInstancePool::Make(TProfFunc *function)
{
    // FUsed starts at BlockSize, so the first call already creates a block.
    if (FUsed == BlockSize) {
        FBlocks.push_back(std::make_unique<TProfInstance[]>(BlockSize));
        FUsed = 0;
    }
    TProfInstance *instance = &FBlocks.back()[FUsed++];
    instance->func = function;
    return instance;
}

TProfFunc::TProfFunc(const QString &file, const QString &name, const QString &displayName, TProfInstancePool *pool)
    : file(file), name(name), displayName(displayName), FPool(pool)
{
}

TProfFunc::~TProfFunc()
{
    // Pooled calls are array elements and must not be deleted singly.
    if (!FPool)
        qDeleteAll(instances);
}

TProfInstance *TProfFunc::AddInstance()
{
    TProfInstance *instance = FPool ? FPool->Make(this) : new TProfInstance(this);
    instances.append(instance);
    return instance;
}
