#pragma once
// TFillCodeExplorer: fills the Structure window's tree (TCodeExplorerTree)
// from the model of the file last parsed: its classes and interfaces with
// their ancestors, implemented interfaces, fields, methods and constants
// by visibility, its functions, its defines and its includes, plus the
// "Errors" node that the error display fills.
//
// Besides a full rebuild it refreshes by difference: nodes are found again
// by their caption under the same parent (through a map of each parent's
// children by caption), stamped with the refresh's generation, and the
// nodes no refresh stamped are removed in one pass, so a node of an
// unchanged element stays (expanded or selected as it was) and views hear
// only of what changed. Another file is shown the same way, its nodes
// expanded as a rebuild would.
//
// Generations are counted, not read from a clock, and a rebuild stamps its
// nodes too, so every sort orders every node. The sort orders are strict
// weak orderings: by caption ignoring case, or by the element's line with
// element-less nodes last.
//
// Main thread only, and only while no parse runs (the engine calls it).

#include <QHash>
#include <QList>
#include <QString>

#include <unordered_map>
#include <vector>

class TCodeExplorerTree;
class TClassFuncElementInfo;
class TElementInfo;
class TExplorerNode;
class TUnitInfo;
class TUnitList;

class TFillCodeExplorer {
public:
    enum : quint8 {
        ecFields = 0x01,
        ecMethods = 0x02,
        ecClasses = 0x04,
        ecInterfaces = 0x08,
        ecProcedures = 0x10,
        ecVarConstants = 0x20,
        ecUses = 0x40,
        ecAll = 0x7F,
    };

    TFillCodeExplorer();

    TCodeExplorerTree *FTree = nullptr;  // not owned
    TExplorerNode *FFunctionsNode = nullptr;
    TExplorerNode *FVarsNode = nullptr;
    TExplorerNode *FUsesNode = nullptr;
    quint8 FShowFlags = ecAll;
    int FSortMode = 0;  // 0 alphabetical, any other value declaration order
    bool FDeclSyntax = true;
    int FGeneration = 0;
    bool FEnabled = true;
    TUnitInfo *FUnit = nullptr;  // not owned
    TUnitList *FUnitList = nullptr;  // not owned
    QString FFileName;

    void SetTree(TCodeExplorerTree *tree);
    void SetUnitList(TUnitList *list) { FUnitList = list; }
    void SetSortMode(int mode);
    void SetEnabled(bool enabled);
    void Refresh() { Update(); }

    void Rebuild();
    void Update();
    void SortTree();
    void HideContent();
    void ShowContent();
    // The first child of the parent (the file node without one) whose
    // caption equals the text, with regard to case.
    TExplorerNode *FindChildNode(const QString &caption, TExplorerNode *parent) const;
    // The file node (the second root), null when the tree has none.
    TExplorerNode *FileNode() const;

    // The two sort orders (strict weak orderings).
    static bool LessByName(const TExplorerNode *a, const TExplorerNode *b);
    static bool LessByPosition(const TExplorerNode *a, const TExplorerNode *b);

    // Captions as the tree shows them.
    QString MethodCaption(TClassFuncElementInfo *function) const;
    QString DefineCaption(const TElementInfo *element) const;
    static QString ConstantCaption(const TElementInfo *element);
    static QString IncludeCaption(const TElementInfo *element);

private:
    // Finds a child of that caption not yet stamped by this refresh (when
    // reusing) or adds one, then stamps it with the element.
    TExplorerNode *Place(TExplorerNode *parent, const QString &caption, TElementInfo *element, bool reuse,
                         bool *created = nullptr);
    void AddGroupNodes(bool reuse);
    void FillUnit(bool reuse);
    void AddElementNode(TElementInfo *element, bool reuse);
    // The content of a class or interface under a node: its extends node
    // (with the ancestors' content), its implements nodes, the visibility
    // nodes with the members, then the class constants. path holds the
    // classes and interfaces being filled above, which are not filled again.
    void FillClassContent(TExplorerNode *node, TClassFuncElementInfo *aClass, bool reuse,
                          QList<const TElementInfo *> &path);
    void ApplyGroupVisibility();
    // Finds the group nodes again (the tree may have been emptied since).
    void FindGroups();
    void Stamp(TExplorerNode *node);
    int NextGeneration() { return ++FGenerationCounter; }
    // A node leaves the tree (the maps of it and of its parent go).
    void DeleteNode(TExplorerNode *node);

    int FGenerationCounter = 0;
    // During a refresh: the children of each parent placed under, by caption.
    std::unordered_map<const TExplorerNode *, QHash<QString, std::vector<TExplorerNode *>>> FByCaption;
    // The refresh shows another file: what it keeps is expanded as new.
    bool FFreshFile = false;
};
