/*
 * Defines the HTML elements offered on the palette and how each gets into a page. An element's
 * constructor stores two descriptions through Describe: tag, attributes and inner HTML for the
 * designer, and finished markup for the code editor. InsertIntoDesigner builds the element from
 * the first and lets AfterInsert add children, while InsertIntoCode uses only the second.
 * RegisterHTMLComponents passes each caption with a small factory to the palette's callback, so no
 * element object is made until a factory is called.
 */
#include "designer/uHTMLPaletteElements.h"

#include "editor/uCodeEditor.h"

namespace {

// Fills an element's fields; the code markup is the element's own text.
void Describe(THTMLComponent *c, const char *tag, const char *attributes, const char *inner, const char *code,
              bool selectFirst = true)
{
    // The texts are read as Latin-1, so the literals passed in should stay plain ASCII. The
    // designer fields and the code markup are independent: a changed default has to be edited in
    // both.
    c->TagName = QString::fromLatin1(tag);
    c->Attributes = QString::fromLatin1(attributes);
    c->InnerHTML = QString::fromLatin1(inner);
    c->CodeMarkup = QString::fromLatin1(code);
    c->SelectFirst = selectFirst;
}

// The default size of the panels, as a style sheet declaration.
#define PANEL_STYLE "style=\"height: 100px; width: 100px\""

template <class T>
THTMLComponentClass ClassOf(const char *name)
{
    // The lambda captures nothing and makes a new object at each call. That object has no parent,
    // so whoever calls the factory has to take care of its lifetime. The cast gives all the
    // lambdas the same return type.
    return {QString::fromLatin1(name), [] { return static_cast<THTMLComponent *>(new T); }};
}

}  // namespace

THTMLComponent::THTMLComponent(QObject *owner)
    : QObject(owner)
{
}

bool THTMLComponent::InsertIntoDesigner(THTMLEditAccess *control)
{
    if (!control)
        return false;
    const THTMLElementPtr element = control->InsertElement(TagName, Attributes);
    // Nothing was inserted, so there is nothing to select or fill; the caller learns it from the
    // false result.
    if (!element)
        return false;
    // The element is selected exactly once, either here while it is still empty or further down
    // when its content is in place. Anchor, span and div ask for the later selection.
    if (SelectFirst)
        control->SelectElement(element);
    if (!InnerHTML.isEmpty())
        element->SetInnerHTML(InnerHTML);
    if (!OuterHTML.isEmpty())
        element->SetOuterHTML(OuterHTML);
    if (!SelectFirst)
        control->SelectElement(element);
    // Runs last, with the element filled and selected, so that overrides can add children that the
    // inner HTML does not supply.
    AfterInsert(control, element);
    return true;
}

// Most elements are complete without children of their own; the list box and the table override
// this.
void THTMLComponent::AfterInsert(THTMLEditAccess *, const THTMLElementPtr &)
{
}

void THTMLComponent::InsertIntoCode(TCodeEditor *editor)
{
    // The selected text gives way to the ready markup; tag, attributes and inner HTML play no part
    // here.
    if (editor)
        editor->replaceSelectedText(CodeMarkup);
}

THTMLLabel::THTMLLabel()
{
    Describe(this, "DIV", "style=\"DISPLAY: inline; WIDTH: 70px; HEIGHT: 15px\" ms_positioning=\"FlowLayout\"", "Label",
             "<div style=\"DISPLAY: inline; WIDTH: 70px; HEIGHT: 15px\" ms_positioning=\"FlowLayout\">Label</div>");
}

THTMLButton::THTMLButton()
{
    Describe(this, "INPUT", "type=\"button\" value=\"Button\"", "", "<input type=\"button\" value=\"Button\">");
}

THTMLTextBox::THTMLTextBox()
{
    Describe(this, "INPUT", "type=\"text\"", "", "<input type=\"text\">");
}

THTMLTextArea::THTMLTextArea()
{
    Describe(this, "TEXTAREA", "rows=\"2\" cols=\"20\"", "", "<textarea rows=\"2\" cols=\"20\"></textarea>");
}

