/*
 * Edits named key mappings through one working object, FKeyMapping, whose content is swapped when
 * the combo box changes. cbKeyMappingsChange first saves that object under FCurrentName and then
 * loads the newly chosen name, so FCurrentName has to keep naming the mapping held in FKeyMapping.
 * Adding a mapping writes a file of defaults, rebuilds the list and goes through the same switch.
 * OK writes the mapping on show and then applies it.
 */
#include "shell/options/uKeyMappingOptions.h"

#include "editor/SyntKeyMappingEditor.h"
#include "platform/Prompts.h"
#include "services/uCommon.h"
#include "shell/options/uEditorOptions.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

const char *const TKeymappingOptions::DefaultName = "Default keymapping";

TKeymappingOptions::TKeymappingOptions(QWidget *parent)
    : TBaseOptionsFrame(parent)
{
    setObjectName(QStringLiteral("KeymappingOptions"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout();
    auto *label = new QLabel(tr("&Keymapping:"), this);
    cbKeyMappings = new QComboBox(this);
    cbKeyMappings->setObjectName(QStringLiteral("cbKeyMappings"));
    label->setBuddy(cbKeyMappings);
    btnAddKeymapping = new QPushButton(tr("&Add"), this);
    btnAddKeymapping->setObjectName(QStringLiteral("btnAddKeymapping"));
    btnDeleteKeymapping = new QPushButton(tr("&Delete"), this);
    btnDeleteKeymapping->setObjectName(QStringLiteral("btnDeleteKeymapping"));
    // Deleting a key mapping is not offered.
    btnDeleteKeymapping->setEnabled(false);
    top->addWidget(label);
    top->addWidget(cbKeyMappings, 1);
    top->addWidget(btnAddKeymapping);
    top->addWidget(btnDeleteKeymapping);
    layout->addLayout(top);
    KeyMappingEditor = new TSyntKeyMappingEditor(this);
    KeyMappingEditor->setObjectName(QStringLiteral("KeyMappingEditor"));
    layout->addWidget(KeyMappingEditor, 1);

    FKeyMapping = DefaultKeyMapping();
    // The editor gets the address of FKeyMapping once. Later loads assign into this same object
    // and then call Refresh, so a new mapping must be copied into the member and not held
    // elsewhere.
    KeyMappingEditor->SetKeyMapping(&FKeyMapping);
    connect(cbKeyMappings, &QComboBox::currentIndexChanged, this, [this] { cbKeyMappingsChange(); });
    connect(btnAddKeymapping, &QPushButton::clicked, this, [this] { btnAddKeymappingClick(); });
    FillKeyMappingList();
    cbKeyMappings->setCurrentIndex(0);
    // With no mapping files the index is already 0, so setCurrentIndex emits nothing and only this
    // call loads the first mapping. When the signal did fire, this second pass finds FCurrentName
    // unchanged, saves nothing and merely loads again.
    cbKeyMappingsChange();
}

QString TKeymappingOptions::KeyMappingsFolder()
{
    return GetUserDataDir() + QStringLiteral("Keymappings/");
}

void TKeymappingOptions::init()
{
    TBaseOptionsFrame::init();
    SetHelpContext(QStringLiteral("IDH_Key_Mappings"));
}

void TKeymappingOptions::store()
{
    SaveKeyMappingFile(cbKeyMappings->currentText());
    ApplyKeyMapping();
}

void TKeymappingOptions::FillKeyMappingList()
{
    // Clearing and adding items moves the current index, and such a move would otherwise run
    // cbKeyMappingsChange, which saves and loads files.
    const QSignalBlocker blocker(cbKeyMappings);
    cbKeyMappings->clear();
    const QString defaultName = QString::fromLatin1(DefaultName);
    const QFileInfoList files = QDir(KeyMappingsFolder()).entryInfoList({QStringLiteral("*.kmp")}, QDir::Files,
                                                                        QDir::Name);
    for (const QFileInfo &file : files) {
        const QString name = file.completeBaseName();
        // The default mapping gets a file of its own once it is saved. It is left out here because
        // it is inserted at the top below, and would otherwise be listed twice.
        if (name != defaultName)
            cbKeyMappings->addItem(name);
    }
    cbKeyMappings->insertItem(0, defaultName);
}

void TKeymappingOptions::cbKeyMappingsChange()
{
    const QString name = cbKeyMappings->currentText();
    // Edits are never lost by switching.
    if (!FCurrentName.isEmpty() && FCurrentName != name)
        SaveKeyMappingFile(FCurrentName);
    FCurrentName = name;
    // Starting from the defaults gives a name without a file the default mapping instead of what
    // the previous name left behind.
    FKeyMapping = DefaultKeyMapping();
    const QString file = KeyMappingFileName(name);
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        try {
            FKeyMapping.LoadFromFile(file);
        } catch (const EKeyMappingError &error) {
            MessageDlg(QString::fromStdString(error.what()), mtError, mbOK);
        }
    }
    KeyMappingEditor->Refresh();
}

bool TKeymappingOptions::SaveKeyMappingFile(const QString &name)
{
    if (name.isEmpty())
        return true;
    const QString file = KeyMappingFileName(name);
    try {
        if (file.isEmpty())
            throw EKeyMappingError(tr("\"%1\" is not a valid key mapping name.").arg(name).toStdString());
        if (!QDir().mkpath(KeyMappingsFolder()))
            throw EKeyMappingError(tr("Cannot create folder \"%1\".").arg(KeyMappingsFolder()).toStdString());
        FKeyMapping.SaveToFile(file);
    } catch (const EKeyMappingError &error) {
        MessageDlg(QString::fromStdString(error.what()), mtError, mbOK);
        return false;
    }
    return true;
}

void TKeymappingOptions::btnAddKeymappingClick()
{
    QString name;
    if (!InputQuery(tr("New key mapping"), tr("Key mapping name"), name))
        return;
    name = name.trimmed();
    const QString file = KeyMappingFileName(name);
    if (file.isEmpty()) {
        MessageDlg(tr("\"%1\" is not a valid key mapping name: it must be a file name.").arg(name), mtError, mbOK);
        return;
    }
    if (QFileInfo::exists(file)
        && MessageDlg(tr("A key mapping named \"%1\" exists already. Replace it?").arg(name), mtConfirmation, mbYesNo)
               != mrYes)
        return;
    try {
        if (!QDir().mkpath(KeyMappingsFolder()))
            throw EKeyMappingError(tr("Cannot create folder \"%1\".").arg(KeyMappingsFolder()).toStdString());
        // A new mapping starts from the defaults, not as a copy of the one being edited.
        // FKeyMapping is not touched up to here, so a failure leaves the page as it was.
        DefaultKeyMapping().SaveToFile(file);
    } catch (const EKeyMappingError &error) {
        MessageDlg(QString::fromStdString(error.what()), mtError, mbOK);
        return;
    }
    FillKeyMappingList();
    const int index = cbKeyMappings->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    {
        const QSignalBlocker blocker(cbKeyMappings);
        cbKeyMappings->setCurrentIndex(index);
    }
    // FCurrentName still holds the previous name, so the switch saves the edited mapping before it
    // loads the new one. If the name being edited was itself replaced, the names are equal,
    // nothing is saved and the fresh defaults are loaded.
    cbKeyMappingsChange();
}
