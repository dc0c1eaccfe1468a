/*
 * Edits one set of editor settings per source file type, on private copies held in FSettings.
 * init() loads a copy for each type name, and the entry of cbSourceFileType and its copy share one
 * index, so the two lists must grow and shrink together. Choosing a type loads its copy into the
 * controls, and each change by the user flows back through ApplyToSelected(). FFilling separates
 * the two directions: while it is set, control signals do not write to the copies. store() hands
 * the names and settings to values and asks the hub to apply them.
 */
#include "shell/options/uSourceOptions.h"

#include "editor/SyntaxAnalyzer.h"
#include "platform/Prompts.h"
#include "services/uCommon.h"
#include "services/uConfigurationOptions.h"
#include "shell/hub/uComponentText.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uSyntaxManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Creates the controls first and connects them last, so selections that change while the page is
// built reach no handler. switches() reads the check box pointers, so it can be called only after
// the check() lines have set them.
TSourceOptions::TSourceOptions(QWidget *parent)
    : TBaseOptionsFrame(parent)
{
    setObjectName(QStringLiteral("SourceOptions"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout();
    cbSourceFileType = new QComboBox(this);
    cbSourceFileType->setObjectName(QStringLiteral("cbSourceFileType"));
    btnNewFileType = new QPushButton(tr("&New..."), this);
    btnNewFileType->setObjectName(QStringLiteral("btnNewFileType"));
    btnDeleteFileType = new QPushButton(tr("&Delete"), this);
    btnDeleteFileType->setObjectName(QStringLiteral("btnDeleteFileType"));
    auto *typeForm = new QFormLayout();
    typeForm->addRow(tr("Source &file type:"), cbSourceFileType);
    top->addLayout(typeForm, 1);
    top->addWidget(btnNewFileType);
    top->addWidget(btnDeleteFileType);
    layout->addLayout(top);

    const auto editableCombo = [this](QComboBox *&box, const char *name) {
        box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setEditable(true);
        // Without NoInsert, Qt would append the typed text to the list when Enter is pressed. The
        // lists are extended by leaveHistory() instead, which also records the result.
        box->setInsertPolicy(QComboBox::NoInsert);
    };
    auto *fields = new QFormLayout();
    editableCombo(cbSourceExtensions, "cbSourceExtensions");
    fields->addRow(tr("&Extensions:"), cbSourceExtensions);
    cbSyntaxHighlighter = new QComboBox(this);
    cbSyntaxHighlighter->setObjectName(QStringLiteral("cbSyntaxHighlighter"));
    fields->addRow(tr("S&yntax highlighter:"), cbSyntaxHighlighter);
    layout->addLayout(fields);

    auto *group = new QGroupBox(tr("Editor options"), this);
    auto *grid = new QGridLayout(group);
    const auto check = [&](QCheckBox *&box, const char *name, const QString &caption, int row, int column) {
        box = new QCheckBox(caption, group);
        box->setObjectName(QString::fromLatin1(name));
        grid->addWidget(box, row, column);
    };
    check(cbAutoIndentMode, "cbAutoIndentMode", tr("&Auto indent mode"), 0, 0);
    check(cbUseTabCharacter, "cbUseTabCharacter", tr("Use tab cha&racter"), 1, 0);
    check(cbSmartTab, "cbSmartTab", tr("S&mart tab"), 2, 0);
    check(cbCursorThroughTab, "cbCursorThroughTab", tr("&Cursor through tab"), 3, 0);
    check(cbOptimalFill, "cbOptimalFill", tr("&Optimal fill"), 4, 0);
    check(cbBackspaceUnindents, "cbBackspaceUnindents", tr("Backspace &unindents"), 5, 0);
    check(cbKeepTrailingBlanks, "cbKeepTrailingBlanks", tr("&Keep trailing blanks"), 0, 1);
    check(cbShowTabCharacter, "cbShowTabCharacter", tr("Show ta&b character"), 1, 1);
    check(cbShowSpaceCharacter, "cbShowSpaceCharacter", tr("Show s&pace character"), 2, 1);
    check(cbUseSyntaxHighlight, "cbUseSyntaxHighlight", tr("Use &syntax highlight"), 3, 1);
    check(cbShowLineBreaks, "cbShowLineBreaks", tr("Sho&w line breaks"), 4, 1);
    check(cbHighlightCurrentLine, "cbHighlightCurrentLine", tr("&Highlight current line"), 5, 1);
    layout->addWidget(group);

    auto *numbers = new QFormLayout();
    editableCombo(cbBlockIndent, "cbBlockIndent");
    numbers->addRow(tr("Block &indent:"), cbBlockIndent);
    editableCombo(cbTabStops, "cbTabStops");
    numbers->addRow(tr("&Tab stops:"), cbTabStops);
    layout->addLayout(numbers);
    layout->addStretch(1);

    connect(cbSourceFileType, &QComboBox::currentIndexChanged, this, [this] { cbSourceFileTypeChange(); });
    connect(btnNewFileType, &QPushButton::clicked, this, [this] { btnNewFileTypeClick(); });
    connect(btnDeleteFileType, &QPushButton::clicked, this, [this] { btnDeleteFileTypeClick(); });
    // The clicked signal comes from the user and not from setChecked(), so ShowSettings() can set
    // the boxes without triggering the exclusion below. The capture box = box is needed because a
    // structured binding cannot be captured directly in C++17.
    for (const auto &[box, member] : switches())
        connect(box, &QCheckBox::clicked, this, [this, box = box] {
            // Tab characters and smart tab exclude each other.
            if (box == cbUseTabCharacter && box->isChecked())
                cbSmartTab->setChecked(false);
            // Each box clears the other only when it is switched on, so both may be off. With tab
            // character on, ticking smart tab leaves smart tab as the one that is on.
            if (box == cbSmartTab && box->isChecked())
                cbUseTabCharacter->setChecked(false);
            // Comes after the exclusion, so that the settings receive the final state of both
            // boxes.
            ApplyToSelected();
        });
    // The text signal fires on each keystroke, so the copy is current even while the field still
    // has the focus. It fires for texts set by code too, which is why the fill routines raise
    // FFilling.
    for (QComboBox *box : {cbSourceExtensions, cbBlockIndent, cbTabStops})
        connect(box, &QComboBox::editTextChanged, this, [this] { ApplyToSelected(); });
    connect(cbSyntaxHighlighter, &QComboBox::currentIndexChanged, this, [this] { ApplyToSelected(); });
    // History waits for Enter or loss of focus. Typing 12 therefore records 12 and not the
    // intermediate 1.
    connect(cbBlockIndent->lineEdit(), &QLineEdit::editingFinished, this, [this] { cbBlockIndentExit(); });
    connect(cbTabStops->lineEdit(), &QLineEdit::editingFinished, this, [this] { cbTabStopsExit(); });
}

TSourceOptions::~TSourceOptions() = default;

// One table drives connecting, showing and reading the check boxes. A new switch added here takes
// part in all three; one left out would be neither shown nor saved.
QList<QPair<QCheckBox *, bool TSourceCodeSettings::*>> TSourceOptions::switches() const
{
    return {
        {cbAutoIndentMode, &TSourceCodeSettings::cbAutoIndentMode},
        {cbUseTabCharacter, &TSourceCodeSettings::cbUseTabCharacter},
        {cbSmartTab, &TSourceCodeSettings::cbSmartTab},
        {cbCursorThroughTab, &TSourceCodeSettings::cbCursorThroughTab},
        {cbOptimalFill, &TSourceCodeSettings::cbOptimalFill},
        {cbBackspaceUnindents, &TSourceCodeSettings::cbBackspaceUnindents},
        {cbKeepTrailingBlanks, &TSourceCodeSettings::cbKeepTrailingBlanks},
        {cbShowTabCharacter, &TSourceCodeSettings::cbShowTabCharacter},
        {cbShowSpaceCharacter, &TSourceCodeSettings::cbShowSpaceCharacter},
        {cbUseSyntaxHighlight, &TSourceCodeSettings::cbUseSyntaxHighlight},
        {cbShowLineBreaks, &TSourceCodeSettings::cbShowLineBreaks},
        {cbHighlightCurrentLine, &TSourceCodeSettings::cbHighlightCurrentLine},
    };
}

void TSourceOptions::init()
{
    SetHelpContext(QStringLiteral("IDH_Source_Options"));
    category = QString::fromLatin1(SourceOptionsCategory);
    TBaseOptionsFrame::init();
    LoadHistory(cbBlockIndent, QStringLiteral("BlockIndent"));
    LoadHistory(cbTabStops, QStringLiteral("TabStops"));
    LoadHistory(cbSourceExtensions, QStringLiteral("SourceExtensions"));
    {
        // Clearing and refilling change the current index. On a repeated init() the copies of the
        // previous round still exist and FFilling is not yet set, so the signals would write a
        // passing highlighter into them.
        const QSignalBlocker blocker(cbSyntaxHighlighter);
        cbSyntaxHighlighter->clear();
        if (TIDEIntf *hub = ExistingIDEIntf())
            if (TSyntaxManager *manager = hub->GetSyntaxManager())
                // The manager's first analyzer is not offered.
                for (int i = 1; i < manager->Count(); ++i)
                    cbSyntaxHighlighter->addItem(manager->Analyzer(i)->LexerName);
    }
    FFilling = true;
    {
        const QSignalBlocker blocker(cbSourceFileType);
        cbSourceFileType->clear();
        FSettings.clear();
        for (const QString &name : SourceOptionSetNames()) {
            auto settings = std::make_unique<TSourceCodeSettings>();
            settings->TypeName = name;
            // A settings text that cannot be read is logged and the type stays in the list with
            // what its object holds by then, so one bad entry does not keep the other types from
            // loading.
            try {
                settings->loadfromoptions();
            } catch (const EComponentTextError &error) {
                qWarning("Settings of the source file type %s: %s", qPrintable(name), error.what());
            }
            cbSourceFileType->addItem(name);
            FSettings.push_back(std::move(settings));
        }
        cbSourceFileType->setCurrentIndex(cbSourceFileType->count() > 0 ? 0 : -1);
    }
    FFilling = false;
    // Called by hand because the selection above was made with signals blocked. With no types,
    // Selected() is null and the controls are left alone.
    cbSourceFileTypeChange();
}

// The result belongs to FSettings and is valid until its type is deleted, or until init() or
// store() clears the list. The upper bound matters after store(), when the combo box still holds
// names but FSettings is empty.
TSourceCodeSettings *TSourceOptions::Selected() const
{
    const int index = cbSourceFileType->currentIndex();
    return index >= 0 && index < int(FSettings.size()) ? FSettings[size_t(index)].get() : nullptr;
}

void TSourceOptions::cbSourceFileTypeChange()
{
    const bool filling = FFilling;
    FFilling = true;
    if (TSourceCodeSettings *settings = Selected()) {
        // MatchFixedString alone ignores case. With the second flag, texts that differ only in
        // case count as different entries.
        int index = cbSourceExtensions->findText(settings->Extensions, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (index < 0) {
            cbSourceExtensions->addItem(settings->Extensions);
            index = cbSourceExtensions->count() - 1;
        }
        cbSourceExtensions->setCurrentIndex(index);
        cbSourceExtensions->setEditText(settings->Extensions);
        ShowSettings();
    }
    FFilling = filling;
}

void TSourceOptions::ShowSettings()
{
    TSourceCodeSettings *settings = Selected();
    if (!settings)
        return;
    // The earlier value is restored at the end instead of false, because cbSourceFileTypeChange()
    // calls this with FFilling already set and must stay protected after the return.
    const bool filling = FFilling;
    FFilling = true;
    for (const auto &[box, member] : switches())
        box->setChecked(settings->*member);
    // A highlighter that is not on offer gives -1 from findText(), which leaves the box without a
    // selection.
    cbSyntaxHighlighter->setCurrentIndex(
        cbSyntaxHighlighter->findText(settings->SyntaxHighlighter, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    // Adding items to an empty combo box selects the first one and puts it in the field, so the
    // type's own text is set last. With the history "2|4|8" and the text 4, the field passes
    // through 2 and ends at 4. The empty check is there because splitting an empty string yields
    // one empty item.
    const auto history = [this](QComboBox *box, const char *name, const QString &text) {
        const QSignalBlocker blocker(box);
        box->clear();
        const QString joined = GetStringOption(category, QString::fromLatin1(name));
        if (!joined.isEmpty())
            box->addItems(joined.split(QLatin1Char('|')));
        box->setEditText(text);
    };
    history(cbBlockIndent, "blockindenthistory", settings->BlockIndent);
    history(cbTabStops, "tabstophistory", settings->TabStops);
    FFilling = filling;
}

// Reads everything but the extensions, which ApplyToSelected() copies itself.
void TSourceOptions::ReadControls(TSourceCodeSettings &settings) const
{
    for (const auto &[box, member] : switches())
        settings.*member = box->isChecked();
    settings.SyntaxHighlighter = cbSyntaxHighlighter->currentIndex() >= 0 ? cbSyntaxHighlighter->currentText()
                                                                          : QString();
    settings.BlockIndent = cbBlockIndent->currentText();
    settings.TabStops = cbTabStops->currentText();
}

// Copies all controls, not just the one that changed. That is correct only while they show the
// selected type, hence the FFilling test: halfway through a fill, values of the previous type
// would land in the new one.
void TSourceOptions::ApplyToSelected()
{
    if (FFilling)
        return;
    TSourceCodeSettings *settings = Selected();
    if (!settings)
        return;
    settings->Extensions = cbSourceExtensions->currentText();
    ReadControls(*settings);
}

// Adds the text to the end of the list unless it is there already, then records the whole list.
// With 2 and 4 listed and 8 typed, the option becomes "2|4|8". ShowSettings() splits it at the
// same character. Without values the list still grows on the page but is not recorded.
void TSourceOptions::leaveHistory(QComboBox *combo, const QString &optionName)
{
    const QString text = combo->currentText();
    if (combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0)
        return;
    {
        const QSignalBlocker blocker(combo);
        combo->addItem(text);
        combo->setEditText(text);
    }
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    if (values)
        values->addValue(optionName, items.join(QLatin1Char('|')));
}

void TSourceOptions::cbBlockIndentExit()
{
    leaveHistory(cbBlockIndent, QStringLiteral("blockindenthistory"));
}

void TSourceOptions::cbTabStopsExit()
{
    leaveHistory(cbTabStops, QStringLiteral("tabstophistory"));
}

bool TSourceOptions::CanAddType(const QString &name, QString &message) const
{
    if (name.isEmpty()) {
        message = tr("A source file type needs a name.");
        return false;
    }
    // The names are stored joined by commas, so a type called "a,b" would come back as two types,
    // a and b.
    if (name.contains(QLatin1Char(','))) {
        message = tr("The name of a source file type cannot hold a comma.");
        return false;
    }
    // The category's own names would be overwritten by the type's settings.
    for (const char *own : {"Sets", "tabstophistory", "blockindenthistory"})
        if (name.compare(QLatin1String(own), Qt::CaseInsensitive) == 0) {
            message = tr("\"%1\" cannot be the name of a source file type.").arg(name);
            return false;
        }
    for (const auto &settings : FSettings)
        if (settings->TypeName.compare(name, Qt::CaseInsensitive) == 0) {
            message = tr("A source file type named \"%1\" exists already.").arg(settings->TypeName);
            return false;
        }
    return true;
}

void TSourceOptions::btnNewFileTypeClick()
{
    QString name;
    if (!InputQuery(tr("New source file type"), tr("Enter a name for the source file type"), name))
        return;
    // Trimmed before the check, so a name of blanks counts as empty and " PHP " collides with PHP.
    name = name.trimmed();
    QString message;
    if (!CanAddType(name, message)) {
        MessageDlg(message, mtError, mbOK);
        return;
    }
    auto settings = std::make_unique<TSourceCodeSettings>();
    settings->TypeName = name;
    settings->SyntaxHighlighter = QStringLiteral("PHP");
    // The settings go to the end of FSettings and the name to the end of the combo box, which
    // keeps their indexes equal.
    FSettings.push_back(std::move(settings));
    {
        const QSignalBlocker blocker(cbSourceFileType);
        cbSourceFileType->addItem(name);
        cbSourceFileType->setCurrentIndex(cbSourceFileType->count() - 1);
    }
    cbSourceFileTypeChange();
}

void TSourceOptions::btnDeleteFileTypeClick()
{
    const int index = cbSourceFileType->currentIndex();
    if (cbSourceFileType->count() == 0 || index < 0)
        return;
    {
        // Removing an entry can move the selection. A handler running between the two removals
        // would pair wrong entries: after B of A, B, C leaves the combo box, index 1 is C there
        // but still B in FSettings.
        const QSignalBlocker blocker(cbSourceFileType);
        cbSourceFileType->removeItem(index);
        FSettings.erase(FSettings.begin() + index);
        cbSourceFileType->setCurrentIndex(cbSourceFileType->count() > 0 ? 0 : -1);
    }
    if (cbSourceFileType->count() > 0)
        cbSourceFileTypeChange();
}

void TSourceOptions::store()
{
    // Texts typed but not yet recorded join their histories before anything is stored.
    cbBlockIndentExit();
    cbTabStopsExit();
    if (!values)
        return;
    QStringList names;
    for (const auto &settings : FSettings)
        names << settings->TypeName;
    // Written from FSettings, so the order of the types is kept and a deleted type is missing from
    // the list.
    values->addValue(QString::fromLatin1(SourceOptionsSets), names.join(QLatin1Char(',')));
    for (const auto &settings : FSettings)
        values->addValue(settings->TypeName, settings->getAsString());
    if (TIDEIntf *hub = ExistingIDEIntf())
        hub->ApplySourceOptionsToAll();
    SaveHistory(cbBlockIndent, QStringLiteral("BlockIndent"));
    SaveHistory(cbTabStops, QStringLiteral("TabStops"));
    SaveHistory(cbSourceExtensions, QStringLiteral("SourceExtensions"));
    // The page holds no settings from here on; init() must run again before it can edit.
    FSettings.clear();
}
