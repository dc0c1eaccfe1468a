#pragma once
// A stand-in for the HTML designer's editing control in tests: the page is
// a QDomDocument; new elements go to the end of the body (the caret), and
// the document's <style> blocks give the style selectors.

#include "designer/uHTMLElementAccess.h"

#include <QDomDocument>

class THTMLDocumentDouble : public THTMLEditAccess
{
public:
    explicit THTMLDocumentDouble(const QString &html = QStringLiteral("<html><body/></html>"));

    bool HasDocument() const override { return true; }
    THTMLElementPtr InsertElement(const QString &tagName, const QString &attributes) override;
    void SelectElement(const THTMLElementPtr &element) override;
    void DeleteSelection() override;
    THTMLElementPtr SelectedElement() const override;
    QStringList StyleSelectors() const override;

    // The element of the document; the first one of the tag.
    THTMLElementPtr Wrap(const QDomElement &element);
    THTMLElementPtr First(const QString &tagName);
    // The body's inner markup, without line breaks or indentation.
    QString BodyHTML() const;

    QDomDocument Document;
    QDomElement Selected;
};
