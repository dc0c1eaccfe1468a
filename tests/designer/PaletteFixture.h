#pragma once
// A component registry laid out for the palette tests: "Components" pages
// Standard (Button, Label, Edit), System (Timer, non-visual) and Extras
// (Gizmo, of a package that can be switched off), a "Repository" page with
// a gallery item that counts its runs, and a prompt service that answers
// the palettes' questions from a script.

#include "platform/Prompts.h"
#include "shell/gallery/uRepositoryItems.h"

#include <QStringList>

class TCountingItem : public TRepositoryItem
{
public:
    using TRepositoryItem::TRepositoryItem;
    void Execute() override { ++Runs; }
    int Runs = 0;
};

class TScriptedPrompts : public TPromptService
{
public:
    TScriptedPrompts();
    ~TScriptedPrompts() override;
    TModalResult MessageDlg(const QString &text, TMsgDlgType, TMsgDlgButtons, int) override;
    bool InputQuery(const QString &caption, const QString &prompt, QString &value) override;
    // Answers in order; an input answer of "<cancel>" cancels.
    QList<TModalResult> Answers;
    QStringList Inputs;
    QStringList Asked;
    // The preset value of the last input query.
    QString LastPreset;

private:
    TPromptService *FPrevious;
};

extern const QString ExtrasPackage;

// Empties the registry and files the fixture's pages and entries.
void FillPaletteRegistry(TCountingItem *galleryItem);
