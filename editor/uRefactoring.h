#pragma once
// TRefactoring: the source-edit engine of the PHP personality. It never
// changes a file while it builds a refactoring: it reads the source of one
// PHP file (SetFileName, SetSource), runs the refactoring parsers over it
// and answers a TEditorOpList. The caller applies the list at once
// (ApplyEditOps) or queues it in the Refactorings window.
//
// Nothing is ever broken or lost. ApplyEditOps first applies every edit to
// copies of the files' lines: an edit whose line no longer holds the text it
// was made for (the user changed the file since) refuses the whole list, so
// does a file that no longer exists and a result that does not parse; only
// then are the lines written back. A list is applied once.
//
// The loaded source has ";" put before every "?>", so that the parsers see
// a statement end before each closing tag; every column the engine hands
// out is a column of the file's own text, and every line text written back
// is the file's own line, so the rewriting never reaches a file.
//
// Main thread only. The engine reads code insight's model while no
// background parse runs (BeginBusy refuses otherwise).

#include "editor/uEditorOps.h"
#include "editor/uParameterInfo.h"
#include "language/uElementInfo.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TCodeInsight;
class TEditorLines;
class TIncludeReach;
class TPHPFileIncluder;
class TPHPLexerRefac;
class TPHPLexerRefacEvents;
class TPHPParserRefac;
class TPHPParserRefacEvents;
class TUnitInfo;

// What the refactorings ask of the user. The engine's default shows the
// refactoring dialogs; tests and scripted runs put their answers here.
class TRefactoringDialogs
{
public:
    virtual ~TRefactoringDialogs() = default;
    // The new name and the "View references before refactoring" tick;
    // false on Cancel.
    virtual bool AskRename(TElementInfo *element, QString &newName, bool &viewReferences) = 0;
    // The field name (prefilled with the expression) and the visibility
    // index: 0 "var", 1 "private", 2 "protected", 3 "public"; false on Cancel.
    virtual bool AskDeclareField(const QString &className, QString &fieldName, int &visibility) = 0;
    // The places ("file:line: text") where the old name stands in project
    // files the rename does not reach; true goes on without them, false
    // cancels. The default asks with a warning that lists them (Yes/No).
    virtual bool ConfirmUnchanged(const QString &oldName, const QStringList &places);

    // Class restructuring and parameter changes. Each answers false on
    // Cancel; the defaults cancel.
    // The new method's name (prefilled); the sample is its text.
    virtual bool AskExtractMethod(const QString &currentMethod, const QStringList &sample, QString &name);
    // The interface's or superclass's name and the ticked members (names
    // as the code model writes them; all listed ones come in).
    virtual bool AskExtractClass(TElementInfo *element, bool interfaceMode, QString &name, QStringList &members);
    // The target class's name and the ticked members.
    virtual bool AskMoveMembers(TElementInfo *element, bool upwards, QString &targetClass, QStringList &members);
    // The edited parameter list.
    virtual bool AskChangeParams(TElementInfo *element, const QString &classOrUnit, bool isUnit,
                                 TParameterList &parameters);
};

// Shows the refactoring dialogs (TfmRenameElementDlg, TfmDeclareFieldDlg).
class TRefactoringDialogBoxes : public TRefactoringDialogs
{
public:
    bool AskRename(TElementInfo *element, QString &newName, bool &viewReferences) override;
    bool AskDeclareField(const QString &className, QString &fieldName, int &visibility) override;

    // Class restructuring and parameter changes (uClassRestructuring.cpp).
    // The code model the member and parameter dialogs list from.
    TCodeInsight *Insight = nullptr;
    bool AskExtractMethod(const QString &currentMethod, const QStringList &sample, QString &name) override;
    bool AskExtractClass(TElementInfo *element, bool interfaceMode, QString &name, QStringList &members) override;
    bool AskMoveMembers(TElementInfo *element, bool upwards, QString &targetClass, QStringList &members) override;
    bool AskChangeParams(TElementInfo *element, const QString &classOrUnit, bool isUnit,
                         TParameterList &parameters) override;
};

// What a refactoring was made for: a copy of the element's names, so that
// a new parse of the model cannot leave the search with a freed element.
struct TRefacTarget
{
    QString Name;
    TElementType Kind = etDefine;
    QString ClassName;     // a member's class; a variable's function's class
    QString FunctionName;  // a local variable's or parameter's function
    QString FileName;      // the file of the element's unit
    bool Valid = false;
};

// The outcome of ApplyEditOps: Ok, or the reason nothing was applied.
struct TApplyResult
{
    bool Ok = false;
    QString Message;
};

class TRefactoring : public QObject
{
    Q_OBJECT
public:
    explicit TRefactoring(QObject *owner = nullptr);
    ~TRefactoring() override;

