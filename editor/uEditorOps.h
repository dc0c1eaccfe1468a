#pragma once
// Line edits and found references: what every refactoring and every
// designer-driven code change produces before anything touches a file.
//
// A TEditorOpList holds line edits of one or more files in application
// order. Nothing adjusts line indexes for earlier edits: a producer records
// indexes that are valid at the moment each edit is applied, which is why
// producers build lists bottom-up, reverse them or put edits in front.
// TRefacItems holds the references (occurrences of a name) that the
// event-driven refactoring parser reports, before they become edits.
//
// Plain data: no user interface, no files, no threads.

#include "language/uElementInfo.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// One edit of one line of one file.
class TEditorOp
{
public:
    enum : quint8 {
        InsertLine = 0,   // insert Text as a new line at Line
        DeleteLine = 1,   // delete line Line
        ReplaceLine = 2,  // line Line becomes Text
        ReplaceText = 3,  // in line Line, after its first Col characters, the
                          // first Text becomes NewText
    };

    quint8 Kind = InsertLine;
    QString Text;
    int Line = -1;  // 0-based index in the file's lines
    int Col = -1;   // kind 3: characters skipped before the search
    QString NewText;
    TElementInfo *Element = nullptr;  // not owned
    QString FileName;
    QString OldText;  // the line before the edit, for display
};

// The lines an edit list is applied to: an open editor's lines or a file's.
class TEditLines
{
public:
    virtual ~TEditLines() = default;
    virtual int Count() const = 0;
    virtual QString Get(int index) const = 0;
    virtual void Set(int index, const QString &text) = 0;
    virtual void Insert(int index, const QString &text) = 0;
    virtual void Delete(int index) = 0;
    // A batch of edits begins and ends (one undo step in an editor).
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}
};

// TEditLines over a string list the caller owns.
class TStringListLines : public TEditLines
{
public:
    explicit TStringListLines(QStringList &lines) : FLines(lines) {}
    int Count() const override { return int(FLines.size()); }
    QString Get(int index) const override { return FLines.at(index); }
    void Set(int index, const QString &text) override { FLines[index] = text; }
    void Insert(int index, const QString &text) override { FLines.insert(index, text); }
    void Delete(int index) override { FLines.removeAt(index); }

private:
    QStringList &FLines;
};

// Applies one edit. An index outside the lines changes nothing (an insert
// past the end appends); the text of an insert that holds line breaks
// becomes one line per part, in order, from Line on.
void ApplyEditorOp(TEditLines &lines, const TEditorOp &op);

// Edits of one list that belong to one file, in list order.
struct TEditorOpFileGroup
{
    QString FileName;
    QList<TEditorOp *> Ops;  // the list's own edits
};

class TEditorOpList
{
public:
    TEditorOpList();
    ~TEditorOpList();
    TEditorOpList(const TEditorOpList &) = delete;
    TEditorOpList &operator=(const TEditorOpList &) = delete;

    QString Description;  // one line shown for the whole list
    bool Applied = false;
    // What applying the list changed, file by file: each file's lines
    // before and after, so that the whole refactoring can be undone in one
    // step while the files are as it left them. Empty until applied.
    struct TAppliedFile
    {
        QString FileName;
        QStringList Before;
        QStringList After;
    };
    QList<TAppliedFile> AppliedFiles;
    // Applied and undone since: it may be applied again.
    bool Undone = false;

    int Count() const { return int(FOps.size()); }
    TEditorOp *Op(int index) const { return FOps[std::size_t(index)].get(); }

    TEditorOp *AddOp(quint8 kind, const QString &fileName, const QString &oldText, const QString &text,
                     int line, int col);
    TEditorOp *AddReplaceOp(quint8 kind, const QString &fileName, const QString &oldText,
                            const QString &text, int line, int col, const QString &newText);
    TEditorOp *AddElementOp(quint8 kind, const QString &fileName, const QString &oldText,
                            const QString &text, int line, int col, TElementInfo *element);

    // Puts the edits of other in front of (Insert) or behind (Append) this
    // list's, keeping their order. With clearOther other is emptied and the
    // edits belong to this list alone; without, both lists hold the same
    // edits, and an edit lives as long as one list holds it.
    void InsertOps(TEditorOpList &other, bool clearOther);
    void AppendOps(TEditorOpList &other, bool clearOther);
    // Reverses the order in place; the edits stay the same objects.
    void Reverse();
    void Clear();

    // The edits grouped by file name (exact comparison), files in order of
    // first appearance; rebuilt by BuildFileGroups.
    const QList<TEditorOpFileGroup> &FileGroups() const { return FFileGroups; }
    void BuildFileGroups();

    // Applies the edits in list order. linesOf gives the lines of a file
    // (fetched once per file and application; null skips that file's
    // edits); a batch update brackets each run of edits of one file.
    void Apply(const std::function<TEditLines *(const QString &fileName)> &linesOf) const;

private:
    std::vector<std::shared_ptr<TEditorOp>> FOps;
    QList<TEditorOpFileGroup> FFileGroups;
};

// One reference found in source.
class TRefacItem
{
public:
    TRefacItem() = default;
    // CreateRef: no range, element type 0.
    TRefacItem(int line, int col, const QString &text, const QString &fileName, bool unresolved,
               const QString &extraText);
    // CreateRefFlagged.
    TRefacItem(int line, int col, const QString &text, const QString &fileName, bool unresolved,
               TElementType elementType, const QString &extraText);
    // CreateRefRange.
    TRefacItem(int line, int col, const QString &text, const QString &fileName, bool unresolved,
               TElementType elementType, int endLine, int endCol, const QString &extraText);

    void Assign(const TRefacItem &source) { *this = source; }

    int Line = -1;  // as the event-driven parser reports it (1-based)
    int Col = -1;
    int EndLine = -1;
    int EndCol = -1;
    QString Text;  // the source line that holds it, or a variable name
    QString FileName;
    bool Unresolved = false;  // only a name match: no owner class confirmed it
    QString ExtraText;        // a call's argument texts
    QString TypeName;         // a member access: the class of its object, when known
    TElementType ElementType = TElementType(0);
};

class TRefacItems
{
public:
    TRefacItems() = default;
    ~TRefacItems();
    TRefacItems(const TRefacItems &) = delete;
    TRefacItems &operator=(const TRefacItems &) = delete;

    int Count() const { return int(FItems.size()); }
    TRefacItem *Item(int index) const { return FItems[std::size_t(index)].get(); }

    TRefacItem *AddRef(int line, int col, const QString &text, const QString &fileName, bool unresolved,
                       const QString &extraText);
    TRefacItem *AddRefFlagged(int line, int col, const QString &text, const QString &fileName,
                              bool unresolved, TElementType elementType, const QString &extraText);
    TRefacItem *AddRefRange(int line, int col, const QString &text, const QString &fileName,
                            bool unresolved, TElementType elementType, int endLine, int endCol,
                            const QString &extraText);
    // Frees every item, the last first.
    void ClearItems();
    // Appends a copy of every item of other, in order.
    void AddCopies(const TRefacItems &other);
    // The first item whose Text equals text exactly; null when none.
    TRefacItem *FindByName(const QString &text) const;
    // Appends, for each item of other whose text this list does not hold yet
    // (also counting the items appended by this call), a new item with its
    // position, text and file, resolved, element type 0, no extra text.
    void MergeNew(const TRefacItems &other);

private:
    std::vector<std::unique_ptr<TRefacItem>> FItems;
};

// Appends a copy of every item to a list whose owner keeps the copies.
void CopyRefacItems(std::vector<std::unique_ptr<TRefacItem>> &target, const TRefacItems &items);
