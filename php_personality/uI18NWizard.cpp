/*
 * Builds a four-page dialog that turns a project's files into gettext catalogs for the ticked
 * languages. Setup stores the files and the base folder, and NextClick runs the work of each page
 * as it is reached: CollectFiles fills FFiles, MarkExistingLanguages ticks rows, and RunGettext
 * hands both to TGettextCatalogs. The ticks live in the language list itself, so TickedCodes reads
 * them back from its rows. RunGettext depends on CollectFiles having run, because it passes on
 * FFiles and not the list given to Setup.
 */
#include "php_personality/uI18NWizard.h"

#include "php_personality/uGettextCatalogs.h"
#include "php_personality/uI18NLanguages.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "services/uCommon.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The values are page indexes and must follow the order of the AddPage calls in the constructor.
// NextClick adds 1 to the current index and compares the result with these names.
enum TPage { pgWelcome, pgFiles, pgLanguages, pgReport };

// The code a language row stands for.
constexpr int CodeRole = Qt::UserRole;

} // namespace

// Creates the pages and fills the language list once. The file list, the log and the report stay
// empty until NextClick reaches their pages.
TfrmI18NWizard::TfrmI18NWizard(QWidget *owner) : TWizardForm(owner)
{
    setObjectName(QStringLiteral("frmI18NWizard"));
    setWindowTitle(QStringLiteral("Internationalization Wizard"));

    QVBoxLayout *page =
        AddPage(QStringLiteral("Default"), QStringLiteral("Welcome to the Internationalization Wizard"));
    auto *welcome = new QLabel(
        QStringLiteral("This wizard prepares the translation catalogs of your project.\n\n"
                       "It collects the files of the project, lets you choose the languages to localize, "
                       "extracts every string of the files that is wrapped in a call of gettext() or _() "
                       "and writes, for each language, the catalog locale/<code>/LC_MESSAGES/messages.po "
                       "below the project's folder, with its compiled messages.mo beside it.\n\n"
                       "Running the wizard again adds new strings to the catalogs and keeps the "
                       "translations made so far.\n\n"
                       "Usage in a page:\n"
                       "  bindtextdomain(\"messages\", __DIR__ . \"/locale\");\n"
                       "  textdomain(\"messages\");\n"
                       "  echo _(\"Hello\");"),
        pcWizard);
    welcome->setWordWrap(true);
    welcome->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    page->addWidget(welcome, 1);

    page = AddPage(QStringLiteral("FilesInProject"), QStringLiteral("Files in the project"));
    lvFilesInProject = new QTreeWidget(pcWizard);
    lvFilesInProject->setObjectName(QStringLiteral("lvFilesInProject"));
    lvFilesInProject->setRootIsDecorated(false);
    lvFilesInProject->setHeaderLabels({QStringLiteral("Filename"), QStringLiteral("Folder")});
    lvFilesInProject->setEditTriggers(QAbstractItemView::NoEditTriggers);
    meLog = new QPlainTextEdit(pcWizard);
    meLog->setObjectName(QStringLiteral("meLog"));
    meLog->setReadOnly(true);
    page->addWidget(lvFilesInProject, 3);
    page->addWidget(meLog, 1);

    page = AddPage(QStringLiteral("Components used"), QStringLiteral("Languages"));
    auto *languagesLabel = new QLabel(QStringLiteral("&Languages to localize"), pcWizard);
    lvLanguages = new QTreeWidget(pcWizard);
    lvLanguages->setObjectName(QStringLiteral("lvLanguages"));
    lvLanguages->setRootIsDecorated(false);
    lvLanguages->setHeaderLabels({QStringLiteral("Language"), QStringLiteral("Folder")});
    lvLanguages->setEditTriggers(QAbstractItemView::NoEditTriggers);
    languagesLabel->setBuddy(lvLanguages);
    for (const TI18NLanguage &language : I18NLanguages()) {
        auto *item = new QTreeWidgetItem(
            lvLanguages, {language.Name, QStringLiteral("./locale/%1/LC_MESSAGES/").arg(language.Code)});
        // The code is kept apart from the shown texts, so SetTicked and TickedCodes need not take
        // it out of the folder column.
        item->setData(0, CodeRole, language.Code);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Setting a state is what makes the check box appear; the user-checkable flag alone shows
        // none.
        item->setCheckState(0, Qt::Unchecked);
    }
    lvLanguages->resizeColumnToContents(0);
    page->addWidget(languagesLabel);
    page->addWidget(lvLanguages, 1);

    page = AddPage(QStringLiteral("Report"), QStringLiteral("Report"));
    auto *reportLabel = new QLabel(QStringLiteral("Internationalization report:"), pcWizard);
    reportLabel->setObjectName(QStringLiteral("lblReport"));
    meReport = new QPlainTextEdit(pcWizard);
    meReport->setObjectName(QStringLiteral("meReport"));
    meReport->setReadOnly(true);
    meReport->setLineWrapMode(QPlainTextEdit::NoWrap);
    reportLabel->setBuddy(meReport);
    page->addWidget(reportLabel);
    page->addWidget(meReport, 1);

    SetHelpTopic(QStringLiteral("internationalization-wizard"));
    resize(640, 460);
    SetPageIndex(pgWelcome);
}