    // ---- Set-up
    void SetCodeInsight(TCodeInsight *codeInsight) { FCodeInsight = codeInsight; }
    TCodeInsight *CodeInsight() const { return FCodeInsight; }
    void SetFileIncluder(TPHPFileIncluder *includer) { FFileIncluder = includer; }
    TPHPFileIncluder *FileIncluder() const { return FFileIncluder; }
    void SetFileName(const QString &fileName);
    const QString &FileName() const { return FFileName; }
    // The whole text of the current file, one entry per line.
    void SetSource(const QStringList &lines);
    const QStringList &Source() const { return FSource; }
    // Who answers the refactorings' questions (not owned; null: the dialogs).
    void SetDialogs(TRefactoringDialogs *dialogs) { FDialogs = dialogs; }
    // The folder of the project the current file belongs to (empty: none):
    // the places the refactorings list name their files relative to it.
    void SetProjectFolder(const QString &folder) { FProjectFolder = folder; }
    // How a listed place names its file: the path relative to the project's
    // folder when the file lies in it, else relative to the current file's
    // folder when it lies there, else the whole path (two files of one name
    // in different folders can be told apart).
    QString PlaceFileName(const QString &fileName) const;

    // ---- Busy bracket: refused while code insight parses or knows no file.
    bool BeginBusy();
    void EndBusy();
    bool IsBusy() const { return FBusy; }

    // Whether error insight finds a syntax error in the lines (wrap: checked
    // between "<?php" and "?>").
    static bool HasSyntaxErrors(const QStringList &lines, bool wrap);

    // ---- Enabling checks (zero-based caret; SetSource first)
    static bool IsRenameKind(TElementType kind);
    bool CanRename(TElementInfo *element, int line, int col);
    bool CanDeclareField(int line, int col, const QString &expression);

    // ---- User refactorings (SetFileName and SetSource first). Each answers
    // an edit list the caller owns, or null when cancelled or impossible.
    std::unique_ptr<TEditorOpList> Rename(TElementInfo *element, QString &newName, bool &viewReferences);
    std::unique_ptr<TEditorOpList> RenameEdits(TElementInfo *element, const QString &newName);
    // After a reference search and its edits: the places the search found
    // but the edits could not change, where the searched name also stands
    // in the project's files and the open files that the search did not
    // read (files whose includes do not lead to the declaring one), as
    // "file:line: text", and the files it could not read.
    QStringList UnsearchedOccurrences();
    // Zero-based caret and the expression under it.
    std::unique_ptr<TEditorOpList> DeclareField(int line, int col, const QString &expression);
    // One-based position; visibility word and field name as the dialog
    // gives them.
    std::unique_ptr<TEditorOpList> DeclareFieldEdits(int line, int col, const QString &visibility,
                                                     const QString &fieldName, const QString &expression);

    // ---- References (one-based position of the element)
    TRefacItems &FindReferences(TElementInfo *element, int line, int col);
    TRefacItems &FoundReferences() { return FFound; }
    // Every variable token of the source in order, duplicates included.
    void CollectVariables(QStringList &list);

    // ---- Designer edits used by the refactorings
    // Lines of a class's property block: one insert per name at the
    // class's field insertion line (see the mode-2 parse). Null when the
    // class is not found; an empty list when checkExisting finds one of
    // the names declared already.
    std::unique_ptr<TEditorOpList> InsertClassLines(const QString &className, const QStringList &names,
                                                    bool checkExisting, const QString &suffix,
                                                    const QString &prefix, int width);

