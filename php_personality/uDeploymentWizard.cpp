/*
 * Leads the user through a deployment on six pages, from the project's files to the copy report.
 * Setup() supplies the input, NextClick() runs the three steps of FList and shows their results in
 * the lists, and startCopy() hands the finished jobs to a TDeploymentCopy thread. With "Detailed
 * process" checked each step has its own page; otherwise all three run in one click and the wizard
 * goes straight to the destination. The worker reports back through signals, and copyFinished()
 * closes the work that startCopy() began.
 */
#include "php_personality/uDeploymentWizard.h"

#include "php_personality/uDeploymentCopy.h"
#include "php_personality/uFolderEdit.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "services/uCommon.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

const QString TfrmDeploymentWizard::RegistryKeyName = QStringLiteral("DeploymentWizard");

namespace {

// The values serve as page indexes, and NextClick() and BackClick() do arithmetic on them, so
// their order has to match the AddPage() calls in the constructor.
enum TPage { pgWelcome, pgFiles, pgComponents, pgFilesToCopy, pgDestination, pgReport };

QTreeWidget *newList(QWidget *owner, const QString &name, const QStringList &columns)
{
    auto *list = new QTreeWidget(owner);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setHeaderLabels(columns);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->header()->setStretchLastSection(true);
    return list;
}

QPlainTextEdit *newMemo(QWidget *owner, const QString &name)
{
    auto *memo = new QPlainTextEdit(owner);
    memo->setObjectName(name);
    memo->setReadOnly(true);
    return memo;
}

// Leaves out the last column, which newList() set to stretch: of three columns, 0 and 1 are
// fitted.
void fitColumns(QTreeWidget *list)
{
    for (int i = 0; i + 1 < list->columnCount(); ++i)
        list->resizeColumnToContents(i);
}

} // namespace

TfrmDeploymentWizard::TfrmDeploymentWizard(QWidget *owner) : TWizardForm(owner)
{
    setObjectName(QStringLiteral("frmDeploymentWizard"));
    setWindowTitle(QStringLiteral("Deployment Wizard"));

    QVBoxLayout *page = AddPage(QStringLiteral("Default"), QStringLiteral("Welcome to the Deployment Wizard"));
    auto *welcome = new QLabel(
        QStringLiteral("This wizard copies everything your project needs on a web server into one folder:\n\n"
                       "1. It collects the files of the project, with their form files.\n"
                       "2. It finds the components the forms use.\n"
                       "3. It lists the files to copy: the project's files, the component library's units "
                       "and the files the components need.\n"
                       "4. It copies them into the folder you choose.\n\n"
                       "Check \"Detailed process\" to see each step."),
        pcWizard);
    welcome->setWordWrap(true);
    welcome->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    page->addWidget(welcome, 1);

    page = AddPage(QStringLiteral("FilesInProject"), QStringLiteral("Files in the project"));
    lvFilesInProject = newList(pcWizard, QStringLiteral("lvFilesInProject"),
                               {QStringLiteral("Filename"), QStringLiteral("Folder")});
    meLog = newMemo(pcWizard, QStringLiteral("meLog"));
    page->addWidget(lvFilesInProject, 3);
    page->addWidget(meLog, 1);

    page = AddPage(QStringLiteral("Components used"), QStringLiteral("Components used"));
    lvComponents = newList(pcWizard, QStringLiteral("lvComponents"),
                           {QStringLiteral("Classname"), QStringLiteral("Unit"), QStringLiteral("Package")});
    page->addWidget(lvComponents, 1);

    page = AddPage(QStringLiteral("FilesToCopy"), QStringLiteral("Files to copy"));
    lvFullList = newList(pcWizard, QStringLiteral("lvFullList"),
                         {QStringLiteral("Name"), QStringLiteral("Folder"), QStringLiteral("Destination")});
    meFileLog = newMemo(pcWizard, QStringLiteral("meFileLog"));
    page->addWidget(lvFullList, 3);
    page->addWidget(meFileLog, 1);

    page = AddPage(QStringLiteral("DestinationAndConfirmation"), QStringLiteral("Destination"));
    auto *destinationLabel = new QLabel(QStringLiteral("&Choose a destination folder:"), pcWizard);
    jvdeDestination = new TFolderEdit(pcWizard);
    jvdeDestination->setObjectName(QStringLiteral("jvdeDestination"));
    jvdeDestination->DialogTitle = QStringLiteral("Choose a destination folder");
    destinationLabel->setBuddy(jvdeDestination->Edit());
    auto *destinationNote = new QLabel(
        QStringLiteral("Press Next to copy the files. Files of the same name in the destination are replaced; "
                       "nothing outside the destination folder is written."),
        pcWizard);
    destinationNote->setWordWrap(true);
    page->addWidget(destinationLabel);
    page->addWidget(jvdeDestination);
    page->addWidget(destinationNote);
    page->addStretch(1);

    page = AddPage(QStringLiteral("Report"), QStringLiteral("Deployment report"));
    auto *reportLabel = new QLabel(QStringLiteral("Deployment report:"), pcWizard);
    meReport = newMemo(pcWizard, QStringLiteral("meReport"));
    meReport->setLineWrapMode(QPlainTextEdit::NoWrap);
    reportLabel->setBuddy(meReport);
    pbCopy = new QProgressBar(pcWizard);
    pbCopy->setObjectName(QStringLiteral("pbCopy"));
    // Qt shows a range of 0 to 0 as a busy indicator, so an idle bar is given 0 to 1.
    pbCopy->setRange(0, 1);
    pbCopy->setValue(0);
    page->addWidget(reportLabel);
    page->addWidget(meReport, 1);
    page->addWidget(pbCopy);

    cbDetailed = new QCheckBox(QStringLiteral("&Detailed process"), this);
    cbDetailed->setObjectName(QStringLiteral("cbDetailed"));
    ButtonRow()->insertWidget(0, cbDetailed);
    SetHelpTopic(QStringLiteral("deployment-wizard"));
    resize(640, 460);
    SetPageIndex(pgWelcome);
}

