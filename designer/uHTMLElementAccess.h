#pragma once
// What the HTML insert dialogs, the palette elements, the tag editor and the
// inspector's attribute rows need of the WYSIWYG editing control: one
// element of the designed document (THTMLElementRef) and the few editing
// operations around it (THTMLEditAccess). The designer's editing control
// provides both; the users stay independent of how the page is edited.
//
// Element references are shared: the dialogs, the inspector rows and the
// tag objects may hold the same element at once.

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class THTMLElementRef;
using THTMLElementPtr = std::shared_ptr<THTMLElementRef>;

class THTMLElementRef
{
public:
    virtual ~THTMLElementRef() = default;

    // The tag name in upper case ("TABLE", "INPUT"); "php" elements of
    // components keep the name the document reports.
    virtual QString TagName() const = 0;
    virtual bool HasAttribute(const QString &name) const = 0;
    // The attribute as written; empty when absent.
    virtual QString Attribute(const QString &name) const = 0;
    virtual void SetAttribute(const QString &name, const QString &value) = 0;
    virtual void RemoveAttribute(const QString &name) = 0;
    virtual QString OuterHTML() const = 0;
    virtual void SetInnerHTML(const QString &html) = 0;
    virtual void SetOuterHTML(const QString &html) = 0;
    // Creates a child element of the tag at the end of this element's
    // children and gives it the inner HTML.
    virtual void AppendChild(const QString &tagName, const QString &innerHTML) = 0;

    // -- Tables (nothing for other elements)
    virtual int RowCount() const = 0;
    // The largest number of cells of one row.
    virtual int ColumnCount() const = 0;
    // Inserts a row at the index with the number of empty cells.
    virtual void InsertRow(int index, int cells) = 0;
    // Adds or removes rows and cells at the end so the table has rows x
    // columns cells; the content of the cells that stay is kept.
    virtual void Resize(int rows, int columns) = 0;
    // Sets (non-empty value) or removes (empty value) an attribute of every
    // cell of the table.
    virtual void SetCellsAttribute(const QString &name, const QString &value) = 0;
};

class THTMLEditAccess
{
public:
    virtual ~THTMLEditAccess() = default;

    virtual bool HasDocument() const = 0;
    // Creates an element with the attribute text (as written inside a start
    // tag) at the caret; null when nothing could be inserted.
    virtual THTMLElementPtr InsertElement(const QString &tagName, const QString &attributes) = 0;
    // Makes the element the selection (as one object, not as text).
    virtual void SelectElement(const THTMLElementPtr &element) = 0;
    // Deletes what is selected.
    virtual void DeleteSelection() = 0;
    // The selected element; null for none.
    virtual THTMLElementPtr SelectedElement() const = 0;
    // Selector texts of the document's style rules, in style sheet and rule
    // order (".header", "p.note", ...).
    virtual QStringList StyleSelectors() const = 0;
};
