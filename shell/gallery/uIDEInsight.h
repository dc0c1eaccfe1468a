#pragma once
// The entries of IDE Insight: everything the user can jump to or run, each
// knowing how it paints its row, whether it is available now and what
// choosing it does. The hub keeps the catalogue of entries (uIDEIntf) and
// owns them; the search window (uIDEInsightForm) lists them.
//
// The hub files an entry for every palette component it registers, and
// rebuilds the entries of the components of the page shown in its Design
// view and of the forms of the project group each time IDE Insight opens.

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QString>

class QPainter;
class QRect;
class QWidget;
class TAction;
class TModule;
class TRepositoryItem;

class TIDEInsightItem
{
public:
    TIDEInsightItem() = default;
    virtual ~TIDEInsightItem() = default;
    TIDEInsightItem(const TIDEInsightItem &) = delete;
    TIDEInsightItem &operator=(const TIDEInsightItem &) = delete;

    QString Category;
    QString Caption;
    int ImageIndex = -1;

    // Runs the entry; nothing in the base.
    virtual void Execute() {}
    // Whether the entry may be listed now.
    virtual bool IsVisible() const { return true; }
    // Paints the row into the cell: the 16x16 picture, the caption and the
    // grey detail after it.
    virtual void Draw(QPainter &painter, const QRect &cell, const QColor &textColor) const;
    // The grey text after the caption (empty: none).
    virtual QString Detail() const { return QString(); }
    virtual QPixmap Picture() const { return QPixmap(); }
};

class TCommandIDEInsightItem : public TIDEInsightItem
{
public:
    // Also sets the caption: the action's without its first "&".
    void SetAction(TAction *action);
    TAction *Action() const;
    void Execute() override;
    bool IsVisible() const override { return !FAction.isNull(); }
    QString Detail() const override;
    QPixmap Picture() const override;

private:
    QPointer<TAction> FAction;
};

class TRepositoryIDEInsightItem : public TIDEInsightItem
{
public:
    void SetItem(TRepositoryItem *item);
    TRepositoryItem *Item() const;
    void Execute() override;
    QPixmap Picture() const override;

private:
    QPointer<TRepositoryItem> FItem;
};

// A component of the palette: listed while a page is shown in its Design
// view (HTML elements while an HTML designer is), where running it places
// the component on the page's designer (an element at the HTML designer's
// caret).
class TComponentIDEInsightItem : public TIDEInsightItem
{
public:
    // The caption is the display name; the page the palette page it is on
    // ("Standard", or with its context, "HTML=HTML Elements"); HTML
    // elements are filed under the palette's "HTML" context.
    TComponentIDEInsightItem(const QString &displayName, const QString &page, bool htmlElement,
                             const QImage &picture);
    bool HTMLElement() const { return FHTMLElement; }
    QString Page() const { return FPage; }
    void Execute() override;
    bool IsVisible() const override;
    // The palette page, shown without its context: the text after its
    // first "=".
    QString Detail() const override;
    QPixmap Picture() const override { return FPicture; }

private:
    QString FPage;
    bool FHTMLElement = false;
    QPixmap FPicture;
};

// A component of the page shown in its Design view (the page itself among
// them): listed while a page is so shown; running it selects the
// component in the page's designer.
class TDesignComponentIDEInsightItem : public TIDEInsightItem
{
public:
    TDesignComponentIDEInsightItem() { Category = QStringLiteral("Components"); }
    // The caption is the name; the detail the library class; the picture
    // the palette's for the class, else the form picture of the IDE.
    void SetComponent(QObject *component, const QString &name, const QString &className, const QImage &icon);
    QObject *Component() const { return FComponent; }
    QString ClassName() const { return FClassName; }
    void Execute() override;
    bool IsVisible() const override;
    QString Detail() const override { return FClassName; }
    QPixmap Picture() const override;

private:
    QPointer<QObject> FComponent;
    QString FClassName;
    QPixmap FPicture;
};

// A form of the project group: running it opens its unit in the Design
// view.
class TProjectGroupFormIDEInsightItem : public TIDEInsightItem
{
public:
    TProjectGroupFormIDEInsightItem() { Category = QStringLiteral("Forms"); }
    // The caption is the form's name.
    void SetForm(const QString &formName, const QString &fileName);
    QString FileName() const { return FFileName; }
    void Execute() override;
    // The unit's file name.
    QString Detail() const override;
    QPixmap Picture() const override;

private:
    QString FFileName;
};

class TModuleIDEInsightItem : public TIDEInsightItem
{
public:
    void SetModule(TModule *module);
    void Execute() override;
    bool IsVisible() const override { return !FModule.isNull(); }
    QString Detail() const override;
    QPixmap Picture() const override;

private:
    QPointer<TModule> FModule;
};

class TRecentFileIDEInsightItem : public TIDEInsightItem
{
public:
    // Also sets the caption: the file-name part.
    void SetFileName(const QString &fileName);
    QString FileName() const { return FFileName; }
    void Execute() override;
    QString Detail() const override;
    QPixmap Picture() const override;

protected:
    QString FFileName;
};

class TProjectIDEInsightItem : public TRecentFileIDEInsightItem
{
public:
    void SetProject(QObject *project) { FProject = project; }
    // Makes the project the group's active project.
    void Execute() override;
    bool IsVisible() const override { return !FProject.isNull(); }

private:
    QPointer<QObject> FProject;
};

class TLayoutIDEInsightItem : public TIDEInsightItem
{
public:
    // Loads the named desktop.
    void Execute() override;
    QPixmap Picture() const override;
};

class TPreferencesIDEInsightItem : public TIDEInsightItem
{
public:
    // Each setter recomputes the caption: ControlCaption, " - " GroupCaption
    // when there is one, " (" PagePath ")" when there is one.
    void SetPagePath(const QString &path);
    void SetGroupCaption(const QString &caption);
    void SetControlCaption(const QString &caption);
    // Also sets ControlName to the control's name.
    void SetControl(QWidget *control);
    QString PagePath() const { return FPagePath; }
    QString GroupCaption() const { return FGroupCaption; }
    QString ControlCaption() const { return FControlCaption; }
    QString ControlName() const { return FControlName; }
    void SetControlName(const QString &name);
    // The Options dialog at the page, the control focused.
    void Execute() override;
    void Draw(QPainter &painter, const QRect &cell, const QColor &textColor) const override;
    QString Detail() const override { return FPagePath; }
    QPixmap Picture() const override;

private:
    void update();
    QString FPagePath;
    QString FGroupCaption;
    QString FControlCaption;
    QString FControlName;
};

// A control caption as IDE Insight lists it: the first "&" and then the
// first ":" removed ("&Port:" gives "Port").
QString InsightControlCaption(const QString &text);
