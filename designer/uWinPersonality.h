#pragma once
// The Windows-form personality: one command, a new desktop PHP form
// (TWinFormModule), a page module whose design is a plain desktop form.
// Created at start-up by the main block after the PHP personality.
//
// A desktop form's class is always TForm1 with the global $Form1, whatever
// the unit's file name; its form file is the page module's, and the
// History view names it with ".dfm".

#include "designer/uDesignComponent.h"
#include "designer/uPHPPageModule.h"

#include <QColor>
#include <QObject>
#include <memory>

class TAction;
class TActionList;
class TIDEIntf;

// The root of a desktop form's design: the form's own properties and
// events, not a web page's. Its values show on the design form (caption,
// colour, border); its bounds are the form's.
class TWinFormRoot : public TDesignComponent
{
    Q_OBJECT
public:
    explicit TWinFormRoot(const QString &baseClass);
    std::shared_ptr<TStringList> OwnValueList(const QString &propertyName) const override;
    // Shows the values on the design form.
    void Render() override;
    // The colour a value names: "clBtnFace" (the default), "clWindow" and
    // the other system colours of the list, a colour name or "#rrggbb";
    // invalid for anything else.
    static QColor ColorOf(const QString &value);
};

class TWinFormModule : public TPHPPageModule
{
    Q_OBJECT
public:
    explicit TWinFormModule(QWidget *owner = nullptr);
    QString GetPageClassName() const override;
    void WriteNewPageCode(TCodeEditor *editor) override;
    std::unique_ptr<TDesignComponent> CreateRootComponent() override;
    void InitNewForm() override;
    void LoadFormFile(const QString &fileName, bool createComponents) override;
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
