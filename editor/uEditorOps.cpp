/*
 * Edits to source lines are collected in a list, shared with other lists or regrouped by file, and
 * finally played against the lines that a callback supplies. Applying walks the list in order and
 * hands each edit to one function that checks its index against the lines as they are at that
 * moment, so earlier edits shift what later indexes mean. Edits are held by shared ownership
 * because two lists may hold the same ones, while found references belong to one list each and are
 * copied when they pass to another.
 */
#include "editor/uEditorOps.h"

#include "language/dlib.h"

#include <algorithm>

void ApplyEditorOp(TEditLines &lines, const TEditorOp &op)
{
    const int count = lines.Count();
    switch (op.Kind) {
    case TEditorOp::InsertLine: {
        int at = std::clamp(op.Line, 0, count);
        // A text with line breaks goes in as the lines it holds.
        QStringList parts = dlibSplitLines(op.Text);
        // A split that yields no parts still has to insert one line, here a blank one.
        if (parts.isEmpty())
            parts << QString();
        for (const QString &part : std::as_const(parts))
            lines.Insert(at++, part);
        break;
    }
    case TEditorOp::DeleteLine:
        if (op.Line >= 0 && op.Line < count)
            lines.Delete(op.Line);
        break;
    case TEditorOp::ReplaceLine:
        if (op.Line >= 0 && op.Line < count)
            lines.Set(op.Line, op.Text);
        break;
    case TEditorOp::ReplaceText: {
        if (op.Line < 0 || op.Line >= count)
            break;
        const QString line = lines.Get(op.Line);
        // A negative Col, such as the default -1, searches from the start of the line.
        const int skip = std::max(op.Col, 0);
        // An empty Text would match right at the start position and insert NewText without
        // replacing anything, so it counts as no match.
        if (skip >= line.size() || op.Text.isEmpty())
            break;
        const qsizetype at = line.indexOf(op.Text, skip, Qt::CaseSensitive);
        if (at < 0)
            break;
        // Only the first match changes. In "x = foo + foo" with Text "foo", NewText "bar" and Col
        // 5, the search skips the match at 4, finds the one at 10 and gives "x = foo + bar".
        lines.Set(op.Line, line.left(at) + op.NewText + line.mid(at + op.Text.size()));
        break;
    }
    default:
        break;
    }
}

TEditorOpList::TEditorOpList() = default;

TEditorOpList::~TEditorOpList() = default;

// The returned pointer is for filling in further fields; the list keeps ownership. File groups
// don't follow new edits until BuildFileGroups runs again.
TEditorOp *TEditorOpList::AddOp(quint8 kind, const QString &fileName, const QString &oldText,
                                const QString &text, int line, int col)
{
    auto op = std::make_shared<TEditorOp>();
    op->Kind = kind;
    op->FileName = fileName;
    op->OldText = oldText;
    op->Text = text;
    op->Line = line;
    op->Col = col;
    FOps.push_back(op);
    return op.get();
}

TEditorOp *TEditorOpList::AddReplaceOp(quint8 kind, const QString &fileName, const QString &oldText,
                                       const QString &text, int line, int col, const QString &newText)
{
    TEditorOp *op = AddOp(kind, fileName, oldText, text, line, col);
    op->NewText = newText;
    return op;
}

TEditorOp *TEditorOpList::AddElementOp(quint8 kind, const QString &fileName, const QString &oldText,
                                       const QString &text, int line, int col, TElementInfo *element)
{
    TEditorOp *op = AddOp(kind, fileName, oldText, text, line, col);
    op->Element = element;
    return op;
}

void TEditorOpList::InsertOps(TEditorOpList &other, bool clearOther)
{
    // Inserting a vector's own range into itself is undefined behaviour, and clearing other
    // afterwards would empty this list too.
    if (&other == this)
        return;
    FOps.insert(FOps.begin(), other.FOps.begin(), other.FOps.end());
    if (clearOther) {
        other.FOps.clear();
        // The groups hold plain pointers into the edits, so they go together with them.
        other.FFileGroups.clear();
    }
}

void TEditorOpList::AppendOps(TEditorOpList &other, bool clearOther)
{
    if (&other == this)
        return;
    FOps.insert(FOps.end(), other.FOps.begin(), other.FOps.end());
    if (clearOther) {
        other.FOps.clear();
        other.FFileGroups.clear();
    }
}

void TEditorOpList::Reverse()
{
    std::reverse(FOps.begin(), FOps.end());
}

void TEditorOpList::Clear()
{
    FFileGroups.clear();
    FOps.clear();
}

// Edits for files a, b, a give two groups: a with the first and third edit, b with the second. The
// groups point at the list's own edits, so a change to an edit shows in both.
void TEditorOpList::BuildFileGroups()
{
    FFileGroups.clear();
    for (const auto &op : FOps) {
        auto it = std::find_if(FFileGroups.begin(), FFileGroups.end(),
                               [&](const TEditorOpFileGroup &g) { return g.FileName == op->FileName; });
        if (it == FFileGroups.end()) {
            FFileGroups.append({op->FileName, {}});
            // Appending may move the list's storage, so the iterator is taken afresh.
            it = FFileGroups.end() - 1;
        }
        it->Ops.append(op.get());
    }
}

