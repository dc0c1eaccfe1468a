/*
 * Connects the file search engine to the IDE by filling in its callbacks: they supply file names
 * and editor text, and receive the start, the hits, the read errors and the end. FSearchStarting
 * ties these steps together. It is set at the start and cleared by the first hit or read error,
 * which also prepares the result tab, so a search that finds nothing leaves the earlier results
 * alone.
 */
#include "shell/toolwindows/uFindInFiles.h"

#include "editor/uCodeEditor.h"
#include "editor/uFileSearch.h"
#include "editor/uProgressDlg.h"
#include "platform/Prompts.h"
#include "shell/menus/ActionBands.h"
#include "services/Translations.h"
#include "services/uAbort.h"
#include "services/uCommon.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/toolwindows/uMessages.h"
#include "shell/toolwindows/uSearchResultsFrame.h"
#include "shell/hub/uSourceModule.h"

TFindInFiles::TFindInFiles(TBasePersonality *personality, TIDEIntf *hub)
    : QObject(personality)
    , FPersonality(personality)
    , FHub(hub)
{
    setObjectName(QStringLiteral("FindInFiles"));
    lang = new TLanguageTexts(QStringLiteral("TFindInFiles"), this);
    lang->SetEnglishText(QStringLiteral("IDS_27"), QStringLiteral("Search for '%s'"));
    lang->SetEnglishText(QStringLiteral("IDS_37"), QStringLiteral("Search string '%s' not found"));
    lang->SetEnglishText(QStringLiteral("IDS_77"), QStringLiteral("Fin&d in Files..."));
    lang->SetEnglishText(QStringLiteral("IDS_78"), QStringLiteral("* Search terminated by user *"));
    lang->SetEnglishText(QStringLiteral("IDS_81"), QStringLiteral("Cancel Find in Files..."));
    lang->SetEnglishText(QStringLiteral("IDS_82"), QStringLiteral("* Cannot read %s: %s *"));

    FileSearch = new TFileSearch(this);
    FileSearch->setObjectName(QStringLiteral("FileSearch"));
    FileSearch->fileextension = QStringLiteral(".php");
    FileSearch->OnStart = [this] { FileSearchStart(); };
    FileSearch->OnFinish = [this] { FileSearchFinish(); };
    FileSearch->OnFindString = [this](int position, const QString &fileName, const QString &searchFor, int line,
                                      int column, const QString &lineText) {
        FileSearchFindString(position, fileName, searchFor, line, column, lineText);
    };
    FileSearch->OnReadError = [this](const QString &fileName, const QString &error) {
        FileSearchReadError(fileName, error);
    };
    FileSearch->OnNeedProjectName = [this]() -> QString {
        return FHub->ProjectManager() ? FHub->ProjectManager()->ActiveProjectFileName() : QString();
    };
    // The answer goes into the engine's own list: project files are appended to it, while for the
    // project group it is emptied first. Without a project manager no file is added.
    FileSearch->OnNeedFileList = [this](QStringList &list, TProcTarget target) {
        TProjectManagerLink *projects = FHub->ProjectManager();
        switch (target) {
        case ptProject:
            if (projects)
                list << projects->ActiveProjectFiles();
            break;
        case ptOpen:
            FHub->GetOpenFileNames(list);
            break;
        case ptProjectGroup:
            list.clear();
            if (projects)
                list << projects->ProjectGroupFiles();
            break;
        }
    };
    FileSearch->OnIsFileOpen = [this](const QString &fileName) { return FHub->FindModule(fileName) != nullptr; };
    FileSearch->OnNeedFileInStream = [this](QString &source, const QString &fileName) {
        TSourceModule *module = FHub->FindModule(fileName);
        source = module && module->FEditor ? module->FEditor->text() : QString();
    };
}

TFindInFiles::~TFindInFiles() = default;

QString TFindInFiles::text(int id) const
{
    return lang->GetText(QStringLiteral("IDS_%1").arg(id));
}

// Walks the line, adding five for a tab and one for another character, until the reported column
// is reached. In a tab followed by "ab", column 6 is reached after the tab (5) and the a (6),
// which gives 2. A column beyond the end keeps its excess: "ab" with column 5 gives 2 + 3 = 5.
int TFindInFiles::CharacterColumn(const QString &lineText, int column)
{
    int width = 0;
    int i = 0;
    while (i < lineText.size() && width < column) {
        width += lineText.at(i) == u'\t' ? 5 : 1;
        ++i;
    }
    return i + std::max(0, column - width);
}

