#pragma once
// What the code editor asks of the rest of the IDE: the hub (status bar,
// search bar, gutter images, fold-button bitmap), the base personality
// (execution point, breakpoint menu, find and replace dialogs, code printer,
// macro recorder, sync-edit images), the PHP personality's word characters,
// the search bar, the breakpoint manager and the refactoring engine.
//
// The IDE installs one implementation at start-up. Until then (and in
// tools and tests) the default below answers: nothing to show, nothing
// recording, and a drawn set of gutter images.

#include "editor/SyntaxMemo.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>

#include <memory>

class QMenu;
class QsciPrinter;
class TCodeEditor;

// A status bar made of text panels (the hub's main status bar).
class TStatusPanels
{
public:
    virtual ~TStatusPanels() = default;
    virtual int PanelCount() const = 0;
    virtual QString PanelText(int index) const = 0;
    virtual void SetPanelText(int index, const QString &text) = 0;
};

class TCodeEditorServices
{
public:
    virtual ~TCodeEditorServices();

    // Hub
    virtual TStatusPanels *StatusBar();
    virtual void ShowSearchBar(TCodeEditor *editor);
    virtual void HideSearchBar();
    // 0 to 9 the bookmark digits, 14 an enabled breakpoint, 15 a disabled
    // breakpoint, 16 the execution point.
    virtual QList<QPixmap> GutterImages();
    // The fold-button bitmap: a minus box and a plus box, 8 pixels each.
    virtual QImage ExpandBitmap();

    // Base personality
    virtual void ClearExecutionPoint();
    virtual void SetExecutionPointMark(TMemoBookmark *mark);
    virtual TMemoBookmark *ExecutionPointMark();
    virtual QMenu *BreakpointsMenu();
    // 0: create sync range, 1: remove sync range.
    virtual QList<QPixmap> SyncImages();
    virtual bool MacroRecording();
    // The shared find dialog's text and options.
    virtual TSearchParams &FindParams();
    virtual void ShowReplaceDialog(TCodeEditor *editor);
    // The shared code printer; null: the editor prints with its own.
    virtual QsciPrinter *CodePrinter();

    // PHP personality: the word characters of completion ("$" counts).
    virtual bool IsWordChar(QChar c);

    // Search bar of the current edit window
    virtual void SearchBarWrappedAround(TCodeEditor *editor);
    virtual void SearchBarTextChanged(TCodeEditor *editor, const QString &text);

    // Breakpoint manager: re-style every breakpoint mark of the editor.
    virtual void RestyleBreakpointMarks(TCodeEditor *editor);
    // Refactoring engine: forget the editor's lines.
    virtual void EditorDestroyed(TCodeEditor *editor);

private:
    TSearchParams FFindParams;
    TMemoBookmark *FExecutionPoint = nullptr;
    // Held only by these services: an execution-point mark's deletion
    // handler, which may run after the services are gone (an editor that
    // outlives them), looks here before it touches them.
    std::shared_ptr<TCodeEditorServices *> FSelf = std::make_shared<TCodeEditorServices *>(this);
};

// Paints the two fold-button glyphs of a 16 x 15 bitmap in a background and
// a pen colour: boxes at x 1..7 and 9..15, y 4..10, a minus in both and the
// plus's vertical bar in the second.
void PaintExpandButtons(QImage &bitmap, const QColor &background, const QColor &pen);

// The installed services (never null); installing null restores the default.
TCodeEditorServices *CodeEditorServices();
void SetCodeEditorServices(TCodeEditorServices *services);
