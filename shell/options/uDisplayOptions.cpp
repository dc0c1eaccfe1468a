/*
 * Lets the user choose the editor font and the margin and gutter settings, and shows a sample of
 * the font. The two halves are kept in different places: font name and size live in the first
 * style of the default syntax analyzer, the rest in the option values. Picking a font refills the
 * size box and then updates the sample through cbFontSizeChange. On saving, the style is changed
 * and the IDE is told to apply and save it. Sizes are points on the page but pixels in the style.
 */
#include "shell/options/uDisplayOptions.h"

#include "editor/SyntaxAnalyzer.h"
#include "services/uConfigurationOptions.h"
#include "shell/hub/uIDEIntf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Gives null for an analyzer without styles as well, so callers can take Styles.first() after a
// plain null test.
TSyntaxAnalyzer *defaultAnalyzer()
{
    TIDEIntf *hub = ExistingIDEIntf();
    TSyntaxAnalyzer *a = hub ? hub->GetDefaultSyntax() : nullptr;
    return a && !a->Styles.isEmpty() ? a : nullptr;
}

// The analyzer whose font the page shows first: the PHP analyzer when the
// PHP personality offers it, else the default one.
TSyntaxAnalyzer *sampleAnalyzer()
{
    TIDEIntf *hub = ExistingIDEIntf();
    if (hub && hub->OptionHooks().PHPSyntax)
        if (TSyntaxAnalyzer *a = hub->OptionHooks().PHPSyntax(); a && !a->Styles.isEmpty())
            return a;
    return defaultAnalyzer();
}

}  // namespace

const QStringList &TDisplayOptions::StandardSizes()
{
    static const QStringList sizes = {"8",  "9",  "10", "11", "12", "14", "16", "18",
                                      "20", "22", "24", "26", "28", "36", "48", "72"};
    return sizes;
}

// Converts at 96 pixels and 72 points to the inch and rounds to the nearest whole number: 16
// pixels are 12 points, 14 pixels are 10.5 and become 11.
int TDisplayOptions::PixelsToPoints(int pixels)
{
    return int(std::lround(pixels * 72.0 / 96.0));
}

// 10 points are 13.33 and become 13 pixels, which PixelsToPoints turns into 9.75 and so back into
// 10. The rounding error is at most half a pixel, or 0.375 points, so whole point sizes survive
// the round trip.
int TDisplayOptions::PointsToPixels(int points)
{
    return int(std::lround(points * 96.0 / 72.0));
}

TDisplayOptions::TDisplayOptions(QWidget *parent)
    : TBaseOptionsFrame(parent)
{
    setObjectName(QStringLiteral("DisplayOptions"));
    auto *layout = new QVBoxLayout(this);
    auto *fontGroup = new QGridLayout();
    cbFontName = new QComboBox(this);
    cbFontName->setObjectName(QStringLiteral("cbFontName"));
    cbFontSize = new QComboBox(this);
    cbFontSize->setObjectName(QStringLiteral("cbFontSize"));
    cbFontSize->setEditable(true);
    cbFontSize->setInsertPolicy(QComboBox::NoInsert);
    cbFontSize->setEditText(QStringLiteral("10"));
    auto *fontLabel = new QLabel(tr("Editor &font:"), this);
    fontLabel->setBuddy(cbFontName);
    auto *sizeLabel = new QLabel(tr("&Size:"), this);
    sizeLabel->setBuddy(cbFontSize);
    cbFontSize->setMinimumWidth(70);
    fontGroup->addWidget(fontLabel, 0, 0);
    fontGroup->addWidget(cbFontName, 1, 0);
    fontGroup->addWidget(sizeLabel, 0, 1);
    fontGroup->addWidget(cbFontSize, 1, 1);
    fontGroup->setColumnStretch(0, 1);
    layout->addLayout(fontGroup);
    layout->addWidget(new QLabel(tr("Sample:"), this));
    pnFont = new QLabel(QStringLiteral("AaBbYyZz"), this);
    pnFont->setObjectName(QStringLiteral("pnFont"));
    pnFont->setAlignment(Qt::AlignCenter);
    pnFont->setFrameShape(QFrame::StyledPanel);
    pnFont->setMinimumHeight(60);
    layout->addWidget(pnFont);

    auto *group = new QGroupBox(tr(" Margin and gutter "), this);
    auto *grid = new QGridLayout(group);
    const auto check = [&](QCheckBox *&box, const char *name, const QString &caption, int row) {
        box = new QCheckBox(caption, group);
        box->setObjectName(QString::fromLatin1(name));
        grid->addWidget(box, row, 0);
    };
    check(chVisibleRightMargin, "chVisibleRightMargin", tr("&Visible right margin"), 0);
    check(chVisibleGutter, "chVisibleGutter", tr("Visible &gutter"), 1);
    check(chShowLineNumbers, "chShowLineNumbers", tr("Show line &numbers"), 2);
    check(chNumberAllLines, "chNumberAllLines", tr("Number &all lines"), 3);
    const auto number = [&](QComboBox *&box, const char *name, const QString &caption, const QString &text, int row) {
        box = new QComboBox(group);
        box->setObjectName(QString::fromLatin1(name));
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setEditText(text);
        auto *form = new QFormLayout();
        form->addRow(caption, box);
        grid->addLayout(form, row, 1);
    };
    number(cbRightMargin, "cbRightMargin", tr("Right &margin:"), QStringLiteral("80"), 0);
    number(cbGutterWidth, "cbGutterWidth", tr("Gutter &width:"), QStringLiteral("20"), 1);
    layout->addWidget(group);
    layout->addStretch(1);

    // Connected last, so the texts set while the page is built call no handler. currentTextChanged
    // also fires for typed text, so the sample follows while the user edits the size.
    connect(cbFontName, &QComboBox::currentIndexChanged, this, [this] { cbFontNameChange(); });
    connect(cbFontSize, &QComboBox::currentTextChanged, this, [this] { cbFontSizeChange(); });
    connect(chVisibleRightMargin, &QCheckBox::toggled, cbRightMargin, &QWidget::setEnabled);
    connect(chVisibleGutter, &QCheckBox::toggled, cbGutterWidth, &QWidget::setEnabled);
}

