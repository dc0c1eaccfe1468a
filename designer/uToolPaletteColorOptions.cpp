/*
 * Edits the table of colour schemes that the palette also reads, using scheme 0 as the working
 * copy. Picking a named scheme copies it into scheme 0, changing a colour or direction writes the
 * controls there, and store saves scheme 0 to the options. init has to run first, as it fills the
 * list and brings scheme 0 in line with the options. FLoading and FChanging mark the times when
 * the code itself sets the controls, so that their signals are not taken for the user's edits.
 */
#include "designer/uToolPaletteColorOptions.h"

#include "shell/hub/uIDEIntf.h"
#include "widgets/uColorBox.h"
#include "shell/look/uPaletteColorSchemes.h"
#include "designer/uToolPaletteOptions.h"
#include "services/uConfigurationOptions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString colors = QStringLiteral("Tool Palette Colors");
const QString paletteOptions = QStringLiteral("Tool Palette");

constexpr unsigned colorGroups = TColorBox::cbStandardColors | TColorBox::cbExtendedColors | TColorBox::cbSystemColors
                                 | TColorBox::cbIncludeNone | TColorBox::cbCustomColor;

// The fallback goes in before the parse, whose result is not checked. init passes the colour that
// scheme 0 holds at that moment.
TColor readColor(const QString &name, TColor fallback)
{
    TColor color = fallback;
    TryStringToColor(GetStringOption(colors, name), color);
    return color;
}

QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

// Builds and connects the controls but reads no options; the scheme list stays empty until init.
TToolPaletteColorOptionsFrame::TToolPaletteColorOptionsFrame(QWidget *parent) : TBaseOptionsFrame(parent)
{
    setObjectName(QStringLiteral("ToolPaletteColorOptionsFrame"));
    SetHelpContext(QStringLiteral("IDH_Tool_Palette_Options"));
    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout();
    auto *schemesLabel = new QLabel(tr("&Color schemes:"), this);
    lbSchemes = new QListWidget(this);
    lbSchemes->setObjectName(QStringLiteral("lbSchemes"));
    schemesLabel->setBuddy(lbSchemes);
    left->addWidget(schemesLabel);
    left->addWidget(lbSchemes, 1);
    layout->addLayout(left, 1);

    auto *right = new QVBoxLayout();
    // Every colour box made here reports to colorChanged. A new box also needs a line in
    // showScheme, takeControls, init and store, or its colour will not follow the scheme.
    const auto box = [this](const char *name) {
        auto *c = new TColorBox(colorGroups, this);
        c->setObjectName(QString::fromLatin1(name));
        connect(c, &TColorBox::ColorChanged, this, [this] { colorChanged(); });
        return c;
    };
    // The two buttons are passed as references to pointers, so the lambda fills the page's own
    // members.
    const auto direction = [this](QGroupBox *group, QFormLayout *form, QRadioButton *&vertical,
                                  QRadioButton *&horizontal, const char *name, const QString &verticalText,
                                  const QString &horizontalText) {
        auto *row = new QHBoxLayout();
        vertical = new QRadioButton(verticalText, group);
        horizontal = new QRadioButton(horizontalText, group);
        // The name fills the placeholder: "Category" gives rbCategoryVertical here and
        // rbCategoryHorizontal below.
        vertical->setObjectName(QStringLiteral("rb%1Vertical").arg(QLatin1String(name)));
        horizontal->setObjectName(QStringLiteral("rb%1Horizontal").arg(QLatin1String(name)));
        auto *buttons = new QButtonGroup(group);
        buttons->addButton(vertical);
        buttons->addButton(horizontal);
        row->addWidget(vertical);
        row->addWidget(horizontal);
        form->addRow(tr("Gradient direction:"), row);
        // One connection covers both buttons. They exclude each other, so choosing either one
        // toggles the vertical button, and colorChanged runs once per change instead of twice.
        connect(vertical, &QRadioButton::toggled, this, [this] { colorChanged(); });
    };
    auto *category = new QGroupBox(tr(" Category colors "), this);
    auto *c = new QFormLayout(category);
    cbCategoryBase = box("cbCategoryBase");
    cbCategoryText = box("cbCategoryText");
    cbCategoryGradient = box("cbCategoryGradient");
    c->addRow(tr("&Base color:"), cbCategoryBase);
    c->addRow(tr("&Text color:"), cbCategoryText);
    c->addRow(tr("&Gradient color:"), cbCategoryGradient);
    direction(category, c, rbCategoryVertical, rbCategoryHorizontal, "Category", tr("&Vertical"), tr("H&orizontal"));
    right->addWidget(category);
    auto *buttons = new QGroupBox(tr(" Button colors "), this);
    auto *b = new QFormLayout(buttons);
    cbButtonNormal = box("cbButtonNormal");
    cbButtonSelected = box("cbButtonSelected");
    cbButtonHot = box("cbButtonHot");
    b->addRow(tr("&Normal color:"), cbButtonNormal);
    b->addRow(tr("&Selected color:"), cbButtonSelected);
    b->addRow(tr("&Hot color:"), cbButtonHot);
    right->addWidget(buttons);
    auto *background = new QGroupBox(tr(" Background colors "), this);
    auto *g = new QFormLayout(background);
    cbBackgroundBase = box("cbBackgroundBase");
    cbBackgroundGradient = box("cbBackgroundGradient");
    g->addRow(tr("&Base color:"), cbBackgroundBase);
    g->addRow(tr("G&radient color:"), cbBackgroundGradient);
    direction(background, g, rbBackgroundVertical, rbBackgroundHorizontal, "Background", tr("Ve&rtical"),
              tr("Hori&zontal"));
    right->addWidget(background);
    right->addStretch(1);
    layout->addLayout(right, 2);
    connect(lbSchemes, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 means that the list has no current row. While init fills the list the signal is
        // ignored, because init calls SchemeChanged itself.
        if (!FLoading && row >= 0)
            SchemeChanged(row);
    });
}

