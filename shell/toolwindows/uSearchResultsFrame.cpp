/*
 * Shows search hits and message lines in a tree and takes the user from a hit to its place in the
 * source. AddResult() and AddMessage() store rows in FGroups or FResults, depending on FGrouped,
 * and TModel presents whichever list is in use without holding data of its own. The tree leaves
 * the drawing of its rows to PaintRow(). GotoResult() works through a TSearchResultsHost, which
 * finds or opens the module, sets marks on the hits and moves the caret. Changes to the lists must
 * lie between the model's begin and end calls, or the view would hold indexes to rows that no
 * longer match.
 */
#include "shell/toolwindows/uSearchResultsFrame.h"

#include "editor/SyntaxMemo.h"
#include "editor/uCodeEditor.h"
#include "services/Translations.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uSourceModule.h"
#include "services/uDMLocalization.h"
#include "services/uHelpIntf.h"
#include "shell/toolwindows/uMessages.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Stands in for one tab, both in the shown text and in the hit's column; the two must use the same
// width for the bold part to fall on the hit.
const QString FiveBlanks = QStringLiteral("     ");

// Gives a line such as main.cpp(12): return 0; and is used for display, copying and saving alike,
// so the three agree.
QString hitText(const TSearchResult &r)
{
    return QStringLiteral("%1(%2): %3").arg(r.FFileName).arg(r.FLine).arg(r.FText);
}

// Rows are as high as the font plus the 2-pixel margins above and below.
class TRowHeight : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // PaintRow() starts the text 2 pixels below the top of the row and counts on this height: a
    // font 16 high gives rows of 20.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return QSize(100, option.fontMetrics.height() + 4);
    }
};

}  // namespace

namespace {

// The IDE's host: the hub's modules and the code editors' search-hit marks.
class THubSearchResultsHost : public TSearchResultsHost
{
public:
    // Null for a null module and for one that is not a source module; the callers below test for
    // it.
    static TSourceModule *source(QWidget *module) { return qobject_cast<TSourceModule *>(module); }

    QWidget *FindModule(const QString &fileName) override
    {
        TIDEIntf *hub = ExistingIDEIntf();
        return hub ? hub->FindModule(fileName) : nullptr;
    }
    QWidget *OpenFile(const QString &fileName) override
    {
        TIDEIntf *hub = ExistingIDEIntf();
        return hub ? hub->OpenFile(fileName, true) : nullptr;
    }
    // -1 means that no mark was set, and GotoMark() then goes by the position stored with the hit.
    int AddSearchResultMark(QWidget *module, int index, int position) override
    {
        TSourceModule *m = source(module);
        return m && m->FEditor ? m->FEditor->AddSearchResultMark(index, position) : -1;
    }
    void ActivateModule(QWidget *module) override
    {
        if (TIDEIntf *hub = ExistingIDEIntf())
            if (auto *m = qobject_cast<TModule *>(module))
                hub->ActivateModule(m);
    }
    // The mark is preferred to the stored position. If a hit was found at 100 and ten characters
    // were typed before it, the mark stands at 110 while the position still says 100. Without a
    // mark, or when its id is no longer found, the stored position is used.
    void GotoMark(QWidget *module, int markId, int position, bool focusEditor) override
    {
        if (TIDEIntf *hub = ExistingIDEIntf())
            hub->SetActiveViewIndex(0);
        // The view is switched before this test, so it changes even for a module without a code
        // editor.
        TSourceModule *m = source(module);
        if (!m || !m->FEditor)
            return;
        TCodeEditor *editor = m->FEditor;
        // The mark has moved with every edit since the search.
        const TMemoBookmark *mark = markId >= 0 ? editor->FindBookmark(markId) : nullptr;
        const int at = mark ? mark->Position() : position;
        editor->SetCaretPos(editor->StrPosToCaretPos(at));
        editor->ScrollCaretIntoView();
        editor->HighlightLine(at);
        // A hidden editor does not get the focus.
        if (focusEditor && editor->isVisible())
            editor->setFocus();
    }
};

}  // namespace

