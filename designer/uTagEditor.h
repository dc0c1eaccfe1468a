#pragma once
// "Tag Editor": a tool window that shows, read-only and highlighted as
// HTML, the markup of what is selected in a designer: the last rendered
// HTML of a PHP component, or the source of an HTML element. It docks only
// inside designers (each designer's dock server is a QMainWindow that hosts
// it, normally along the bottom, or a panel below the page that takes it
// into its layout), never floats, and stays closed until the
// user asks for it with View > Tag Editor; closing it forgets that request.

#include "shell/toolwindows/uToolWindow.h"

#include <QList>

class QMainWindow;
class TCodeEditor;

class TTagEditor : public TToolWindow
{
    Q_OBJECT
public:
    explicit TTagEditor(QWidget *owner = nullptr);

    // The single tag editor of the IDE (created on first use).
    static TTagEditor *Instance();
    // The instance when it was made; null before.
    static TTagEditor *Existing();

    // View > Tag Editor: remembers the request and docks into the designer.
    void ViewTagEditor(QWidget *dockServer);
    // When requested: moves into the designer's dock server, keeping the
    // side and the height (or width) it had in the previous designer, and
    // shows; the first time, docks along the bottom.
    void DockInto(QWidget *dockServer);
    // Takes the window out of a designer that goes away.
    void UndockFrom(QWidget *dockServer);

    // The designer's selection changed: one design component shows its
    // rendered HTML; several show "(multiple selection)".
    void SelectionChanged(const QList<QObject *> &selection);
    // The source of the selected HTML element.
    void SetElementSource(const QString &source);

    bool Requested() const { return FRequested; }
    // The dock server the window sits in; null when in none.
    QWidget *DockServer() const;
    QString Text() const;

    TCodeEditor *memo = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void DockIntoMainWindow(QMainWindow *server);
    void DockIntoPanel(QWidget *panel);
    void ShowWindow();
    bool FRequested = false;
    // The height the window had in the designer it left.
    int FHeight = 150;
    bool FSyntaxSet = false;
};
