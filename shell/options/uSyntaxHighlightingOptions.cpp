/*
 * Edits the colours and font attributes of syntax elements on copies of the hub's analyzers, with
 * a preview editor that shows one copy at a time. init() fills smCopy and the tabs in the same
 * order, so a tab index is also an index into smCopy. A tab change attaches its copy to the
 * preview, refills the element list and loads the controls. Changes to the controls or the scheme
 * go into all copies, matched by element index and not by name. The hub's analyzers get the result
 * in store(); until then they keep their styles.
 */
#include "shell/options/uSyntaxHighlightingOptions.h"

#include "editor/uCodeEditor.h"
#include "platform/ColorText.h"
#include "services/uConfigurationOptions.h"
#include "widgets/uColorBox.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uSyntaxManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// Per element and scheme (Defaults, Classic, Twilight, Ocean, Visual
// Studio): foreground, background ("-": none) and attributes (b, i, u).
const char *const SchemeTable[StandardStyleCount][ColorSchemeCount] = {
    // Whitespace
    {"clBlack clWhite", "clYellow clNavy", "clWhite clBlack", "clBlack clAqua", "clBlack clWhite"},
    // Comment
    {"clGreen - i", "clSilver clNavy i", "clLime clBlack i", "clTeal clAqua i", "clGreen -"},
    // Reserved word
    {"clNavy - b", "clWhite clNavy", "clAqua clBlack b", "clBlack clAqua b", "clBlack - b"},
    // Identifier
    {"clBlack -", "clYellow clNavy", "clWhite clBlack", "clBlue clAqua", "clBlack -"},
    // Variable
    {"clNavy - b", "clYellow clNavy b", "clWhite clBlack b", "clBlue clAqua b", "clBlack - b"},
    // Symbol
    {"clBlack - b", "clLime clNavy", "clSilver clBlack b", "clBlack clAqua b", "clNone - b"},
    // String
    {"clBlue -", "clAqua clNavy", "clYellow clBlack", "clPurple clAqua", "clNone -"},
    // Number
    {"clBlue - b", "clFuchsia clNavy b", "clFuchsia clBlack b", "clOlive clAqua b", "clNone - b"},
    // Hot Link
    {"clBlue - u", "clWhite clNavy u", "clYellow clBlack u", "clRed clAqua u", "clRed - u"},
    // Brace Highlight
    {"$00CCCCD6 clAqua", "clSilver clGray", "clSilver clGreen", "clGray clSilver", "clNone -"},
    // Line Highlight
    {"clNone $00E6FFFA", "clNone $009F0000", "clNone $00505050", "clNone $00CCFFCC", "clNone $00F0FFFF"},
    // Plain Text
    {"clBlack clWhite", "clYellow clNavy", "clAqua clBlack", "clBlue clAqua", "clNone -"},
    // Marked block
    {"clWhite $00A56D53", "clNavy clSilver", "clWhite clBlue", "clAqua clBlue", "clWhite $00A56D53"},
    // Search Match
    {"$00FCFDCD clBlack", "$00FCFDCD clBlack", "clBlack $00FCFDCD", "$00FCFDCD clBlack", "clWhite clBlack"},
    // Execution point
    {"clBlack $009999CC", "clBlack $009999CC", "clBlack $009999CC", "clBlack $009999CC", "clNone -"},
    // Enabled break
    {"clBlack $00FFC7C7", "clBlack $00FFC7C7", "clBlack $00FFC7C7", "clBlack $00FFC7C7", "clNone -"},
    // Disabled break
    {"clGray $00FFC7C7", "clGray $00FFC7C7", "clGray $00FFC7C7", "clGray $00FFC7C7", "clRed clLime"},
    // Error line
    {"clWhite clRed", "clWhite clRed", "clWhite clRed", "clWhite clRed", "clRed -"},
    // Right margin
    {"clSilver clWhite", "clSilver clWhite", "clSilver clWhite", "clGray clWhite", "clSilver clWhite"},
    // Code folding tree
    {"$00CC9999 $00F4F4F4", "clSilver clNavy", "clLime clBlack", "clTeal clAqua", "clGray clWhite"},
    // Folded code
    {"$00CC9999 clWhite", "clSilver clBlue", "clLime clBlack", "clTeal clAqua", "clGray clWhite"},
    // Line Number
    {"$00CC9999 $00F4F4F4", "clSilver clNavy", "clLime clBlack", "clTeal clAqua", "clGray clWhite"},
    // Sync edit background
    {"clBlack $00FAFFE6", "clBlack $009999CC", "clNone $00FAFFE6", "clBlack $00FAFFE6", "clNone $00FAFFE6"},
    // Sync edit highlight
    {"clBlue clWhite", "clBlue clWhite", "clBlue clWhite", "clBlue clWhite", "clBlue clWhite"},
    // Diff addition
    {"clNone $00CCFFCC", "clNone $00CCFFCC", "clNone $00CCFFCC", "clNone $00CCFFCC", "clNone $00CCFFCC"},
    // Diff deletion
    {"clNone $00FFC7C7", "clNone $00FFC7C7", "clNone $00FFC7C7", "clNone $00FFC7C7", "clNone $00FFC7C7"},
    // Diff move
    {"clNone $00AAFFFF", "clNone $00AAFFFF", "clNone $00AAFFFF", "clNone $00AAFFFF", "clNone $00AAFFFF"},
    // Modified line
    {"clLime clYellow", "clLime clYellow", "clLime clYellow", "clLime clYellow", "clLime clYellow"},
    // Syntax Error
    {"clNone -", "clNone -", "clNone -", "clNone -", "clNone -"},
    // Additional search match highlight
    {"clWindowText $0078AAFF", "clWindowText $0078AAFF", "clWindowText $0078AAFF", "clWindowText $0078AAFF",
     "clWindowText $0078AAFF"},
};