// One host serves all frames that have none of their own. It lives until the program ends, so
// callers must not delete it.
TSearchResultsHost *SearchResultsHost()
{
    static THubSearchResultsHost hubHost;
    return &hubHost;
}

// ---- Model ----------------------------------------------------------------
// Root rows are the groups (grouped) or the lines (flat); a child row's
// internal id is its group's row plus one.

class TSearchResultsFrame::TModel : public QAbstractItemModel
{
public:
    explicit TModel(TSearchResultsFrame *frame) : QAbstractItemModel(frame), F(frame) {}

    // Refuses rows outside the current list, so a caller such as scrollTo() with row -1 of an
    // empty tree gets an invalid index.
    QModelIndex index(int row, int column, const QModelIndex &parent) const override
    {
        if (row < 0 || column != 0 || row >= rowCount(parent))
            return QModelIndex();
        if (!parent.isValid())
            return createIndex(row, 0, quintptr(0));
        // The plus one keeps children of group 0 apart from root rows, whose id is 0: a child of
        // group 2 carries 3, and parent() turns that back into row 2. As the id holds the group's
        // row, groups may only be added at the end or dropped in a reset; inserting one earlier
        // would give existing children a different parent.
        return createIndex(row, 0, quintptr(parent.row() + 1));
    }
    QModelIndex parent(const QModelIndex &child) const override
    {
        if (!child.isValid() || child.internalId() == 0)
            return QModelIndex();
        return createIndex(int(child.internalId() - 1), 0, quintptr(0));
    }
    // Only groups have rows below them. Hits, and every row of the flat list, report none, which
    // ends the tree at two levels.
    int rowCount(const QModelIndex &parent) const override
    {
        if (!parent.isValid())
            return F->RootCount();
        if (parent.internalId() != 0 || !F->FGrouped)
            return 0;
        if (parent.row() >= int(F->FGroups.size()))
            return 0;
        return int(F->FGroups[parent.row()].Results.size());
    }
    int columnCount(const QModelIndex &) const override { return 1; }
    bool hasChildren(const QModelIndex &parent) const override
    {
        if (!parent.isValid())
            return F->RootCount() > 0;
        if (parent.internalId() != 0 || !F->FGrouped || parent.row() >= int(F->FGroups.size()))
            return false;
        // Goes by the flag and not by the count, because AddResult() announces a new group before
        // its first hit is stored; the group counts as expandable from the start.
        return F->FGroups[parent.row()].HasResults;
    }
    // Text is the only role answered. Fonts and colours are chosen in PaintRow().
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole)
            return F->vtResultsGetText(index);
        return QVariant();
    }

    // These open the protected calls of the base class to the frame. The row passed must be the
    // one about to be added, and the list may change only between begin and end.
    void beginInsert(const QModelIndex &parent, int row) { beginInsertRows(parent, row, row); }
    void endInsert() { endInsertRows(); }
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }

private:
    TSearchResultsFrame *F;
};

// ---- Tree ---------------------------------------------------------------------

TSearchResultsTree::TSearchResultsTree(TSearchResultsFrame *frame) : QTreeView(frame), FFrame(frame)
{
    setObjectName(QStringLiteral("vtResults"));
    setFrameShape(QFrame::NoFrame);
    setHeaderHidden(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets the view measure one row for all, which keeps long result lists quick. It holds because
    // TRowHeight gives every row the same height.
    setUniformRowHeights(true);
    // PaintRow() draws the expand sign in a strip of 18 pixels, so a click on the sign is only
    // recognised while the two numbers agree.
    setIndentation(18);
    setRootIsDecorated(true);
    setItemDelegate(new TRowHeight(this));
    setExpandsOnDoubleClick(true);
}

// The base class is not called, so background, selection, expand sign and text all have to come
// from PaintRow().
void TSearchResultsTree::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    FFrame->PaintRow(painter, option, index);
}

// ---- Frame --------------------------------------------------------------------

