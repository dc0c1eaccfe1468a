/*
 * Shows the elements of one file as a tree with an errors root and a file root, the latter holding
 * the classes and the groups for functions, variables and includes. Rebuild clears the tree and
 * fills it anew. Update works by difference: Place reuses nodes by caption and stamps them with
 * the current generation, and nodes left unstamped are deleted at the end. Both then set the
 * visibility of the groups and sort. A tree has to be set first, and FEnabled and FShowFlags
 * decide what is filled in.
 */
#include "language/uFillCodeExplorer.h"

#include "language/uCodeExplorerTree.h"
#include "language/uElementInfo.h"
#include "language/uUnitInfo.h"
#include "language/uUnitList.h"

#include <QStringList>

#include <climits>

namespace {

const QString &errorsCaption()
{
    static const QString text = QStringLiteral("Errors");
    return text;
}
const QString &functionsCaption()
{
    static const QString text = QStringLiteral("Functions");
    return text;
}
const QString &varsCaption()
{
    static const QString text = QStringLiteral("Variables/Constants");
    return text;
}
const QString &usesCaption()
{
    static const QString text = QStringLiteral("Uses");
    return text;
}

// The visibility nodes of a class, in the order they are added.
const QStringList &visibilityCaptions()
{
    static const QStringList captions = {QStringLiteral("Private"), QStringLiteral("Protected"),
                                         QStringLiteral("Public"), QStringLiteral("Published")};
    return captions;
}

// The slot indexes both visibilityCaptions and the node array in FillClassContent, so the three
// must keep the same order. A value outside the enum counts as public.
int visibilitySlot(TElementVisibility visibility)
{
    switch (visibility) {
    case evPrivate:
        return 0;
    case evProtected:
        return 1;
    case evPublic:
        return 2;
    case evPublished:
        return 3;
    }
    return 2;
}

// A visibility node has at least a class node and the file node above it, so a node with fewer
// than two ancestors is refused whatever its caption.
bool isVisibilityNode(const TExplorerNode *node)
{
    return node && node->parent() && node->parent()->parent() && visibilityCaptions().contains(node->caption);
}

TClassFuncElementInfo *classLike(TElementInfo *element)
{
    if (!element || (element->elementType != etClass && element->elementType != etInterface))
        return nullptr;
    return dynamic_cast<TClassFuncElementInfo *>(element);
}

QStringList names(const QString &list)
{
    QStringList out;
    for (const QString &part : list.split(u',')) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            out << name;
    }
    return out;
}

}  // namespace

TFillCodeExplorer::TFillCodeExplorer() = default;

// The group pointers refer to nodes of the previous tree, so they are dropped. Nothing is drawn
// until a rebuild or an update.
void TFillCodeExplorer::SetTree(TCodeExplorerTree *tree)
{
    FTree = tree;
    FFunctionsNode = FVarsNode = FUsesNode = nullptr;
}

// Mode 0 sorts by name, any other value by source position.
void TFillCodeExplorer::SetSortMode(int mode)
{
    FSortMode = mode;
    if (FUnitList)
        Rebuild();
}

void TFillCodeExplorer::SetEnabled(bool enabled)
{
    // Set before the calls, because ShowContent goes through Update, which reads it.
    FEnabled = enabled;
    if (enabled)
        ShowContent();
    else
        HideContent();
}

// Root 0 is the errors node and root 1 the file, in the order Rebuild adds them. The result is
// null without a tree or before both exist.
TExplorerNode *TFillCodeExplorer::FileNode() const
{
    return FTree && FTree->RootCount() >= 2 ? FTree->Root(1) : nullptr;
}

TExplorerNode *TFillCodeExplorer::FindChildNode(const QString &caption, TExplorerNode *parent) const
{
    if (!parent)
        parent = FileNode();
    if (!parent)
        return nullptr;
    for (int i = 0; i < parent->Count(); ++i)
        if (parent->Child(i)->caption == caption)
            return parent->Child(i);
    return nullptr;
}

// ---- Captions ----------------------------------------------------------------