void TToolPaletteColorOptionsFrame::init()
{
    this->category = colors;
    TBaseOptionsFrame::init();
    // Stays set until SchemeChanged has run below: it silences the list and the colour boxes, and
    // it tells setStarredChecks to leave boxes alone that agree with the store.
    FLoading = true;
    auto &schemes = PaletteColorSchemes();
    lbSchemes->clear();
    for (const TPaletteColorOptionsScheme &scheme : schemes)
        lbSchemes->addItem(scheme.Name);
    const int index = ClampSchemeIndex(GetIntegerOption(colors, QStringLiteral("Scheme")));
    lbSchemes->setCurrentRow(index);
    // The stored colours are read for the custom scheme alone. A named scheme has its colours in
    // the table, and SchemeChanged copies them to scheme 0 below.
    if (index == 0) {
        FRandomIndex = ClampRandomIndex(GetIntegerOption(colors, QStringLiteral("RandomIndex")));
        TPaletteColorOptionsScheme &custom = schemes[0];
        // With a stored RandomIndex of 2, scheme 0 takes over the category colours of scheme 2. At
        // 0 or less it keeps what it has.
        if (FRandomIndex > 0) {
            custom.RandomColors = schemes[FRandomIndex].RandomColors;
            custom.CategoryColors = schemes[FRandomIndex].CategoryColors;
        }
        custom.CategoryBaseColor = readColor(QStringLiteral("CategoryBaseColor"), custom.CategoryBaseColor);
        custom.CategoryTextColor = readColor(QStringLiteral("CategoryTextColor"), custom.CategoryTextColor);
        custom.CategoryGradientColor = readColor(QStringLiteral("CategoryGradientColor"), custom.CategoryGradientColor);
        custom.CategoryGradientVertical = GetBooleanOption(colors, QStringLiteral("CategoryGradientVertical"));
        custom.ButtonNormalColor = readColor(QStringLiteral("ButtonNormalColor"), custom.ButtonNormalColor);
        custom.ButtonSelectedColor = readColor(QStringLiteral("ButtonSelectedColor"), custom.ButtonSelectedColor);
        custom.ButtonHotColor = readColor(QStringLiteral("ButtonHotColor"), custom.ButtonHotColor);
        custom.BackgroundColor = readColor(QStringLiteral("BackgroundColor"), custom.BackgroundColor);
        // The stored names GradientColor and GradientVertical belong to the background; those of
        // the category carry the prefix Category.
        custom.BackgroundGradientColor = readColor(QStringLiteral("GradientColor"), custom.BackgroundGradientColor);
        custom.BackgroundGradientVertical = GetBooleanOption(colors, QStringLiteral("GradientVertical"));
    }
    // Called directly, since the row change above was ignored. It must come before FLoading is
    // cleared, because setStarredChecks depends on the flag.
    SchemeChanged(index);
    FLoading = false;
}