THTMLPassword::THTMLPassword()
{
    Describe(this, "INPUT", "type=\"password\"", "", "<input type=\"password\">");
}

THTMLSubmitButton::THTMLSubmitButton()
{
    Describe(this, "INPUT", "type=\"submit\" value=\"Submit\"", "", "<input type=\"submit\" value=\"Submit\">");
}

THTMLResetButton::THTMLResetButton()
{
    Describe(this, "INPUT", "type=\"reset\" value=\"Reset\"", "", "<input type=\"reset\" value=\"Reset\">");
}

THTMLImageButton::THTMLImageButton()
{
    Describe(this, "INPUT", "type=\"image\"", "", "<input type=\"image\">");
}

THTMLCheckBox::THTMLCheckBox()
{
    Describe(this, "INPUT", "type=\"checkbox\"", "", "<input type=\"checkbox\">");
}

THTMLRadioButton::THTMLRadioButton()
{
    Describe(this, "INPUT", "type=\"radio\"", "", "<input type=\"radio\">");
}

THTMLDropDown::THTMLDropDown()
{
    Describe(this, "SELECT", "", "", "<select></select>");
}

THTMLListBox::THTMLListBox()
{
    // The code markup already contains the option, while the designer's element starts empty and
    // gets the same option in AfterInsert.
    Describe(this, "SELECT", "size=\"2\"", "", "<select size=\"2\"><option>one</option></select>");
}

void THTMLListBox::AfterInsert(THTMLEditAccess *control, const THTMLElementPtr &element)
{
    if (control->HasDocument())
        element->AppendChild(QStringLiteral("OPTION"), QStringLiteral("one"));
}

THTMLHiddenField::THTMLHiddenField()
{
    Describe(this, "INPUT", "type=\"hidden\"", "", "<input type=\"hidden\">");
}

THTMLFileUpload::THTMLFileUpload()
{
    Describe(this, "INPUT", "type=\"file\"", "", "<input type=\"file\">");
}

THTMLAnchor::THTMLAnchor()
{
    // The last argument delays the selection until the inner text "Anchor" has been set.
    Describe(this, "A", "href=\" \"", "Anchor", "<a href=\" \">Anchor</a>", false);
}

THTMLImage::THTMLImage()
{
    Describe(this, "IMG", "", "", "<img />");
}

THTMLTable::THTMLTable()
{
    // The inner HTML stays empty because AfterInsert builds the rows. The code markup spells out
    // the same three rows of three cells, as adjacent literals that the compiler joins into one
    // string.
    Describe(this, "TABLE", "cellspacing=\"1\" cellpadding=\"1\" width=\"300\" border=\"1\"", "",
             "<table cellspacing=\"1\" cellpadding=\"1\" width=\"300\" border=\"1\">"
             "<tr><td></td><td> </td><td> </td></tr>"
             "<tr><td> </td><td> </td><td> </td></tr>"
             "<tr><td> </td><td> </td><td> </td></tr></table>");
}

void THTMLTable::AfterInsert(THTMLEditAccess *control, const THTMLElementPtr &element)
{
    if (!control->HasDocument())
        return;
    // Inserting at index 0 puts each row above the one before it; as the rows are all alike, the
    // order does not show. Three calls with three cells each give a table of 3 x 3.
    for (int row = 0; row < 3; ++row)
        element->InsertRow(0, 3);
}

THTMLSpan::THTMLSpan()
{
    Describe(this, "SPAN", "", "Span", "<span>Span</span>", false);
}

THTMLDiv::THTMLDiv()
{
    Describe(this, "DIV", "", "DIV", "<div>Div</div>", false);
}

THTMLFlowPanel::THTMLFlowPanel()
{
    // The macro is a string literal and is joined to its neighbours at compile time. The space
    // before it has to stay, as it separates the style attribute from ms_positioning.
    Describe(this, "DIV", "ms_positioning=\"FlowLayout\" " PANEL_STYLE, "DIV",
             "<div ms_positioning=\"FlowLayout\" " PANEL_STYLE ">Div</div>");
}