// A run is a stretch of neighbouring edits with the same file name. Files a, a, b, a make three
// runs, so linesOf is called three times, and each run gets its own update bracket.
void TEditorOpList::Apply(const std::function<TEditLines *(const QString &fileName)> &linesOf) const
{
    TEditLines *current = nullptr;
    QString currentFile;
    bool first = true;
    for (const auto &op : FOps) {
        // The flag makes the opening edit fetch its lines even if its file name is empty and so
        // equals the fresh currentFile.
        if (first || op->FileName != currentFile) {
            if (current)
                current->EndUpdate();
            first = false;
            currentFile = op->FileName;
            current = linesOf ? linesOf(currentFile) : nullptr;
            if (current)
                current->BeginUpdate();
        }
        if (current)
            ApplyEditorOp(*current, *op);
    }
    // The loop closes a batch only when the file changes, so the last one is closed here.
    if (current)
        current->EndUpdate();
}

TRefacItem::TRefacItem(int line, int col, const QString &text, const QString &fileName, bool unresolved,
                       const QString &extraText)
    : Line(line), Col(col), Text(text), FileName(fileName), Unresolved(unresolved), ExtraText(extraText)
{
}

TRefacItem::TRefacItem(int line, int col, const QString &text, const QString &fileName, bool unresolved,
                       TElementType elementType, const QString &extraText)
    : TRefacItem(line, col, text, fileName, unresolved, extraText)
{
    // A delegating constructor can't have member initialisers as well, so the extra fields are set
    // in the body.
    ElementType = elementType;
}

TRefacItem::TRefacItem(int line, int col, const QString &text, const QString &fileName, bool unresolved,
                       TElementType elementType, int endLine, int endCol, const QString &extraText)
    : TRefacItem(line, col, text, fileName, unresolved, elementType, extraText)
{
    EndLine = endLine;
    EndCol = endCol;
}

TRefacItems::~TRefacItems()
{
    ClearItems();
}

// Each item is allocated on its own, so the returned pointer survives later growth of the list and
// ends with ClearItems or the list itself.
TRefacItem *TRefacItems::AddRef(int line, int col, const QString &text, const QString &fileName,
                                bool unresolved, const QString &extraText)
{
    FItems.push_back(std::make_unique<TRefacItem>(line, col, text, fileName, unresolved, extraText));
    return FItems.back().get();
}

TRefacItem *TRefacItems::AddRefFlagged(int line, int col, const QString &text, const QString &fileName,
                                       bool unresolved, TElementType elementType, const QString &extraText)
{
    FItems.push_back(
        std::make_unique<TRefacItem>(line, col, text, fileName, unresolved, elementType, extraText));
    return FItems.back().get();
}

TRefacItem *TRefacItems::AddRefRange(int line, int col, const QString &text, const QString &fileName,
                                     bool unresolved, TElementType elementType, int endLine, int endCol,
                                     const QString &extraText)
{
    FItems.push_back(std::make_unique<TRefacItem>(line, col, text, fileName, unresolved, elementType, endLine,
                                                  endCol, extraText));
    return FItems.back().get();
}

void TRefacItems::ClearItems()
{
    while (!FItems.empty())
        FItems.pop_back();
}

void TRefacItems::AddCopies(const TRefacItems &other)
{
    // Appending while iterating over the same vector would invalidate the iterators, so the old
    // count is fixed first and the items are reached by index.
    if (&other == this) {
        const std::size_t n = FItems.size();
        for (std::size_t i = 0; i < n; ++i)
            FItems.push_back(std::make_unique<TRefacItem>(*FItems[i]));
        return;
    }
    for (const auto &item : other.FItems)
        FItems.push_back(std::make_unique<TRefacItem>(*item));
}

TRefacItem *TRefacItems::FindByName(const QString &text) const
{
    for (const auto &item : FItems) {
        if (item->Text == text)
            return item.get();
    }
    return nullptr;
}

void TRefacItems::MergeNew(const TRefacItems &other)
{
    const std::size_t n = other.FItems.size();
    for (std::size_t i = 0; i < n; ++i) {
        const TRefacItem &item = *other.FItems[i];
        // Checking against the growing list also drops repeats within other: merging "b", "a", "b"
        // into a list holding "a" adds a single "b".
        if (FindByName(item.Text))
            continue;
        AddRef(item.Line, item.Col, item.Text, item.FileName, false, QString());
    }
}

void CopyRefacItems(std::vector<std::unique_ptr<TRefacItem>> &target, const TRefacItems &items)
{
    for (int i = 0; i < items.Count(); ++i)
        target.push_back(std::make_unique<TRefacItem>(*items.Item(i)));
}
