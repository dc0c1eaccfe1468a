#pragma once
// Search > Find in Files as the IDE runs it: the one find-in-files engine
// (TFileSearch) with the IDE's answers to its questions (the active
// project's files, the project group's files, the open files and their
// unsaved editor text) and the results shown on a tab of the Messages
// window. The same command cancels a running search.

#include <QObject>
#include <QPointer>
#include <QString>

class TBasePersonality;
class TFileSearch;
class TIDEIntf;
class TLanguageTexts;
class TSearchResultsFrame;

class TFindInFiles : public QObject
{
    Q_OBJECT
public:
    TFindInFiles(TBasePersonality *personality, TIDEIntf *hub);
    ~TFindInFiles() override;

    TFileSearch *FileSearch = nullptr;
    TLanguageTexts *lang = nullptr;
    bool FSearchStarting = false;
    QPointer<TSearchResultsFrame> FSearchResults;

    // The command: cancels a running search, else shows the dialog and
    // starts one.
    void SearchFindInFilesCommandExecute();

    void FileSearchStart();
    void FileSearchFinish();
    void FileSearchFindString(int position, const QString &fileName, const QString &searchFor, int line, int column,
                              const QString &lineText);
    void FileSearchReadError(const QString &fileName, const QString &error);

    // A hit's column as the engine reports it (a tab counts five) turned
    // into the number of characters of the line before the hit.
    static int CharacterColumn(const QString &lineText, int column);

private:
    void ensureResults();
    QString text(int id) const;

    TBasePersonality *FPersonality;
    TIDEIntf *FHub;
};

// Gives the base personality its Find in Files command; the object lives
// as long as the personality.
TFindInFiles *BindFindInFiles(TBasePersonality *personality, TIDEIntf *hub);
// The find in files of a personality (null before it was bound).
TFindInFiles *FindInFilesOf(TBasePersonality *personality);
