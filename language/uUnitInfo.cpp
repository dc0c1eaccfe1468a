#include "language/uUnitInfo.h"

#include "platform/Paths.h"

TUnitInfo::TUnitInfo() = default;

TUnitInfo::~TUnitInfo()
{
    includes.clear();
    while (!FItems.empty())
        FItems.pop_back();
}

TElementInfo *TUnitInfo::Add(std::unique_ptr<TElementInfo> element)
{
    FItems.push_back(std::move(element));
    return FItems.back().get();
}

TElementInfo *TUnitInfo::findId(const QString &aIdName) const
{
    // Names that differ in length never match, whatever their case (the
    // comparison folds one code unit to one): most candidates end there.
    for (const auto &e : FItems)
        if (e->display.size() == aIdName.size() && e->display.compare(aIdName, Qt::CaseInsensitive) == 0)
            return e.get();
    return nullptr;
}

TElementInfo *TUnitInfo::findIdCase(const QString &aIdName) const
{
    return findExactId(aIdName);
}

TElementInfo *TUnitInfo::findExactId(const QString &aIdName) const
{
    for (const auto &e : FItems)
        if (e->display == aIdName)
            return e.get();
    return nullptr;
}

TElementInfo *TUnitInfo::findExactIdOfType(const QString &aIdName, TElementType aEType) const
{
    for (const auto &e : FItems)
        if (e->elementType == aEType && e->display == aIdName)
            return e.get();
    return nullptr;
}

TClassFuncElementInfo *TUnitInfo::findFunctionId(const QString &aFuncIdName) const
{
    for (const auto &e : FItems)
        if (e->elementType == etFunction && e->display.size() == aFuncIdName.size()
            && e->display.compare(aFuncIdName, Qt::CaseInsensitive) == 0)
            return dynamic_cast<TClassFuncElementInfo *>(e.get());
    return nullptr;
}

TElementInfo *TUnitInfo::findVarId(const QString &aVarName) const
{
    return findExactIdOfType(aVarName, etGlobalVar);
}

QString TUnitInfo::getUnitName() const
{
    if (fileName.trimmed().isEmpty())
        return QString();
    return ChangeFileExt(ExtractFileName(fileName), QString());
}
