/*
 * Edits a form input through general fields and a stack of option pages, one of which is shown for
 * the chosen type. Ordinary changes go through the inherited Write to WriteFields, which sets the
 * attributes of the current element. A change of type goes through TypeChanged instead: it swaps
 * the element for a new one and then writes all the fields to that. Code that opened the dialog
 * must therefore ask Element() again afterwards, since the element it passed in may have been
 * replaced.
 */
#include "designer/uHTMLInputDialog.h"

#include "designer/uHTMLImageDialog.h"
#include "designer/uSelectURLDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The list index is the combo box index, and "text" must stay first because LoadFields falls back
// to index 0. The entries are lower case to match the lower-cased type attribute, and they are
// also the values written into new inputs.
const QStringList kTypes = {QStringLiteral("text"),  QStringLiteral("password"), QStringLiteral("checkbox"),
                            QStringLiteral("radio"), QStringLiteral("submit"),   QStringLiteral("reset"),
                            QStringLiteral("file"),  QStringLiteral("hidden"),   QStringLiteral("image"),
                            QStringLiteral("button")};

}  // namespace

THTMLInputDialog::THTMLInputDialog(QWidget *owner)
    : THTMLElementDialog(owner)
{
    setObjectName(QStringLiteral("HTMLInputDialog"));
    setWindowTitle(tr("Insert Input"));
    cbType = new QComboBox(this);
    cbType->setObjectName(QStringLiteral("cbType"));
    cbType->addItems(kTypes);
    leName = TextField(QStringLiteral("leName"));
    leValue = TextField(QStringLiteral("leValue"));
    leTabIndex = TextField(QStringLiteral("leTabIndex"));
    // The validator limits what can be typed; text set by the program, such as an attribute read
    // in LoadFields, is not held to it.
    leTabIndex->setValidator(new QIntValidator(0, 32767, leTabIndex));
    // This fires textChanged, and so Write, but the dialog is not loaded yet and nothing is
    // written.
    leTabIndex->setText(QStringLiteral("1"));
    leAltText = TextField(QStringLiteral("leAltText"));
    edClass = TextField(QStringLiteral("edClass"));
    edStyle = TextField(QStringLiteral("edStyle"));

    pcOptions = new QStackedWidget(this);
    // The pages are created without a parent; adding them to the stack below gives them one, which
    // then deletes them.
    tsText = new QWidget;
    leMaxLength = TextField(QStringLiteral("leMaxLength"));
    leMaxLength->setValidator(new QIntValidator(0, 524288, leMaxLength));
    chReadOnly = new QCheckBox(tr("&Read only"), this);
    chReadOnly->setObjectName(QStringLiteral("chReadOnly"));
    auto *text = new QFormLayout(tsText);
    text->addRow(tr("&Max length:"), leMaxLength);
    text->addRow(chReadOnly);
    tsCheck = new QWidget;
    chChecked = new QCheckBox(tr("C&hecked"), this);
    chChecked->setObjectName(QStringLiteral("chChecked"));
    edCaption = TextField(QStringLiteral("edCaption"));
    auto *check = new QFormLayout(tsCheck);
    check->addRow(chChecked);
    check->addRow(tr("Ca&ption:"), edCaption);
    tsImage = new QWidget;
    leSource = TextField(QStringLiteral("leSource"));
    btnSource = new QPushButton(QStringLiteral("..."), this);
    lsImageMap = TextField(QStringLiteral("lsImageMap"));
    btnImageMap = new QPushButton(QStringLiteral("..."), this);
    cbAlign = new QComboBox(this);
    cbAlign->setObjectName(QStringLiteral("cbAlign"));
    cbAlign->addItems(THTMLImageDialog::Alignments());
    chIsMap = new QCheckBox(tr("&Is map"), this);
    chIsMap->setObjectName(QStringLiteral("chIsMap"));
    auto *image = new QFormLayout(tsImage);
    auto *source = new QHBoxLayout;
    source->addWidget(leSource, 1);
    source->addWidget(btnSource);
    image->addRow(tr("Source:"), source);
    auto *map = new QHBoxLayout;
    map->addWidget(lsImageMap, 1);
    map->addWidget(btnImageMap);
    image->addRow(tr("Image map:"), map);
    image->addRow(tr("&Align:"), cbAlign);
    image->addRow(chIsMap);
    tsEmpty = new QWidget;
    for (QWidget *page : {tsText, tsCheck, tsImage, tsEmpty})
        pcOptions->addWidget(page);

    auto *main = new QVBoxLayout(this);
    auto *top = new QFormLayout;
    top->addRow(tr("&Type:"), cbType);
    main->addLayout(top);
    auto *group = new QGroupBox(tr("Attributes"), this);
    auto *form = new QFormLayout(group);
    form->addRow(tr("&Name:"), leName);
    form->addRow(tr("&Value:"), leValue);
    form->addRow(tr("Tab &index:"), leTabIndex);
    form->addRow(tr("A&lt text:"), leAltText);
    form->addRow(tr("Class:"), edClass);
    form->addRow(tr("Style:"), edStyle);
    form->addRow(pcOptions);
    main->addWidget(group);
    AddButtons();
    main->addWidget(Buttons);
    // Needed once by hand: the type list already stands at "text", so loading a text input later
    // changes no index and sends no signal that would choose the page.
    ShowTypePage();

    connect(cbType, &QComboBox::currentIndexChanged, this, &THTMLInputDialog::TypeChanged);
    connect(cbAlign, &QComboBox::currentIndexChanged, this, &THTMLInputDialog::Write);
    for (QCheckBox *box : {chReadOnly, chChecked})
        connect(box, &QCheckBox::toggled, this, &THTMLInputDialog::Write);
    // Each button passes its own target field, so both share one browse method.
    connect(btnSource, &QPushButton::clicked, this, [this] { BrowseInto(leSource); });
    connect(btnImageMap, &QPushButton::clicked, this, [this] { BrowseInto(lsImageMap); });
}

