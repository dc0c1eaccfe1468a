#include "designer/uTagEditor.h"

#include "designer/uDesignComponent.h"
#include "editor/uCodeEditor.h"
#include "shell/hub/uIDEIntf.h"

#include <QApplication>
#include <QCloseEvent>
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

QMainWindow *TTagEditor::DockServer() const
{
    auto *server = qobject_cast<QMainWindow *>(parentWidget());
    if (server && server->dockWidgetArea(const_cast<TTagEditor *>(this)) != Qt::NoDockWidgetArea)
        return server;
    return nullptr;
}

void TTagEditor::ViewTagEditor(QMainWindow *dockServer)
{
    FRequested = true;
    DockInto(dockServer);
}

void TTagEditor::DockInto(QMainWindow *dockServer)
{
    if (!FRequested || !dockServer)
        return;
    auto showWindow = [this] {
        if (auto *hub = ExistingIDEIntf())
            hub->ShowToolWindow(this, false);
        else
            show();
    };
    if (QMainWindow *old = DockServer()) {
        if (old != dockServer) {
            const Qt::DockWidgetArea area = old->dockWidgetArea(this);
            const bool vertical = area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
            const int extent = vertical ? height() : width();
            old->removeDockWidget(this);
            if (area == Qt::BottomDockWidgetArea || area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea) {
                dockServer->addDockWidget(area, this);
                showWindow();
                dockServer->resizeDocks({this}, {extent}, vertical ? Qt::Vertical : Qt::Horizontal);
            } else {
                setParent(nullptr);
            }
        }
        if (!isVisible() && DockServer())
            showWindow();
        return;
    }
    dockServer->addDockWidget(Qt::BottomDockWidgetArea, this);
    showWindow();
}

void TTagEditor::UndockFrom(QMainWindow *dockServer)
{
    if (!dockServer || DockServer() != dockServer)
        return;
    hide();
    dockServer->removeDockWidget(this);
    setParent(nullptr);
}

void TTagEditor::SelectionChanged(const QList<QObject *> &selection)
{
    if (selection.size() == 1) {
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
}
