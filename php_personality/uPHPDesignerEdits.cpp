// Designer-driven source edits of TPHPPersonality: placing, deleting and
// renaming components, creating and cleaning event handlers and renaming
// the page class change the page's code through the refactoring engine.
// Every edit is computed on the editor's current lines and applied at once;
// the engine is single-instance, so one edit ends (its files written)
// before the next starts.
//
// An edit that keeps the code in step with the design is no step of the
// code editor's own history: the editor's Undo stops where such an edit
// was made (its history is forgotten), and the design's Undo takes back
// the design change with its code. Two histories cannot be kept in step:
// an undo in the code alone would take back a rename the design and its
// form file keep (the field named as before, the page failing at run time).

#include "php_personality/uPHPPersonalityElements.h"

#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "editor/uEditorOps.h"
#include "editor/uRefactoring.h"
#include "php_personality/uPHPRefactorCommands.h"
#include "php_personality/uUnitPaths.h"

#include <algorithm>

namespace {

// The indentation step of the members the designer adds.
constexpr int MemberIndent = 4;

}  // namespace

// Hands the engine the file and the editor's lines; null when there is no
// editor to work on.
static TRefactoring *LoadEngine(TPHPPersonality *php, const QString &fileName, TCodeEditor *editor)
{
    if (!editor || !php->FRefactorCommands)
        return nullptr;
    TRefactoring *engine = php->FRefactorCommands->Refactoring();
    engine->SetFileName(fileName);
    engine->SetSource(editor->GetLines()->ToStringList());
    return engine;
}

bool TPHPPersonality::ApplyEditOps(TEditorOpList *list)
{
    if (!list || list->Count() == 0 || !FRefactorCommands)
        return false;
    return FRefactorCommands->ApplyRefactoring(*list);
}

// Applies an edit the design made to the page's code; the code's Undo
// cannot take it back on its own (see above).
static bool ApplyDesignEdit(TPHPPersonality *php, TCodeEditor *editor, TEditorOpList *list)
{
    if (!php->ApplyEditOps(list))
        return false;
    editor->ForgetUndoHistory();
    return true;
}

void TPHPPersonality::AddComponentField(const QString &fileName, TCodeEditor *editor, const QString &className,
                                        const QString &componentName)
{
    if (TRefactoring *engine = LoadEngine(this, fileName, editor))
        ApplyDesignEdit(this, editor, engine->AddComponentField(className, componentName, MemberIndent).get());
}

void TPHPPersonality::AddComponentFields(const QString &fileName, TCodeEditor *editor,
                                         const QStringList &componentNames, const QString &className)
{
    if (TRefactoring *engine = LoadEngine(this, fileName, editor))
        ApplyDesignEdit(this, editor, engine->AddComponentFields(className, componentNames, MemberIndent).get());
}

void TPHPPersonality::DeleteComponentField(const QString &fileName, TCodeEditor *editor, const QString &className,
                                           const QString &componentName)
{
    if (TRefactoring *engine = LoadEngine(this, fileName, editor))
        ApplyDesignEdit(this, editor, engine->DeleteComponentField(className, componentName).get());
}

void TPHPPersonality::DeleteComponentFields(const QString &fileName, TCodeEditor *editor,
                                            const QStringList &componentNames, const QString &className)
{
    if (TRefactoring *engine = LoadEngine(this, fileName, editor))
        ApplyDesignEdit(this, editor, engine->DeleteComponentFields(className, componentNames).get());
}

void TPHPPersonality::AddUseUnit(const QString &fileName, TCodeEditor *editor, const QString &unitFile)
{
    // A unit of the user's own is named relative to the page.
    if (TRefactoring *engine = LoadEngine(this, fileName, editor))
        ApplyDesignEdit(this, editor, engine->AddUseUnit(UnitPathFor(fileName, unitFile)).get());
}

void TPHPPersonality::AddClassMembers(const QString &fileName, TCodeEditor *editor, const QString &className,
                                      const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    if (TRefactoring *engine = LoadEngine(this, fileName, editor))
        ApplyEditOps(engine->InsertFunction(className, lines, false, MemberIndent).get());
}

void TPHPPersonality::AddRequireOnce(const QString &includeFile)
{
    if (FRefactorCommands)
        FRefactorCommands->AddRequireOnce(includeFile);
}

void TPHPPersonality::AddEventHandler(const QString &fileName, TCodeEditor *editor, const QString &methodName,
                                      const QString &body, const QString &className, int &line, int &col)
{
    TRefactoring *engine = LoadEngine(this, fileName, editor);
    if (!engine)
        return;
    int newCol = col;
    int newLine = line;
    std::unique_ptr<TEditorOpList> ops =
        engine->AddEventHandler(body, className, MemberIndent, newCol, newLine, methodName);
    // An existing handler comes back without edits, with its place.
    if (ops && ops->Count() > 0 && !ApplyDesignEdit(this, editor, ops.get()))
        return;
    line = newLine;
    col = newCol;
    // The caret goes where the body's text starts: the engine answers the
    // head's indentation, and typing (or Enter) there would take the body
    // out to the head's level.
    const QString text = editor->LineText(line);
    int start = 0;
    while (start < text.size() && (text.at(start) == QLatin1Char(' ') || text.at(start) == QLatin1Char('\t')))
        ++start;
    editor->SetCaretPos(QPoint(std::max(col, start), line));
}

void TPHPPersonality::RenameEventHandler(const QString &fileName, TCodeEditor *editor, const QString &className,
                                         const QString &oldName, const QString &newName)
{
    if (TRefactoring *engine = LoadEngine(this, fileName, editor))
        ApplyDesignEdit(this, editor, engine->RenameEventHandler(className, oldName, newName).get());
}

void TPHPPersonality::RenameComponent(const QString &fileName, TCodeEditor *editor, const QString &className,
                                      const QString &oldName, const QString &newName)
{
    if (TRefactoring *engine = LoadEngine(this, fileName, editor))
        ApplyDesignEdit(this, editor, engine->RenameComponent(className, oldName, newName).get());
}

void TPHPPersonality::ChangeClassName(const QString &fileName, TCodeEditor *editor, const QString &oldName,
                                      const QString &newName)
{
    if (TRefactoring *engine = LoadEngine(this, fileName, editor))
        ApplyDesignEdit(this, editor, engine->ChangeClassName(oldName, newName).get());
}

void TPHPPersonality::DeleteEmptyEvents(const QString &fileName, TCodeEditor *editor, const QString &className,
                                        const QStringList &eventMethods, QStringList &deleted)
{
    TRefactoring *engine = LoadEngine(this, fileName, editor);
    if (!engine)
        return;
    QStringList removed;
    std::unique_ptr<TEditorOpList> ops = engine->DeleteEmptyEvents(className, eventMethods, removed);
    // Only handlers that really left the code are reported.
    if (ops && ops->Count() > 0 && ApplyDesignEdit(this, editor, ops.get()))
        deleted << removed;
}

void TPHPPersonality::DeleteEmptyJSEvents(const QString &fileName, TCodeEditor *editor, const QString &className,
                                          const QStringList &eventMethods, QStringList &deleted)
{
    TRefactoring *engine = LoadEngine(this, fileName, editor);
    if (!engine)
        return;
    QStringList removed;
    std::unique_ptr<TEditorOpList> ops = engine->DeleteEmptyJSEvents(className, eventMethods, removed);
    if (ops && ops->Count() > 0 && ApplyDesignEdit(this, editor, ops.get()))
        deleted << removed;
}