void THTMLInputDialog::ShowTypePage()
{
    // Pages are chosen by pointer, so their order in the stack does not matter. Types without
    // options of their own, such as submit or hidden, get the empty page.
    const QString type = cbType->currentText();
    if (type == QLatin1String("text") || type == QLatin1String("password"))
        pcOptions->setCurrentWidget(tsText);
    else if (type == QLatin1String("checkbox") || type == QLatin1String("radio"))
        pcOptions->setCurrentWidget(tsCheck);
    else if (type == QLatin1String("image"))
        pcOptions->setCurrentWidget(tsImage);
    else
        pcOptions->setCurrentWidget(tsEmpty);
}

void THTMLInputDialog::TypeChanged()
{
    ShowTypePage();
    // LoadFields also changes the type list. As Loaded() is false then, only the page switches;
    // without this test, opening the dialog on a check box would delete it and insert another.
    if (!Loaded() || !FElement || !FEditor)
        return;
    // An input's type is fixed once it is in the page: a new input of the
    // chosen type takes the old one's place.
    FEditor->SelectElement(FElement);
    // Deletion works on the selection, so the old input has to be selected first. The new one is
    // then inserted at the caret; choosing radio inserts an INPUT with type="radio".
    FEditor->DeleteSelection();
    THTMLElementPtr replacement = FEditor->InsertElement(
        QStringLiteral("INPUT"), QStringLiteral("type=\"%1\"").arg(cbType->currentText()));
    if (replacement) {
        // The new element must be stored before Write, which always writes to FElement. That call
        // carries the name, value, class and other fields over to the new input, which so far has
        // only its type.
        FElement = replacement;
        Write();
    }
}

void THTMLInputDialog::BrowseInto(QLineEdit *field)
{
    TSelectURLDialog dialog(this);
    // Setting the text fires textChanged, so the chosen address is written to the element at once.
    if (dialog.Execute())
        field->setText(dialog.GetPreviewURL());
}

void THTMLInputDialog::LoadFields()
{
    const THTMLElementPtr &e = FElement;
    // A type of "Radio" is looked up as "radio" and gives index 3. A missing or unlisted type
    // gives -1 and is shown as text, but the element keeps its own type because WriteFields does
    // not write that attribute.
    const int type = kTypes.indexOf(e->Attribute(QStringLiteral("type")).toLower());
    cbType->setCurrentIndex(type < 0 ? 0 : type);
    leName->setText(e->Attribute(QStringLiteral("name")));
    leValue->setText(e->Attribute(QStringLiteral("value")));
    // Without the attribute the field keeps its text, which is "1" in a new dialog.
    if (e->HasAttribute(QStringLiteral("tabindex")))
        leTabIndex->setText(e->Attribute(QStringLiteral("tabindex")));
    leAltText->setText(e->Attribute(QStringLiteral("alt")));
    edClass->setText(e->Attribute(QStringLiteral("class")));
    edStyle->setText(e->Attribute(QStringLiteral("style")));
    leMaxLength->setText(e->Attribute(QStringLiteral("maxlength")));
    chReadOnly->setChecked(e->HasAttribute(QStringLiteral("readonly")));
    chChecked->setChecked(e->HasAttribute(QStringLiteral("checked")));
    leSource->setText(e->Attribute(QStringLiteral("src")));
    lsImageMap->setText(e->Attribute(QStringLiteral("usemap")));
    // Both "not found" (-1) and the placeholder (0) end at index 0, the entry that stands for no
    // alignment.
    const int align = THTMLImageDialog::Alignments().indexOf(e->Attribute(QStringLiteral("align")).toLower());
    cbAlign->setCurrentIndex(align > 0 ? align : 0);
}

void THTMLInputDialog::WriteFields()
{
    // Fields on hidden pages are written as well, so a maximum length entered for a text input is
    // still set after switching to another type.
    WriteText(QStringLiteral("name"), leName->text());
    WriteText(QStringLiteral("value"), leValue->text());
    WriteText(QStringLiteral("tabindex"), leTabIndex->text().trimmed());
    WriteText(QStringLiteral("alt"), leAltText->text());
    WriteText(QStringLiteral("class"), edClass->text());
    WriteText(QStringLiteral("style"), edStyle->text());
    // Checked boxes write the attribute's own name as its value, since WriteText removes an
    // attribute when given empty text.
    WriteText(QStringLiteral("readonly"), chReadOnly->isChecked() ? QStringLiteral("readonly") : QString());
    WriteText(QStringLiteral("checked"), chChecked->isChecked() ? QStringLiteral("checked") : QString());
    // A maximum length only when the user gave one.
    WriteText(QStringLiteral("maxlength"), leMaxLength->text().trimmed());
    WriteText(QStringLiteral("align"), cbAlign->currentIndex() > 0 ? cbAlign->currentText() : QString());
    WriteText(QStringLiteral("src"), leSource->text().trimmed());
    WriteText(QStringLiteral("usemap"), lsImageMap->text().trimmed());
}
