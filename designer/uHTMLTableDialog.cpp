/*
 * Builds the table dialog and moves values between its fields and the table element in FElement.
 * LoadFields turns the element's attribute text into field values, and WriteFields sends all of
 * them back, not just the one that changed. The change signals connected here run the base
 * dialog's Write, so a new field needs a signal as well as a line in both methods. The choice
 * boxes are translated for display, so their values are carried by row index and never by the text
 * shown.
 */
#include "designer/uHTMLTableDialog.h"

#include "designer/uHTMLColorCombo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Row i of cbAlignment stands for entry i here, so this list and the items added in the
// constructor must keep the same order and length. Row 0 is "<default>" and maps to an empty text.
// The words here are attribute values and stay untranslated, unlike the items.
const QStringList kTableAlignments = {QString(), QStringLiteral("left"), QStringLiteral("right"),
                                      QStringLiteral("center")};
// Paired with the rows of cbTextAlignment in the same way; its last entry is "middle", where the
// table's own list has "center".
const QStringList kCellAlignments = {QString(), QStringLiteral("left"), QStringLiteral("right"),
                                     QStringLiteral("middle")};

// The leading number of an attribute text ("300", "80%"); the fallback
// when there is none.
int NumberOf(const QString &text, int fallback)
{
    // Only the leading run of digits counts: "80%" gives 80 and "12.5" gives 12, while "" and "-5"
    // collect nothing and give the fallback.
    QString digits;
    for (const QChar c : text.trimmed()) {
        if (!c.isDigit())
            break;
        digits += c;
    }
    bool ok = false;
    // toInt fails on an empty text and also on a number too large for an int, so both end in the
    // fallback.
    const int value = digits.toInt(&ok);
    return ok ? value : fallback;
}

}  // namespace

// Creates the fields, then lays them out, then connects what is not connected yet. Qt's tab order
// follows the order of creation, so a field inserted here belongs at the place where the user
// should reach it with the Tab key.
THTMLTableDialog::THTMLTableDialog(QWidget *owner)
    : THTMLElementDialog(owner)
{
    setObjectName(QStringLiteral("HTMLTableDialog"));
    setWindowTitle(tr("Insert Table"));

    leRows = NumberField(QStringLiteral("leRows"), 1, 9999, 3);
    leColumns = NumberField(QStringLiteral("leColumns"), 1, 9999, 3);
    leWidth = NumberField(QStringLiteral("leWidth"), 0, 10000, 300);
    cbWidthUnits = new QComboBox(this);
    cbWidthUnits->setObjectName(QStringLiteral("cbWidthUnits"));
    // WriteFields and LoadFields rely on these positions: row 0 is pixels, row 1 is percent.
    cbWidthUnits->addItems({tr("pixels"), tr("percent")});
    leHeight = NumberField(QStringLiteral("leHeight"), 0, 10000, 0);
    leBorderSize = NumberField(QStringLiteral("leBorderSize"), 0, 255, 1);
    leCellSpacing = NumberField(QStringLiteral("leCellSpacing"), 0, 255, 1);
    leCellPadding = NumberField(QStringLiteral("leCellPadding"), 0, 255, 1);
    cbAlignment = new QComboBox(this);
    cbAlignment->setObjectName(QStringLiteral("cbAlignment"));
    cbAlignment->addItems({tr("<default>"), tr("left"), tr("right"), tr("center")});
    cbeBackgroundColor = ColorField(QStringLiteral("cbeBackgroundColor"));
    cbeBorderColor = ColorField(QStringLiteral("cbeBorderColor"));
    cbeHighlightColor = ColorField(QStringLiteral("cbeHighlightColor"));
    cbeShadowColor = ColorField(QStringLiteral("cbeShadowColor"));
    cbBackgroundImage = new QComboBox(this);
    cbBackgroundImage->setObjectName(QStringLiteral("cbBackgroundImage"));
    cbBackgroundImage->setEditable(true);
    btnBrowse = new QPushButton(tr("&Browse..."), this);
    edSummary = TextField(QStringLiteral("edSummary"));
    edClass = TextField(QStringLiteral("edClass"));
    edStyle = TextField(QStringLiteral("edStyle"));

    gbCellAttributes = new QGroupBox(tr(" Cell Attributes "), this);
    cbeCellBackgroundColor = ColorField(QStringLiteral("cbeCellBackgroundColor"));
    cbeCellBorderColor = ColorField(QStringLiteral("cbeCellBorderColor"));
    cbTextAlignment = new QComboBox(this);
    cbTextAlignment->setObjectName(QStringLiteral("cbTextAlignment"));
    cbTextAlignment->addItems({tr("<default>"), tr("left"), tr("right"), tr("middle")});
    chNoWrap = new QCheckBox(tr("No wra&p"), this);
    chNoWrap->setObjectName(QStringLiteral("chNoWrap"));

    auto *size = new QFormLayout;
    size->addRow(tr("&Rows:"), leRows);
    size->addRow(tr("&Columns:"), leColumns);
    auto *width = new QHBoxLayout;
    width->addWidget(leWidth);
    width->addWidget(cbWidthUnits);
    size->addRow(tr("Width:"), width);
    size->addRow(tr("&Height:"), leHeight);
    size->addRow(tr("B&order size:"), leBorderSize);
    size->addRow(tr("Cell &spacing:"), leCellSpacing);
    size->addRow(tr("Cell pa&dding:"), leCellPadding);
    size->addRow(tr("&Alignment:"), cbAlignment);
    auto *colors = new QFormLayout;
    colors->addRow(tr("Background color:"), cbeBackgroundColor);
    colors->addRow(tr("Border color:"), cbeBorderColor);
    colors->addRow(tr("Highlight color:"), cbeHighlightColor);
    colors->addRow(tr("Shadow color:"), cbeShadowColor);
    auto *image = new QHBoxLayout;
    image->addWidget(cbBackgroundImage, 1);
    image->addWidget(btnBrowse);
    cbBackgroundImage->setMinimumContentsLength(16);
    colors->addRow(tr("Background image:"), image);
    colors->addRow(tr("Summary:"), edSummary);
    colors->addRow(tr("Class:"), edClass);
    colors->addRow(tr("Style:"), edStyle);
    // The cell fields were created as children of the dialog; adding them to the layout of the
    // group box makes them children of the box, which is why hiding the box hides them all.
    auto *cells = new QFormLayout(gbCellAttributes);
    cells->addRow(tr("Background color:"), cbeCellBackgroundColor);
    cells->addRow(tr("Border color:"), cbeCellBorderColor);
    cells->addRow(tr("Text alignment:"), cbTextAlignment);
    cells->addRow(chNoWrap);

    auto *columns = new QHBoxLayout;
    columns->addLayout(size);
    columns->addLayout(colors);
    auto *main = new QVBoxLayout(this);
    main->addLayout(columns);
    main->addWidget(gbCellAttributes);
    AddButtons();
    main->addWidget(Buttons);

    // Connected only after the boxes are filled: adding the first items moves the current index
    // from -1 to 0, which would run Write while later fields are still null.
    for (QComboBox *combo : {cbWidthUnits, cbAlignment, cbTextAlignment})
        connect(combo, &QComboBox::currentIndexChanged, this, &THTMLTableDialog::Write);
    connect(cbBackgroundImage, &QComboBox::currentTextChanged, this, &THTMLTableDialog::Write);
    connect(chNoWrap, &QCheckBox::toggled, this, &THTMLTableDialog::Write);
    connect(btnBrowse, &QPushButton::clicked, this, &THTMLTableDialog::BrowseBackground);
}

