#pragma once
// What the project tests share: the IDE as the main block builds it, file
// dialogs answered from lists, a clean project model, breakpoint list and
// watch groups after every test, and the golden files.

#include "shell/hub/uHubLinks.h"

#include <QString>
#include <QStringList>

class TIDEIntf;
class TIdeFixture;

// The base personality's link with its Save As dialogs answered from lists
// (an empty list answers Cancel); everything else goes to the real link.
class TScriptedDialogs : public TBasePersonalityLink
{
public:
    explicit TScriptedDialogs(TBasePersonalityLink *real) : FReal(real) {}
    void SetupCodeEditor(TCodeEditor *editor) override;
    QString AskSaveFileName(const QString &proposedName) override;
    QString AskProjectFileName(const QString &proposedName) override;
    QString AskProjectGroupFileName(const QString &proposedName) override;
    QStringList AskOpenFileNames(const QString &title, const QString &filter) override;
    QString ExecutionPointFile() const override { return QString(); }
    int ExecutionPointLine() const override { return 0; }
    void ClearExecutionPoint() override {}
    void StopRunning() override {}
    void SetAboutCaption(const QString &) override {}

    TBasePersonalityLink *FReal;
    QStringList FileNames;
    QStringList ProjectNames;
    QStringList GroupNames;
    QStringList OpenNames;
    // What the dialogs proposed, in order.
    QStringList Proposed;
};

// Installs the scripted dialogs on the hub for its life.
struct TScriptedDialogsScope
{
    explicit TScriptedDialogsScope(TIDEIntf *hub);
    ~TScriptedDialogsScope();
    TIDEIntf *Hub;
    TScriptedDialogs Dialogs;
};

// Answers the next New Items dialog by running the item of that caption
// (the Project Manager's New commands show it).
void ChooseInNewItems(const QString &caption);

// Closes the group without questions, every tab quietly, deletes every
// breakpoint and watch group and turns desktop files on again.
void ResetProjects(TIDEIntf *hub);
// A fresh folder below the sandbox (ending without "/").
QString ProjectFolder(const QString &name);
// A golden file of the fixtures folder, as bytes.
QByteArray Golden(const QString &name);
QByteArray ReadBytes(const QString &fileName);
// Turns the "SaveDesktopFiles" option on or off.
void SetDesktopFiles(bool on);

// Makes writing into a folder fail while it lives (also for root, whose
// file-system identity becomes an ordinary user's for this thread).
class TNoWriteAccess
{
public:
    explicit TNoWriteAccess(const QString &folder);
    ~TNoWriteAccess();

private:
    QString FFolder;
    int FOldFsuid = -1;
};
