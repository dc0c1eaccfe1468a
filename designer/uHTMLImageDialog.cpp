/*
 * Shows the attributes of one image as form fields and writes them back as the user edits. The
 * constructor builds the fields and ties their change signals to the inherited Write; Load calls
 * LoadFields with writing switched off, and after that each change runs WriteFields over the whole
 * set. The browse buttons only put text into a combo box, so a chosen file reaches the image by
 * the same path as typed text. Empty text, a zero or the first alignment entry stands for an
 * attribute that is not there.
 */
#include "designer/uHTMLImageDialog.h"

#include "designer/uSelectURLDialog.h"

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

// NoInsert keeps typed text out of the drop-down list when Enter is pressed. Unlike TextField,
// this helper connects nothing, so the constructor has to tie the combo box to Write itself.
QComboBox *EditableCombo(QWidget *parent, const QString &name)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// A number attribute's value; 0 when it is none.
int NumberOf(const QString &text)
{
    return text.trimmed().toInt();
}

}  // namespace

QStringList THTMLImageDialog::Alignments()
{
    // The translated placeholder must stay first: this dialog and the input dialog both take index
    // 0 as "no align attribute". The other entries are the attribute values themselves, in lower
    // case because the loaders look up the lower-cased attribute and the writers store the entry's
    // text.
    return {tr("<default>"), QStringLiteral("absbottom"), QStringLiteral("absmiddle"), QStringLiteral("baseline"),
            QStringLiteral("bottom"), QStringLiteral("left"), QStringLiteral("middle"), QStringLiteral("right"),
            QStringLiteral("texttop"), QStringLiteral("top")};
}

THTMLImageDialog::THTMLImageDialog(QWidget *owner)
    : THTMLElementDialog(owner)
{
    setObjectName(QStringLiteral("HTMLImageDialog"));
    setWindowTitle(tr("Insert Image"));
    cbImageSource = EditableCombo(this, QStringLiteral("cbImageSource"));
    btnBrowseSource = new QPushButton(tr("&Browse..."), this);
    cbAlignment = new QComboBox(this);
    cbAlignment->setObjectName(QStringLiteral("cbAlignment"));
    cbAlignment->addItems(Alignments());
    // The minimum of 1 means width and height always pass the "greater than 0" test in
    // WriteFields, while border and spacing can go down to 0, which removes their attributes.
    leWidth = NumberField(QStringLiteral("leWidth"), 1, 2000, 30);
    leHeight = NumberField(QStringLiteral("leHeight"), 1, 2000, 30);
    leBorderSize = NumberField(QStringLiteral("leBorderSize"), 0, 999, 0);
    leHorizontalSpacing = NumberField(QStringLiteral("leHorizontalSpacing"), 0, 999, 0);
    leVerticalSpacing = NumberField(QStringLiteral("leVerticalSpacing"), 0, 999, 0);
    leAlternateText = TextField(QStringLiteral("leAlternateText"));
    cbImageMap = EditableCombo(this, QStringLiteral("cbImageMap"));
    btnBrowseMap = new QPushButton(tr("B&rowse..."), this);
    chInformationOnServer = new QCheckBox(tr("Imag&e map information on server"), this);
    chInformationOnServer->setObjectName(QStringLiteral("chInformationOnServer"));
    edClass = TextField(QStringLiteral("edClass"));
    edStyle = TextField(QStringLiteral("edStyle"));

    auto *main = new QVBoxLayout(this);
    auto *source = new QHBoxLayout;
    source->addWidget(cbImageSource, 1);
    source->addWidget(btnBrowseSource);
    auto *top = new QFormLayout;
    top->addRow(tr("Image source:"), source);
    main->addLayout(top);
    auto *group = new QGroupBox(tr("Image Attributes"), this);
    auto *form = new QFormLayout(group);
    form->addRow(tr("&Alignment:"), cbAlignment);
    form->addRow(tr("&Width:"), leWidth);
    form->addRow(tr("&Height:"), leHeight);
    form->addRow(tr("B&order size:"), leBorderSize);
    form->addRow(tr("Hori&zontal spacing:"), leHorizontalSpacing);
    form->addRow(tr("&Vertical spacing:"), leVerticalSpacing);
    form->addRow(tr("Alternate &text:"), leAlternateText);
    auto *map = new QHBoxLayout;
    map->addWidget(cbImageMap, 1);
    map->addWidget(btnBrowseMap);
    form->addRow(tr("Image map:"), map);
    form->addRow(chInformationOnServer);
    form->addRow(tr("Class:"), edClass);
    form->addRow(tr("Style:"), edStyle);
    main->addWidget(group);
    AddButtons();
    main->addWidget(Buttons);

    // Connected after the alignment list is filled. The number and text fields are missing here
    // because NumberField and TextField have already connected them.
    connect(cbImageSource, &QComboBox::currentTextChanged, this, &THTMLImageDialog::Write);
    connect(cbImageMap, &QComboBox::currentTextChanged, this, &THTMLImageDialog::Write);
    connect(cbAlignment, &QComboBox::currentIndexChanged, this, &THTMLImageDialog::Write);
    connect(chInformationOnServer, &QCheckBox::toggled, this, &THTMLImageDialog::Write);
    connect(btnBrowseSource, &QPushButton::clicked, this, &THTMLImageDialog::BrowseSource);
    connect(btnBrowseMap, &QPushButton::clicked, this, &THTMLImageDialog::BrowseMap);
}