TfrmDeploymentWizard::~TfrmDeploymentWizard()
{
    // Deleted here rather than left to the parent's cleanup: this cancels the thread and waits for
    // it while the wizard's own members still exist.
    delete FCopy;
}

// Stores the input without reading a file; the work starts with NextClick(). An empty project
// folder stays empty because BuildCopyList() takes that as "no project".
void TfrmDeploymentWizard::Setup(const QStringList &files, const QString &projectFolder,
                                 const TDeploymentLibrary &library)
{
    FProjectFiles = files;
    FList.ProjectFolder = projectFolder.isEmpty() ? QString() : IncludeTrailingPathDelimiter(projectFolder);
    FList.Library = library;
}

void TfrmDeploymentWizard::showEvent(QShowEvent *event)
{
    // Done at the first showing, so hiding and showing the wizard again keeps the page and the
    // typed folder.
    if (!FShown) {
        FShown = true;
        const QString last = ReadLastLocation(RegistryKeyName);
        if (!last.isEmpty())
            jvdeDestination->SetText(last);
        SetPageIndex(pgWelcome);
    }
    TWizardForm::showEvent(event);
}

void TfrmDeploymentWizard::CollectFiles()
{
    FList.CollectFiles(FProjectFiles);
    lvFilesInProject->clear();
    for (const TDeploymentFile &file : FList.Files)
        new QTreeWidgetItem(lvFilesInProject, {file.Name, file.Folder});
    fitColumns(lvFilesInProject);
    meLog->setPlainText(FList.FileLog.join(QLatin1Char('\n')));
}

void TfrmDeploymentWizard::FindComponents()
{
    // Cleared before the search, which may throw, so that no rows of an earlier run stay beside
    // the error message.
    lvComponents->clear();
    FList.FindComponents();
    for (const TDeploymentComponent &component : FList.Components)
        new QTreeWidgetItem(lvComponents, {component.ClassName, component.Unit, component.Package});
    fitColumns(lvComponents);
}

void TfrmDeploymentWizard::BuildCopyList()
{
    FList.BuildCopyList();
    lvFullList->clear();
    for (const TDeploymentJob &job : FList.Jobs)
        new QTreeWidgetItem(lvFullList, {job.Name, job.SourceFolder, job.DisplayDestination()});
    fitColumns(lvFullList);
    meFileLog->setPlainText(FList.JobLog.join(QLatin1Char('\n')));
}

