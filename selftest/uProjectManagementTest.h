#pragma once
// Projects and project groups as the user handles them in the Project
// Manager: creating projects in a group and activating them, adding,
// opening, saving, renaming and removing units and projects, saving and
// renaming the group, adding existing projects and whole folders, the three
// views of the tree and the default file names.
//
// What the window shows is compared as its outline: the visible nodes in
// tree order, each indented by one dot per level, the bold ones (the active
// project, a main script) marked with a star. Importing a large folder and
// saving it afterwards are measured and logged, not judged.

#include "selftest/uAutoTest.h"

#include <QString>
#include <QStringList>

#include <memory>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class TProjectManagementTests : public TBaseAutoTest
{
    Q_OBJECT
public:
    using TBaseAutoTest::TBaseAutoTest;
    static const TAutoTestClass &Class();
    const TAutoTestClass &SuiteClass() const override { return Class(); }

    void Test_ProjectGroup();
    void Test_ProjectActivation();
    void Test_ProjectTesting();
    void Test_ProjectOperations();
    void Test_ProjectRemove();
    void Test_Qrep277752();
    void Test_ProjectSave();
    void Test_UnitCommands();
    void Test_UnitSave();
    void Test_IDEInsightProjects();
    void Test_ProjectManagerViews();
    void Test_ProjectManagerDefaultFilenames();
    void Test_ProjectImport();
    void Test_ProjectPerformance();
    void Test_Qrep279924();
    void Test_Qrep279543();
    void Test_Qrep279419();
    void Test_Qrep279290();
    void Test_Qrep278749();
    void Test_Qrep278163();
    void Test_Qrep278148();
    void Test_Qrep278028();
    void Test_Qrep277958();
    void Test_Qrep277957();
    void Test_Qrep277783();

    static QWidget *ProjectManagerWindow();
    static QTreeWidget *ProjectTree();
    // A command of the Project Manager window by its name (null when none).
    static QAction *ProjectCommand(const QString &name);
    // A node by its position: "" the group, "2" its second project, "2.1"
    // that project's first child... (null when there is none).
    static QTreeWidgetItem *Node(const QString &position);
    // The visible nodes as "Group|.Project1*|..unit1.php".
    static QString Outline();
    // The full file name a node stands for.
    static QString NodeFileName(const QString &position);
    // Whether the node at a position is in the tree's selection.
    static bool IsSelected(const QString &position);
    // The tree's context menu as a right click on the node opens it (null
    // when none opened), and a click on its entry of the named command
    // (false when it has none, or none enabled).
    static QMenu *OpenContextMenu(const QString &position);
    static bool ClickMenuEntry(QMenu *menu, const QString &command);

    // The answers typed into the modal boxes a statement opens, each into
    // the next box that comes up; Answered counts them, Stop drops the rest.
    struct TAnswers
    {
        QStringList Keys;
        // Typed instead into a Save As box for a project group, when set.
        QString GroupKeys;
        // The texts of the message boxes answered.
        QStringList Messages;
        int Answered = 0;
        bool Stopped = false;
    };
    std::shared_ptr<TAnswers> AnswerInTurn(const QStringList &keys, int slot);
    // The same for any suite (its timer slot looks for the boxes).
    static std::shared_ptr<TAnswers> AnswerInTurn(TBaseAutoTest *suite, const QStringList &keys, int slot);

private:
    // Makes the nodes at the positions the selection, the first focused;
    // with add set they join the selection instead.
    void Select(const QStringList &positions, bool add = false);
    // Updates and runs a command of the window; false when it is disabled.
    bool RunCommand(const QString &name);
    // Runs a command with the answers typed into the boxes it opens.
    void RunCommandAnswering(const QString &name, const QStringList &answers);
    // One of the "Add New" menu's items ("&Unit", "&Form") for the first
    // selected project.
    void AddNewItem(const QString &caption);
    // Renames the first selected node in place: the command opens the
    // editor, the text is typed into it. Answers go to message boxes.
    std::shared_ptr<TAnswers> RenameInPlace(const QString &command, const QString &text, const QStringList &answers = {});

    // A Vorn application as the only project of a new group; the Project
    // Manager is shown.
    void NewFormsApplication();
    // A group of three new applications, the third active, checked.
    void NewThreeApplications();
    // One more component-library application from the New Items gallery,
    // which becomes the active project; the gallery is opened by the
    // command.
    void AddProject(const QString &command = QStringLiteral("ProjectNewCommand"));
    int ProjectCount() const;
    void CheckOutline(const QString &expected, const QString &what);
    // Closes everything answering No to every question.
    void CloseEverything();

    // A tree of our own below the projects folder: count PHP and HTML
    // pages in nested folders, and a few files the import's masks skip.
    static void WriteSite(const QString &folder, int count);
    // A new blank project, selected; the folder is added to it through its
    // "Add folder to project..." command. Returns the ms the command took.
    qint64 ImportFolder(const QString &folder);
};
