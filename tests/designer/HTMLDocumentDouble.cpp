/*
 * Answers the designer's element calls from a QDomDocument in place of a browser. A QDomElement is
 * a handle to a shared node, so a change made through one wrapper shows in the document, in the
 * selection and in other wrappers of the same node. Wrappers are made anew for each request, so
 * compare the nodes they hold and not the pointers. Lookups that find nothing give a null pointer.
 * Markup is read as XML and therefore has to be well-formed.
 */
#include "HTMLDocumentDouble.h"

#include <QRegularExpression>

namespace {

class TDomElementRef : public THTMLElementRef
{
public:
    explicit TDomElementRef(const QDomElement &element) : E(element) {}

    // Upper case, as the DOM of an HTML page reports it. The nodes created here are in lower case,
    // and QDom compares names case-sensitively.
    QString TagName() const override { return E.tagName().toUpper(); }
    bool HasAttribute(const QString &name) const override { return E.hasAttribute(name); }
    QString Attribute(const QString &name) const override { return E.attribute(name); }
    void SetAttribute(const QString &name, const QString &value) override { E.setAttribute(name, value); }
    void RemoveAttribute(const QString &name) override { E.removeAttribute(name); }
    QString OuterHTML() const override
    {
        QString text;
        QTextStream stream(&text);
        // An indent of -1 writes no line breaks or spaces of its own, so tests can compare with
        // plain strings.
        E.save(stream, -1);
        return text;
    }
    void SetInnerHTML(const QString &html) override
    {
        while (!E.firstChild().isNull())
            E.removeChild(E.firstChild());
        // XML allows just one root, while inner markup may be several nodes or bare text, so it is
        // parsed inside a helper element whose children alone are taken over. For "a<b/>c" that
        // gives three nodes. Importing copies each node, which leaves the fragment's sibling chain
        // intact for the loop.
        QDomDocument fragment;
        fragment.setContent(QStringLiteral("<x>%1</x>").arg(html));
        for (QDomNode n = fragment.documentElement().firstChild(); !n.isNull(); n = n.nextSibling())
            E.appendChild(E.ownerDocument().importNode(n, true));
    }
    void SetOuterHTML(const QString &html) override
    {
        QDomDocument fragment;
        fragment.setContent(html);
        QDomNode node = E.ownerDocument().importNode(fragment.documentElement(), true);
        E.parentNode().replaceChild(node, E);
        // The wrapper moves on to the replacement, so later calls through it reach the new element
        // and not the detached one.
        E = node.toElement();
    }
    void AppendChild(const QString &tagName, const QString &innerHTML) override
    {
        QDomElement child = E.ownerDocument().createElement(tagName.toLower());
        child.appendChild(E.ownerDocument().createTextNode(innerHTML));
        E.appendChild(child);
    }
    // elementsByTagName searches all levels and its list follows the document, so the rows are
    // copied into a fixed list before callers insert or remove anything.
    QList<QDomElement> Rows() const
    {
        QList<QDomElement> rows;
        const QDomNodeList list = E.elementsByTagName(QStringLiteral("tr"));
        for (int i = 0; i < list.size(); ++i)
            rows << list.at(i).toElement();
        return rows;
    }
    static int Cells(const QDomElement &row) { return row.elementsByTagName(QStringLiteral("td")).size(); }
    int RowCount() const override { return Rows().size(); }
    // The widest row counts: rows of two and three cells give 3, and a table without rows gives 0.
    // Only td cells are counted.
    int ColumnCount() const override
    {
        int columns = 0;
        for (const QDomElement &row : Rows())
            columns = qMax(columns, Cells(row));
        return columns;
    }
    void InsertRow(int index, int cells) override
    {
        QDomElement row = E.ownerDocument().createElement(QStringLiteral("tr"));
        for (int i = 0; i < cells; ++i)
            row.appendChild(E.ownerDocument().createElement(QStringLiteral("td")));
        // The rows are listed before the new one is attached. It goes in through the parent of the
        // row it precedes, which need not be the table itself; an index at or past the end appends
        // it to the table.
        const QList<QDomElement> rows = Rows();
        if (index < rows.size())
            rows[index].parentNode().insertBefore(row, rows[index]);
        else
            E.appendChild(row);
    }
    void Resize(int rows, int columns) override
    {
        while (RowCount() > rows)
            E.removeChild(Rows().last());
        while (RowCount() < rows)
            InsertRow(RowCount(), columns);
        // Evens out the rows that were there before. Going from one row of three cells to 2 by 2,
        // the step above adds a row of two cells, and this loop takes the last cell off the old
        // one. The loop variable is a copy of the handle, so the edits reach the document.
        for (QDomElement row : Rows()) {
            while (Cells(row) > columns)
                row.removeChild(row.lastChildElement(QStringLiteral("td")));
            while (Cells(row) < columns)
                row.appendChild(E.ownerDocument().createElement(QStringLiteral("td")));
        }
    }
    void SetCellsAttribute(const QString &name, const QString &value) override
    {
        const QDomNodeList cells = E.elementsByTagName(QStringLiteral("td"));
        for (int i = 0; i < cells.size(); ++i) {
            QDomElement cell = cells.at(i).toElement();
            // An empty value takes the attribute away, so no cell is left with an empty one.
            if (value.isEmpty())
                cell.removeAttribute(name);
            else
                cell.setAttribute(name, value);
        }
    }