void TDisplayOptions::FillFonts()
{
    QStringList names;
    for (const QString &family : QFontDatabase::families()) {
        if (!QFontDatabase::isFixedPitch(family))
            continue;
        // Compares with the last name kept, so names that differ in case alone are merged when
        // they follow each other.
        if (!names.isEmpty() && names.last().compare(family, Qt::CaseInsensitive) == 0)
            continue;
        names << family;
    }
    names.sort(Qt::CaseInsensitive);
    // Holds until the method returns: neither the refill nor SelectFontName below runs
    // cbFontNameChange, which is why the sample font is set by hand.
    const QSignalBlocker blocker(cbFontName);
    cbFontName->clear();
    cbFontName->addItems(names);
    if (TSyntaxAnalyzer *a = sampleAnalyzer()) {
        const TSyntaxStyle &style = a->Styles.first();
        SelectFontName(style.FontName);
        QFont font = pnFont->font();
        font.setFamily(style.FontName);
        font.setPointSize(PixelsToPoints(style.FontPixels));
        pnFont->setFont(font);
        cbFontSize->setEditText(QString::number(PixelsToPoints(style.FontPixels)));
    }
}

void TDisplayOptions::SelectFontName(const QString &name)
{
    // MatchFixedString ignores case. An empty name that matches no entry gives -1, which clears
    // the selection.
    int index = cbFontName->findText(name, Qt::MatchFixedString);
    // A font the system lacks stays the editor's font until another is chosen.
    if (index < 0 && !name.isEmpty()) {
        cbFontName->addItem(name);
        index = cbFontName->count() - 1;
    }
    cbFontName->setCurrentIndex(index);
}

void TDisplayOptions::cbFontNameChange()
{
    const QString name = cbFontName->currentText();
    QFont font = pnFont->font();
    font.setFamily(name);
    pnFont->setFont(font);
    // Read before the box is cleared, so the size can be looked up again in the new list.
    const QString size = cbFontSize->currentText();
    {
        const QSignalBlocker blocker(cbFontSize);
        cbFontSize->clear();
        if (QFontDatabase::isSmoothlyScalable(name) || QFontDatabase::pointSizes(name).isEmpty()) {
            cbFontSize->addItems(StandardSizes());
        } else {
            // A font of fixed sizes offers the one it reports first.
            cbFontSize->addItem(QString::number(QFontDatabase::pointSizes(name).first()));
        }
        // Keeps the old size if it is offered, else takes 10, else the first entry: 13 is not in
        // StandardSizes and turns into 10, while a font with the single size 12 gets 12.
        int index = cbFontSize->findText(size);
        if (index < 0)
            index = cbFontSize->findText(QStringLiteral("10"));
        if (index < 0)
            index = 0;
        cbFontSize->setCurrentIndex(index);
    }
    // The blocker kept the size box silent, so the sample takes over the new size here.
    cbFontSizeChange();
}

