#pragma once
// TClassRestructuring: the refactorings that move code around in a file
// for TRefactoring - Extract Method, Extract Interface, Extract
// Superclass, Pull Members Up, Push Members Down - and Change Parameters.
//
// None of them may break or lose code:
// - the edits insert the new code in full before anything is deleted;
// - a removal takes away only the text it means: a member that shares a
//   line with other code leaves that code, a property statement keeps the
//   properties that stay, a partial-line selection keeps the rest of its
//   lines;
// - generated code that the formatter cannot format refuses the whole
//   refactoring (LastRefusal says why), and so does a move to a class of
//   another file, which could not be inserted there, and a push down that
//   leaves a use of a moved member behind (a call on the class, a method
//   that stays and reads the field);
// - Extract Method passes by reference every variable of the selection
//   that the code after it uses, and every one it may change that the
//   code before it uses (a loop may run that code again), so that what the
//   selection assigns reaches the code around it; a class closing on the
//   line of its last member's end gets its brace below the new method; a
//   selection that returns or leaves a loop around it is refused;
// - Change Parameters keeps type hints, gives calls the new parameters'
//   default values (null when there is none), so that a parameter inserted
//   in the middle gives valid calls, and rewrites signatures and calls that
//   span several lines without breaking them.
// ApplyEditOps then refuses any result that would not parse.

#include "editor/uEditorOps.h"
#include "editor/uParameterInfo.h"

#include <QString>
#include <QStringList>

#include <memory>

class TClassFuncElementInfo;
class TElementInfo;
class TRefactoring;

class TClassRestructuring
{
public:
    explicit TClassRestructuring(TRefactoring &engine) : R(engine) {}

    bool CanExtractInterface(TElementInfo *element);
    bool CanExtractSuperclass(TElementInfo *element);
    bool CanPullMembersUp(TElementInfo *element);
    bool CanPushMembersDown(TElementInfo *element);
    bool CanChangeParams(TElementInfo *element, int line, int col);

    std::unique_ptr<TEditorOpList> ExtractMethodEdits(int firstLine, int firstCol, int lastLine, int lastCol,
                                                      const QString &name, int width, QStringList &functionLines);
    QString CurrentMethodText(int line, int col);
    std::unique_ptr<TEditorOpList> ExtractInterfaceEdits(TElementInfo *element, const QString &name,
                                                         const QStringList &members, int width);
    std::unique_ptr<TEditorOpList> ExtractSuperclassEdits(TElementInfo *element, const QString &name,
                                                          const QStringList &members, int width);
    std::unique_ptr<TEditorOpList> MoveMembersEdits(TElementInfo *element, bool upwards, const QString &targetClass,
                                                    const QStringList &members, int width);
    std::unique_ptr<TEditorOpList> ChangeParamsEdits(TElementInfo *element, const TParameterList &parameters);

    // The members the dialogs list for an element: a class's children
    // (methods only in interface mode), or the method or field itself.
    static QStringList MemberNames(TElementInfo *element, bool interfaceMode);
    // The class an element is or belongs to.
    static TClassFuncElementInfo *ClassOf(TElementInfo *element);
    // The element's parameters as the Change Parameters dialog starts.
    static TParameterList ParametersOf(TElementInfo *element);

    // Formats generated lines as code at file level (FormatCode) or as
    // members of a class (FormatMembers); false when the formatter fails.
    static bool FormatCode(const QStringList &lines, QStringList &out, const QString &indent);
    static bool FormatMembers(const QStringList &lines, QStringList &out, const QString &indent);

private:
    struct TMember;
    bool CollectMembers(TClassFuncElementInfo *aClass, const QStringList &names, std::vector<TMember> &members);
    // Why members cannot be pushed down into target: the first use of one
    // of them that stays outside the moved text and the target class (""
    // when there is none).
    QString UseLeftBehind(const std::vector<TMember> &members, const TElementInfo *target,
                          const QString &targetName) const;
    // The same for the other files that see the class: the first use of a
    // member on an object that is not known to be of the target class or
    // a descendant of it ("" when there is none). Runs the reference search,
    // so it is asked once the edits are made.
    QString UseLeftBehindElsewhere(const QString &className, const QStringList &memberNames,
                                   const QString &targetName);
    QStringList MemberText(const std::vector<TMember> &members, int width) const;
    class TLinePlan;
    void RemoveMembers(const std::vector<TMember> &members, TLinePlan &plan) const;
    QString Loaded(int line) const;
    int FileCol(int line, int col) const;
    bool Refuse(const QString &why);

    TRefactoring &R;
};