// The colour field is connected as soon as it is made, so callers need no connection of their own.
THTMLColorCombo *THTMLTableDialog::ColorField(const QString &name)
{
    auto *field = new THTMLColorCombo(name, this);
    connect(field, &THTMLColorCombo::Changed, this, &THTMLTableDialog::Write);
    return field;
}

// Hiding the group does more than change the look: WriteFields tests it, so from here on the
// attributes of the cells are left alone.
void THTMLTableDialog::SetPropertiesMode()
{
    setWindowTitle(tr("Table Properties"));
    gbCellAttributes->hide();
}

QString THTMLTableDialog::ImageFilter()
{
    return tr("All Image Files (*.gif *.jpg *.jpeg *.bmp *.wmf *.xbm *.art *.png);;"
              "JPEG Files (*.jpg *.jpeg);;GIF Files (*.gif);;PNG Files (*.png);;All Files (*)");
}

void THTMLTableDialog::BrowseBackground()
{
    const QString file = QFileDialog::getOpenFileName(this, QString(), FBaseFolder, ImageFilter());
    // An empty name means the user cancelled, and the old picture stays. No call of Write is
    // needed, because the new text raises currentTextChanged. The field shows the full path;
    // WriteFields passes it through RelativePath.
    if (!file.isEmpty())
        cbBackgroundImage->setEditText(file);
}