    QDomElement E;
};

}  // namespace

THTMLDocumentDouble::THTMLDocumentDouble(const QString &html)
{
    Document.setContent(html);
}

THTMLElementPtr THTMLDocumentDouble::Wrap(const QDomElement &element)
{
    return element.isNull() ? nullptr : std::make_shared<TDomElementRef>(element);
}

THTMLElementPtr THTMLDocumentDouble::First(const QString &tagName)
{
    // Past the end of the list, at(0) gives a null node, which Wrap turns into a null pointer.
    return Wrap(Document.elementsByTagName(tagName.toLower()).at(0).toElement());
}

THTMLElementPtr THTMLDocumentDouble::InsertElement(const QString &tagName, const QString &attributes)
{
    QDomDocument fragment;
    // The attributes are markup text: IMG with src="a.png" is parsed as <img src="a.png"/>. If
    // that is not well-formed the result is null and the document stays unchanged.
    if (!fragment.setContent(QStringLiteral("<%1 %2/>").arg(tagName.toLower(), attributes)))
        return nullptr;
    QDomNode node = Document.importNode(fragment.documentElement(), true);
    Document.documentElement().firstChildElement(QStringLiteral("body")).appendChild(node);
    return Wrap(node.toElement());
}

void THTMLDocumentDouble::SelectElement(const THTMLElementPtr &element)
{
    // The cast is unchecked, so the element must be a wrapper made by this document class. Null
    // clears the selection.
    Selected = element ? static_cast<TDomElementRef *>(element.get())->E : QDomElement();
}

void THTMLDocumentDouble::DeleteSelection()
{
    if (!Selected.isNull())
        Selected.parentNode().removeChild(Selected);
    // Cleared even though the node is already out of the tree; the handle would keep it alive and
    // SelectedElement would still return it.
    Selected = QDomElement();
}

THTMLElementPtr THTMLDocumentDouble::SelectedElement() const
{
    return Selected.isNull() ? nullptr : std::make_shared<TDomElementRef>(Selected);
}

QStringList THTMLDocumentDouble::StyleSelectors() const
{
    QStringList selectors;
    const QDomNodeList styles = Document.elementsByTagName(QStringLiteral("style"));
    // Takes the text before each brace pair as one selector. "p.a {color:red} h1, h2 {}" gives
    // "p.a" and "h1, h2", so a group stays a single entry.
    static const QRegularExpression rule(QStringLiteral("([^{}]+)\\{[^}]*\\}"));
    for (int i = 0; i < styles.size(); ++i)
        for (const auto &m : rule.globalMatch(styles.at(i).toElement().text()))
            selectors << m.captured(1).trimmed();
    return selectors;
}

QString THTMLDocumentDouble::BodyHTML() const
{
    QString text;
    QTextStream stream(&text);
    for (QDomNode n = Document.documentElement().firstChildElement(QStringLiteral("body")).firstChild(); !n.isNull();
         n = n.nextSibling())
        n.save(stream, -1);
    return text;
}
