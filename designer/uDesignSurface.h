#pragma once
// The design surface of a PHP form page: the page's form designer on a
// scrolling surface, with rulers above and beside the designed form.
//
// The page module makes one per page and gives it the page's design form
// (the module keeps the form; the surface only shows it). The surface
// answers the designer's events: it creates components of the library
// (named uniquely, their unit and field added to the page's code), fixes
// pasted components, opens the default event on a double click, supplies
// hints and class names, and keeps the captions of non-visual components
// under their icons. ApplyOptions takes the "Form Designer" options; the
// Options dialog calls it again after a change.

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class QLabel;
class QScrollArea;
class TDesignComponent;
class TDesignForm;
class TDesignRuler;
class TFormDesigner;
class TFormFrame;
class TPHPPageModule;

class TDesignSurfaceForm : public QWidget
{
    Q_OBJECT
public:
    explicit TDesignSurfaceForm(QWidget *parent = nullptr);
    ~TDesignSurfaceForm() override;

    TPHPPageModule *PageModule() const;
    void SetPageModule(TPHPPageModule *module);
    // Shows the form on the surface and points the designer at it; null
    // takes the form off the surface (its owner keeps it).
    void SetDesignForm(TDesignForm *form);
    TDesignForm *DesignForm() const;
    TFormDesigner *FormDesigner() const { return FFormDesigner; }
    QScrollArea *ScrollBox() const { return FScrollBox; }
    // The picture behind the form (a mobile page's device), hidden until
    // given one.
    QLabel *BackgroundImage() const { return FBackgroundImage; }
    // The panel below the page that hosts the Tag Editor.
    QWidget *DockServer() const { return FDockServer; }
    TDesignRuler *HorzRuler() const { return FHorzRuler; }
    TDesignRuler *VertRuler() const { return FVertRuler; }

    // A picture behind the form (a mobile page's device) with the point of
    // it where the form's top left corner lies; an empty picture puts the
    // form back at the margin.
    void SetBackground(const QString &picture, const QPoint &origin);

    // The room between the surface's edge and the form's frame (the form
    // itself for a page, which has none), across and down; a mobile
    // page's picture places the form instead. A negative spacing tucks
    // the frame's edge under the surface's edge.
    void SetSpacing(int horizontal, int vertical);
    QPoint Spacing() const { return FSpacing; }
    // Where the form stands in the surface's container.
    QPoint FormOrigin() const { return FFormOrigin; }
    TFormFrame *Frame() const { return FFrame; }

    bool ShowRuler() const { return FShowRuler; }
    void SetShowRuler(bool show);
    void ApplyOptions();
    // Realigns the rulers with the form.
    void ScrollRulers();

    // Places a component of the class (a library class name) in the parent
    // (the form when null) at the point, or below the components there;
    // selected, named and declared as a palette click would.
    TDesignComponent *PlaceComponent(const QString &className, TDesignComponent *parent = nullptr,
                                     std::optional<QPoint> position = std::nullopt);

    // A double click with the left button (without Shift) on the selected
    // component opens its default event's handler in the page's code,
    // named after the component and the event when it has none. False when
    // the press is no such double click; true when it was (whether or not
    // there was an event to open), so the designer leaves it alone.
    bool EditDefaultEvent(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, bool doubleClick);
    void AfterPasteComponent(TDesignComponent *component);
    void AfterPasteComponentList(const QList<TDesignComponent *> &components);

    // ---- The designer's events
    TDesignComponent *FormDesignerCreateComponent(const QString &className);
    QString FormDesignerGetComponentHint(QWidget *control) const;
    bool FormDesignerMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, bool doubleClick,
                               TDesignComponent *component);
    void FormDesignerMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    bool FormDesignerCanSelect(QWidget *control) const;
    bool FormDesignerCanRename(TDesignComponent *component, const QString &newName) const;
    QString FormDesignerGetClassName(TDesignComponent *component) const;
    bool FormDesignerCanAlign(QWidget *control) const;
    void FormDesignerCheckToAddToDragList(TDesignComponent *component, QList<QWidget *> &dragList) const;
    void DesignerComponentUpdated(TDesignComponent *component);

    // The default event of a component's events: OnClick, else OnChanged,
    // OnChange, OnCreate, else the first; empty when it has none.
    static QString DefaultEventName(const TDesignComponent *component);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitContainer();
    void updateCaptions();

    QPointer<TPHPPageModule> FPageModule;
    QPointer<TDesignForm> FForm;
    TFormDesigner *FFormDesigner;
    QWidget *FFirstPanel;
    QWidget *FSecondPanel;
    QWidget *FCorner;
    TDesignRuler *FHorzRuler;
    TDesignRuler *FVertRuler;
    QScrollArea *FScrollBox;
    QWidget *FContainer;
    QLabel *FBackgroundImage;
    QWidget *FDockServer = nullptr;
    TFormFrame *FFrame = nullptr;
    bool FShowRuler = true;
    // A fit of the container runs (it moves the form).
    bool FFitting = false;
    QPoint FFormOrigin;
    QPoint FSpacing;
    QPoint FPictureOrigin;
    QMetaObject::Connection FFrameConnection;
};