QString TFillCodeExplorer::MethodCaption(TClassFuncElementInfo *function) const
{
    // The doc comment gives the return type shown in front.
    function->processDocInfo();
    if (!FDeclSyntax)
        return function->display;
    // A documented return type gives "int foo($a)"; trimming removes the blank left in front when
    // the type is empty. Since Update matches by caption, a changed signature does not find its
    // old node again.
    return (function->stringType + u' ' + function->extraInfo + function->getFuncString(true)).trimmed();
}

QString TFillCodeExplorer::DefineCaption(const TElementInfo *element) const
{
    return FDeclSyntax ? element->display + QStringLiteral(" = ") + element->value : element->display;
}

QString TFillCodeExplorer::ConstantCaption(const TElementInfo *element)
{
    return element->display + QStringLiteral(" = ") + element->value;
}

QString TFillCodeExplorer::IncludeCaption(const TElementInfo *element)
{
    return element->extraInfo + element->display;
}

// ---- Sort orders ---------------------------------------------------------------

bool TFillCodeExplorer::LessByName(const TExplorerNode *a, const TExplorerNode *b)
{
    return a->caption.compare(b->caption, Qt::CaseInsensitive) < 0;
}

bool TFillCodeExplorer::LessByPosition(const TExplorerNode *a, const TExplorerNode *b)
{
    // Nodes without an element (groups, extends and implements nodes of
    // unknown classes) come after every element, on both sides.
    const TElementInfo *ea = TCodeExplorerTree::ElementUnchecked(a);
    const TElementInfo *eb = TCodeExplorerTree::ElementUnchecked(b);
    const int la = ea ? ea->line : INT_MAX;
    const int lb = eb ? eb->line : INT_MAX;
    if (la != lb)
        return la < lb;
    const int ca = ea ? ea->col : INT_MAX;
    const int cb = eb ? eb->col : INT_MAX;
    return ca < cb;
}

// ---- Building ------------------------------------------------------------------------

void TFillCodeExplorer::Stamp(TExplorerNode *node)
{
    if (node)
        node->generation = FGeneration;
}

// Returns the node for element below parent: with reuse a child of the same caption if one is
// free, otherwise a new one. Either way the node is stamped, and created, when given, tells which
// case it was.
TExplorerNode *TFillCodeExplorer::Place(TExplorerNode *parent, const QString &caption, TElementInfo *element,
                                        bool reuse, bool *created)
{
    TExplorerNode *node = nullptr;
    if (reuse) {
        // The index of a parent's children is built on first use and not extended when nodes are
        // added. That is enough, because a node added in this refresh is already stamped and could
        // not be taken anyway.
        auto known = FByCaption.find(parent);
        if (known == FByCaption.end()) {
            QHash<QString, std::vector<TExplorerNode *>> children;
            for (int i = 0; i < parent->Count(); ++i)
                children[parent->Child(i)->caption].push_back(parent->Child(i));
            known = FByCaption.emplace(parent, std::move(children)).first;
        }
        // A node another element of the same caption took in this refresh
        // is not taken twice.
        const auto same = known->second.constFind(caption);
        if (same != known->second.constEnd())
            for (TExplorerNode *child : same.value())
                if (child->generation != FGeneration) {
                    node = child;
                    break;
                }
    }
    if (created)
        *created = !node;
    if (!node)
        node = FTree->AddChild(parent, caption);
    // A reused node was matched by caption alone and may still refer to the element of an earlier
    // fill, so the link is renewed.
    FTree->SetElement(node, element);
    Stamp(node);
    return node;
}

void TFillCodeExplorer::AddGroupNodes(bool reuse)
{
    TExplorerNode *file = FileNode();
    if (!file)
        return;
    FFunctionsNode = Place(file, functionsCaption(), nullptr, reuse);
    FVarsNode = Place(file, varsCaption(), nullptr, reuse);
    FUsesNode = Place(file, usesCaption(), nullptr, reuse);
}

void TFillCodeExplorer::FillUnit(bool reuse)
{
    if (!FUnit)
        return;
    for (const auto &element : FUnit->items())
        AddElementNode(element.get(), reuse);
}