void TToolPaletteColorOptionsFrame::showScheme(const TPaletteColorOptionsScheme &s)
{
    // The old value is put back at the end, so a call made while the flag is already set does not
    // clear it too early.
    const bool was = FChanging;
    // Without the flag, a colour box that signals its new value would lead to colorChanged, which
    // would move the list to the custom scheme and save a half-filled set of controls into it.
    FChanging = true;
    cbCategoryBase->SetSelected(s.CategoryBaseColor);
    cbCategoryText->SetSelected(s.CategoryTextColor);
    cbCategoryGradient->SetSelected(s.CategoryGradientColor);
    (s.CategoryGradientVertical ? rbCategoryVertical : rbCategoryHorizontal)->setChecked(true);
    cbButtonNormal->SetSelected(s.ButtonNormalColor);
    cbButtonSelected->SetSelected(s.ButtonSelectedColor);
    cbButtonHot->SetSelected(s.ButtonHotColor);
    cbBackgroundBase->SetSelected(s.BackgroundColor);
    cbBackgroundGradient->SetSelected(s.BackgroundGradientColor);
    (s.BackgroundGradientVertical ? rbBackgroundVertical : rbBackgroundHorizontal)->setChecked(true);
    FChanging = was;
}

// The reverse of showScheme, for the same ten values. The category colours and the three caption
// and icon flags have no control on this page, so the caller has to copy them.
void TToolPaletteColorOptionsFrame::takeControls(TPaletteColorOptionsScheme &s) const
{
    s.CategoryBaseColor = cbCategoryBase->Selected();
    s.CategoryTextColor = cbCategoryText->Selected();
    s.CategoryGradientColor = cbCategoryGradient->Selected();
    s.CategoryGradientVertical = rbCategoryVertical->isChecked();
    s.ButtonNormalColor = cbButtonNormal->Selected();
    s.ButtonSelectedColor = cbButtonSelected->Selected();
    s.ButtonHotColor = cbButtonHot->Selected();
    s.BackgroundColor = cbBackgroundBase->Selected();
    s.BackgroundGradientColor = cbBackgroundGradient->Selected();
    s.BackgroundGradientVertical = rbBackgroundVertical->isChecked();
}

void TToolPaletteColorOptionsFrame::setStarredChecks(const TPaletteColorOptionsScheme &s)
{
    // The three check boxes live on another options page. When that page does not exist there is
    // nothing to tick, and store writes the values itself.
    TToolPaletteOptionsFrame *page = TToolPaletteOptionsFrame::Current();
    if (!page)
        return;
    const QList<std::tuple<QCheckBox *, bool, const char *>> starred = {
        {page->cbBoldCaptions, s.BoldCaptions, "BoldCaptions"},
        {page->cbCaptionOnlyBorder, s.CaptionOnlyBorder, "CaptionOnlyBorder"},
        {page->cbUsePlusMinusIcons, s.PlusMinusIcons, "UsePlusMinusIcons"}};
    for (const auto &[box, value, name] : starred) {
        // While loading, only a box whose state differs from the store.
        if (FLoading && box->isChecked() == GetBooleanOption(paletteOptions, QString::fromLatin1(name)))
            continue;
        // After loading, each of the three boxes takes the scheme's value. During loading, a
        // ticked box whose stored option is true was skipped above, while a ticked box whose
        // stored option is false gets here.
        box->setChecked(value);
    }
}