TSearchResultsFrame::TSearchResultsFrame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SearchResultsFrame"));
    setProperty("HelpContext", GetHelpContext(QStringLiteral("IDH_Find_in_Files")));
    lang = new TLanguageTexts(QStringLiteral("SearchResultsFrame"), this);
    lang->setObjectName(QStringLiteral("lang"));
    // The frame also works without the localization module; the texts then have no dispatcher.
    if (dmlocalization)
        lang->SetDispatcher(dmlocalization->dispatcher);

    // Two results of files differing only in case are two files here.
    FMarkedFiles.SetCaseSensitive(true);

    FModel = new TModel(this);
    vtResults = new TSearchResultsTree(this);
    vtResults->setModel(FModel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vtResults);
    // A group row has no result, so a double click on it only folds or unfolds it.
    connect(vtResults, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (GetResult(index))
            vtResultsDblClick();
    });
}

TSearchResultsFrame::~TSearchResultsFrame() = default;

QAbstractItemModel *TSearchResultsFrame::Model() const
{
    return FModel;
}

// A host set on this frame takes precedence over the shared one.
TSearchResultsHost *TSearchResultsFrame::host() const
{
    return FHost ? FHost : SearchResultsHost();
}

int TSearchResultsFrame::RootCount() const
{
    return FGrouped ? int(FGroups.size()) : int(FResults.size());
}

// Compares with case, as FMarkedFiles does. Groups made by AddMessage() are passed over, so a
// message that happens to read like a file name never collects hits.
int TSearchResultsFrame::groupIndex(const QString &fileName) const
{
    for (int i = 0; i < int(FGroups.size()); ++i)
        if (FGroups[i].HasResults && FGroups[i].Key == fileName)
            return i;
    return -1;
}

// Appends a hit to its file's group or to the flat list. The column counts from 0 and is converted
// along with the text: for a line of one tab and "foo()", column 1 becomes 5. A column beyond the
// line keeps its distance from the end, so column 10 of those 6 characters becomes 10 + 4 = 14,
// and PaintRow() limits it when drawing.
void TSearchResultsFrame::AddResult(int position, const QString &fileName, const QString &searchText, int line,
                                    int column, const QString &lineText)
{
    // Each result is allocated on its own, so a pointer from GetResult() survives further
    // additions and ends with Clear().
    auto result = std::make_unique<TSearchResult>();
    result->FPosition = position;
    result->FFileName = fileName;
    result->FSearchText = searchText;
    result->FLine = line;
    result->FText = QString(lineText).replace(QLatin1Char('\t'), FiveBlanks);
    // The column counts characters of the line as found; the shown line has
    // its tabs widened, so the hit starts that much further right.
    result->FColumn = int(QString(lineText.left(column)).replace(QLatin1Char('\t'), FiveBlanks).size()) +
                      std::max(0, column - int(lineText.size()));
    // No mark exists until PlaceMarks() runs, which happens when the user first goes to a hit of
    // the file.
    result->FMarkId = -1;
    if (FGrouped) {
        int group = groupIndex(fileName);
        if (group < 0) {
            group = int(FGroups.size());
            // The group is announced as a row of its own and finished before the hit is added,
            // since index() below only accepts a group the model already counts.
            FModel->beginInsert(QModelIndex(), group);
            TGroup added;
            added.Key = fileName;
            added.HasResults = true;
            FGroups.push_back(std::move(added));
            FModel->endInsert();
        }
        // Taken after the group was added, because adding may move the groups in memory.
        TGroup &g = FGroups[group];
        FModel->beginInsert(FModel->index(group, 0, QModelIndex()), int(g.Results.size()));
        g.Results.push_back(std::move(result));
        FModel->endInsert();
    } else {
        FModel->beginInsert(QModelIndex(), int(FResults.size()));
        FResults.push_back(std::move(result));
        FModel->endInsert();
    }
    // Scrolls to the last root row. In grouped mode that is the last group, even if the hit went
    // into an earlier one.
    vtResults->scrollTo(FModel->index(RootCount() - 1, 0, QModelIndex()));
}

