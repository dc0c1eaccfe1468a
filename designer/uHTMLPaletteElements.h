#pragma once
// The plain HTML elements of the tool palette's "HTML Elements" page. Each
// element knows the markup it stands for twice: as an element to create in
// the WYSIWYG designer (tag name, attribute text, inner HTML) and as the
// text to type into the code editor.

#include "designer/uHTMLElementAccess.h"

#include <QImage>
#include <QObject>

#include <functional>

class TCodeEditor;

class THTMLComponent : public QObject
{
    Q_OBJECT
public:
    explicit THTMLComponent(QObject *owner = nullptr);

    QString CodeMarkup;
    QString TagName;
    QString Attributes;
    QString InnerHTML;
    QString OuterHTML;
    // Whether the new element is selected before its content is set.
    bool SelectFirst = true;

    // Creates the element at the caret of the editing control (nothing
    // without one), then AfterInsert; whether the page took the element.
    virtual bool InsertIntoDesigner(THTMLEditAccess *control);
    virtual void AfterInsert(THTMLEditAccess *control, const THTMLElementPtr &element);
    // Types CodeMarkup at the caret of the code editor (nothing without one).
    virtual void InsertIntoCode(TCodeEditor *editor);
};

class THTMLLabel : public THTMLComponent { public: THTMLLabel(); };
class THTMLButton : public THTMLComponent { public: THTMLButton(); };
class THTMLTextBox : public THTMLComponent { public: THTMLTextBox(); };
class THTMLTextArea : public THTMLComponent { public: THTMLTextArea(); };
class THTMLPassword : public THTMLComponent { public: THTMLPassword(); };
class THTMLSubmitButton : public THTMLComponent { public: THTMLSubmitButton(); };
class THTMLResetButton : public THTMLComponent { public: THTMLResetButton(); };
class THTMLImageButton : public THTMLComponent { public: THTMLImageButton(); };
class THTMLCheckBox : public THTMLComponent { public: THTMLCheckBox(); };
class THTMLRadioButton : public THTMLComponent { public: THTMLRadioButton(); };
class THTMLDropDown : public THTMLComponent { public: THTMLDropDown(); };
// A list box holding one option "one".
class THTMLListBox : public THTMLComponent
{
public:
    THTMLListBox();
    void AfterInsert(THTMLEditAccess *control, const THTMLElementPtr &element) override;
};
class THTMLHiddenField : public THTMLComponent { public: THTMLHiddenField(); };
class THTMLFileUpload : public THTMLComponent { public: THTMLFileUpload(); };
class THTMLAnchor : public THTMLComponent { public: THTMLAnchor(); };
class THTMLImage : public THTMLComponent { public: THTMLImage(); };
// A table of 3 x 3 empty cells.
class THTMLTable : public THTMLComponent
{
public:
    THTMLTable();
    void AfterInsert(THTMLEditAccess *control, const THTMLElementPtr &element) override;
};
class THTMLSpan : public THTMLComponent { public: THTMLSpan(); };
class THTMLDiv : public THTMLComponent { public: THTMLDiv(); };
class THTMLFlowPanel : public THTMLComponent { public: THTMLFlowPanel(); };
class THTMLGridPanel : public THTMLComponent { public: THTMLGridPanel(); };
class THTMLHorizontalRule : public THTMLComponent { public: THTMLHorizontalRule(); };

// A palette element class: its name and how to make one.
struct THTMLComponentClass
{
    QString ClassName;
    std::function<THTMLComponent *()> Create;
};

// One palette item as the hub registers it: page text, caption, class,
// bitmap (null: the icon file named by the caption), iconic, page order.
using TRegisterHTMLPaletteItem = std::function<void(const QString &page, const QString &name,
                                                    const THTMLComponentClass &elementClass,
                                                    const QImage *bitmap, bool iconic, int pageOrder)>;

// The page text of the elements.
QString HTMLElementsPage();
// Every element with its caption, in palette order.
QList<QPair<QString, THTMLComponentClass>> HTMLPaletteElements();
// Registers every element on the "HTML Elements" page, in palette order.
void RegisterHTMLComponents(const TRegisterHTMLPaletteItem &registerItem);
