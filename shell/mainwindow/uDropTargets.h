#pragma once
// Dropping files on the IDE: the main window's file drop target accepts
// local files dropped on any control registered with it (through the hub's
// RegisterDropTarget) and reports them, in the order given, to its OnDrop
// handler (the main window opens them).

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QWidget;

class TDropFileTarget : public QObject
{
    Q_OBJECT
public:
    explicit TDropFileTarget(QObject *owner = nullptr);
    ~TDropFileTarget() override;

    // Files dropped on the control (or its children) go to OnDrop. True
    // when the control is registered afterwards.
    bool Register(QWidget *control);
    void Unregister(QWidget *control);
    bool IsRegistered(const QWidget *control) const;

    std::function<void(const QStringList &files)> OnDrop;

    // What a drop of these URLs hands to OnDrop: the local files, in order.
    static QStringList LocalFiles(const QList<QUrl> &urls);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QPointer<QWidget>> FTargets;
};