    // ---- Edits the page designer asks for (SetFileName and SetSource
    // first). Each answers an edit list the caller owns, or null when there
    // is nothing to do; a missing current file name raises (the component
    // field edits excepted). Widths are the blanks of one indentation step.
    // Every line written back is the file's own line with only the meant
    // change: a statement declaring several fields keeps the others, and
    // several changes on one line become one line edit.
    std::unique_ptr<TEditorOpList> AddUseUnit(const QString &fileName);
    std::unique_ptr<TEditorOpList> AddRequireOnce(const QString &fileName);
    // Fields "public <name> = null;" below the class's last property before
    // the first method (or its brace); names the class declares already are
    // left out (an empty list when every name is declared or the class is
    // not found).
    std::unique_ptr<TEditorOpList> AddComponentField(const QString &className, const QString &fieldName, int width);
    std::unique_ptr<TEditorOpList> AddComponentFields(const QString &className, const QStringList &names, int width);
    std::unique_ptr<TEditorOpList> DeleteComponentField(const QString &className, const QString &fieldName);
    std::unique_ptr<TEditorOpList> DeleteComponentFields(const QString &className, const QStringList &names);
    // A method "<handlerName>($sender, $params)" after the class's last
    // member; body lines are separated by carriage returns. col and line
    // (zero-based) receive where the caret goes: the new body line, or the
    // existing handler (then null is answered).
    std::unique_ptr<TEditorOpList> AddEventHandler(const QString &body, const QString &className, int width, int &col,
                                                   int &line, const QString &handlerName);
    std::unique_ptr<TEditorOpList> RenameEventHandler(const QString &className, const QString &oldName,
                                                      const QString &newName);
    // Removes the candidates whose bodies are empty (PHP handlers: blanks
    // only; JavaScript handlers: the generated tags and comment only) and
    // appends their names to deleted.
    std::unique_ptr<TEditorOpList> DeleteEmptyEvents(const QString &className, const QStringList &handlerNames,
                                                     QStringList &deleted);
    std::unique_ptr<TEditorOpList> DeleteEmptyJSEvents(const QString &className, const QStringList &handlerNames,
                                                       QStringList &deleted);
    // Every use of the class name as a word, "$<name>" included.
    std::unique_ptr<TEditorOpList> ChangeClassName(const QString &oldName, const QString &newName);
    // The component's declaration and its "$this->" uses in the class.
    std::unique_ptr<TEditorOpList> RenameComponent(const QString &className, const QString &oldName,
                                                   const QString &newName);
    // Function lines after the class's last member (className not empty)
    // or after the file's includes; formatted when format is set.
    std::unique_ptr<TEditorOpList> InsertFunction(const QString &className, const QStringList &lines, bool format,
                                                  int width);
    // Formats lines of code (out: the formatted lines, each starting with
    // indent); false, with out a copy of lines, when the formatter refused.
    static bool FormatCode(const QStringList &lines, QStringList &out, const QString &indent);
    // Raises when no current file name is set.
    void CheckCurrentUnit() const;
    // Counts the SetSource calls: a caller that loaded the source itself
    // knows whether it is still loaded.
    quint64 SourceSerial() const { return FSourceSerial; }
    // Whether the loaded source has a syntax error; checked once per load.
    bool SourceHasSyntaxErrors();

private:
    quint64 FSourceSerial = 0;
    quint64 FCheckedSerial = 0;
    bool FCheckedErrors = false;
    // A change of the file's own text: [Line:Col, EndLine:EndCol) (zero-based)
    // becomes NewText.
    struct TTextChange
    {
        int Line = 0;
        int Col = 0;
        int EndLine = 0;
        int EndCol = 0;
        QString NewText;
    };
    // One edit per changed line, bottom-up; lines left blank by a removal
    // (RemoveBlank) are deleted.
    std::unique_ptr<TEditorOpList> TextChangesToEdits(QList<TTextChange> changes, bool removeBlank) const;
    // The parser's in-line replacements (loaded-text columns) as changes of
    // the file's own text; those that no longer match are dropped.
    QList<TTextChange> ReplacementsToChanges(const TEditorOpList &ops) const;
    std::unique_ptr<TEditorOpList> AddIncludeLine(const QString &fileName, bool requireOnce);
    std::unique_ptr<TEditorOpList> DeleteEmptyHandlers(const QString &className, const QStringList &handlerNames,
                                                       QStringList &deleted, bool javaScript);
    // Runs the class-structure parse over the loaded source for className.
    void ParseClassStatements(const QString &className);
    // A one-based loaded column as a zero-based column of the file's line.
    int OwnColumn(int line, int loadedCol) const;
    // Whether PHP code is closed at the end of the file's line (one-based).
    bool LineEndsOutsidePHP(int line) const;

public:
    // ---- Application
    // Applies the list to the files it names (see the header comment); on
    // success TouchedFiles names the changed files and TouchedLines holds
    // their new lines, and the list is marked applied.
    TApplyResult ApplyEditOps(TEditorOpList &list);
    // Puts back what ApplyEditOps changed, every file in one step, when
    // each file is still as the refactoring left it; else nothing changes
    // and the message names the files changed since. Touched* are filled
    // as by ApplyEditOps, and the list may be applied again.
    TApplyResult UndoEditOps(TEditorOpList &list);
    QStringList TouchedFiles;
    QList<QStringList> TouchedLines;
    // Files among TouchedFiles whose lines are an open editor's (already
    // changed); the others are for the caller to write.
    QStringList TouchedEditorFiles;

    // Text of a file as the engine edits it: an open editor's lines first,
    // then the disk. False when the file cannot be read.
    bool ReadFileLines(const QString &fileName, QStringList &lines, TEditorLines **editorLines);

    // The source with ";" before every "?>".
    static QStringList LoadedLines(const QStringList &lines);
    // The column of the file's own text for a one-based column of a loaded
    // line (the rewritten line).
    static int FileColumn(const QString &loadedLine, int col);