// Gives an invalid QColor for "-", which is how a style says that it has no colour of its own
// here. Other texts go through the platform's colour names and numbers.
QColor schemeColor(const QString &text)
{
    if (text == QLatin1String("-"))
        return QColor();
    return ColorToQColor(StringToColor(text));
}

// The way back, for the colour boxes: an invalid colour becomes clNone, so an element without a
// background selects that value instead of some real colour.
TColor styleColor(const QColor &color)
{
    return color.isValid() ? QColorToColor(color) : clNone;
}

// A scheme's colours and font attributes on a style; what a scheme does not
// describe (the wavy underline of syntax errors) stays.
void takeScheme(TSyntaxStyle &style, const TSyntaxStyle &scheme)
{
    // The font is taken over along with the colours. init() therefore puts the default syntax's
    // font into the first style of each scheme beforehand; otherwise choosing a scheme would set
    // that element to the Courier New given in ColorSchemeStyles().
    style.FontName = scheme.FontName;
    style.FontPixels = scheme.FontPixels;
    style.Color = scheme.Color;
    style.BgColor = scheme.BgColor;
    style.Bold = scheme.Bold;
    style.Italic = scheme.Italic;
    style.Underline = scheme.Underline;
}

}  // namespace

// Builds one style per table row for the given column; a scheme number out of range gives an empty
// list. The rows must keep the order of StandardStyleNames(), because name and colours are joined
// by position alone.
QList<TSyntaxStyle> ColorSchemeStyles(int scheme)
{
    QList<TSyntaxStyle> styles;
    if (scheme < 0 || scheme >= ColorSchemeCount)
        return styles;
    for (int element = 0; element < StandardStyleCount; ++element) {
        // The entry splits into foreground, background and optional letters. "clNavy - b" gives a
        // navy foreground, no background and bold. "clBlack -" has only two parts, and value(2)
        // then returns an empty string, so no attribute is set.
        const QStringList parts = QString::fromLatin1(SchemeTable[element][scheme]).split(QLatin1Char(' '));
        TSyntaxStyle style;
        style.Name = StandardStyleNames().at(element);
        style.FontName = QStringLiteral("Courier New");
        style.FontPixels = 13;
        style.Color = schemeColor(parts.value(0));
        style.BgColor = schemeColor(parts.value(1));
        const QString attributes = parts.value(2);
        style.Bold = attributes.contains(QLatin1Char('b'));
        style.Italic = attributes.contains(QLatin1Char('i'));
        style.Underline = attributes.contains(QLatin1Char('u'));
        // The table has no letter for a wavy underline, so this element gets it here. The constant
        // is compared with the row index, so moving table rows would give the underline to another
        // element.
        if (element == ssSyntaxError) {
            style.WavyUnderline = true;
            style.UnderlineColor = Qt::red;
        }
        styles << style;
    }
    return styles;
}