void TDisplayOptions::cbFontSizeChange()
{
    QFont font = pnFont->font();
    // The box may hold half-typed text; 0 or a negative number falls back to 10, as QFont needs a
    // size above zero.
    const int points = OptionTextToInt(cbFontSize->currentText().trimmed(), 10);
    font.setPointSize(points > 0 ? points : 10);
    pnFont->setFont(font);
}

void TDisplayOptions::init()
{
    SetHelpContext(QStringLiteral("IDH_Display_Options"));
    category = QStringLiteral("Display");
    TBaseOptionsFrame::init();
    LoadHistory(cbRightMargin, QStringLiteral("RightMargin"));
    LoadHistory(cbGutterWidth, QStringLiteral("GutterWidth"));
    FillFonts();
    if (TSyntaxAnalyzer *a = defaultAnalyzer()) {
        const TSyntaxStyle &style = a->Styles.first();
        {
            const QSignalBlocker blocker(cbFontName);
            SelectFontName(style.FontName);
        }
        cbFontSize->setEditText(QString::number(PixelsToPoints(style.FontPixels)));
        cbFontNameChange();
        // cbFontNameChange may have replaced a size outside its list, so the style's size is
        // chosen again. For 17 pixels, which are 13 points, findText gives -1 with the standard
        // sizes; that index empties the box, and 13 is then set as free text.
        cbFontSize->setCurrentIndex(cbFontSize->findText(QString::number(PixelsToPoints(style.FontPixels))));
        if (cbFontSize->currentIndex() < 0)
            cbFontSize->setEditText(QString::number(PixelsToPoints(style.FontPixels)));
        cbFontSizeChange();
    }
    chVisibleRightMargin->setChecked(GetBooleanOption(category, QStringLiteral("VisibleRightMargin")));
    chVisibleGutter->setChecked(GetBooleanOption(category, QStringLiteral("VisibleGutter")));
    chShowLineNumbers->setChecked(GetBooleanOption(category, QStringLiteral("ShowLineNumbers")));
    chNumberAllLines->setChecked(GetBooleanOption(category, QStringLiteral("NumberAllLines")));
    // Set after LoadHistory, so the box shows the stored option whatever the history left in it.
    cbRightMargin->setEditText(GetStringOption(category, QStringLiteral("RightMargin")));
    cbGutterWidth->setEditText(GetStringOption(category, QStringLiteral("GutterWidth")));
    // The toggled signal comes with a change of state alone, so a check box that already had the
    // stored state has not set this.
    cbRightMargin->setEnabled(chVisibleRightMargin->isChecked());
    cbGutterWidth->setEnabled(chVisibleGutter->isChecked());
}

void TDisplayOptions::store()
{
    if (values) {
        values->addValue(QStringLiteral("VisibleRightMargin"), chVisibleRightMargin->isChecked());
        values->addValue(QStringLiteral("VisibleGutter"), chVisibleGutter->isChecked());
        values->addValue(QStringLiteral("ShowLineNumbers"), chShowLineNumbers->isChecked());
        values->addValue(QStringLiteral("NumberAllLines"), chNumberAllLines->isChecked());
        values->addValue(QStringLiteral("RightMargin"), OptionTextToInt(cbRightMargin->currentText().trimmed(), 0));
        values->addValue(QStringLiteral("GutterWidth"), OptionTextToInt(cbGutterWidth->currentText().trimmed(), 0));
    }
    // The font is written even when there are no values to fill. An empty font name leaves the
    // style as it was.
    if (TSyntaxAnalyzer *a = defaultAnalyzer(); a && !cbFontName->currentText().isEmpty()) {
        a->Styles.first().FontName = cbFontName->currentText();
        int points = OptionTextToInt(cbFontSize->currentText().trimmed(), 10);
        if (points <= 0)
            points = 10;
        a->Styles.first().FontPixels = PointsToPixels(points);
        if (TIDEIntf *hub = ExistingIDEIntf()) {
            // Called once both style fields are set, so the IDE applies and saves the new name and
            // size together.
            hub->ApplyEditorFont();
            hub->SaveSyntaxSchemes();
            hub->ApplyEditorOptions();
        }
    }
    SaveHistory(cbRightMargin, QStringLiteral("RightMargin"));
    SaveHistory(cbGutterWidth, QStringLiteral("GutterWidth"));
}
