/*
 * Lets the user choose how documentation is made and hands those choices to a
 * TDocumentationGenerator. One text field decides the generator: blank means doxygen, anything
 * else is taken as the phpDocumentor program, and updateGenerator() adapts the controls to it on
 * every change. The output type fills the converters and the converter fills the templates, so a
 * change runs down that chain. Generate() takes a snapshot of the controls, locks them through
 * setBusy() and starts the generator, which asks for the flag that reject() sets. Setup() replaces
 * the proposed texts and belongs before the dialog is shown.
 */
#include "php_personality/uPHPDocInterface.h"

#include "php_personality/uDocumentationGenerator.h"
#include "php_personality/uFolderEdit.h"
#include "php_personality/uWizardForm.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/Registry.h"
#include "shell/hub/uIDEIntf.h"
#include "services/uCommon.h"
#include "services/uHelpIntf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

const QString TfrmPHPDocInterface::RegistryKeyName = QStringLiteral("DocumentationWizard");

namespace {

const QString KPHPDocumentorValue = QStringLiteral("phpdocumentor");

// A key that cannot be opened gives an empty string, which the dialog reads as doxygen, so a first
// run needs no default of its own.
QString storedPHPDocumentor()
{
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(TIDEIntf::GetRegistryKey() + TfrmPHPDocInterface::RegistryKeyName))
        return QString();
    return registry.ReadString(KPHPDocumentorValue);
}

// Generate() calls this before the run, so the program is remembered even when the run fails. An
// empty string is stored too and brings doxygen back next time; when the key cannot be opened,
// nothing is stored and the run goes on.
void storePHPDocumentor(const QString &program)
{
    TRegistry registry;
    if (registry.OpenKey(TIDEIntf::GetRegistryKey() + TfrmPHPDocInterface::RegistryKeyName, true))
        registry.WriteString(KPHPDocumentorValue, program);
}

} // namespace

// Compares with the exact texts of the output type box. CHM, PDF and an unknown type all end at
// the single "Default", so the list is never empty and fillConverters() can select its first
// entry.
QStringList TfrmPHPDocInterface::Converters(const QString &outputType)
{
    if (outputType == QLatin1String("HTML"))
        return {QStringLiteral("frames"), QStringLiteral("Smarty")};
    if (outputType == QLatin1String("XML"))
        return {QStringLiteral("DocBook")};
    return {QStringLiteral("Default")};
}

// The order of the tests counts: HTML with frames is caught first, so the plain HTML branch covers
// Smarty and any other converter. The caller may pass null for selected when the preselection does
// not matter.
QStringList TfrmPHPDocInterface::Templates(const QString &outputType, const QString &converter, int *selected)
{
    int first = 0;
    QStringList templates;
    if (outputType == QLatin1String("HTML") && converter == QLatin1String("frames")) {
        templates = {QStringLiteral("Default"), QStringLiteral("DOM"), QStringLiteral("earthli"),
                     QStringLiteral("l0l33t"), QStringLiteral("phpdoc.de"), QStringLiteral("phpedit"),
                     QStringLiteral("phphtmllib"), QStringLiteral("vorn")};
        // Index 7 is the last of the eight names, "vorn"; a name added or removed before it has to
        // shift this number. The other lists start at 0.
        first = 7;
    } else if (outputType == QLatin1String("HTML")) {
        templates = {QStringLiteral("Default"), QStringLiteral("HandS"), QStringLiteral("PHP")};
    } else if (outputType == QLatin1String("PDF")) {
        templates = {QStringLiteral("Default"), QStringLiteral("fonts")};
    } else if (outputType == QLatin1String("XML")) {
        templates = {QStringLiteral("peardoc2")};
    } else {
        templates = {QStringLiteral("Default")};
    }
    if (selected)
        *selected = first;
    return templates;
}