void TToolPaletteColorOptionsFrame::SchemeChanged(int index)
{
    auto &schemes = PaletteColorSchemes();
    // Clamped first because the index goes straight into the table.
    index = ClampSchemeIndex(index);
    const TPaletteColorOptionsScheme &scheme = schemes[index];
    showScheme(scheme);
    // Scheme 0 is the working copy itself, so choosing it needs no copying and leaves FRandomIndex
    // as it was.
    if (index != 0) {
        TPaletteColorOptionsScheme &custom = schemes[0];
        custom.RandomColors = scheme.RandomColors;
        custom.CategoryColors = scheme.CategoryColors;
        // Reads back what showScheme has just put into the controls, so the two calls cannot
        // change places.
        takeControls(custom);
        custom.BoldCaptions = scheme.BoldCaptions;
        custom.CaptionOnlyBorder = scheme.CaptionOnlyBorder;
        custom.PlusMinusIcons = scheme.PlusMinusIcons;
        // Choosing scheme 3 remembers 3 if it has random colours and -1 if not. Later colour edits
        // keep this value, so an edited scheme still uses the category colours it started from.
        FRandomIndex = scheme.RandomColors ? index : -1;
    }
    setStarredChecks(scheme);
}

void TToolPaletteColorOptionsFrame::colorChanged()
{
    // Changes made by init and showScheme end here; what passes is the user's own edit.
    if (FLoading || FChanging)
        return;
    {
        // Moving to row 0 with signals on would call SchemeChanged, which shows scheme 0's old
        // colours in the boxes. The edit would be lost before takeControls could read it.
        const QSignalBlocker blocker(lbSchemes);
        lbSchemes->setCurrentRow(0);
    }
    takeControls(PaletteColorSchemes()[0]);
}

void TToolPaletteColorOptionsFrame::store()
{
    // Scheme 0 is right even when a named scheme is selected, because SchemeChanged has copied
    // that scheme into it. With row 3 current, the options get Scheme 3 along with scheme 3's
    // colours as plain values.
    const TPaletteColorOptionsScheme &s = PaletteColorSchemes()[0];
    // A list without a current row reports -1, which is stored as 0, the custom scheme.
    SetStringOption(colors, QStringLiteral("Scheme"), QString::number(qMax(0, lbSchemes->currentRow())));
    SetStringOption(colors, QStringLiteral("RandomIndex"), QString::number(FRandomIndex));
    const QList<QPair<const char *, TColor>> values = {{"CategoryBaseColor", s.CategoryBaseColor},
                                                       {"CategoryTextColor", s.CategoryTextColor},
                                                       {"CategoryGradientColor", s.CategoryGradientColor},
                                                       {"ButtonNormalColor", s.ButtonNormalColor},
                                                       {"ButtonSelectedColor", s.ButtonSelectedColor},
                                                       {"ButtonHotColor", s.ButtonHotColor},
                                                       {"BackgroundColor", s.BackgroundColor},
                                                       {"GradientColor", s.BackgroundGradientColor}};
    for (const auto &[name, color] : values)
        SetStringOption(colors, QString::fromLatin1(name), ColorToString(color));
    SetStringOption(colors, QStringLiteral("CategoryGradientVertical"), flag(s.CategoryGradientVertical));
    SetStringOption(colors, QStringLiteral("GradientVertical"), flag(s.BackgroundGradientVertical));
    // If the other page exists, setStarredChecks has already put these values into its boxes, so
    // they are written here only in its absence.
    if (!TToolPaletteOptionsFrame::Current()) {
        SetStringOption(paletteOptions, QStringLiteral("BoldCaptions"), flag(s.BoldCaptions));
        SetStringOption(paletteOptions, QStringLiteral("CaptionOnlyBorder"), flag(s.CaptionOnlyBorder));
        SetStringOption(paletteOptions, QStringLiteral("UsePlusMinusIcons"), flag(s.PlusMinusIcons));
    }
    // Comes last, so that what is applied includes every option written above. Without a hub or a
    // hook, the options are stored and nothing more happens.
    if (TIDEIntf *hub = ExistingIDEIntf(); hub && hub->OptionHooks().ApplyToolPaletteSettings)
        hub->OptionHooks().ApplyToolPaletteSettings(false);
}
