/*
 * Builds the Find in Files dialog in code and ties its controls to stored settings. The
 * constructor creates the widgets, connects their signals, lets formLoaded give the controls their
 * settings keys and load them, and then calls WhereChanged so that the directory controls fit the
 * loaded choice. That order matters, because formLoaded uses the control pointers and loading can
 * toggle the radio buttons. The dialog does not search; its controls are public members from which
 * the caller takes the choices.
 */
#include "editor/uFindDlg.h"
#include "services/uHelpIntf.h"
#include "widgets/uDialogButtonRow.h"

#include "editor/HistoryComboBox.h"
#include "editor/RegControls.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TFindDlg::TFindDlg(QWidget *owner, const QString &registryKey)
    : QDialog(owner)
    , FRegistryKey(registryKey)
{
    setObjectName(QStringLiteral("FindDlg"));
    setWindowTitle(QStringLiteral("Find Text"));
    auto *outer = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    outer->addWidget(PageControl);
    auto *page = new QWidget(PageControl);
    PageControl->addTab(page, QStringLiteral("Find in Files"));
    auto *pageLayout = new QVBoxLayout(page);

    auto *textRow = new QHBoxLayout;
    Label3 = new QLabel(QStringLiteral("&Text to find:"), page);
    FileSearchText = new THistoryComboBox(QStringLiteral("FileSearchText"), page);
    FileSearchText->setMinimumWidth(300);
    // The buddy makes the label's mnemonic, Alt+T, move the focus to the combo box.
    Label3->setBuddy(FileSearchText);
    textRow->addWidget(Label3);
    textRow->addWidget(FileSearchText, 1);
    pageLayout->addLayout(textRow);

    auto *middle = new QHBoxLayout;
    auto *options = new QGroupBox(QStringLiteral(" Options "), page);
    auto *optionsLayout = new QVBoxLayout(options);
    cbFileCaseSense = new TRegCheckBox(QStringLiteral("cbFileCaseSense"), QStringLiteral("&Case sensitive"), options);
    cbFileWholeWords = new TRegCheckBox(QStringLiteral("cbFileWholeWords"), QStringLiteral("&Whole words only"),
                                        options);
    cbFileRegExp = new TRegCheckBox(QStringLiteral("cbFileRegExp"), QStringLiteral("&Regular expressions"), options);
    // The search takes its text as plain text: the choice is remembered
    // but never offered.
    cbFileRegExp->hide();
    optionsLayout->addWidget(cbFileCaseSense);
    optionsLayout->addWidget(cbFileWholeWords);
    optionsLayout->addWidget(cbFileRegExp);
    optionsLayout->addStretch();
    middle->addWidget(options);

    auto *where = new QGroupBox(QStringLiteral(" Where "), page);
    auto *whereLayout = new QVBoxLayout(where);
    // The four radio buttons share one parent, which is what makes Qt treat them as an exclusive
    // group. A button moved to another parent would no longer clear the others.
    SearchProject = new TRegRadioButton(QStringLiteral("SearchProject"), QStringLiteral("Search all files in &project"),
                                        where);
    // Starts disabled, and the dialog has no call of its own that enables it again: it knows
    // nothing of projects, so that is left to the code that holds the dialog.
    SearchProject->setEnabled(false);
    SearchOpen = new TRegRadioButton(QStringLiteral("SearchOpen"), QStringLiteral("Search all &open files"), where);
    SearchDirectory = new TRegRadioButton(QStringLiteral("SearchDirectory"), QStringLiteral("Search in &directories"),
                                          where);
    SearchProjectGroup = new TRegRadioButton(QStringLiteral("SearchProjectGroup"),
                                             QStringLiteral("Search all files in project &group"), where);
    // Checked before the signals are connected, so setting this default does not run WhereChanged.
    SearchProjectGroup->setChecked(true);
    for (QWidget *w : {static_cast<QWidget *>(SearchProject), static_cast<QWidget *>(SearchOpen),
                       static_cast<QWidget *>(SearchDirectory), static_cast<QWidget *>(SearchProjectGroup)})
        whereLayout->addWidget(w);
    middle->addWidget(where);
    pageLayout->addLayout(middle);

    FDirectoryOptions = new QGroupBox(QStringLiteral(" Search Directory Options "), page);
    auto *dirLayout = new QGridLayout(FDirectoryOptions);
    Label2 = new QLabel(QStringLiteral("File &mask:"), FDirectoryOptions);
    DirSpec = new THistoryComboBox(QStringLiteral("DirSpec"), FDirectoryOptions);
    Label2->setBuddy(DirSpec);
    BrowseButton = new QPushButton(QStringLiteral("&Browse..."), FDirectoryOptions);
    IncludeSubDirs = new TRegCheckBox(QStringLiteral("IncludeSubDirs"), QStringLiteral("Include &subdirectories"),
                                      FDirectoryOptions);
    dirLayout->addWidget(Label2, 0, 0);
    dirLayout->addWidget(DirSpec, 0, 1);
    dirLayout->addWidget(BrowseButton, 0, 2);
    dirLayout->addWidget(IncludeSubDirs, 1, 1);
    // Only the middle column stretches, so spare width goes to the mask box while the label and
    // the Browse button keep their size.
    dirLayout->setColumnStretch(1, 1);
    pageLayout->addWidget(FDirectoryOptions);

    auto *output = new QGroupBox(QStringLiteral(" Output "), page);
    auto *outputLayout = new QVBoxLayout(output);
    rcbSeparateTab = new TRegCheckBox(QStringLiteral("rcbSeparateTab"),
                                      QStringLiteral("D&isplay results in separate tab"), output);
    rcbGroupResults = new TRegCheckBox(QStringLiteral("rcbGroupResults"), QStringLiteral("Group r&esults by file"),
                                       output);
    outputLayout->addWidget(rcbSeparateTab);
    outputLayout->addWidget(rcbGroupResults);
    pageLayout->addWidget(output);

    const TDialogButtonRow row = CreateDialogButtonRow(this, {}, QStringLiteral("&Help"));
    OKButton = row.OK;
    CancelButton = row.Cancel;
    HelpButton = row.Help;
    outer->addLayout(row.Row);

    BindHelpButton(HelpButton, QStringLiteral("find-in-files"));
    connect(BrowseButton, &QPushButton::clicked, this, &TFindDlg::BrowseButtonClick);
    // A change of choice toggles two buttons and so runs WhereChanged twice. It works from the
    // current state and not from the signal's argument, so the last run leaves the right result.
    for (TRegRadioButton *radio : {SearchProject, SearchOpen, SearchDirectory, SearchProjectGroup})
        connect(radio, &QRadioButton::toggled, this, [this] { WhereChanged(); });

    formLoaded();
    // Needed besides the connections, because toggled is raised only on a change: if loading
    // leaves the default button checked, no signal arrives.
    WhereChanged();
    FileSearchText->setFocus();
}

