#pragma once
// The Deployment Wizard: collects what a PHP project needs on a web server
// (its files with their form files, the component library's units and the
// assets of the components its forms use) and copies it into one folder.
//
// Pages: welcome, the project's files, the components used, the files to
// copy, the destination, the report. Without "Detailed process" Next on the
// welcome page builds the three lists at once and goes to the destination.
// The copy runs on a worker thread (TDeploymentCopy) with a progress bar;
// Cancel stops it. The destination is remembered in "lastlocation" of the
// wizard's own settings key.

#include "php_personality/uDeploymentCopy.h"
#include "php_personality/uDeploymentList.h"
#include "php_personality/uWizardForm.h"

#include <QPointer>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTreeWidget;
class TFolderEdit;

class TfrmDeploymentWizard : public TWizardForm
{
    Q_OBJECT
public:
    // The settings key below the product's key.
    static const QString RegistryKeyName;

    explicit TfrmDeploymentWizard(QWidget *owner = nullptr);
    ~TfrmDeploymentWizard() override;

    // What to deploy: the files (the active project's, or the active
    // module's), the project's folder (empty without a project) and the
    // library as the package registry describes it.
    void Setup(const QStringList &files, const QString &projectFolder, const TDeploymentLibrary &library);

    QTreeWidget *lvFilesInProject = nullptr;
    QPlainTextEdit *meLog = nullptr;
    QTreeWidget *lvComponents = nullptr;
    QTreeWidget *lvFullList = nullptr;
    QPlainTextEdit *meFileLog = nullptr;
    TFolderEdit *jvdeDestination = nullptr;
    QPlainTextEdit *meReport = nullptr;
    QProgressBar *pbCopy = nullptr;
    QCheckBox *cbDetailed = nullptr;

    const TDeploymentList &List() const { return FList; }
    // The copy of the last arrival at the report page (null before).
    const TDeploymentCopy *LastCopy() const { return FCopy; }

    // The steps of the pages.
    void CollectFiles();
    void FindComponents();
    void BuildCopyList();

protected:
    void showEvent(QShowEvent *event) override;
    void NextClick() override;
    void BackClick() override;

private:
    // Checks the destination and starts the copy; false (with the message
    // shown) when the destination is not usable.
    bool startCopy();
    void copyFinished();

    TDeploymentList FList;
    QStringList FProjectFiles;
    QPointer<TDeploymentCopy> FCopy;
    bool FShown = false;
};