    // ---- Class restructuring and parameter changes (TClassRestructuring
    // does the work). Checks take the zero-based caret; checkSyntax false
    // when the caller has checked the text already.
    bool CanExtractInterface(TElementInfo *element, int line, int col, bool checkSyntax = true);
    bool CanExtractSuperclass(TElementInfo *element, int line, int col, bool checkSyntax = true);
    bool CanPullMembersUp(TElementInfo *element, int line, int col, bool checkSyntax = true);
    bool CanPushMembersDown(TElementInfo *element, int line, int col, bool checkSyntax = true);
    bool CanChangeParams(TElementInfo *element, int line, int col, bool checkSyntax = true);
    // Zero-based selection (last column exclusive); functionLines gets the
    // new function's text.
    std::unique_ptr<TEditorOpList> ExtractMethod(int firstLine, int firstCol, int lastLine, int lastCol, int width,
                                                 QStringList &functionLines);
    std::unique_ptr<TEditorOpList> ExtractMethodEdits(int firstLine, int firstCol, int lastLine, int lastCol,
                                                      const QString &name, int width, QStringList &functionLines);
    std::unique_ptr<TEditorOpList> ExtractInterface(TElementInfo *element, int line, int width, int col);
    std::unique_ptr<TEditorOpList> ExtractInterfaceEdits(TElementInfo *element, const QString &name,
                                                         const QStringList &members, int width);
    std::unique_ptr<TEditorOpList> ExtractSuperclass(TElementInfo *element, int line, int width, int col);
    std::unique_ptr<TEditorOpList> ExtractSuperclassEdits(TElementInfo *element, const QString &name,
                                                          const QStringList &members, int width);
    std::unique_ptr<TEditorOpList> PullPushMembers(TElementInfo *element, int line, bool upwards, int width, int col);
    std::unique_ptr<TEditorOpList> MoveMembersEdits(TElementInfo *element, bool upwards, const QString &targetClass,
                                                    const QStringList &members, int width);
    std::unique_ptr<TEditorOpList> ChangeParams(TElementInfo *element, int line, QString &newText, QString &oldText,
                                                int col);
    // One-based position of the element.
    std::unique_ptr<TEditorOpList> ChangeParamsEdits(TElementInfo *element, int line,
                                                     const TParameterList &parameters, int col);
    // Why the last of these operations made no edits ("" when cancelled
    // or when there was nothing to do).
    const QString &LastRefusal() const { return FLastRefusal; }
    friend class TClassRestructuring;

private:
    struct TSearchFile;
    void ResetSearch();
    void BindSearchHandlers(TPHPParserRefacEvents &parser, TPHPLexerRefacEvents &lexer, bool withFunctionBegin);
    void SearchFile(const QString &fileName, const QStringList &lines, bool included);
    void FindReferencesInIncludes(const QString &name, bool isUseUnit);
    TUnitInfo *UnitOfFile(const QString &fileName, const QStringList &lines);
    // The files that see a declaration, through this engine's code model.
    TIncludeReach IncludeReach();
    // The reference added, null when it was found already.
    TRefacItem *AddReference(int line, int col, TElementType kind, bool unresolved, int endLine = -1,
                             int endCol = -1, const QString &extra = QString());
    bool IsTargetClassOrDescendant(const QString &className) const;
    int RunRefacParser();
    static QString Indentation(const QString &line);

    TCodeInsight *FCodeInsight = nullptr;
    TPHPFileIncluder *FFileIncluder = nullptr;
    QString FProjectFolder;
    TRefactoringDialogs *FDialogs = nullptr;
    TRefactoringDialogBoxes FDialogBoxes;
    // The dialogs that ask the user: the ones set from outside, else the
    // IDE's own boxes, which look up classes with this engine's code insight.
    TRefactoringDialogs *ActiveDialogs();
    QString FFileName;
    QStringList FSource;  // the file's own lines
    std::unique_ptr<TPHPLexerRefac> FRefacLexer;
    std::unique_ptr<TPHPParserRefac> FRefacParser;
    bool FBusy = false;

    // Search state.
    TRefacItems FFound;
    TRefacTarget FTarget;
    QStringList FVisitedFiles;
    QStringList FUnreadFiles;  // files the search should have read but could not
    // Places the search found that the edits could not change (the line
    // does not hold the name where the search found it), as
    // "file:line: text".
    QStringList FUnchangedPlaces;
    void NoteUnchanged(const QString &fileName, int line, const QString &text);
    QString FSearchFileName;
    QStringList FSearchOwnLines;     // the searched file's own lines
    QStringList FSearchLoadedLines;  // the same, as the parser reads them
    TUnitInfo *FSearchUnit = nullptr;
    QString FCurrentClass;
    QString FCurrentFunction;
    TElementInfo *FExpressionType = nullptr;
    bool FIncludedFile = false;
    QString FLastRefusal;
};
