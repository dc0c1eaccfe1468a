#include "designer/uWinPersonality.h"

#include "designer/uDesignComponent.h"
#include "designer/uDesignForm.h"
#include "designer/uDesignSurface.h"
#include "designer/uObjectInspector.h"
#include "designer/uPageModules.h"
#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/menus/ActionBands.h"

#include <QApplication>
#include <QScrollArea>

// ---- The desktop form module ----------------------------------------------------------------

TWinFormModule::TWinFormModule(QWidget *owner)
    : TPHPPageModule(owner)
{
    FFormFileExt = QStringLiteral(".dfm");
}

QString TWinFormModule::GetPageClassName() const
{
    return TWinPersonality::IDS(5);
}

void TWinFormModule::WriteNewPageCode(TCodeEditor *editor)
{
    if (!editor)
        return;
    const QString n = TWinPersonality::IDS(5);
    const QStringList lines{QStringLiteral("<?php"),
                            QStringLiteral("require_once(\"vorn/vorn.inc.php\");"),
                            QStringLiteral("//Includes"),
                            QStringLiteral("use_unit(\"win/forms.inc.php\");"),
                            QStringLiteral("use_unit(\"win/extctrls.inc.php\");"),
                            QStringLiteral("use_unit(\"win/stdctrls.inc.php\");"),
                            QString(),
                            QStringLiteral("//Class definition"),
                            QStringLiteral("class T%1 extends TForm").arg(n),
                            QStringLiteral("{"),
                            QStringLiteral("}"),
                            QString(),
                            QStringLiteral("global $application;"),
                            QString(),
                            QStringLiteral("global $%1;").arg(n),
                            QString(),
                            QStringLiteral("//Creates the form"),
                            QStringLiteral("$%1=new T%1($application);").arg(n),
                            QString(),
                            QStringLiteral("//Read from resource file"),
                            QStringLiteral("$%1->loadResource(__FILE__);").arg(n),
                            QString(),
                            QStringLiteral("//Shows the form"),
                            QStringLiteral("$%1->show();").arg(n),
                            QString(),
                            QStringLiteral("?>")};
    editor->GetLines()->SetText(lines.join(editor->GetLines()->LineBreak()));
}

void TWinFormModule::InitNewForm()
{
    TPHPPageModule::InitNewForm();
    if (!FDesignForm)
        return;
    // A desktop form in the button-face colour. It has no page component
    // to show: the root stays the module's (it carries the form's name and
    // values into the form file) and is never shown.
    QPalette palette = FDesignForm->palette();
    palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    FDesignForm->setPalette(palette);
    FDesignForm->setAutoFillBackground(true);
    // A sizeable window with the system menu, minimize and maximize.
    FDesignForm->SetBorderStyle(TDesignForm::TBorderStyle::Sizeable);
    FDesignForm->SetBorderIcons(TDesignForm::biSystemMenu | TDesignForm::biMinimize | TDesignForm::biMaximize);
    if (FRootComponent)
        FRootComponent->hide();
}

void TWinFormModule::SetupDesignSurface()
{
    TPHPPageModule::SetupDesignSurface();
    if (!FDesignSurface)
        return;
    FDesignSurface->ScrollBox()->setBackgroundRole(QPalette::Base);
    FDesignSurface->SetShowRuler(false);
    FDesignSurface->SetSpacing(-3, 0);
}

void TWinFormModule::UpdateObjectInspector()
{
    // A desktop form has no browser-side events: properties and events.
    ShowDesignerInInspector(FDesignSurface ? FDesignSurface->FormDesigner() : nullptr,
                            {QStringLiteral("Properties"), QStringLiteral("Events")});
}

// ---- The personality --------------------------------------------------------------------------

QString TWinPersonality::IDS(int number)
{
    switch (number) {
    case 0: return QStringLiteral("unit");
    case 3: return QStringLiteral("Windows Form");
    case 5: return QStringLiteral("Form1");
    case 25: return QStringLiteral("Properties");
    case 26: return QStringLiteral("Events");
    default: return QString();
    }
}

TWinPersonality::TWinPersonality(TIDEIntf *hub, QObject *owner)
    : QObject(owner)
    , FHub(hub)
{
    setObjectName(QStringLiteral("WinPersonality"));
    ActionList = new TActionList(QStringLiteral("ActionList"), this);
    FileNewWinFormCommand = new TAction(QStringLiteral("FileNewWinFormCommand"), ActionList);
    FileNewWinFormCommand->SetCaption(QStringLiteral("&Form - Win"));
    FileNewWinFormCommand->setToolTip(QStringLiteral("New Windows Form"));
    FileNewWinFormCommand->setStatusTip(QStringLiteral("New Windows Form"));
    FileNewWinFormCommand->OnExecute = [this](TAction *) { FileNewWinFormCommandExecute(); };
    FileNewWinFormCommand->OnUpdate = [](TAction *a) { a->setEnabled(true); };
    // Known to the action manager by name ("WinPersonality.FileNewWinFormCommand").
    if (FHub)
        FHub->LinkActionList(ActionList);
}

void TWinPersonality::FileNewWinFormCommandExecute()
{
    // The project's next free "unitN.php" that no open tab holds either.
    NewPage(FHub, ModuleClass<TWinFormModule>());
}

TWinPersonality *CreateWinPersonality(TIDEIntf *hub)
{
    return new TWinPersonality(hub);
}
