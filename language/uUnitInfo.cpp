#include "language/uUnitInfo.h"

#include "platform/Paths.h"

TUnitInfo::TUnitInfo() = default;

TUnitInfo::~TUnitInfo()
{
    includes.clear();
    while (!FItems.empty())
        FItems.pop_back();
}

const QString &TUnitInfo::FileNameKey() const
{
    // A changed name has other text (a reassigned or detached string), so
    // comparing where the texts lie tells whether the key is current.
    if (FKeyOf.constData() != fileName.constData() || FKeyOf.size() != fileName.size()) {
        FKeyOf = fileName;
        FKey = ::FileNameKey(fileName);
    }
    return FKey;
}

TElementInfo *TUnitInfo::Add(std::unique_ptr<TElementInfo> element)
{
    FItems.push_back(std::move(element));
    return FItems.back().get();
}

namespace {

bool hasSurrogates(const QString &text)
{
    for (const QChar c : text)
        if (c.isSurrogate())
            return true;
    return false;
}

// The name as a case-insensitive comparison sees it, one character at a
// time (for names without surrogates).
QString folded(const QString &text)
{
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = text.at(i).toCaseFolded();
    return out;
}

// folded() of the name, remembered for the name looked up last: a walk over
// many units looks one name up in each. The remembered copy shares the
// name's text, so text at the same place is the same text.
const QString &foldedOnce(const QString &name)
{
    thread_local QString lastName;
    thread_local QString lastFolded;
    if (lastName.isNull() || lastName.constData() != name.constData() || lastName.size() != name.size()) {
        lastName = name;
        lastFolded = folded(name);
    }
    return lastFolded;
}

}  // namespace

void TUnitInfo::IndexNames() const
{
    for (; FNamesIndexed < FItems.size(); ++FNamesIndexed) {
        TElementInfo *e = FItems[FNamesIndexed].get();
        const auto first = FByName.constFind(e->display);
        if (first == FByName.cend())
            FByName.insert(e->display, e);
        else
            FMoreByName[e->display].append(e);
        // A name with surrogates never equals one without, ignoring case
        // or not; such names are compared one by one.
        if (hasSurrogates(e->display))
            continue;
        const QString key = folded(e->display);
        if (!FByFoldedName.contains(key))
            FByFoldedName.insert(key, e);
    }
}

TElementInfo *TUnitInfo::findId(const QString &aIdName) const
{
    if (hasSurrogates(aIdName)) {
        for (const auto &e : FItems)
            if (e->display.compare(aIdName, Qt::CaseInsensitive) == 0)
                return e.get();
        return nullptr;
    }
    IndexNames();
    return FByFoldedName.value(foldedOnce(aIdName));
}

TElementInfo *TUnitInfo::findIdCase(const QString &aIdName) const
{
    return findExactId(aIdName);
}

TElementInfo *TUnitInfo::findExactId(const QString &aIdName) const
{
    IndexNames();
    return FByName.value(aIdName);
}

TElementInfo *TUnitInfo::findExactIdOfType(const QString &aIdName, TElementType aEType) const
{
    IndexNames();
    TElementInfo *first = FByName.value(aIdName);
    if (!first || first->elementType == aEType)
        return first;
    const auto more = FMoreByName.constFind(aIdName);
    if (more != FMoreByName.cend())
        for (TElementInfo *e : *more)
            if (e->elementType == aEType)
                return e;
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
