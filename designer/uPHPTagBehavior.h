#pragma once
// TPHPTagBehavior: the tie of one PHP component to its tag in the designed
// HTML template of a templated form (the component's element behaviour).
//
// The component's picture, the one its rendering made for the form's
// design surface (the render cache's picture, never a second rendering),
// is handed to the editing page, which draws it stretched as the tag's
// background; every new picture follows. A double click on the tag opens
// the component's default event in the page's code; sizing the tag by its
// handle gives the component the tag's new size (an iconic component's tag
// offers no handle); a tag dragged to another place is tied again there.
// A renamed component renames its tag's id, and nothing else of the page.

#include "designer/uHTMLEditControl.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class TPHPComponent;

class TPHPTagBehavior : public QObject
{
    Q_OBJECT
public:
    explicit TPHPTagBehavior(TPHPComponent *component);
    ~TPHPTagBehavior() override;

    // Ties the component to the element of the control (a tie made before
    // is undone first) and hands the page its picture.
    void Attach(THTMLEditControl *control, THTMLElement element);
    void Detach();
    THTMLEditControl *Control() const { return FControl.data(); }
    THTMLElement Element() const { return FElement; }
    bool IsAttached() const { return FControl != nullptr; }

    // The page draws the component's current picture.
    void PushPicture();
    // The component was renamed from oldName: its tag's id follows.
    void Renamed(const QString &oldName);

private:
    bool isOwn(const QString &id) const;
    void doubleClicked(THTMLElement element, const QString &id);
    void resized(THTMLElement element, const QString &id, int width, int height);
    void dragEnded(THTMLElement element, const QString &id);
    void focusCode();

    QPointer<TPHPComponent> FComponent;
    QPointer<THTMLEditControl> FControl;
    THTMLElement FElement = 0;
    QList<QMetaObject::Connection> FConnections;
    // Puts the focus into the page's code after a double click opened it.
    QTimer FFocusTimer;
};