// Only stores its arguments, so it has to be called before the files page is reached. An empty
// base folder stays empty, which is how MarkExistingLanguages and RunGettext recognise that there
// is nowhere to look or write.
void TfrmI18NWizard::Setup(const QStringList &files, const QString &baseFolder)
{
    FProjectFiles = files;
    FBaseFolder = baseFolder.isEmpty() ? QString() : IncludeTrailingPathDelimiter(baseFolder);
}

// Rebuilds list, log and FFiles from scratch, so going back and forward again does not add a file
// twice.
void TfrmI18NWizard::CollectFiles()
{
    lvFilesInProject->clear();
    meLog->clear();
    FFiles.clear();
    for (const QString &file : std::as_const(FProjectFiles)) {
        const QFileInfo info(file);
        // A missing file, or a path that names a folder, is logged and left out of FFiles; the
        // remaining files are still collected.
        if (!info.isFile()) {
            meLog->appendPlainText(QStringLiteral("Error: File not found %1").arg(file));
            continue;
        }
        FFiles << info.absoluteFilePath();
        new QTreeWidgetItem(lvFilesInProject, {info.fileName(), IncludeTrailingPathDelimiter(info.absolutePath())});
    }
    lvFilesInProject->resizeColumnToContents(0);
}

// Takes each folder below "locale" as a language code. A folder named "de" ticks the row whose
// code is "de", and a name without a row changes nothing. It only sets ticks and removes none. If
// "locale" does not exist, the folder list is empty and the rows stay as they are.
void TfrmI18NWizard::MarkExistingLanguages()
{
    if (FBaseFolder.isEmpty())
        return;
    const QStringList folders =
        QDir(FBaseFolder + QStringLiteral("locale")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &folder : folders)
        SetTicked(folder.trimmed(), true);
}

QStringList TfrmI18NWizard::TickedCodes() const
{
    QStringList codes;
    for (int i = 0; i < lvLanguages->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lvLanguages->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            codes << item->data(0, CodeRole).toString();
    }
    return codes;
}

// Compares codes exactly, including upper and lower case. An unknown code leaves the list
// unchanged.
void TfrmI18NWizard::SetTicked(const QString &code, bool ticked)
{
    for (int i = 0; i < lvLanguages->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lvLanguages->topLevelItem(i);
        if (item->data(0, CodeRole).toString() == code)
            item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    }
}

bool TfrmI18NWizard::IsTicked(const QString &code) const
{
    return TickedCodes().contains(code);
}

void TfrmI18NWizard::RunGettext()
{
    meReport->clear();
    const QStringList codes = TickedCodes();
    // The folder is demanded only when a language is ticked. With none ticked, Run is called with
    // an empty list of codes.
    if (FBaseFolder.isEmpty() && !codes.isEmpty()) {
        meReport->appendPlainText(
            QStringLiteral("There is no folder to write the catalogs to: open a project or a PHP file first."));
        return;
    }
    TGettextCatalogs catalogs;
    catalogs.BaseFolder = FBaseFolder;
    catalogs.Files = FFiles;
    catalogs.TimeoutMs = ToolTimeoutMs;
    // Both callbacks capture this form, and the catalogs object is local, so they are not used
    // after RunGettext returns. The first lets the run ask whether the work was cancelled, the
    // second adds its lines to the report as they come.
    catalogs.Cancelled = [this] { return WorkCancelled(); };
    catalogs.OnReport = [this](const QString &line) { meReport->appendPlainText(line); };
    BeginWork();
    try {
        catalogs.Run(codes);
    } catch (const ESilentException &e) {
        meReport->appendPlainText(e.Message());
    }
    EndWork();
}

// Shows the next page before doing its work, so log and report lines land on the page the user is
// looking at. From pgFiles (1) it moves to 2 and marks the existing languages. On the report page
// it closes the dialog as accepted.
void TfrmI18NWizard::NextClick()
{
    const int page = PageIndex();
    if (page == pgReport) {
        accept();
        return;
    }
    SetPageIndex(page + 1);
    switch (page + 1) {
    case pgFiles:
        CollectFiles();
        break;
    case pgLanguages:
        MarkExistingLanguages();
        break;
    case pgReport:
        RunGettext();
        break;
    default:
        break;
    }
}

// Goes back without redoing or undoing any work. On the first page, qMax(0 - 1, 0) keeps the index
// at 0.
void TfrmI18NWizard::BackClick()
{
    SetPageIndex(qMax(PageIndex() - 1, 0));
}
