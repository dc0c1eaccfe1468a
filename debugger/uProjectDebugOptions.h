#pragma once
// The "Debugger" page of the project options (Project > Options..., Run >
// Parameters...): the run parameters of the project, the query text a run
// appends to the script's URL. The project is the base personality's
// FOptionsProject (a project the Project Manager chose), else the active
// project. The remote-debugging part is not built: nothing of it was ever
// loaded or stored.

#include "widgets/uBaseOptionsFrame.h"

class QComboBox;

class TDebugOptionsFrame : public TBaseOptionsFrame
{
    Q_OBJECT
    Q_CLASSINFO("OptionsContext", "Project")
public:
    Q_INVOKABLE explicit TDebugOptionsFrame(QWidget *parent = nullptr);

    QComboBox *cbParameters;

    void init() override;
    void store() override;
    // The project the page edits (null without one).
    static QObject *Project();
};