// The order is deliberate: the widgets are built with their start values, then the signals are
// connected, then the lists and the saved program are filled in. No slot can therefore run while a
// control it reads is still null.
TfrmPHPDocInterface::TfrmPHPDocInterface(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmPHPDocInterface"));
    setWindowTitle(QStringLiteral("Documentation Wizard"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    // The label gets the field's name with "lb" in place of the two-letter prefix: cbOutputType is
    // paired with lbOutputType. updateGenerator() looks both up by these names, so a control
    // renamed on one side only is skipped there without an error.
    auto row = [form, this](const QString &caption, QWidget *field, const QString &name) {
        field->setObjectName(name);
        auto *label = new QLabel(caption, this);
        label->setObjectName(QStringLiteral("lb") + name.mid(2));
        // A compound field takes the focus through its proxy, so the label's shortcut has to lead
        // there; a plain field is its own buddy.
        label->setBuddy(field->focusProxy() ? field->focusProxy() : field);
        form->addRow(label, field);
    };
    auto folder = [this](const QString &title) {
        auto *edit = new TFolderEdit(this);
        edit->DialogTitle = title;
        return edit;
    };
    edDocumentationTitle = new QLineEdit(this);
    row(QStringLiteral("&Documentation Title:"), edDocumentationTitle, QStringLiteral("edDocumentationTitle"));
    deSourceFolder = folder(QStringLiteral("Source Folder"));
    row(QStringLiteral("&Source Folder:"), deSourceFolder, QStringLiteral("deSourceFolder"));
    edFilesToIgnore = new QLineEdit(QStringLiteral("*.xml.php"), this);
    row(QStringLiteral("Files to &Ignore: (separated by ','. Wildcars * and ? are ok)"), edFilesToIgnore,
        QStringLiteral("edFilesToIgnore"));
    deSamplesFolder = folder(QStringLiteral("Samples Folder"));
    row(QStringLiteral("S&amples Folder:"), deSamplesFolder, QStringLiteral("deSamplesFolder"));
    edDefaultPackageName = new QLineEdit(this);
    row(QStringLiteral("Default &Package Name:"), edDefaultPackageName, QStringLiteral("edDefaultPackageName"));
    deOutputFolder = folder(QStringLiteral("Output Folder"));
    row(QStringLiteral("&Output Folder:"), deOutputFolder, QStringLiteral("deOutputFolder"));
    cbOutputType = new QComboBox(this);
    cbOutputType->addItems({QStringLiteral("CHM"), QStringLiteral("HTML"), QStringLiteral("PDF"), QStringLiteral("XML")});
    // Index 1 is HTML, also the type updateGenerator() falls back to. Nothing is connected yet, so
    // the converter and template lists wait for fillConverters() at the end of the constructor.
    cbOutputType->setCurrentIndex(1);
    row(QStringLiteral("O&utput type:"), cbOutputType, QStringLiteral("cbOutputType"));
    cbConverter = new QComboBox(this);
    row(QStringLiteral("&Converter:"), cbConverter, QStringLiteral("cbConverter"));
    cbTemplate = new QComboBox(this);
    row(QStringLiteral("&Template:"), cbTemplate, QStringLiteral("cbTemplate"));
    // Their items change with the output type: sized once, the first set
    // would cut a longer name of a later one ("DocBook").
    cbConverter->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbTemplate->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    chGenerateCode = new QCheckBox(QStringLiteral("&Generate Highlighted Source Code"), this);
    chGenerateCode->setObjectName(QStringLiteral("chGenerateCode"));
    chGenerateCode->setChecked(true);
    form->addRow(QString(), chGenerateCode);
    chPrivateMembers = new QCheckBox(QStringLiteral("Document p&rivate members"), this);
    chPrivateMembers->setObjectName(QStringLiteral("chPrivateMembers"));
    form->addRow(QString(), chPrivateMembers);

    auto *programRow = new QWidget(this);
    auto *programLayout = new QHBoxLayout(programRow);
    programLayout->setContentsMargins(0, 0, 0, 0);
    edPHPDocumentor = new QLineEdit(programRow);
    edPHPDocumentor->setPlaceholderText(QStringLiteral("(none: doxygen makes the documentation)"));
    auto *browse = new QToolButton(programRow);
    browse->setText(QStringLiteral("..."));
    browse->setToolTip(QStringLiteral("Browse"));
    programLayout->addWidget(edPHPDocumentor, 1);
    programLayout->addWidget(browse);
    // Has to come before row(), which reads the proxy to choose the label's buddy; set later, the
    // shortcut would lead to the bare container.
    programRow->setFocusProxy(edPHPDocumentor);
    row(QStringLiteral("phpDocu&mentor program:"), programRow, QStringLiteral("edPHPDocumentorRow"));
    edPHPDocumentor->setObjectName(QStringLiteral("edPHPDocumentor"));
    layout->addLayout(form);

    lbGenerator = new QLabel(this);
    lbGenerator->setObjectName(QStringLiteral("lbGenerator"));
    lbGenerator->setWordWrap(true);
    layout->addWidget(lbGenerator);
    lbStatus = new QLabel(this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    lbStatus->setWordWrap(true);
    layout->addWidget(lbStatus);
    layout->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnGenerate = NewDialogButton(this, QStringLiteral("&Generate Documentation"), QStringLiteral("btnGenerate"), true);
    btnCancel = NewDialogButton(this, QStringLiteral("&Cancel"), QStringLiteral("btnCancel"));
    btnHelp = NewDialogButton(this, QStringLiteral("&Help"), QStringLiteral("btnHelp"));
    buttons->addWidget(btnGenerate);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    layout->addLayout(buttons);
    BindHelpButton(btnHelp, QStringLiteral("documentation-wizard"));

    connect(cbOutputType, &QComboBox::currentIndexChanged, this, [this] { fillConverters(); });
    connect(cbConverter, &QComboBox::currentIndexChanged, this, [this] { fillTemplates(); });
    connect(edPHPDocumentor, &QLineEdit::textChanged, this, [this] { updateGenerator(); });
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString program = QFileDialog::getOpenFileName(this, QStringLiteral("phpDocumentor program"),
                                                             edPHPDocumentor->text());
        // A cancelled file dialog returns an empty string; taking it over would wipe the named
        // program and switch the wizard to doxygen.
        if (!program.isEmpty())
            edPHPDocumentor->setText(program);
    });
    connect(btnGenerate, &QPushButton::clicked, this, [this] { Generate(); });
    connect(btnCancel, &QPushButton::clicked, this, &TfrmPHPDocInterface::reject);

    fillConverters();
    edPHPDocumentor->setText(storedPHPDocumentor());
    // Needed when no program is stored: setting an empty text on an empty edit sends no
    // textChanged, so the doxygen state would not be applied.
    updateGenerator();
    resize(720, sizeHint().height());
}

// For /home/me/shop/shop.v2.prj the name is "shop.v2" (only the last suffix goes) and the output
// folder /home/me/shop/documentation. Texts typed before the call are overwritten, and the folders
// are only proposed here, not created.
void TfrmPHPDocInterface::Setup(const QString &projectFile)
{
    const QFileInfo info(projectFile);
    const QString name = info.completeBaseName();
    const QString folder = IncludeTrailingPathDelimiter(info.absolutePath());
    edDocumentationTitle->setText(QStringLiteral("Documentation for %1").arg(name));
    deSourceFolder->SetText(folder);
    deSamplesFolder->SetText(folder + QStringLiteral("samples"));
    edDefaultPackageName->setText(name);
    deOutputFolder->SetText(folder + QStringLiteral("documentation"));
}

void TfrmPHPDocInterface::fillConverters()
{
    // Clearing and refilling the box would each fire fillTemplates() on a half-built state; with
    // the signals held back, it runs once at the end, when the converter is settled.
    const QSignalBlocker block(cbConverter);
    cbConverter->clear();
    cbConverter->addItems(Converters(cbOutputType->currentText()));
    cbConverter->setCurrentIndex(0);
    fillTemplates();
}

// Reads the current texts of both other boxes, so the converter has to be selected before this
// runs. The user's earlier template choice is not kept.
void TfrmPHPDocInterface::fillTemplates()
{
    int selected = 0;
    cbTemplate->clear();
    cbTemplate->addItems(Templates(cbOutputType->currentText(), cbConverter->currentText(), &selected));
    cbTemplate->setCurrentIndex(selected);
}

// Blanks count as no program. Generate() trims the same text before it passes it on, so the dialog
// and the generator agree on who does the work.
bool TfrmPHPDocInterface::UsesDoxygen() const
{
    return edPHPDocumentor->text().trimmed().isEmpty();
}

// Can run at any time, since it derives each state anew from UsesDoxygen() and keeps nothing from
// the last call. Switching back to phpDocumentor thus enables again what doxygen had disabled.
void TfrmPHPDocInterface::updateGenerator()
{
    const bool doxygen = UsesDoxygen();
    QStringList notes;
    for (const TDoxygenMapping &mapping : TDocumentationGenerator::DoxygenMappings()) {
        QWidget *control = findChild<QWidget *>(mapping.Control);
        if (!control)
            continue;
        auto *label = findChild<QLabel *>(QStringLiteral("lb") + mapping.Control.mid(2));
        // An empty Setting marks a choice doxygen has no counterpart for. A mapped choice may
        // carry a hint as well; it stays enabled, and its hint joins the notes below.
        const bool mapped = !mapping.Setting.isEmpty();
        const QString hint = doxygen ? mapping.Hint : QString();
        control->setEnabled(!doxygen || mapped);
        control->setToolTip(hint);
        if (label) {
            label->setEnabled(!doxygen || mapped);
            label->setToolTip(hint);
        }
        if (doxygen && !mapping.Hint.isEmpty())
            notes << mapping.Hint;
    }
    // The output types doxygen cannot write cannot be chosen.
    if (auto *model = qobject_cast<QStandardItemModel *>(cbOutputType->model())) {
        const QStringList writable = TDocumentationGenerator::DoxygenOutputTypes();
        for (int i = 0; i < cbOutputType->count(); ++i)
            if (QStandardItem *item = model->item(i))
                item->setEnabled(!doxygen || writable.contains(item->text()));
        // Disabling an item does not deselect it, so a type doxygen cannot write is swapped for
        // HTML here. The change signal then refills converters and templates to match.
        if (doxygen && !writable.contains(cbOutputType->currentText()))
            cbOutputType->setCurrentText(QStringLiteral("HTML"));
    }
    if (doxygen) {
        const QString program = TDocumentationGenerator::DoxygenProgram();
        QString text = program.isEmpty()
                           ? QStringLiteral("doxygen is not installed (Debian package doxygen): name a phpDocumentor "
                                            "program, or install doxygen.")
                           : QStringLiteral("The documentation is made by doxygen. Disabled choices are "
                                            "phpDocumentor's:");
        for (const QString &note : std::as_const(notes))
            text += QStringLiteral("\n- ") + note;
        lbGenerator->setText(text);
    } else {
        lbGenerator->setText(QStringLiteral("The documentation is made by phpDocumentor."));
    }
}

// Copies the texts as they stand, untrimmed, and includes disabled controls too; it is up to the
// generator which of them it uses.
TDocumentationOptions TfrmPHPDocInterface::Options() const
{
    TDocumentationOptions options;
    options.Title = edDocumentationTitle->text();
    options.SourceFolder = deSourceFolder->Text();
    options.FilesToIgnore = edFilesToIgnore->text();
    options.SamplesFolder = deSamplesFolder->Text();
    options.DefaultPackageName = edDefaultPackageName->text();
    options.OutputFolder = deOutputFolder->Text();
    options.OutputType = cbOutputType->currentText();
    options.Converter = cbConverter->currentText();
    options.Template = cbTemplate->currentText();
    options.GenerateCode = chGenerateCode->isChecked();
    options.PrivateMembers = chPrivateMembers->isChecked();
    return options;
}

// Both directions clear the cancel request, so one left from an earlier run cannot stop the next.
void TfrmPHPDocInterface::setBusy(bool busy)
{
    FGenerating = busy;
    FCancelRequested = false;
    // A disabled parent disables what it holds, so the direct children are enough. Cancel has to
    // stay usable to stop the run and the status label readable; child windows such as message
    // boxes are left alone.
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (child != btnCancel && child != lbStatus && !child->isWindow())
            child->setEnabled(!busy);
    // The loop has just enabled everything, including what doxygen cannot take, so the generator's
    // own state has to be applied after it.
    if (!busy)
        updateGenerator();
}

void TfrmPHPDocInterface::Generate()
{
    // The window handles events during a run, so a second call can arrive before the first has
    // returned.
    if (FGenerating)
        return;
    storePHPDocumentor(edPHPDocumentor->text().trimmed());
    TDocumentationGenerator generator;
    generator.Options = Options();
    generator.PHPDocumentor = edPHPDocumentor->text().trimmed();
    // The generator asks this during the run; it sees the request because reject() sets the flag
    // on this same dialog.
    generator.Cancelled = [this] { return FCancelRequested; };
    lbStatus->setText(QStringLiteral("Generating the documentation with %1 ... (Cancel stops it)")
                          .arg(generator.PHPDocumentor.isEmpty() ? QStringLiteral("doxygen")
                                                                 : QFileInfo(generator.PHPDocumentor).fileName()));
    setBusy(true);
    bool done = false;
    try {
        done = generator.Generate();
    } catch (const ESilentException &e) {
        // The controls are released before the message opens, so after an error the dialog is
        // ready for another try with the settings unchanged.
        setBusy(false);
        lbStatus->clear();
        MessageDlg(e.Message(), mtError, mbOK);
        return;
    }
    setBusy(false);
    lbStatus->clear();
    if (!done) {
        QString text = generator.Failure;
        const QString output = generator.Output.trimmed();
        // Only the last 2000 characters are shown: tools usually tell the reason for a failure at
        // the end, and a full log would outgrow the message box.
        if (!output.isEmpty())
            text += QStringLiteral("\n\n") + output.right(2000);
        MessageDlg(text, mtError, mbOK);
        return;
    }
    ShowMessage(QStringLiteral("Documentation successfully generated"));
    accept();
}

// Cancel, Escape and the window's close button all end up here. During a run the dialog only notes
// the request and stays open, since Generate() is still using its members; once idle, it closes as
// usual.
void TfrmPHPDocInterface::reject()
{
    if (FGenerating) {
        FCancelRequested = true;
        return;
    }
    QDialog::reject();
}