// Fills the fields from the element. Attributes that are absent or cannot be read fall back to a
// value the field can show, so what a later WriteFields writes may be more explicit than what was
// read: a table without a border attribute loads as 0 and is written with border="0".
void THTMLTableDialog::LoadFields()
{
    const THTMLElementPtr &t = FElement;
    // A table reported with no rows or columns is shown with one, the least these fields are set
    // up for.
    leRows->setValue(qMax(1, t->RowCount()));
    leColumns->setValue(qMax(1, t->ColumnCount()));
    edSummary->setText(t->Attribute(QStringLiteral("summary")));
    const QString width = t->Attribute(QStringLiteral("width"));
    // Without a width attribute the field keeps the number it already holds; 100 is used only for
    // a width that does not start with a digit.
    if (!width.isEmpty())
        leWidth->setValue(NumberOf(width, 100));
    // The unit is taken from the end of the same text: "80%" puts 80 in the number field and
    // selects percent, and WriteFields joins them to "80%" again.
    cbWidthUnits->setCurrentIndex(width.trimmed().endsWith(QLatin1Char('%')) ? 1 : 0);
    // An alignment that is not in the list gives index -1, which qMax turns into row 0, the
    // default. "RIGHT" is lowered first and gives row 2.
    cbAlignment->setCurrentIndex(
        qMax(0, kTableAlignments.indexOf(t->Attribute(QStringLiteral("align")).toLower())));
    cbeBackgroundColor->SetText(t->Attribute(QStringLiteral("bgcolor")));
    cbeBorderColor->SetText(t->Attribute(QStringLiteral("bordercolor")));
    leBorderSize->setValue(NumberOf(t->Attribute(QStringLiteral("border")), 0));
    leCellPadding->setValue(NumberOf(t->Attribute(QStringLiteral("cellpadding")), 1));
    leCellSpacing->setValue(NumberOf(t->Attribute(QStringLiteral("cellspacing")), 1));
    cbBackgroundImage->setEditText(t->Attribute(QStringLiteral("background")));
    cbeHighlightColor->SetText(t->Attribute(QStringLiteral("bordercolorlight")));
    cbeShadowColor->SetText(t->Attribute(QStringLiteral("bordercolordark")));
    leHeight->setValue(NumberOf(t->Attribute(QStringLiteral("height")), 0));
    edClass->setText(t->Attribute(QStringLiteral("class")));
    edStyle->setText(t->Attribute(QStringLiteral("style")));
    // The cell fields are not read from the table, whose cells may differ from each other; they
    // start neutral each time.
    cbeCellBackgroundColor->SetText(QString());
    cbeCellBorderColor->SetText(QString());
    chNoWrap->setChecked(false);
    cbTextAlignment->setCurrentIndex(0);
}

// Writes the whole state of the dialog to the element. WriteText is used where an empty field
// means no attribute, SetAttribute where a number is always written, 0 included.
void THTMLTableDialog::WriteFields()
{
    const THTMLElementPtr &t = FElement;
    // The size comes first, so that cells added by it are there when the cell attributes are set
    // at the end.
    t->Resize(leRows->value(), leColumns->value());
    WriteText(QStringLiteral("summary"), edSummary->text());
    QString width = QString::number(leWidth->value());
    if (cbWidthUnits->currentIndex() == 1)
        width += QLatin1Char('%');
    t->SetAttribute(QStringLiteral("width"), width);
    // The value comes from the list, not from the translated item. value() gives an empty text for
    // an index out of range, such as -1 when nothing is selected.
    WriteText(QStringLiteral("align"), kTableAlignments.value(cbAlignment->currentIndex()));
    WriteText(QStringLiteral("bgcolor"), cbeBackgroundColor->Text());
    WriteText(QStringLiteral("bordercolor"), cbeBorderColor->Text());
    t->SetAttribute(QStringLiteral("border"), QString::number(leBorderSize->value()));
    t->SetAttribute(QStringLiteral("cellpadding"), QString::number(leCellPadding->value()));
    t->SetAttribute(QStringLiteral("cellspacing"), QString::number(leCellSpacing->value()));
    WriteText(QStringLiteral("background"), RelativePath(cbBackgroundImage->currentText().trimmed()));
    // No height at all rather than a table of height 0.
    WriteText(QStringLiteral("height"), leHeight->value() > 0 ? QString::number(leHeight->value()) : QString());
    WriteText(QStringLiteral("bordercolorlight"), cbeHighlightColor->Text());
    WriteText(QStringLiteral("bordercolordark"), cbeShadowColor->Text());
    WriteText(QStringLiteral("class"), edClass->text());
    WriteText(QStringLiteral("style"), edStyle->text());
    // isHidden is true only when the group itself was hidden, as SetPropertiesMode does. isVisible
    // would not do here: it is also false while the dialog is not on the screen yet.
    if (!gbCellAttributes->isHidden()) {
        t->SetCellsAttribute(QStringLiteral("bgcolor"), cbeCellBackgroundColor->Text());
        t->SetCellsAttribute(QStringLiteral("bordercolor"), cbeCellBorderColor->Text());
        t->SetCellsAttribute(QStringLiteral("nowrap"), chNoWrap->isChecked() ? QStringLiteral("nowrap") : QString());
        t->SetCellsAttribute(QStringLiteral("align"), kCellAlignments.value(cbTextAlignment->currentIndex()));
    }
}