// Shown when an analyzer has no sample of its own, or when there is no analyzer. It holds a
// comment, reserved words, variables, a string, numbers, braces and a link, so that changes to
// those elements have something to show on.
QString TSyntaxHighlightingOptions::DefaultSampleText()
{
    return QStringLiteral("<?php\n"
                          "// Comment\n"
                          "class Sample\n"
                          "{\n"
                          "    public $count = 10;\n"
                          "\n"
                          "    function greet($name)\n"
                          "    {\n"
                          "        echo \"Hello \" . $name . \"!\";\n"
                          "        return $this->count + 1;\n"
                          "    }\n"
                          "}\n"
                          "?>\n"
                          "<a href=\"http://localhost/\">Hot link</a>\n");
}

TSyntaxHighlightingOptions::TSyntaxHighlightingOptions(QWidget *parent)
    : TBaseOptionsFrame(parent)
{
    setObjectName(QStringLiteral("SyntaxHighlightingOptions"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout();
    auto *left = new QFormLayout();
    cbColorScheme = new QComboBox(this);
    cbColorScheme->setObjectName(QStringLiteral("cbColorScheme"));
    // The order must be that of the columns in SchemeTable: the index selects the entry of
    // SchemeStyles and is also the number stored as "Scheme". Reordering the items would make
    // stored numbers mean other schemes.
    cbColorScheme->addItems({"Defaults", "Classic", "Twilight", "Ocean", "Visual Studio (TM)"});
    left->addRow(tr("Color &SpeedSetting:"), cbColorScheme);
    cbElement = new QComboBox(this);
    cbElement->setObjectName(QStringLiteral("cbElement"));
    left->addRow(tr("&Element:"), cbElement);
    const unsigned groups = TColorBox::cbStandardColors | TColorBox::cbExtendedColors | TColorBox::cbSystemColors
                            | TColorBox::cbIncludeNone | TColorBox::cbIncludeDefault | TColorBox::cbCustomColor;
    cbForegroundColor = new TColorBox(groups, this);
    cbForegroundColor->setObjectName(QStringLiteral("cbForegroundColor"));
    left->addRow(tr("F&oreground color:"), cbForegroundColor);
    cbBackgroundColor = new TColorBox(groups, this);
    cbBackgroundColor->setObjectName(QStringLiteral("cbBackgroundColor"));
    left->addRow(tr("B&ackground color:"), cbBackgroundColor);
    top->addLayout(left, 1);

    auto *right = new QVBoxLayout();
    auto *attributes = new QGroupBox(tr(" Text attributes "), this);
    auto *attributesLayout = new QVBoxLayout(attributes);
    cbBold = new QCheckBox(tr("&Bold"), attributes);
    cbBold->setObjectName(QStringLiteral("cbBold"));
    cbItalic = new QCheckBox(tr("&Italic"), attributes);
    cbItalic->setObjectName(QStringLiteral("cbItalic"));
    cbUnderline = new QCheckBox(tr("&Underline"), attributes);
    cbUnderline->setObjectName(QStringLiteral("cbUnderline"));
    attributesLayout->addWidget(cbBold);
    attributesLayout->addWidget(cbItalic);
    attributesLayout->addWidget(cbUnderline);
    right->addWidget(attributes);
    auto *defaults = new QGroupBox(tr(" Use defaults for "), this);
    auto *defaultsLayout = new QVBoxLayout(defaults);
    cbDefaultForeground = new QCheckBox(tr("&Foreground"), defaults);
    cbDefaultBackground = new QCheckBox(tr("Back&ground"), defaults);
    defaultsLayout->addWidget(cbDefaultForeground);
    defaultsLayout->addWidget(cbDefaultBackground);
    right->addWidget(defaults);
    top->addLayout(right);
    layout->addLayout(top);

    pnEditor = new QWidget(this);
    pnEditor->setObjectName(QStringLiteral("pnEditor"));
    auto *editorLayout = new QVBoxLayout(pnEditor);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->setSpacing(0);
    tbSyntax = new QTabBar(pnEditor);
    tbSyntax->setObjectName(QStringLiteral("tbSyntax"));
    tbSyntax->setShape(QTabBar::RoundedNorth);
    editorLayout->addWidget(tbSyntax);
    layout->addWidget(pnEditor, 1);

    // Connected after addItems(), which selects the first scheme by itself; connected earlier,
    // that selection would already call ApplyScheme().
    connect(cbColorScheme, &QComboBox::currentIndexChanged, this, [this] { ApplyScheme(); });
    connect(cbElement, &QComboBox::currentIndexChanged, this, [this] { ShowElement(); });
    // The clicked signal does not fire for setChecked(), so loading an element's attributes into
    // these boxes does not count as an edit. The colour boxes below rely on FApply for that.
    for (QCheckBox *box : {cbBold, cbItalic, cbUnderline})
        connect(box, &QCheckBox::clicked, this, [this] { ApplyElement(); });
    connect(cbForegroundColor, &TColorBox::ColorChanged, this, [this] { ApplyElement(); });
    connect(cbBackgroundColor, &TColorBox::ColorChanged, this, [this] { ApplyElement(); });
    connect(tbSyntax, &QTabBar::currentChanged, this, [this] { ShowSelectedAnalyzer(); });
}

// Members are destroyed before the QWidget base deletes its child widgets. Left to the base, the
// preview would outlive smCopy and still refer to an analyzer already freed with it.
TSyntaxHighlightingOptions::~TSyntaxHighlightingOptions()
{
    // The preview goes before the analyzers it shows.
    delete FPreview;
    FPreview = nullptr;
}

// Can run more than once on the same page: schemes, tabs, preview and copies are each emptied and
// built anew, so edits that were not stored are dropped.
void TSyntaxHighlightingOptions::init()
{
    SetHelpContext(QStringLiteral("IDH_Color_Options"));
    category = QStringLiteral("Color");
    TBaseOptionsFrame::init();
    TIDEIntf *hub = ExistingIDEIntf();
    TSyntaxManager *manager = hub ? hub->GetSyntaxManager() : nullptr;

    // 2. Schemes never change the editor font.
    SchemeStyles.clear();
    for (int scheme = 0; scheme < ColorSchemeCount; ++scheme)
        SchemeStyles << ColorSchemeStyles(scheme);
    // Only the first style of each scheme receives the font of the hub's default syntax; the other
    // styles keep the one from ColorSchemeStyles(). Without a hub, or with a default syntax that
    // has no styles, the schemes stay as built.
    if (TSyntaxAnalyzer *first = hub ? hub->GetDefaultSyntax() : nullptr; first && !first->Styles.isEmpty())
        for (QList<TSyntaxStyle> &styles : SchemeStyles) {
            styles.first().FontName = first->Styles.first().FontName;
            styles.first().FontPixels = first->Styles.first().FontPixels;
        }

    // 3. The tabs and the preview.
    {
        // Removing the current tab emits currentChanged, and each such signal would reload the old
        // preview, which is about to be deleted.
        const QSignalBlocker blocker(tbSyntax);
        while (tbSyntax->count() > 0)
            tbSyntax->removeTab(0);
    }
    // Deleted before step 5 clears smCopy, since an old preview may still show one of those
    // copies. On the first call the pointer is null and delete does nothing.
    delete FPreview;
    // The hub supplies the editor if there is one; otherwise a plain editor keeps the page
    // working. Either way setParent() makes pnEditor its owner.
    FPreview = hub ? hub->CreateCodeEditor() : new TCodeEditor(nullptr);
    FPreview->setParent(pnEditor);
    FPreview->setObjectName(QStringLiteral("Preview"));
    FPreview->setFrameShape(QFrame::StyledPanel);
    pnEditor->layout()->addWidget(FPreview);

    // 4. The stored scheme, shown but not applied.
    {
        // With signals on, showing the stored number would run ApplyScheme() and overwrite colours
        // the user had set for single elements. A number outside the list selects nothing.
        const QSignalBlocker blocker(cbColorScheme);
        const int scheme = OptionTextToInt(GetStringOption(category, QStringLiteral("Scheme")), 0);
        cbColorScheme->setCurrentIndex(scheme >= 0 && scheme < cbColorScheme->count() ? scheme : -1);
    }

    // 5. A copy of every analyzer with extensions but the first.
    smCopy.clear();
    if (manager) {
        // The first tab added to an empty bar becomes current and emits a signal. Blocking it
        // leaves one call of ShowSelectedAnalyzer(), made below when all the copies are in place.
        const QSignalBlocker blocker(tbSyntax);
        for (int i = 1; i < manager->Count(); ++i) {
            TSyntaxAnalyzer *source = manager->Analyzer(i);
            // Skipped analyzers make tab and manager indexes differ. If analyzer 2 of 0 to 4 has
            // no extensions, tabs 0, 1 and 2 stand for analyzers 1, 3 and 4. That is why each copy
            // carries a pointer to its source.
            if (source->Extensions.isEmpty())
                continue;
            // The page owns the copy but not the source. The pointer is used again in store(), so
            // the manager's analyzers must live until then.
            smCopy.push_back({std::make_unique<TSyntaxAnalyzer>(*source), source});
            tbSyntax->addTab(source->LexerName);
        }
        tbSyntax->setCurrentIndex(smCopy.empty() ? -1 : 0);
    }
    ShowSelectedAnalyzer();
}

// Attaches the copy of the current tab to the preview before it calls ShowElement(), because that
// method asks the preview for the analyzer. With no tab the analyzer is null, the element list
// becomes empty and the default sample is shown.
void TSyntaxHighlightingOptions::ShowSelectedAnalyzer()
{
    const int tab = tbSyntax->currentIndex();
    TSyntaxAnalyzer *analyzer = tab >= 0 && tab < int(smCopy.size()) ? smCopy[size_t(tab)].Analyzer.get() : nullptr;
    if (FPreview) {
        // Read-only is lifted while the text is replaced and set again once an analyzer is
        // attached. Without an analyzer the preview stays editable.
        FPreview->setReadOnly(false);
        FPreview->SetSyntaxAnalyzer(analyzer);
        FPreview->setText(analyzer && !analyzer->SampleText.isEmpty() ? analyzer->SampleText : DefaultSampleText());
        FPreview->ResetLineStates();
        FPreview->setReadOnly(analyzer != nullptr);
    }
    // Read before clear() resets it, so the same element stays selected across tabs. Element 5
    // stays 5 if the next analyzer has at least six styles; with only four styles the selection
    // falls back to 0.
    const int element = cbElement->currentIndex();
    {
        const QSignalBlocker blocker(cbElement);
        cbElement->clear();
        if (analyzer)
            for (const TSyntaxStyle &style : analyzer->Styles)
                cbElement->addItem(style.Name);
        cbElement->setCurrentIndex(element >= 0 && element < cbElement->count() ? element
                                                                              : (cbElement->count() ? 0 : -1));
    }
    if (FPreview && analyzer)
        FPreview->ApplyColorScheme();
    ShowElement();
}

// Loads the selected element of the previewed copy into the controls. FApply is off meanwhile: if
// setting the foreground box reported a change, ApplyElement() would otherwise write the new
// foreground together with the previous element's background into all copies.
void TSyntaxHighlightingOptions::ShowElement()
{
    FApply = false;
    TSyntaxAnalyzer *analyzer = FPreview ? FPreview->GetSyntaxAnalyzer() : nullptr;
    const int element = cbElement->currentIndex();
    if (analyzer && element >= 0 && element < analyzer->Styles.size()) {
        const TSyntaxStyle &style = analyzer->Styles.at(element);
        cbBold->setChecked(style.Bold);
        cbItalic->setChecked(style.Italic);
        cbUnderline->setChecked(style.Underline);
        cbForegroundColor->SetSelected(styleColor(style.Color));
        cbBackgroundColor->SetSelected(styleColor(style.BgColor));
    }
    FApply = true;
}

// Writes all five properties, whichever control was changed. Ticking bold thus also carries the
// shown colours, italic and underline to the same element of the other analyzers, even where they
// differed.
void TSyntaxHighlightingOptions::ApplyElement()
{
    if (!FApply)
        return;
    const int element = cbElement->currentIndex();
    if (element < 0)
        return;
    const QColor fore = ColorToQColor(cbForegroundColor->Selected());
    const QColor back = ColorToQColor(cbBackgroundColor->Selected());
    // The element changes in every analyzer shown.
    for (TCopy &copy : smCopy) {
        // Analyzers may have different numbers of styles. One with 20 has indexes 0 to 19 and is
        // passed over when element 20 is edited.
        if (element >= copy.Analyzer->Styles.size())
            continue;
        TSyntaxStyle &style = copy.Analyzer->Styles[element];
        style.Bold = cbBold->isChecked();
        style.Italic = cbItalic->isChecked();
        style.Underline = cbUnderline->isChecked();
        style.Color = fore;
        style.BgColor = back;
    }
    if (FPreview)
        FPreview->ApplyColorScheme();
}

// Replaces the looks of the elements in all copies, including changes made to single elements
// before. It runs when the selected index changes, so picking the scheme already shown does not
// apply it again.
void TSyntaxHighlightingOptions::ApplyScheme()
{
    const int scheme = cbColorScheme->currentIndex();
    if (scheme < 0 || scheme >= SchemeStyles.size())
        return;
    const QList<TSyntaxStyle> &styles = SchemeStyles.at(scheme);
    // Stops at the end of the shorter list, so styles an analyzer has beyond the standard ones
    // keep their looks.
    for (TCopy &copy : smCopy)
        for (int i = 0; i < copy.Analyzer->Styles.size() && i < styles.size(); ++i)
            takeScheme(copy.Analyzer->Styles[i], styles.at(i));
    // The controls still show the old values of the selected element; without this the next edit
    // would write them back over the new scheme.
    ShowElement();
    if (FPreview)
        FPreview->ApplyColorScheme();
}

// The order matters: the edited styles must be back in the manager's analyzers before the hub
// saves the schemes and refreshes the editors. With no copies the first analyzer is left as it is,
// and without a hub only the scheme number is recorded.
void TSyntaxHighlightingOptions::store()
{
    TIDEIntf *hub = ExistingIDEIntf();
    TSyntaxManager *manager = hub ? hub->GetSyntaxManager() : nullptr;
    // 1. The copies go back to their analyzers.
    for (TCopy &copy : smCopy)
        copy.Source->Styles = copy.Analyzer->Styles;
    // 2. The first analyzer (not shown) looks like the others.
    if (!smCopy.empty() && manager && manager->Count() > 0)
        manager->Analyzer(0)->Styles = smCopy.back().Analyzer->Styles;
    // 3. The scheme chosen.
    if (values)
        values->addValue(QStringLiteral("Scheme"), cbColorScheme->currentIndex());
    // 4. Every analyzer's scheme in the settings (the first one's too, so
    // plain files look the same after a restart).
    if (hub) {
        hub->SaveSyntaxSchemes();
        // 5. The open editors follow.
        hub->ApplyEditorOptions();
    }
}