// Keys are given to the check boxes and radio buttons before any of them loads, since the key
// tells a control where its state is stored. The prefix is joined without a separator, so
// FRegistryKey has to end with a backslash: "Root\" leads to
// "Root\FindInFiles\options\WholeWords".
void TFindDlg::formLoaded()
{
    const QString p = FRegistryKey + QStringLiteral("FindInFiles\\");
    FileSearchText->SetSelectFirstItem(true);
    DirSpec->SetSelectFirstItem(true);
    // Saved choices are found by these exact names, so the spelling of each is part of the stored
    // format. A changed name would read a different key and the remembered value would no longer
    // be found.
    cbFileCaseSense->SetRegKey(p + QStringLiteral("options\\casesensitive"));
    cbFileWholeWords->SetRegKey(p + QStringLiteral("options\\WholeWords"));
    cbFileRegExp->SetRegKey(p + QStringLiteral("options\\RegularExpresions"));
    IncludeSubDirs->SetRegKey(p + QStringLiteral("DirOptions\\SubDirs"));
    SearchProject->SetRegKey(p + QStringLiteral("where\\FilesInProject"));
    SearchOpen->SetRegKey(p + QStringLiteral("where\\AllOpenFiles"));
    SearchDirectory->SetRegKey(p + QStringLiteral("where\\inDirectories"));
    // These three keep the key their class gives them.
    SearchProjectGroup->SetRegKey(DefaultRegControlKey(SearchProjectGroup->objectName()));
    // The key comes from the object name alone, without FRegistryKey, so renaming the control also
    // changes where its value is stored.
    rcbSeparateTab->SetRegKey(DefaultRegControlKey(rcbSeparateTab->objectName()));
    rcbGroupResults->SetRegKey(DefaultRegControlKey(rcbGroupResults->objectName()));
    // Loading a radio button's state clears its siblings, which store that;
    // the chosen one is loaded last so it wins.
    QList<TRegRadioButton *> radios{SearchProject, SearchOpen, SearchDirectory, SearchProjectGroup};
    for (TRegCheckBox *box : {cbFileCaseSense, cbFileWholeWords, cbFileRegExp, IncludeSubDirs, rcbSeparateTab,
                              rcbGroupResults})
        box->LoadState();
    for (TRegRadioButton *radio : radios)
        radio->LoadState();
    FileSearchText->SetRegKey(p + QStringLiteral("combos\\FileSearchText"));
    FileSearchText->FormLoaded();
    DirSpec->SetRegKey(p + QStringLiteral("DirOptions\\DirSpect"));
    DirSpec->FormLoaded();
}

// The directory controls are disabled only for the open files and the project. They stay enabled
// while the project group is chosen, and also when no button is checked.
void TFindDlg::WhereChanged()
{
    const bool directories = !(SearchOpen->isChecked() || SearchProject->isChecked());
    DirSpec->setEnabled(directories);
    BrowseButton->setEnabled(directories);
    IncludeSubDirs->setEnabled(directories);
}

void TFindDlg::BrowseButtonClick()
{
    // The text of the mask box serves as the starting folder. Cancelling gives an empty string,
    // and the box then keeps its text.
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Select Directory"),
                                                             DirSpec->currentText());
    if (folder.isEmpty())
        return;
    QString path = folder;
    // Trailing slashes are dropped, but the size test keeps a lone "/": "/src//" becomes "/src",
    // while "/" stays as it is.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    // The folder replaces the whole text of the box, including a mask typed there before.
    DirSpec->setEditText(path);
}
