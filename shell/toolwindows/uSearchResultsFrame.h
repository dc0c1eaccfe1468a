#pragma once
// The hits of one find-in-files search, shown on one tab of the Messages
// window: grouped under their file or as a flat list, with the matched text
// in bold. Going to a hit puts editor marks on every hit of its file the
// first time, so a hit is still found after the file was edited above it.

#include "platform/StringList.h"

#include <QAbstractItemModel>
#include <QString>
#include <QStringList>
#include <QTreeView>
#include <QWidget>
#include <memory>
#include <vector>

class QMenu;
class QPainter;
class QStyleOptionViewItem;
class TLanguageTexts;
class TMessages;
class TSearchResultsFrame;

// One line of the results: a hit, or a message line (FLine -1, the text in
// FFileName).
class TSearchResult
{
public:
    int FPosition = 0;      // character position of the hit in the file
    QString FFileName;      // full path; the text of a message line
    QString FSearchText;
    int FLine = 0;          // as the search reports it; -1 for a message line
    int FColumn = 0;        // characters of the line before the hit
    QString FText;          // the line, each tab replaced by five blanks
    int FMarkId = -1;       // number of the editor mark at the hit; -1 until placed

    bool IsMessage() const { return FLine == -1; }
};

// What the frame needs of the IDE to take the user to a hit: the open
// modules, opening files, and the search-hit marks of a module's code
// editor. A module is the tab page widget of an open file.
class TSearchResultsHost
{
public:
    virtual ~TSearchResultsHost() = default;
    // The open module of the file, null when none.
    virtual QWidget *FindModule(const QString &fileName) = 0;
    // Opens the file, reporting a failure to the user; null when it did not
    // open.
    virtual QWidget *OpenFile(const QString &fileName) = 0;
    // Places search-hit mark 1000 + index at a character position of the
    // module's code editor; returns the mark's number (-1 when none was
    // placed). The mark moves with the text.
    virtual int AddSearchResultMark(QWidget *module, int index, int position) = 0;
    virtual void ActivateModule(QWidget *module) = 0;
    // Shows the module's Code view, puts the caret at the mark (at position
    // when the mark is gone) and highlights that line; with focusEditor the
    // editor takes the keyboard focus.
    virtual void GotoMark(QWidget *module, int markId, int position, bool focusEditor) = 0;
};

// The host frames use when they have none of their own: the IDE's (the
// hub's modules and their code editors).
TSearchResultsHost *SearchResultsHost();

// The tree of the results: every row is painted by the frame.
class TSearchResultsTree : public QTreeView
{
    Q_OBJECT
public:
    explicit TSearchResultsTree(TSearchResultsFrame *frame);

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void drawBranches(QPainter *, const QRect &, const QModelIndex &) const override {}

private:
    TSearchResultsFrame *FFrame;
};

class TSearchResultsFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TSearchResultsFrame(QWidget *parent = nullptr);
    ~TSearchResultsFrame() override;

    // ---- Components ----
    TSearchResultsTree *vtResults = nullptr;
    TLanguageTexts *lang = nullptr;

    // ---- Fields ----
    bool FGrouped = true;
    // Files whose hits already carry editor marks.
    TStringList FMarkedFiles;
    // The lines of the flat mode, in arrival order.
    std::vector<std::unique_ptr<TSearchResult>> FResults;
    // One group per file (and, grouped, per message line), in arrival order.
    struct TGroup
    {
        QString Key;
        bool HasResults = false;  // false: a message line, a header without children
        std::vector<std::unique_ptr<TSearchResult>> Results;
    };
    std::vector<TGroup> FGroups;
    QString FSearchText;
    QString FTabName;
    // Set by the Messages window to the index of the frame's tab.
    int Tag = 0;
    // The Messages window whose page holds the frame (null: none).
    TMessages *FMessages = nullptr;
    // Null: the IDE's host (SearchResultsHost()).
    TSearchResultsHost *FHost = nullptr;

    // ---- Operations ----
    void AddResult(int position, const QString &fileName, const QString &searchText, int line, int column,
                   const QString &lineText);
    void AddMessage(const QString &text);
    void Clear();
    // The hit or message line of a row; null for a group header (and for a
    // row that is no line).
    TSearchResult *GetResult(const QModelIndex &node) const;
    void WriteText(TStringList &list, int indent) const;
    bool SaveToFile(const QString &fileName) const;
    void SetGrouped(bool value);
    void SetTabName(const QString &name);
    void CopySelected();
    // The text CopySelected puts on the clipboard.
    QString SelectedText() const;
    void PlaceMarks(const QString &fileName, QWidget *module);
    void GotoResult(bool editSource);
    // The context menu of the frame and its tree (not owned).
    void SetPopupMenu(QMenu *menu);

    // Rows: the number of lines the tree shows at the top level.
    int RootCount() const;
    bool HasLines() const { return RootCount() > 0; }
    bool HasSelection() const;
    void SelectAll();
    // The text of a row as it is copied.
    QString vtResultsGetText(const QModelIndex &node) const;
    void vtResultsDblClick() { GotoResult(true); }
    // Paints one row (the whole row is drawn here).
    void PaintRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    QAbstractItemModel *Model() const;

private:
    class TModel;
    TSearchResultsHost *host() const;
    int groupIndex(const QString &fileName) const;
    TModel *FModel = nullptr;
};
