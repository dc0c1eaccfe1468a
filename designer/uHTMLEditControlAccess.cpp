/*
 * Lets code that works with abstract element references act on the document of an editing control.
 * The access object turns the control's integer handles into shared element objects and turns such
 * objects back into handles when one is to be selected. An element keeps only its handle and a
 * guarded pointer, so reads and edits go to the control and wait for the page. Cell attributes
 * take another path: the table's inner markup is read, rewritten as text and written back.
 */
#include "designer/uHTMLEditControlAccess.h"

#include <QRegularExpression>

namespace {

// The shared pointer to an element can outlive the control. FControl then turns null, reads give
// empty values or 0, and edits do nothing.
class TControlElement : public THTMLElementRef
{
public:
    TControlElement(THTMLEditControl *control, THTMLElement handle) : FControl(control), FHandle(handle) {}

    THTMLElement Handle() const { return FHandle; }

    QString TagName() const override { return FControl ? FControl->TagName(FHandle) : QString(); }
    bool HasAttribute(const QString &name) const override
    {
        // An attribute that is present but empty counts as present here, while Attribute gives an
        // empty string both for that and for a missing one.
        return FControl && FControl->Attribute(FHandle, name).has_value();
    }
    QString Attribute(const QString &name) const override
    {
        return FControl ? FControl->Attribute(FHandle, name).value_or(QString()) : QString();
    }
    void SetAttribute(const QString &name, const QString &value) override
    {
        if (FControl)
            FControl->SetAttribute(FHandle, name, value);
    }
    void RemoveAttribute(const QString &name) override
    {
        if (FControl)
            FControl->RemoveAttribute(FHandle, name);
    }
    QString OuterHTML() const override { return FControl ? FControl->OuterHTML(FHandle) : QString(); }
    void SetInnerHTML(const QString &html) override
    {
        if (FControl)
            FControl->SetInnerHTML(FHandle, html);
    }
    void SetOuterHTML(const QString &html) override
    {
        if (FControl)
            FControl->SetOuterHTML(FHandle, html);
    }
    void AppendChild(const QString &tagName, const QString &innerHTML) override
    {
        if (FControl)
            FControl->AppendChild(FHandle, tagName, innerHTML);
    }
    int RowCount() const override { return FControl ? FControl->TableRows(FHandle) : 0; }
    int ColumnCount() const override { return FControl ? FControl->TableColumns(FHandle) : 0; }
    // The position is ignored. The column count never shrinks: on a table of 3 rows and 4 columns,
    // cells = 6 gives 4 rows of 6, and cells = 2 gives 4 rows of 4.
    void InsertRow(int, int cells) override
    {
        // The new rows are empty, so adding them at the end looks the same.
        if (FControl)
            FControl->ResizeTable(FHandle, RowCount() + 1, qMax(ColumnCount(), cells));
    }
    void Resize(int rows, int columns) override
    {
        if (FControl)
            FControl->ResizeTable(FHandle, rows, columns);
    }
    void SetCellsAttribute(const QString &name, const QString &value) override
    {
        if (!FControl)
            return;
        const QString inner = FControl->InnerHTML(FHandle);
        const QString changed = WithCellAttribute(inner, name, value);
        // Writing only on a difference spares the page an edit when there are no cells or the
        // markup already reads this way.
        if (changed != inner)
            FControl->SetInnerHTML(FHandle, changed);
    }

private:
    QPointer<THTMLEditControl> FControl;
    THTMLElement FHandle = 0;
};

}  // namespace

THTMLEditControlAccess::THTMLEditControlAccess(THTMLEditControl *control)
    : QObject(control)
    , FControl(control)
{
    setObjectName(QStringLiteral("HTMLEditControlAccess"));
}

THTMLEditControlAccess *THTMLEditControlAccess::Of(THTMLEditControl *control)
{
    if (!control)
        return nullptr;
    if (auto *access = control->findChild<THTMLEditControlAccess *>(QString(), Qt::FindDirectChildrenOnly))
        return access;
    // The control owns the new object as its child, which is how the next call finds it again.
    return new THTMLEditControlAccess(control);
}

THTMLElementPtr THTMLEditControlAccess::Wrap(THTMLElement element) const
{
    // Handle 0 means no element, so callers get a null pointer rather than a wrapper around
    // nothing.
    if (!element || !FControl)
        return nullptr;
    return std::make_shared<TControlElement>(FControl, element);
}

THTMLElement THTMLEditControlAccess::HandleOf(const THTMLElementPtr &element)
{
    // A null pointer or another kind of element reference yields 0, which SelectElement skips.
    auto *own = dynamic_cast<TControlElement *>(element.get());
    return own ? own->Handle() : 0;
}

bool THTMLEditControlAccess::HasDocument() const
{
    return FControl && FControl->HasEngine();
}

THTMLElementPtr THTMLEditControlAccess::InsertElement(const QString &tagName, const QString &attributes)
{
    return FControl ? Wrap(FControl->InsertElement(tagName, attributes)) : nullptr;
}

void THTMLEditControlAccess::SelectElement(const THTMLElementPtr &element)
{
    if (FControl && HandleOf(element))
        FControl->SelectElement(HandleOf(element));
}

void THTMLEditControlAccess::DeleteSelection()
{
    if (FControl)
        FControl->DeleteSelection();
}

THTMLElementPtr THTMLEditControlAccess::SelectedElement() const
{
    return FControl ? Wrap(FControl->SelectedElement()) : nullptr;
}

QStringList THTMLEditControlAccess::StyleSelectors() const
{
    QStringList selectors;
    if (FControl)
        for (const QString &name : FControl->StyleSheetClassNames())
            selectors << QLatin1Char('.') + name;
    return selectors;
}

QString WithCellAttribute(const QString &tableInnerHTML, const QString &name, const QString &value)
{
    // A space or the closing bracket must follow the name, so thead is not taken for th.
    static const QRegularExpression cellTag(QStringLiteral("<(td|th)(\\s[^>]*)?>"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The leading space and the lookahead keep the match to the whole name: width matches neither
    // data-width nor widths.
    const QRegularExpression attribute(
        QStringLiteral("\\s%1(\\s*=\\s*(\"[^\"]*\"|'[^']*'|[^\\s>]+))?(?=[\\s/>]|$)").arg(QRegularExpression::escape(name)),
        QRegularExpression::CaseInsensitiveOption);
    QString result;
    int last = 0;
    for (const QRegularExpressionMatch &m : cellTag.globalMatch(tableInnerHTML)) {
        result += tableInnerHTML.mid(last, m.capturedStart() - last);
        QString attributes = m.captured(2);
        attributes.remove(attribute);
        // An empty value only removes the attribute. Otherwise it moves to the end: setting width
        // to 10 turns <td width="5" class="a"> into <td class="a" width="10">.
        if (!value.isEmpty())
            attributes += QStringLiteral(" %1=\"%2\"").arg(name, value.toHtmlEscaped());
        result += QLatin1Char('<') + m.captured(1) + attributes + QLatin1Char('>');
        last = m.capturedEnd();
    }
    result += tableInnerHTML.mid(last);
    return result;
}