// A message takes the form of the current mode: a group without results, or a result whose text
// sits in FFileName and whose line is -1. Code that walks the flat list has to ask IsMessage()
// before it treats that field as a file.
void TSearchResultsFrame::AddMessage(const QString &text)
{
    if (FGrouped) {
        FModel->beginInsert(QModelIndex(), int(FGroups.size()));
        TGroup added;
        added.Key = text;
        added.HasResults = false;
        FGroups.push_back(std::move(added));
        FModel->endInsert();
    } else {
        auto result = std::make_unique<TSearchResult>();
        result->FFileName = text;
        result->FLine = -1;
        FModel->beginInsert(QModelIndex(), int(FResults.size()));
        FResults.push_back(std::move(result));
        FModel->endInsert();
    }
    vtResults->scrollTo(FModel->index(RootCount() - 1, 0, QModelIndex()));
}

void TSearchResultsFrame::Clear()
{
    FModel->beginReset();
    // The files count as unmarked again, so the hits of the next search get marks of their own.
    FMarkedFiles.Clear();
    FResults.clear();
    while (!FGroups.empty())
        FGroups.pop_back();
    FModel->endReset();
}

// Null for group rows, rows past the end and indexes of another model, whose internal ids would be
// misread here. In the flat list the result may be a message, so callers that need a hit test
// IsMessage() too. The frame keeps ownership.
TSearchResult *TSearchResultsFrame::GetResult(const QModelIndex &node) const
{
    if (!node.isValid() || node.model() != FModel)
        return nullptr;
    if (FGrouped) {
        if (node.internalId() == 0)
            return nullptr;
        const int group = int(node.internalId() - 1);
        if (group >= int(FGroups.size()) || !FGroups[group].HasResults)
            return nullptr;
        const auto &results = FGroups[group].Results;
        return node.row() < int(results.size()) ? results[node.row()].get() : nullptr;
    }
    return node.row() < int(FResults.size()) ? FResults[node.row()].get() : nullptr;
}

QString TSearchResultsFrame::vtResultsGetText(const QModelIndex &node) const
{
    if (!node.isValid())
        return QString();
    // Covers both kinds of group, as Key holds the file name or the message text.
    if (FGrouped && node.internalId() == 0)
        return node.row() < int(FGroups.size()) ? FGroups[node.row()].Key : QString();
    const TSearchResult *r = GetResult(node);
    if (!r)
        return QString();
    return r->IsMessage() ? r->FFileName : hitText(*r);
}

// Writes all rows, whether their group is unfolded or not. Hits stand two blanks further in than
// their group: with an indent of 2 the group gets 2 and its hits 4. A message group has no results
// and gives a single line.
void TSearchResultsFrame::WriteText(TStringList &list, int indent) const
{
    const QString blanks(indent, QLatin1Char(' '));
    if (FGrouped) {
        const QString childBlanks(indent + 2, QLatin1Char(' '));
        for (const TGroup &group : FGroups) {
            list.Add(blanks + group.Key);
            for (const auto &r : group.Results)
                list.Add(childBlanks + hitText(*r));
        }
        return;
    }
    for (const auto &r : FResults)
        list.Add(r->IsMessage() ? blanks + r->FFileName : blanks + hitText(*r));
}

bool TSearchResultsFrame::SaveToFile(const QString &fileName) const
{
    TStringList list;
    WriteText(list, 0);
    return list.SaveToFile(fileName);
}

// Results are not carried over: hits added in one mode stay in that mode's list and are out of
// sight in the other. The mode therefore has to be set before the results are added. The reset is
// needed because the same index stands for a different row afterwards.
void TSearchResultsFrame::SetGrouped(bool value)
{
    if (value == FGrouped)
        return;
    FModel->beginReset();
    FGrouped = value;
    FModel->endReset();
    vtResults->setRootIsDecorated(FGrouped);
}

void TSearchResultsFrame::SetTabName(const QString &name)
{
    if (name == FTabName)
        return;
    // The Messages window renames the tab and the page that hold this frame.
    if (FMessages)
        FMessages->RenamePageOf(this, name);
    FTabName = name;
}

