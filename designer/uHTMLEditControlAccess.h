#pragma once
// The HTML designer's editing control as the element tools see it
// (THTMLEditAccess): elements are the control's element handles, and every
// query goes through the control's bounded synchronous calls. One access
// object lives beside each control (a child of it) and dies with it.

#include "designer/uHTMLEditControl.h"
#include "designer/uHTMLElementAccess.h"

#include <QObject>
#include <QPointer>

class THTMLEditControlAccess : public QObject, public THTMLEditAccess
{
    Q_OBJECT
public:
    // The access object of the control (made on first request); null
    // without a control.
    static THTMLEditControlAccess *Of(THTMLEditControl *control);

    THTMLEditControl *Control() const { return FControl; }
    THTMLElementPtr Wrap(THTMLElement element) const;
    // The handle of an element made by this access; 0 for none.
    static THTMLElement HandleOf(const THTMLElementPtr &element);

    bool HasDocument() const override;
    THTMLElementPtr InsertElement(const QString &tagName, const QString &attributes) override;
    void SelectElement(const THTMLElementPtr &element) override;
    void DeleteSelection() override;
    THTMLElementPtr SelectedElement() const override;
    QStringList StyleSelectors() const override;

private:
    explicit THTMLEditControlAccess(THTMLEditControl *control);
    QPointer<THTMLEditControl> FControl;
};

// Sets (non-empty value) or removes an attribute in the start tags of the
// cells (td, th) of a table's markup; values are written escaped.
QString WithCellAttribute(const QString &tableInnerHTML, const QString &name, const QString &value);