void TFindInFiles::SearchFindInFilesCommandExecute()
{
    if (FileSearch->Busy()) {
        if (TProgressDlg *progress = FileSearch->ProgressDialog())
            progress->close();
        FileSearch->Cancel();
        return;
    }
    FileSearch->RegistryKey = QStringLiteral("\\Software\\Maravel\\Corvane\\4.0\\");
    FileSearch->Execute();
}

void TFindInFiles::FileSearchStart()
{
    FSearchStarting = true;
    if (ToolWindows().Messages)
        ShowToolWindow(ToolWindows().Messages, true);
    // The command shows the cancel text for as long as the search runs; FileSearchFinish puts the
    // usual one back.
    if (TAction *action = FPersonality->Action(QStringLiteral("SearchFindInFilesCommand")))
        action->setText(text(81));
}

void TFindInFiles::ensureResults()
{
    // Only the first hit or read error of a search gets past here; later ones go to the frame
    // already chosen.
    if (!FSearchStarting)
        return;
    FSearchStarting = false;
    TMessages *messages = ToolWindows().Messages.data();
    if (!messages)
        return;
    const QString name = QString(text(27)).replace(QStringLiteral("%s"), FileSearch->StrToFind);
    // A new tab is made when asked for, or when the former frame is gone, which the QPointer shows
    // by being null. Otherwise the last frame is renamed and reused.
    if (FileSearch->SeparateTab || !FSearchResults) {
        const int tab = messages->AddTab(name);
        messages->SelectTab(tab);
        FSearchResults = messages->FrameOfTab(tab);
    } else {
        FSearchResults = messages->LastFrame();
        if (FSearchResults) {
            FSearchResults->SetTabName(name);
            messages->SelectTab(FSearchResults->Tag);
        }
    }
    if (!FSearchResults)
        return;
    FSearchResults->Clear();
    FSearchResults->SetGrouped(FileSearch->GroupResults);
    FSearchResults->FSearchText = FileSearch->StrToFind;
}

void TFindInFiles::FileSearchFindString(int position, const QString &fileName, const QString &searchFor, int line,
                                        int column, const QString &lineText)
{
    ensureResults();
    if (FSearchResults)
        FSearchResults->AddResult(position, fileName, searchFor, line, CharacterColumn(lineText, column), lineText);
}

void TFindInFiles::FileSearchReadError(const QString &fileName, const QString &error)
{
    ensureResults();
    if (FSearchResults) {
        QString message = text(82);
        // One placeholder is filled at a time, the file first and then the error, as replacing all
        // at once would put the file name in both places.
        message.replace(message.indexOf(QStringLiteral("%s")), 2, fileName);
        message.replace(message.indexOf(QStringLiteral("%s")), 2, error);
        FSearchResults->AddMessage(message);
    }
}

void TFindInFiles::FileSearchFinish()
{
    if (TAction *action = FPersonality->Action(QStringLiteral("SearchFindInFilesCommand")))
        action->setText(text(77));
    if (FileSearch->Stop) {
        // With the flag still set no hit has arrived, so FSearchResults may belong to an earlier
        // search and must not get the message.
        if (FSearchResults && !FSearchStarting)
            FSearchResults->AddMessage(text(78));
    } else if (FSearchStarting) {
        // The flag is still set here, so there was neither a hit nor a read error.
        MessageDlg(QString(text(37)).replace(QStringLiteral("%s"), FileSearch->StrToFind), mtInformation, mbOK, 0);
    }
    FSearchStarting = false;
}

TFindInFiles *BindFindInFiles(TBasePersonality *personality, TIDEIntf *hub)
{
    auto *find = new TFindInFiles(personality, hub);
    personality->SetCommandHandler(QStringLiteral("SearchFindInFilesCommand"), [find](TAction *) {
        // An EAbort ends the command without a word, while an ESilentException is shown to the
        // user.
        try {
            find->SearchFindInFilesCommandExecute();
        } catch (const EAbort &) {
        } catch (const ESilentException &e) {
            MessageDlg(e.Message(), mtError, mbOK, 0);
        }
    });
    return find;
}

TFindInFiles *FindInFilesOf(TBasePersonality *personality)
{
    // Found by the object name its constructor sets, among the direct children, since the
    // personality is its parent.
    return personality ? personality->findChild<TFindInFiles *>(QStringLiteral("FindInFiles"),
                                                                 Qt::FindDirectChildrenOnly)
                       : nullptr;
}