namespace {

// Tree order of a row: its group (or line) and its place below it (-1 for
// the row itself).
std::pair<int, int> treeOrder(const QModelIndex &index)
{
    // Pairs compare by their first number and then their second, so -1 puts a group before its
    // hits: (2, -1), (2, 0), (2, 1), (3, -1).
    if (index.parent().isValid())
        return {index.parent().row(), index.row()};
    return {index.row(), -1};
}

}  // namespace

QString TSearchResultsFrame::SelectedText() const
{
    QModelIndexList rows = vtResults->selectionModel()->selectedRows();
    // The selection model lists rows in the order they were selected; sorting makes the copy
    // follow the tree.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return treeOrder(a) < treeOrder(b); });
    QString text;
    for (const QModelIndex &row : rows) {
        // The same two blanks that WriteText() puts before the hits of a group.
        if (row.parent().isValid())
            text += QStringLiteral("  ");
        text += vtResultsGetText(row);
        text += QStringLiteral("\r\n");
    }
    return text;
}

void TSearchResultsFrame::CopySelected()
{
    QApplication::clipboard()->setText(SelectedText());
}

// Worth asking before CopySelected(), which replaces the clipboard's text with an empty one when
// no row is selected.
bool TSearchResultsFrame::HasSelection() const
{
    return vtResults->selectionModel() && vtResults->selectionModel()->hasSelection();
}

void TSearchResultsFrame::SelectAll()
{
    vtResults->selectAll();
}

void TSearchResultsFrame::SetPopupMenu(QMenu *menu)
{
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(vtResults)}) {
        // Removes the link made by an earlier call; otherwise a right click would open the old
        // menu as well as the new one.
        w->disconnect(SIGNAL(customContextMenuRequested(QPoint)));
        if (!menu) {
            w->setContextMenuPolicy(Qt::DefaultContextMenu);
            continue;
        }
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        // The menu is the context of the connection, so deleting it also ends the connection and
        // the pointer is not used afterwards.
        connect(w, &QWidget::customContextMenuRequested, menu,
                [w, menu](const QPoint &at) { menu->popup(w->mapToGlobal(at)); });
    }
}

// Sets a mark on every hit of the file and stores its id with the hit. The index handed over is
// the hit's place in its group, or its row in the whole flat list, where hits of other files and
// messages lie between.
void TSearchResultsFrame::PlaceMarks(const QString &fileName, QWidget *module)
{
    TSearchResultsHost *h = host();
    if (FGrouped) {
        const int group = groupIndex(fileName);
        if (group < 0)
            return;
        const auto &results = FGroups[group].Results;
        for (int i = 0; i < int(results.size()); ++i)
            results[i]->FMarkId = h ? h->AddSearchResultMark(module, i, results[i]->FPosition) : -1;
    } else {
        for (int i = 0; i < int(FResults.size()); ++i) {
            TSearchResult &r = *FResults[i];
            if (!r.IsMessage() && r.FFileName == fileName)
                r.FMarkId = h ? h->AddSearchResultMark(module, i, r.FPosition) : -1;
        }
    }
    // Remembered even if some marks could not be set, so GotoResult() does not try again while the
    // file stays open.
    FMarkedFiles.Add(fileName);
}

// Goes to the first selected row in tree order and does nothing if that is a group or a message.
// editSource decides whether the editor takes the focus or the list keeps it.
void TSearchResultsFrame::GotoResult(bool editSource)
{
    QModelIndexList rows = vtResults->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return treeOrder(a) < treeOrder(b); });
    TSearchResult *hit = GetResult(rows.first());
    if (!hit || hit->IsMessage())
        return;
    TSearchResultsHost *h = host();
    if (!h)
        return;
    // Marks are placed on all hits of a file once; later edits move them.
    const QString fileName = hit->FFileName;
    QWidget *module = h->FindModule(fileName);
    if (!module) {
        // A file closed since the last visit comes this way again. Its marks went with the old
        // editor, so they are placed anew even if the file is listed in FMarkedFiles.
        module = h->OpenFile(fileName);
        if (module)
            PlaceMarks(fileName, module);
    } else if (FMarkedFiles.IndexOf(fileName) < 0) {
        // Marks are set at the positions found by the search. Doing that again after edits would
        // move them to outdated places, hence the test against FMarkedFiles.
        PlaceMarks(fileName, module);
    }
    if (!module)
        return;
    h->ActivateModule(module);
    h->GotoMark(module, hit->FMarkId, hit->FPosition, editSource);
    // Activating the module may have taken the focus; it is returned so the user can walk on
    // through the list with the keyboard.
    if (!editSource && vtResults->isVisible())
        vtResults->setFocus();
}