THTMLGridPanel::THTMLGridPanel()
{
    // Differs from the flow panel only in the value of ms_positioning; both share the size from
    // the macro.
    Describe(this, "DIV", "ms_positioning=\"GridLayout\" " PANEL_STYLE, "DIV",
             "<div ms_positioning=\"GridLayout\" " PANEL_STYLE ">Div</div>");
}

THTMLHorizontalRule::THTMLHorizontalRule()
{
    Describe(this, "HR", "width=\"100%\" size=1", "", "<hr width=\"100%\" size=1>");
}

QString HTMLElementsPage()
{
    // Translated at each call rather than kept in a constant, so the text follows the translation
    // in use at that moment.
    return QObject::tr("HTML Elements");
}

QList<QPair<QString, THTMLComponentClass>> HTMLPaletteElements()
{
    // Captions are translated, class names are not. The order here is the order of registration,
    // and a new element needs a row here besides its constructor.
    return {
        {QObject::tr("HTML Label"), ClassOf<THTMLLabel>("THTMLLabel")},
        {QObject::tr("HTML Button"), ClassOf<THTMLButton>("THTMLButton")},
        {QObject::tr("HTML TextBox"), ClassOf<THTMLTextBox>("THTMLTextBox")},
        {QObject::tr("HTML TextArea"), ClassOf<THTMLTextArea>("THTMLTextArea")},
        {QObject::tr("HTML Password"), ClassOf<THTMLPassword>("THTMLPassword")},
        {QObject::tr("HTML Submit Button"), ClassOf<THTMLSubmitButton>("THTMLSubmitButton")},
        {QObject::tr("HTML Reset Button"), ClassOf<THTMLResetButton>("THTMLResetButton")},
        {QObject::tr("HTML Image Button"), ClassOf<THTMLImageButton>("THTMLImageButton")},
        {QObject::tr("HTML CheckBox"), ClassOf<THTMLCheckBox>("THTMLCheckBox")},
        {QObject::tr("HTML Radio Button"), ClassOf<THTMLRadioButton>("THTMLRadioButton")},
        {QObject::tr("HTML DropDown"), ClassOf<THTMLDropDown>("THTMLDropDown")},
        {QObject::tr("HTML ListBox"), ClassOf<THTMLListBox>("THTMLListBox")},
        {QObject::tr("HTML Hidden Field"), ClassOf<THTMLHiddenField>("THTMLHiddenField")},
        {QObject::tr("HTML File Upload"), ClassOf<THTMLFileUpload>("THTMLFileUpload")},
        {QObject::tr("HTML Anchor"), ClassOf<THTMLAnchor>("THTMLAnchor")},
        {QObject::tr("HTML Image"), ClassOf<THTMLImage>("THTMLImage")},
        {QObject::tr("HTML Table"), ClassOf<THTMLTable>("THTMLTable")},
        {QObject::tr("HTML Span"), ClassOf<THTMLSpan>("THTMLSpan")},
        {QObject::tr("HTML Div"), ClassOf<THTMLDiv>("THTMLDiv")},
        {QObject::tr("HTML Flow Panel"), ClassOf<THTMLFlowPanel>("THTMLFlowPanel")},
        {QObject::tr("HTML Grid Panel"), ClassOf<THTMLGridPanel>("THTMLGridPanel")},
        {QObject::tr("HTML Horizontal Rule"), ClassOf<THTMLHorizontalRule>("THTMLHorizontalRule")},
    };
}

void RegisterHTMLComponents(const TRegisterHTMLPaletteItem &registerItem)
{
    // Without a callback the element list is not even built.
    if (!registerItem)
        return;
    const QString page = HTMLElementsPage();
    // The first call passes the page name, "HTML Label" and the factory of THTMLLabel; the last
    // three arguments are the same for every element.
    for (const auto &[caption, elementClass] : HTMLPaletteElements())
        registerItem(page, caption, elementClass, nullptr, false, 0);
}
