#pragma once
// TPHPSourceModule: the module of a PHP file. Besides editing it keeps
// code insight and error insight on the file (a parse after every pause in
// typing, from a copy of the editor's text), the list of the files it
// includes and of its event-handler methods, declaration jumps (Ctrl+click,
// Help Insight links) and the hints over the code (the debugger's value of
// an expression while a session is paused, Help Insight otherwise).
//
// Before a PHP file opens, the class decides whether it is a page with a
// form file beside it and which page class then opens it.

#include "platform/StringList.h"
#include "platform/Waiting.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uSourceModule.h"

#include <QPoint>

class TModuleClass;

// What the form file beside a PHP unit makes of it.
enum TFormPageKind { fpkNone, fpkPage, fpkDataModule, fpkTemplatedForm, fpkMobilePage };

class TPHPSourceModule : public TSourceModule
{
    Q_OBJECT
public:
    explicit TPHPSourceModule(QWidget *owner = nullptr);
    ~TPHPSourceModule() override;

    // The longest wait for the debugger's value of a hint, in ms.
    static constexpr int HintEvaluationTimeout = 3000;

    // Full path of every file this file includes, rebuilt after each parse;
    // for a page, the object of an entry is the open page of that file.
    TStringList FIncludedFiles;
    // The module's change time at its last parse (ms); 0 forces a parse.
    qint64 FParsedChangeTime = 0;
    bool FHintEvaluated = false;
    QString FHintValue;

    // ---- Class operations
    static const TModuleClass *GetClassForFile(const QString &fileName);
    static TFormPageKind FormPageKind(const QString &fileName);
    // "Page", "MPage", "DataModule", or "" for a form file of fewer than
    // two lines.
    static QString GetFormBaseClass(const QString &formFileName);
    // The root's name in the form file ("Page1"); empty when the file or
    // the name is missing.
    static QString GetFormName(const QString &formFileName);

    // ---- Overrides
    int GetViewIndexForNode(int nodeKind) override;
    void UpdateStructureView() override;
    void QuerySave() override;
    void HookEditorEvents() override;
    void DelayedUpdate() override;
    // A file that moves to another folder takes its relative unit paths
    // along (see uUnitPaths).
    void SaveAs() override;
    // As after Save As, a file the Structure window shows is read again
    // under its new name at once.
    void Rename(const QString &newFileName) override;
    void SaveFile() override;

    // ---- Own operations
    void AttachCodeInsight();
    // Parses the file when it changed since its last parse (or another
    // file was parsed last); false when nothing was started.
    bool ParseIfChanged();
    void RefreshIncludesAndEvents();
    // target: the column (from 0) and the line (from 1) in the file.
    void OpenDeclaration(const QString &fileName, QPoint caret, QPoint target);
    void StructureDoubleClick(TStructureNodeData *node);
    void EvaluateResult(bool hasValue, const QString &value);
    // The hint of the token at a position (line and column from 0).
    QString GetTokenHint(QPoint position);
    void GoToDeclaration(QPoint caret, const QString &word);
    // What a Ctrl+click at the position would say instead of opening a
    // declaration: "No declaration of NAME was found" when code insight
    // reaches none, empty when it does (or cannot answer now).
    QString DeclarationNotFoundText(QPoint caret, const QString &word);
    void OpenIncludeLink(const QString &fileName, QPoint target);
    // The module's change time as the parse records it (ms, -1 unchanged).
    qint64 ChangeStamp() const;

protected:
    // Links the included pages after a parse; pages override it.
    virtual void LinkIncludedPages() {}

private:
    // The folder the file's relative unit paths were written for while a
    // Save As moves it; empty otherwise.
    QString FMovedFrom;
};