void TFillCodeExplorer::AddElementNode(TElementInfo *element, bool reuse)
{
    switch (element->elementType) {
    case etDefine:
        if (FShowFlags & ecVarConstants)
            Place(FVarsNode, DefineCaption(element), element, reuse);
        break;
    case etFunction:
        if (FShowFlags & ecProcedures)
            if (auto *function = dynamic_cast<TClassFuncElementInfo *>(element))
                Place(FFunctionsNode, MethodCaption(function), function, reuse);
        break;
    case etClass:
    case etInterface: {
        if (!(FShowFlags & (element->elementType == etClass ? ecClasses : ecInterfaces)))
            break;
        auto *aClass = dynamic_cast<TClassFuncElementInfo *>(element);
        if (!aClass)
            break;
        bool created = false;
        TExplorerNode *node = Place(FileNode(), aClass->display, aClass, reuse, &created);
        // A class node that was already there keeps the state the user left it in; only a new one,
        // or any in a freshly shown file, is expanded.
        if (created || FFreshFile)
            FTree->SetExpanded(node, true);
        // The path starts with the class itself, so a class that ends up among its own ancestors
        // is not filled in again.
        QList<const TElementInfo *> path{aClass};
        FillClassContent(node, aClass, reuse, path);
        break;
    }
    case etRequires:
    case etUses:
        if (FShowFlags & ecUses)
            Place(FUsesNode, IncludeCaption(element), element, reuse);
        break;
    default:
        break;
    }
}

// Fills node with the ancestors, the members by visibility and the constants of aClass, and calls
// itself for the ancestors it finds. path holds the chain from the top class down to this one, not
// all classes seen: a cycle ends, while an interface reached by two routes is shown under both.
void TFillCodeExplorer::FillClassContent(TExplorerNode *node, TClassFuncElementInfo *aClass, bool reuse,
                                         QList<const TElementInfo *> &path)
{
    auto lookup = [this](const QString &name) -> TClassFuncElementInfo * {
        return FUnitList ? classLike(FUnitList->FindId(name, FUnit, nullptr)) : nullptr;
    };

    // The ancestors: one node for the extends text, the content of each
    // named class that is neither this class nor one of its descendants.
    if (!aClass->extends.trimmed().isEmpty()) {
        const QStringList extended = names(aClass->extends);
        TClassFuncElementInfo *first = extended.isEmpty() ? nullptr : lookup(extended.first());
        // An interface extending "A,B" gets a single node, linked to A, that holds the content of
        // both. Each ancestor still gets its own visibility nodes there, since Place does not take
        // a stamped node twice.
        TExplorerNode *extendsNode = Place(node, QStringLiteral("extends: ") + aClass->extends, first, reuse);
        for (const QString &name : extended) {
            TClassFuncElementInfo *ancestor = lookup(name);
            if (!ancestor || path.contains(ancestor))
                continue;
            if (FUnitList->IsClassOrDescendant(ancestor->display, aClass->display, FUnit))
                continue;
            path.append(ancestor);
            FillClassContent(extendsNode, ancestor, reuse, path);
            path.removeLast();
        }
    }
    for (const QString &name : names(aClass->implements)) {
        TClassFuncElementInfo *implemented = lookup(name);
        TExplorerNode *implementsNode = Place(node, QStringLiteral("implements: ") + name, implemented, reuse);
        if (!implemented || path.contains(implemented))
            continue;
        path.append(implemented);
        FillClassContent(implementsNode, implemented, reuse, path);
        path.removeLast();
    }

    // The members by visibility, then the class constants.
    TExplorerNode *visibility[4];
    // All four are placed up front so that each member can go straight to its slot; those left
    // without members are removed later.
    for (int i = 0; i < 4; ++i) {
        bool created = false;
        visibility[i] = Place(node, visibilityCaptions().at(i), nullptr, reuse, &created);
    }
    QList<TElementInfo *> constants;
    for (const auto &member : aClass->elements()) {
        TElementInfo *element = member.get();
        switch (element->elementType) {
        case etClassFunction:
            if (FShowFlags & ecMethods)
                if (auto *method = dynamic_cast<TClassFuncElementInfo *>(element))
                    Place(visibility[visibilitySlot(method->visibility)], MethodCaption(method), method, reuse);
            break;
        case etClassField:
            if (FShowFlags & ecFields)
                Place(visibility[visibilitySlot(element->visibility)], element->display, element, reuse);
            break;
        case etClassConstant:
            constants << element;
            break;
        default:
            break;
        }
    }
    for (TExplorerNode *group : visibility) {
        // Name order is applied here because SortTree sorts the visibility nodes only in the other
        // modes.
        if (FSortMode == 0)
            FTree->SortChildren(group, LessByName);
        // A visibility node of a refresh may still hold the nodes of
        // members gone since; those go at the end of the refresh, and the
        // node with them when nothing else is left.
        bool stamped = false;
        for (int i = 0; i < group->Count() && !stamped; ++i)
            stamped = group->Child(i)->generation == FGeneration;
        if (stamped)
            FTree->SetExpanded(group, true);
        else if (!reuse || group->Count() == 0)
            DeleteNode(group);
    }
    for (TElementInfo *constant : constants)
        Place(node, ConstantCaption(constant), constant, reuse);
}

