/*
 * An options page with one editable box for a project's run parameters. init fills the box through
 * the project manager and store writes it back. Each looks the project up again through Project,
 * so the page keeps no project of its own between the two calls.
 */
#include "debugger/uProjectDebugOptions.h"

#include "shell/commands/uBasePersonality.h"
#include "shell/hub/uHubLinks.h"
#include "shell/hub/uIDEIntf.h"

#include <QComboBox>
#include <QGroupBox>
#include <QVBoxLayout>

TDebugOptionsFrame::TDebugOptionsFrame(QWidget *parent) : TBaseOptionsFrame(parent)
{
    setObjectName(QStringLiteral("TDebugOptionsFrame"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral(" &Parameters "), this);
    auto *inner = new QVBoxLayout(group);
    cbParameters = new QComboBox(group);
    cbParameters->setObjectName(QStringLiteral("cbParameters"));
    // The box gets no list entries here; init and store work on its edit text alone, which needs
    // an editable box.
    cbParameters->setEditable(true);
    inner->addWidget(cbParameters);
    layout->addWidget(group);
    layout->addStretch(1);
    controltofocus = cbParameters;
}

QObject *TDebugOptionsFrame::Project()
{
    if (::BasePersonality && ::BasePersonality->FOptionsProject)
        return ::BasePersonality->FOptionsProject;
    TIDEIntf *hub = ExistingIDEIntf();
    return hub && hub->ProjectManager() ? hub->ProjectManager()->ActiveProjectObject() : nullptr;
}

void TDebugOptionsFrame::init()
{
    TBaseOptionsFrame::init();
    controltofocus = cbParameters;
    TIDEIntf *hub = ExistingIDEIntf();
    QObject *project = Project();
    cbParameters->setEditText(project && hub->ProjectManager() ? hub->ProjectManager()->ProjectParameters(project)
                                                               : QString());
}

void TDebugOptionsFrame::store()
{
    TIDEIntf *hub = ExistingIDEIntf();
    // Without a project, a hub or a project manager the typed text is dropped silently; otherwise
    // it is stored untrimmed, empty text included.
    if (QObject *project = Project(); project && hub && hub->ProjectManager())
        hub->ProjectManager()->SetProjectParameters(project, cbParameters->currentText());
}