// Checks the folder and starts the copy. True means the thread was started, not that it has
// finished; on false a message was shown and nothing has changed.
bool TfrmDeploymentWizard::startCopy()
{
    const QString destination = jvdeDestination->Text().trimmed();
    if (destination.isEmpty()) {
        ShowMessage(QStringLiteral("Please enter the Destination folder."));
        return false;
    }
    // A relative folder would depend on where the IDE was started.
    if (!QDir::isAbsolutePath(destination)) {
        ShowMessage(QStringLiteral("Please enter the full path of the Destination folder."));
        return false;
    }
    WriteLastLocation(RegistryKeyName, destination);
    // Ends an earlier run first, as the destructor of TDeploymentCopy waits for its thread.
    delete FCopy;
    meReport->clear();
    pbCopy->setRange(0, 1);
    pbCopy->setValue(0);
    // The worker keeps its own list of the jobs, so rebuilding FList.Jobs later does not disturb a
    // running copy.
    FCopy = new TDeploymentCopy(destination, FList.Jobs, this);
    // Connected before start(), or the first lines could be lost. The signals are emitted on the
    // worker thread while the receivers live in the main one, so Qt queues them: widgets are
    // touched in the main thread, and the finished call arrives after the reports sent before it.
    connect(FCopy, &TDeploymentCopy::Report, meReport, &QPlainTextEdit::appendPlainText);
    connect(FCopy, &TDeploymentCopy::Progress, this, [this](int done, int total) {
        // With no files to copy the bar is filled as 1 of 1 instead of turning into a busy
        // indicator.
        pbCopy->setRange(0, qMax(total, 1));
        pbCopy->setValue(total == 0 ? 1 : done);
    });
    connect(FCopy, &QThread::finished, this, [this] { copyFinished(); });
    BeginWork();
    FCopy->start();
    return true;
}

void TfrmDeploymentWizard::copyFinished()
{
    if (!FCopy)
        return;
    // When the destination could not be made, the worker has already reported that and there is
    // nothing to sum up. Otherwise the skipped count includes failed copies too, as in "12 files
    // copied, 2 skipped:".
    if (!FCopy->Failed()) {
        QString summary = QStringLiteral("%1 files copied").arg(FCopy->CopiedCount());
        if (!FCopy->Skipped().isEmpty())
            summary += QStringLiteral(", %1 skipped:").arg(FCopy->Skipped().size());
        meReport->appendPlainText(QString());
        meReport->appendPlainText(summary);
        for (const QString &line : FCopy->Skipped())
            meReport->appendPlainText(QStringLiteral("  ") + line);
    }
    // Runs after a failure as well, to match the BeginWork() of startCopy().
    EndWork();
}

void TfrmDeploymentWizard::NextClick()
{
    const int page = PageIndex();
    if (page == pgReport) {
        accept();
        return;
    }
    try {
        // Leaving the destination page takes this branch in both modes, because the next page
        // starts the copy.
        if (cbDetailed->isChecked() || page == pgDestination) {
            const int next = page + 1;
            if (next == pgReport) {
                // The report page is shown before the copy starts, and the wizard returns to the
                // destination when startCopy() refuses the folder.
                SetPageIndex(pgReport);
                if (!startCopy())
                    SetPageIndex(pgDestination);
                return;
            }
            // The page changes before its step runs, so an error message appears over the page it
            // concerns. Moving on to the destination runs no step and keeps the list as built.
            SetPageIndex(next);
            if (next == pgFiles)
                CollectFiles();
            else if (next == pgComponents)
                FindComponents();
            else if (next == pgFilesToCopy)
                BuildCopyList();
        } else {
            // The page changes last here: if a form file cannot be read, the exception skips it
            // and the wizard stays where it was.
            CollectFiles();
            FindComponents();
            BuildCopyList();
            SetPageIndex(pgDestination);
        }
    } catch (const ESilentException &e) {
        MessageDlg(e.Message(), mtError, mbOK);
    }
    RefreshButtons();
}

// Changes the page without running a step or clearing a list. Unchecked, it mirrors the short way
// forward: from the destination (4) to the welcome page (0), and from the report (5) to the
// destination. Checked, it goes back one page at a time and stops at 0.
void TfrmDeploymentWizard::BackClick()
{
    const int page = PageIndex();
    if (cbDetailed->isChecked())
        SetPageIndex(qMax(page - 1, 0));
    else if (page == pgDestination)
        SetPageIndex(pgWelcome);
    else if (page == pgReport)
        SetPageIndex(pgDestination);
    else
        SetPageIndex(qMax(page - 1, 0));
}
