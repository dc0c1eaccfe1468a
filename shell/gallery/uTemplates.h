#pragma once
// The "Templates" tool window: the code templates of every source file
// type, or (Filter, on at start) only of the active editor's type, which
// it follows as the active editor changes. Execute (or a double click)
// inserts the selected template at the active editor's caret; New and Edit
// open the Templates option page; Remove asks, then rewrites the type's
// ".tpl" file and lets every open editor reload its templates.

#include "shell/toolwindows/uToolWindow.h"

#include <QStringList>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TTemplatePopup;

// The source file types that have code templates: those of the source
// options' "Sets", then every other type the IDE highlights.
QStringList CodeTemplateTypes();

class TTemplates : public TToolWindow
{
    Q_OBJECT
public:
    explicit TTemplates(QWidget *owner = nullptr);
    ~TTemplates() override;

    QToolBar *tbActions;
    // The toolbar's own menu: "Text Labels" shows the buttons' captions
    // beside their pictures, or (unchecked, at start) the pictures alone.
    QMenu *pmToolbar;
    QAction *TextLabels1;
    // The list's menu: "Toolbar" shows or hides the toolbar.
    QMenu *pmTemplates;
    QAction *Toolbar1;
    QTreeWidget *vstTemplates;
    QAction *TemplateAddCommand;
    QAction *TemplateDeleteCommand;
    QAction *TemplateEditCommand;
    QAction *TemplateInsertCommand;
    QAction *TemplateFilterCommand;

    // The type names shown, each with its templates.
    QStringList FSourceTypes;
    std::vector<std::unique_ptr<TTemplatePopup>> FSets;
    QString FCurrentType;
    // The template chosen for editing; Tag() is 1 while the Options dialog
    // is open for that edit.
    QString FEditType;
    int FEditIndex = -1;
    int Tag() const { return FTag; }

    void RefreshTemplates();
    void UpdateCommands();
    void TemplateInsertCommandExecute();
    void TemplateAddCommandExecute();
    void TemplateEditCommandExecute();
    void TemplateDeleteCommandExecute();
    void TemplateFilterCommandExecute();
    void TemplateFilterCommandUpdate();
    // The selected template row: its type index and template index (false
    // for none or a type row).
    bool SelectedTemplate(int &typeIndex, int &templateIndex) const;
    void FocusContent() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    int FTag = 0;
    QTimer *FUpdateTimer;
};

// The one Templates window (null while none exists).
TTemplates *TemplatesWindow();