// The index may list this node under its parent and hold an entry for its own children. Both are
// erased while the node still exists, or Place could later read a deleted node. The parent's entry
// is rebuilt from the remaining children when it is next needed.
void TFillCodeExplorer::DeleteNode(TExplorerNode *node)
{
    FByCaption.erase(node);
    FByCaption.erase(node->parent());
    FTree->DeleteNode(node);
}

// Looks the groups up afresh, so each pointer is either a current child of the file node or null,
// also when there is no file node.
void TFillCodeExplorer::FindGroups()
{
    FFunctionsNode = FindChildNode(functionsCaption(), nullptr);
    FVarsNode = FindChildNode(varsCaption(), nullptr);
    FUsesNode = FindChildNode(usesCaption(), nullptr);
}

// A group whose flag is off is hidden rather than deleted, so FindGroups can still find it.
void TFillCodeExplorer::ApplyGroupVisibility()
{
    FindGroups();
    TExplorerNode *file = FileNode();
    if (!file)
        return;
    if (FVarsNode)
        FTree->SetHidden(FVarsNode, !((FShowFlags & ecVarConstants) && FEnabled));
    if (FFunctionsNode)
        FTree->SetHidden(FFunctionsNode, !((FShowFlags & ecProcedures) && FEnabled));
    if (FUsesNode)
        FTree->SetHidden(FUsesNode, !((FShowFlags & ecUses) && FEnabled));
    FTree->SetHidden(file, !FEnabled);
}

void TFillCodeExplorer::SortTree()
{
    FindGroups();
    TExplorerNode *file = FileNode();
    if (!file)
        return;
    const TCodeExplorerTree::TLess less = FSortMode == 0 ? TCodeExplorerTree::TLess(LessByName)
                                                         : TCodeExplorerTree::TLess(LessByPosition);
    for (TExplorerNode *group : {FFunctionsNode, FVarsNode, FUsesNode})
        if (group)
            FTree->SortChildren(group, less);
    FTree->SortChildren(file, less);
    // The sort above mixes the groups in among the classes. Moving them to the end one after the
    // other leaves them last, in the order functions, variables, uses.
    for (TExplorerNode *group : {FFunctionsNode, FVarsNode, FUsesNode})
        if (group)
            FTree->MoveToEnd(group);
    // A class's members keep the source order too: a member renamed and
    // renamed back gets a new node, at the end of its group.
    if (FSortMode != 0)
        for (TExplorerNode *node : FTree->AllNodes())
            if (isVisibilityNode(node))
                FTree->SortChildren(node, less);
}

