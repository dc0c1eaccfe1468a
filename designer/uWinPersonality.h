#pragma once
// The Windows-form personality: one command, a new desktop PHP form
// (TWinFormModule), a page module whose design is a plain desktop form.
// Created at start-up by the main block after the PHP personality.
//
// A desktop form's class is always TForm1 with the global $Form1, whatever
// the unit's file name; its form file is the page module's, and the
// History view names it with ".dfm".

#include "designer/uPHPPageModule.h"

#include <QObject>

class TAction;
class TActionList;
class TIDEIntf;

class TWinFormModule : public TPHPPageModule
{
    Q_OBJECT
public:
    explicit TWinFormModule(QWidget *owner = nullptr);
    QString GetPageClassName() const override;
    void WriteNewPageCode(TCodeEditor *editor) override;
    void InitNewForm() override;
    // No rulers; the form's window frame at spacing -3, 0.
    void SetupDesignSurface() override;
    // Two pages: the properties and the events of the selection.
    void UpdateObjectInspector() override;
};

class TWinPersonality : public QObject
{
    Q_OBJECT
public:
    explicit TWinPersonality(TIDEIntf *hub, QObject *owner = nullptr);

    TActionList *ActionList;
    TAction *FileNewWinFormCommand;
    void FileNewWinFormCommandExecute();

    // The personality's string table.
    static QString IDS(int number);

private:
    TIDEIntf *FHub;
};

TWinPersonality *CreateWinPersonality(TIDEIntf *hub);