void THTMLImageDialog::SetPropertiesMode()
{
    setWindowTitle(tr("Image Properties"));
}

void THTMLImageDialog::BrowseSource()
{
    TSelectURLDialog dialog(this);
    // Setting the edit text fires currentTextChanged and so writes the new source at once; a
    // cancelled dialog leaves the field and the image alone.
    if (dialog.Execute())
        cbImageSource->setEditText(dialog.GetPreviewURL());
}

void THTMLImageDialog::BrowseMap()
{
    // The file dialog opens in the base folder and returns an empty string when cancelled.
    const QString file = QFileDialog::getOpenFileName(this, tr("Select Image Map"), FBaseFolder, tr("Image map (*.map)"));
    if (!file.isEmpty())
        cbImageMap->setEditText(file);
}

void THTMLImageDialog::LoadFields()
{
    // Load calls this only with an element present, so the pointer is used without a check.
    const THTMLElementPtr &e = FElement;
    const QString source = e->Attribute(QStringLiteral("src"));
    if (!source.isEmpty())
        cbImageSource->setEditText(source);
    // Values are matched without regard to case: align="LEFT" is looked up as "left" and gives
    // index 5. A missing or unknown value gives -1 and selects the placeholder.
    const int align = Alignments().indexOf(e->Attribute(QStringLiteral("align")).toLower());
    cbAlignment->setCurrentIndex(align > 0 ? align : 0);
    // Border, width and height are taken only when present, so an image without a width leaves the
    // box at its start value of 30. The two spacings below need no such test: an absent attribute
    // reads as empty text, which NumberOf turns into 0.
    if (e->HasAttribute(QStringLiteral("border")))
        leBorderSize->setValue(NumberOf(e->Attribute(QStringLiteral("border"))));
    if (e->HasAttribute(QStringLiteral("width")))
        leWidth->setValue(NumberOf(e->Attribute(QStringLiteral("width"))));
    if (e->HasAttribute(QStringLiteral("height")))
        leHeight->setValue(NumberOf(e->Attribute(QStringLiteral("height"))));
    leHorizontalSpacing->setValue(NumberOf(e->Attribute(QStringLiteral("hspace"))));
    leVerticalSpacing->setValue(NumberOf(e->Attribute(QStringLiteral("vspace"))));
    leAlternateText->setText(e->Attribute(QStringLiteral("alt")));
    const QString map = e->Attribute(QStringLiteral("usemap"));
    if (!map.isEmpty())
        cbImageMap->setEditText(map);
    // A boolean attribute counts by its presence, whatever its value.
    chInformationOnServer->setChecked(e->HasAttribute(QStringLiteral("ismap")));
    edClass->setText(e->Attribute(QStringLiteral("class")));
    edStyle->setText(e->Attribute(QStringLiteral("style")));
}

void THTMLImageDialog::WriteFields()
{
    WriteText(QStringLiteral("src"), cbImageSource->currentText().trimmed());
    // The placeholder's caption must not reach the page, so index 0 is turned into empty text,
    // which makes WriteText remove the attribute.
    WriteText(QStringLiteral("align"), cbAlignment->currentIndex() > 0 ? cbAlignment->currentText() : QString());
    // Bridges number boxes to WriteText: 5 becomes "5" and is set, 0 becomes empty text and
    // removes the attribute.
    const auto number = [](QSpinBox *box) { return box->value() > 0 ? QString::number(box->value()) : QString(); };
    WriteText(QStringLiteral("border"), number(leBorderSize));
    WriteText(QStringLiteral("width"), number(leWidth));
    WriteText(QStringLiteral("height"), number(leHeight));
    WriteText(QStringLiteral("hspace"), number(leHorizontalSpacing));
    WriteText(QStringLiteral("vspace"), number(leVerticalSpacing));
    WriteText(QStringLiteral("alt"), leAlternateText->text());
    WriteText(QStringLiteral("usemap"), cbImageMap->currentText().trimmed());
    // The attribute carries its own name as value because WriteText would take an empty value as a
    // request to remove it.
    WriteText(QStringLiteral("ismap"), chInformationOnServer->isChecked() ? QStringLiteral("ismap") : QString());
    WriteText(QStringLiteral("class"), edClass->text());
    WriteText(QStringLiteral("style"), edStyle->text());
}