void TFillCodeExplorer::Rebuild()
{
    if (!FTree)
        return;
    FTree->BeginUpdate();
    FGeneration = NextGeneration();
    FTree->Clear();
    FFunctionsNode = FVarsNode = FUsesNode = nullptr;
    TExplorerNode *errors = FTree->AddChild(nullptr, errorsCaption());
    // Update recognises a tree it can refresh by this kind on the first root.
    errors->kind = 1;
    FTree->SetHidden(errors, true);
    Stamp(errors);
    // Added second, because FileNode takes the file from root 1.
    Stamp(FTree->AddChild(nullptr, FFileName));
    AddGroupNodes(false);
    if (FEnabled && FUnit)
        FillUnit(false);
    ApplyGroupVisibility();
    SortTree();
    FTree->SetExpanded(FileNode(), true);
    FTree->EndUpdate();
}

void TFillCodeExplorer::Update()
{
    if (!FTree)
        return;
    FTree->BeginUpdate();
    if (FTree->RootCount() > 0)
        FTree->DeleteChildren(FTree->Root(0));
    // Only a tree with the two roots made by Rebuild can be refreshed by difference. Rebuild has
    // its own BeginUpdate and EndUpdate pair, so the outer one must be closed here before
    // returning.
    if (FTree->RootCount() != 2 || FTree->Root(0)->kind != 1) {
        Rebuild();
        FTree->EndUpdate();
        return;
    }
    FGeneration = NextGeneration();
    FByCaption.clear();
    TExplorerNode *file = FileNode();
    // Another file: shown as a rebuild would show it, by difference.
    FFreshFile = file->caption != FFileName;
    if (FFreshFile) {
        FTree->SetCaption(file, FFileName);
        FTree->SetHidden(FTree->Root(0), true);
    }
    // The roots do not go through Place, so they are stamped by hand; the deletion pass below
    // would remove them otherwise.
    Stamp(file);
    Stamp(FTree->Root(0));
    AddGroupNodes(true);
    if (FEnabled && FUnit)
        FillUnit(true);
    // The index holds pointers to nodes about to be deleted, so it is emptied first.
    FByCaption.clear();

    // Nodes this refresh did not confirm go, then a visibility node left
    // without members.
    const int generation = FGeneration;
    // The order of the two passes matters: the first can empty a visibility node, which the second
    // then removes. Elements not placed because their show flag is off go here too.
    FTree->DeleteNodesWhere([generation](const TExplorerNode *node) { return node->generation != generation; });
    FTree->DeleteNodesWhere([](const TExplorerNode *node) { return isVisibilityNode(node) && node->Count() == 0; });
    ApplyGroupVisibility();
    SortTree();
    if (FFreshFile)
        FTree->SetExpanded(file, true);
    // Cleared so that the next refresh of the same file leaves collapsed classes alone.
    FFreshFile = false;
    FTree->EndUpdate();
}

void TFillCodeExplorer::HideContent()
{
    FindGroups();
    TExplorerNode *file = FileNode();
    if (!FTree || !file)
        return;
    FTree->BeginUpdate();
    // Runs backwards because a deletion shifts the children after it.
    for (int i = file->Count() - 1; i >= 0; --i) {
        TExplorerNode *child = file->Child(i);
        if (child == FFunctionsNode || child == FVarsNode || child == FUsesNode)
            continue;
        FTree->DeleteNode(child);
    }
    for (TExplorerNode *group : {FFunctionsNode, FVarsNode, FUsesNode})
        if (group) {
            // The groups stay in the tree, emptied and hidden, so that ShowContent can bring them
            // back.
            FTree->DeleteChildren(group);
            FTree->SetHidden(group, true);
        }
    FTree->SetHidden(file, true);
    FTree->EndUpdate();
}

void TFillCodeExplorer::ShowContent()
{
    FindGroups();
    TExplorerNode *file = FileNode();
    if (!FTree || !file)
        return;
    FTree->BeginUpdate();
    for (TExplorerNode *group : {FFunctionsNode, FVarsNode, FUsesNode})
        if (group)
            FTree->SetHidden(group, false);
    FTree->SetHidden(file, false);
    // Update refills the nodes and applies the show flags, so a group made visible above may be
    // hidden again.
    if (FUnit && FUnitList)
        Update();
    FTree->EndUpdate();
}
