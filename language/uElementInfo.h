#pragma once
// The PHP code element model: one object per declared or used thing of a
// file (define, function, class, interface, method, field, class constant,
// parameter, variable, include), nested as the code nests them. The full
// parser builds it; code insight, the code explorer and the editor's
// refactorings read it. Lines and columns count from 1, as the scanner
// counts them; the editor counts from 0 and converts.
//
// Ownership: a file model (TUnitInfo) owns its top-level elements, a
// TClassFuncElementInfo owns its children, an element owns its doc comment.
// parent, parentUnit and pointerType are plain references.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TUnitInfo;

enum TElementType {
    etDefine,
    etFunction,
    etClass,
    etClassFunction,
    etClassField,
    etExtends,
    etUses,
    etRequires,
    etGlobalVar,
    etLocalVar,
    etInterface,
    etClassConstant,
    etParameter,
    etFunctionCall,
    etImplements,
};

enum TElementVisibility { evPrivate, evProtected, evPublic, evPublished };

// The inferred type of a value.
enum TSemType { stNone, stInteger, stDouble, stString, stBoolean, stArray, stObject };

// otNew: the value was produced by a new expression.
enum TOpType { otNode, otNew };

// What a variable expression turned out to be.
enum TParsedType { ptNone, ptVariable, ptClassMember, ptFunctionCall, ptStaticMember };

// A parameter added or kept by the change-parameters refactoring.
enum TParameterOp { poNew, poExisting };

// Member modifier bits of the value record.
enum : int {
    mmPublic = 1,
    mmProtected = 2,
    mmPrivate = 4,
    mmStatic = 8,
    mmAbstract = 16,
    mmFinal = 32,
};

// The separator of name lists inside grammar values.
inline const QString &ListSeparator()
{
    static const QString separator = QStringLiteral("#$$#");
    return separator;
}

namespace uElementInfo {

// The value of a grammar symbol in the full and line grammars. Other
// grammars have value records of their own, in their own namespaces.
struct YYSType {
    YYSType() = default;
    YYSType(const YYSType &) = default;
    YYSType(YYSType &&) noexcept = default;
    YYSType &operator=(YYSType &&) noexcept = default;
    // Values are copied on every shift and reduction, often onto a copy of
    // themselves (a rule's value is its first symbol's, pushed where that
    // symbol stood): the text is assigned only when it differs, which spares
    // the reference counting.
    YYSType &operator=(const YYSType &other)
    {
        if (trad.constData() != other.trad.constData() || trad.size() != other.trad.size())
            trad = other.trad;
        aType = other.aType;
        constant = other.constant;
        opType = other.opType;
        parsedType = other.parsedType;
        line = other.line;
        col = other.col;
        endLine = other.endLine;
        endCol = other.endCol;
        return *this;
    }

    QString trad;  // the symbol's text as the actions rebuild it
    TSemType aType = stNone;
    qint32 constant = 0;  // member modifier bits (mmPublic ...)
    TOpType opType = otNode;
    TParsedType parsedType = ptNone;
    qint32 line = 0;
    qint32 col = 0;
    qint32 endLine = 0;
    qint32 endCol = 0;
};

}  // namespace uElementInfo

// A doc comment: the description, one line per "@param" tag and the text
// after "@return".
class TDocComment {
public:
    QString desc;
    QStringList pars;
    QString return_;

    // Copies into otDoc: desc and return_ are assigned, the pars lines are
    // appended to otDoc's.
    void clone(TDocComment *otDoc) const;
};

class TElementInfo {
public:
    TElementInfo();
    virtual ~TElementInfo();
    TElementInfo(const TElementInfo &) = delete;
    TElementInfo &operator=(const TElementInfo &) = delete;

    int line = 0;  // start of the element (1-based)
    int col = 0;
    int endLine = -1;  // end of a function, method, class or interface; -1 when open
    int endCol = -1;
    QString display;  // the name as written; variables with their "$"
    // By kind: a define's value, a parameter's default, a field's or
    // constant's initial value, a function's "(parameters)", an include's
    // resolved file name.
    QString value;
    TElementType elementType = etDefine;
    TElementVisibility visibility = evPrivate;
    TUnitInfo *parentUnit = nullptr;
    // A class name, "void", "mixed", a scalar type name or a type hint;
    // "unknown" and "" both mean unknown.
    QString stringType;
    TElementInfo *pointerType = nullptr;
    // "&" for by-reference functions, methods and parameters; the keyword
    // and a blank for includes ("require ", "use_unit ", ...).
    QString extraInfo;
    bool isStatic = false;
    std::unique_ptr<TDocComment> docInfo;
    TElementInfo *parent = nullptr;  // the enclosing class, interface or function
    bool processedDocInfo = false;
    QString desc;  // a parameter's description from the doc comment
    int itype = 0;  // image index in completion lists
    bool forcedthis = false;

    virtual bool inside(int aLine, int aCol) const;
    // Normalises the attached doc comment once (see the .cpp).
    virtual void processDocInfo();

    void clone(const TElementInfo *source);
    // "function", "class", "method", "field", "variable" or "".
    QString elementTypeToString() const;

protected:
    // Position, name, value, kind, visibility, type and extra text; not the
    // links to the parent, the unit or the doc comment.
    void copyDeclaration(const TElementInfo *source);
};

// An element with children: a function, method, class or interface.
class TClassFuncElementInfo : public TElementInfo {
public:
    TClassFuncElementInfo();
    ~TClassFuncElementInfo() override;

    // The children in the order they were added.
    const std::vector<std::unique_ptr<TElementInfo>> &elements() const { return FElements; }
    int Count() const { return int(FElements.size()); }
    TElementInfo *Element(int index) const { return FElements[std::size_t(index)].get(); }
    // Adds a child (owned from now on) and returns it.
    TElementInfo *Add(std::unique_ptr<TElementInfo> element);

    QString extends;     // parent class, or extended interfaces joined with ","
    QString implements;  // implemented interfaces joined with ","
    QString returnInfo;
    int OKeyLine = -1;  // line of the body's opening brace
    int OKeyCol = -1;   // column just after that brace

    TElementInfo *findVar(const QString &aVarName) const;
    TElementInfo *findId(const QString &idName) const;
    // Case-sensitive when isField is true, case-insensitive otherwise.
    TElementInfo *findMember(const QString &aName, bool isField) const;
    // col is the scanner column just after the name.
    TElementInfo *addLocalVar(const QString &varName, int aLine, int aCol);

    QString getFuncString(bool withName) const;
    QString getPars();
    void getParsInList(std::vector<TElementInfo *> &aList) const;

    void clone(const TClassFuncElementInfo *source);
    bool inside(int aLine, int aCol) const override;
    bool insideWithPars(int aLine, int aCol) const;
    void processDocInfo() override;

private:
    std::vector<std::unique_ptr<TElementInfo>> FElements;
};

// The parameter list of a function being edited by the change-parameters
// refactoring.
class TParameterInfo : public TClassFuncElementInfo {
public:
    TParameterOp parInfo = poNew;
    QString getAsString() const;
};

// The start of the to-do comment being scanned.
class TNTodoComment {
public:
    TNTodoComment() { reset(); }
    void reset();

    int beginLine = -1;
    int beginCol = -1;
    QString text;
};

// Splits text at every separator and appends the parts to list; the part
// after the last separator only when it is not empty.
void Explode(const QString &text, QStringList &list, const QString &separator);