// ---- Painting -------------------------------------------------------------------

void TSearchResultsFrame::PaintRow(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    // Draws the whole row: background, expand sign, file prefix and line text. Each write()
    // returns the x where its text ended, and the next piece starts there.
    const QRect rect = option.rect;
    const QPalette &palette = vtResults->palette();
    const bool selected = vtResults->selectionModel() && vtResults->selectionModel()->isSelected(index);
    painter->save();
    painter->fillRect(rect, palette.color(selected ? QPalette::Highlight : QPalette::Base));
    const QColor textColor = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    painter->setPen(textColor);

    QFont normal = vtResults->font();
    QFont bold = normal;
    bold.setBold(true);
    const int left = rect.left();
    const int top = rect.top() + 2;

    // Writes text from x and returns where it ended.
    auto write = [&](int x, const QString &text, const QFont &font) {
        painter->setFont(font);
        const QFontMetrics fm(font);
        painter->drawText(QPoint(x, top + fm.ascent()), text);
        return x + fm.horizontalAdvance(text);
    };
    // The line text in three pieces: before the hit, the hit in bold, the rest.
    auto writeLine = [&](int x, const TSearchResult &r) {
        // The column is limited first, so the space left for the hit cannot be negative. For "
        // foo();" with column 5 and the search text "foo" the pieces are five blanks, "foo" in
        // bold and "();". A column of 14 is cut to 11, the length of the text, and nothing is
        // bold.
        const int column = std::clamp(r.FColumn, 0, int(r.FText.size()));
        const int length = std::clamp(int(FSearchText.size()), 0, int(r.FText.size()) - column);
        x = write(x, r.FText.left(column), normal);
        x = write(x, r.FText.mid(column, length), bold);
        write(x, r.FText.mid(column + length), normal);
    };

    if (FGrouped && !index.parent().isValid()) {
        const TGroup &group = FGroups[index.row()];
        if (group.HasResults) {
            QStyleOption branch;
            branch.rect = QRect(left, rect.top(), 18, rect.height());
            branch.palette = palette;
            // State_Children makes the style draw an expand sign; State_Open, added below, turns
            // it to the unfolded form.
            branch.state = QStyle::State_Children | QStyle::State_Item | QStyle::State_Enabled;
            if (vtResults->isExpanded(index))
                branch.state |= QStyle::State_Open;
            vtResults->style()->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, painter, vtResults);
            // The style may have changed the pen while drawing the sign.
            painter->setPen(textColor);
        }
        // Starts behind the strip of the sign in either case, so messages line up with file
        // groups.
        write(left + 18, group.Key, bold);
    } else if (const TSearchResult *r = GetResult(index)) {
        // The group row above already shows the file as it was given, so the hit repeats only its
        // name without the folder. It starts 20 pixels further right than the group's text.
        if (FGrouped) {
            const QString prefix =
                QStringLiteral("%1(%2): ").arg(QFileInfo(r->FFileName).fileName()).arg(r->FLine);
            writeLine(write(left + 38, prefix, normal), *r);
        } else if (r->IsMessage()) {
            write(left + 18, r->FFileName, bold);
        } else {
            // In the flat list no row above names the file, so the name is written out in full.
            const QString prefix = QStringLiteral("%1(%2): ").arg(r->FFileName).arg(r->FLine);
            writeLine(write(left + 18, prefix, normal), *r);
        }
    }
    painter->restore();
}
