/*
 * Keeps one markup window that moves between designers. ViewTagEditor records the user's request
 * and closing clears it; until it is recorded, DockInto does nothing. DockInto treats a main
 * window and a plain panel differently, and a move first goes through UndockFrom, which leaves the
 * window hidden and without a parent. Where it sits is read from the parent each time, not stored.
 */
#include "designer/uTagEditor.h"

#include "designer/uDesignComponent.h"
#include "editor/uCodeEditor.h"
#include "shell/hub/uIDEIntf.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>

TTagEditor::TTagEditor(QWidget *owner)
    : TToolWindow(owner)
{
    setObjectName(QStringLiteral("TagEditor"));
    setWindowTitle(tr("Tag Editor"));
    // Docked inside a designer only.
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    memo = new TCodeEditor(this);
    memo->setObjectName(QStringLiteral("memo"));
    memo->setReadOnly(true);
    setWidget(memo);
}

namespace {
QPointer<TTagEditor> &TheInstance()
{
    // A guarded pointer: if the window is destroyed along with a parent, this becomes null and
    // Instance() makes a new one.
    static QPointer<TTagEditor> instance;
    return instance;
}
}  // namespace

TTagEditor *TTagEditor::Existing()
{
    return TheInstance();
}

TTagEditor *TTagEditor::Instance()
{
    QPointer<TTagEditor> &instance = TheInstance();
    if (!instance) {
        instance = new TTagEditor;
        instance->hide();
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, instance.data(), &QObject::deleteLater);
    }
    return instance;
}

QWidget *TTagEditor::DockServer() const
{
    QWidget *parent = parentWidget();
    // A main window stays the parent after removeDockWidget, so being its child is not enough: the
    // window must also hold a dock area there.
    if (auto *server = qobject_cast<QMainWindow *>(parent))
        return server->dockWidgetArea(const_cast<TTagEditor *>(this)) != Qt::NoDockWidgetArea ? server : nullptr;
    return parent;
}

void TTagEditor::ViewTagEditor(QWidget *dockServer)
{
    FRequested = true;
    DockInto(dockServer);
}

void TTagEditor::ShowWindow()
{
    if (auto *hub = ExistingIDEIntf())
        hub->ShowToolWindow(this, false);
    else
        show();
}

void TTagEditor::DockInto(QWidget *dockServer)
{
    if (!FRequested || !dockServer)
        return;
    if (auto *server = qobject_cast<QMainWindow *>(dockServer))
        DockIntoMainWindow(server);
    else
        DockIntoPanel(dockServer);
}

void TTagEditor::DockIntoMainWindow(QMainWindow *dockServer)
{
    QWidget *old = DockServer();
    if (!old) {
        dockServer->addDockWidget(Qt::BottomDockWidgetArea, this);
        ShowWindow();
        return;
    }
    if (old != dockServer) {
        auto *oldServer = qobject_cast<QMainWindow *>(old);
        // Side and size are read before UndockFrom, which takes the window out of its area. Coming
        // from a panel there is no area, so the bottom and the height are used.
        const Qt::DockWidgetArea area = oldServer ? oldServer->dockWidgetArea(this) : Qt::BottomDockWidgetArea;
        const bool vertical = area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
        const int extent = vertical ? height() : width();
        UndockFrom(old);
        if (area == Qt::BottomDockWidgetArea || area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea) {
            dockServer->addDockWidget(area, this);
            ShowWindow();
            // Only works on a window already docked, hence after addDockWidget. One that was 180
            // high at the bottom gets 180 again.
            dockServer->resizeDocks({this}, {extent}, vertical ? Qt::Vertical : Qt::Horizontal);
        }
    }
    if (!isVisible() && DockServer())
        ShowWindow();
}

void TTagEditor::DockIntoPanel(QWidget *panel)
{
    if (QWidget *old = DockServer(); old && old != panel) {
        // Measured while still docked: in a main window the window's own height counts, in a panel
        // the panel's. If it is already in this panel, FHeight stays unchanged.
        FHeight = qobject_cast<QMainWindow *>(old) ? height() : old->height();
        UndockFrom(old);
    }
    if (parentWidget() != panel) {
        setParent(panel);
        if (panel->layout())
            panel->layout()->addWidget(this);
    }
    // The panel keeps the height the window had in the designer it left.
    panel->setFixedHeight(FHeight);
    panel->show();
    if (!isVisible())
        ShowWindow();
}

void TTagEditor::UndockFrom(QWidget *dockServer)
{
    // A designer that no longer holds the window is ignored, so its closing cannot pull the window
    // out of the designer it has since moved to.
    if (!dockServer || DockServer() != dockServer)
        return;
    // Hiding does not pass through closeEvent, so the request stays and the next DockInto shows
    // the window again.
    hide();
    if (auto *server = qobject_cast<QMainWindow *>(dockServer)) {
        server->removeDockWidget(this);
    } else {
        FHeight = dockServer->height();
        if (dockServer->layout())
            dockServer->layout()->removeWidget(this);
        dockServer->hide();
    }
    // Without a parent the window is not deleted together with the designer it left.
    setParent(nullptr);
}

void TTagEditor::SelectionChanged(const QList<QObject *> &selection)
{
    if (selection.size() == 1) {
        // A single object that is no design component leaves the text alone; markup for an HTML
        // element arrives through SetElementSource.
        if (TDesignComponent *component = GetDesignComponent(selection.first()))
            memo->setText(component->LastHTML());
        return;
    }
    memo->setText(tr("(multiple selection)"));
}

void TTagEditor::SetElementSource(const QString &source)
{
    memo->setText(source);
}

QString TTagEditor::Text() const
{
    return memo->text();
}

void TTagEditor::showEvent(QShowEvent *event)
{
    TToolWindow::showEvent(event);
    if (!FSyntaxSet) {
        if (auto *hub = ExistingIDEIntf()) {
            hub->SetEditorSyntax(memo, QStringLiteral("dummy.htm"));
            // Set again after the syntax call, so the memo is read-only whatever that call did to
            // it.
            memo->setReadOnly(true);
        }
        FSyntaxSet = true;
    }
}

void TTagEditor::closeEvent(QCloseEvent *event)
{
    // Closing only hides; the window comes back with View > Tag Editor.
    FRequested = false;
    event->accept();
    hide();
    // A panel has a fixed height and would stay as an empty strip, so it is hidden too;
    // DockIntoPanel shows it again.
    if (QWidget *server = DockServer(); server && !qobject_cast<QMainWindow *>(server))
        server->hide();
}
