/*
 * Lists code templates in a two-level tree, one row per source type with its templates below, and
 * runs commands on the selected one. RefreshTemplates rebuilds FSourceTypes, FSets and the tree
 * together, because the rows hold only indexes into the first two. A timer polls the active
 * editor, switches the filtered type with it and keeps the commands' enabled state current.
 * Insert, edit and delete find their template through SelectedTemplate; the commands that change
 * templates then refresh, which reads the sets again and drops the selection.
 */
#include "shell/gallery/uTemplates.h"

#include "editor/SyntaxAnalyzer.h"
#include "editor/TemplatePopup.h"
#include "editor/uCodeEditor.h"
#include "shell/hub/uComponentText.h"
#include "platform/Prompts.h"
#include "services/uAbort.h"
#include "services/uCommon.h"
#include "services/uConfigurationOptions.h"
#include "services/uDMLocalization.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uSourceCodeSettings.h"
#include "shell/hub/uSyntaxManager.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// QPointer turns null by itself when the window is destroyed, so the destructor has nothing to
// reset.
QPointer<TTemplates> theWindow;

// Both are stored in column 0 of a row: the index into FSets, and the index into that set's
// Templates, or -1 on a type row.
constexpr int TypeRole = Qt::UserRole + 1;
constexpr int IndexRole = Qt::UserRole + 2;

QStringList sourceTypes()
{
    return CodeTemplateTypes();
}

// The result is never null, so the entries of FSets can be dereferenced without a test. Only
// EComponentTextError is absorbed; another exception reaches the caller.
std::unique_ptr<TTemplatePopup> loadSet(const QString &type)
{
    auto set = std::make_unique<TTemplatePopup>();
    try {
        IDEIntf()->LoadCodeTemplates(set.get(), type);
    } catch (const EComponentTextError &) {
        // A damaged file lists nothing.
    }
    return set;
}

}  // namespace

// With the sets "Pascal,XML" and analyzers named "xml" and "SQL" the result is Pascal, XML, SQL:
// the option's order and spelling win, and nameless analyzers are left out.
QStringList CodeTemplateTypes()
{
    const QString sets = GetStringOption(QStringLiteral("Source Options"), QString::fromLatin1(SourceOptionsSets));
    // Splitting an empty string would give one empty type name, hence the separate case.
    QStringList types = sets.isEmpty() ? QStringList() : sets.split(QLatin1Char(','));
    // A type is listed in the source options once a file of it was opened;
    // the templates of the others can be written before that.
    if (TIDEIntf *hub = ExistingIDEIntf())
        if (TSyntaxManager *syntaxes = hub->GetSyntaxManager())
            for (int i = 0; i < syntaxes->Count(); ++i)
                if (TSyntaxAnalyzer *analyzer = syntaxes->Analyzer(i))
                    if (!analyzer->LexerName.isEmpty() && !types.contains(analyzer->LexerName, Qt::CaseInsensitive))
                        types << analyzer->LexerName;
    return types;
}

TTemplates *TemplatesWindow()
{
    return theWindow;
}

TTemplates::TTemplates(QWidget *owner) : TToolWindow(owner)
{
    theWindow = this;
    setObjectName(QStringLiteral("Templates"));
    setWindowTitle(QStringLiteral("Templates"));
    auto *content = new QWidget(this);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tbActions = new QToolBar(content);
    tbActions->setIconSize(QSize(16, 16));
    QStyle *s = style();
    // Toolbar and context menu share these actions, so enabling or disabling one shows in both
    // places.
    auto make = [this](const QString &caption, const QString &hint, const QIcon &icon) {
        auto *a = new QAction(icon, caption, this);
        a->setToolTip(hint);
        a->setStatusTip(hint);
        return a;
    };
    TemplateAddCommand = make(QStringLiteral("New"), QStringLiteral("New Code Template"), s->standardIcon(QStyle::SP_FileIcon));
    TemplateDeleteCommand =
        make(QStringLiteral("Remove"), QStringLiteral("Remove Code Template"), s->standardIcon(QStyle::SP_TrashIcon));
    TemplateEditCommand =
        make(QStringLiteral("Edit"), QStringLiteral("Edit code template"), s->standardIcon(QStyle::SP_FileDialogDetailedView));
    TemplateInsertCommand = make(QStringLiteral("Execute"), QStringLiteral("Insert code template into the code editor"),
                                 s->standardIcon(QStyle::SP_MediaPlay));
    TemplateFilterCommand = make(QStringLiteral("Filter"), QStringLiteral("Filter code templates by language"),
                                 s->standardIcon(QStyle::SP_FileDialogContentsView));
    TemplateFilterCommand->setCheckable(true);
    TemplateFilterCommand->setChecked(true);
    for (QAction *a : {TemplateAddCommand, TemplateDeleteCommand, TemplateEditCommand, TemplateInsertCommand})
        tbActions->addAction(a);
    tbActions->addSeparator();
    tbActions->addAction(TemplateFilterCommand);
    layout->addWidget(tbActions);

    vstTemplates = new QTreeWidget(content);
    vstTemplates->setObjectName(QStringLiteral("vstTemplates"));
    vstTemplates->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Description")});
    vstTemplates->header()->resizeSection(0, 150);
    vstTemplates->header()->resizeSection(1, 200);
    vstTemplates->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(vstTemplates, 1);
    setWidget(content);

    pmToolbar = new QMenu(this);
    TextLabels1 = pmToolbar->addAction(QStringLiteral("Text Labels"));
    TextLabels1->setCheckable(true);
    connect(TextLabels1, &QAction::toggled, tbActions, [this](bool labels) {
        // Without captions the buttons take their pictures' width again.
        tbActions->setToolButtonStyle(labels ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    });
    // TextLabels1 starts unchecked and so has not emitted toggled; the starting style is set by
    // hand.
    tbActions->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tbActions->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tbActions, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmToolbar->popup(tbActions->mapToGlobal(pos)); });

    pmTemplates = new QMenu(this);
    Toolbar1 = pmTemplates->addAction(QStringLiteral("Toolbar"));
    Toolbar1->setCheckable(true);
    Toolbar1->setChecked(true);
    connect(Toolbar1, &QAction::toggled, tbActions, &QWidget::setVisible);
    pmTemplates->addSeparator();
    pmTemplates->addActions({TemplateAddCommand, TemplateDeleteCommand, TemplateEditCommand, TemplateInsertCommand});
    pmTemplates->addSeparator();
    pmTemplates->addAction(TemplateFilterCommand);
    connect(vstTemplates, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        UpdateCommands();
        pmTemplates->popup(vstTemplates->viewport()->mapToGlobal(pos));
    });

    // Ends these two exceptions here instead of letting them pass into Qt's signal dispatch:
    // EAbort quietly, ESilentException with its message.
    auto guardedSlot = [](std::function<void()> work) {
        return [work] {
            try {
                work();
            } catch (const EAbort &) {
            } catch (const ESilentException &e) {
                MessageDlg(e.Message(), mtError, mbOK);
            }
        };
    };
    connect(TemplateAddCommand, &QAction::triggered, this, guardedSlot([this] { TemplateAddCommandExecute(); }));
    connect(TemplateDeleteCommand, &QAction::triggered, this, guardedSlot([this] { TemplateDeleteCommandExecute(); }));
    connect(TemplateEditCommand, &QAction::triggered, this, guardedSlot([this] { TemplateEditCommandExecute(); }));
    connect(TemplateInsertCommand, &QAction::triggered, this, guardedSlot([this] { TemplateInsertCommandExecute(); }));
    connect(TemplateFilterCommand, &QAction::triggered, this, [this] { TemplateFilterCommandExecute(); });
    // A double click bypasses the action's enabled state, so the called method works it out again;
    // on a type row nothing is inserted.
    connect(vstTemplates, &QTreeWidget::itemDoubleClicked, this, [this] { TemplateInsertCommandExecute(); });
    connect(vstTemplates, &QTreeWidget::currentItemChanged, this, [this] { UpdateCommands(); });

    // The window follows the active editor while it is shown.
    FUpdateTimer = new QTimer(this);
    FUpdateTimer->setInterval(300);
    connect(FUpdateTimer, &QTimer::timeout, this, [this] {
        if (isVisible()) {
            // The filter comes first because it may rebuild the tree; the commands then follow
            // what is selected after that.
            TemplateFilterCommandUpdate();
            UpdateCommands();
        }
    });
    FUpdateTimer->start();
    UpdateCommands();
}

// Defined here because the header only forward-declares TTemplatePopup, and destroying FSets needs
// the full type.
TTemplates::~TTemplates() = default;

void TTemplates::showEvent(QShowEvent *event)
{
    TToolWindow::showEvent(event);
    // Takes over the active editor's type first, as the timer does nothing while the window is
    // hidden; the refresh after it also picks up templates changed in the meantime.
    TemplateFilterCommandUpdate();
    RefreshTemplates();
}

void TTemplates::FocusContent()
{
    TToolWindow::FocusContent();
    if (vstTemplates->isVisible())
        vstTemplates->setFocus();
}

void TTemplates::RefreshTemplates()
{
    FSourceTypes.clear();
    FSets.clear();
    if (TemplateFilterCommand->isChecked()) {
        // Until an editor with a type has been seen, the filtered list stays empty.
        if (!FCurrentType.isEmpty())
            FSourceTypes << FCurrentType;
    } else {
        FSourceTypes = sourceTypes();
    }
    for (const QString &type : FSourceTypes)
        FSets.push_back(loadSet(type));
    vstTemplates->clear();
    for (int t = 0; t < FSourceTypes.size(); ++t) {
        auto *typeRow = new QTreeWidgetItem(vstTemplates, {FSourceTypes[t], FSourceTypes[t]});
        typeRow->setData(0, TypeRole, t);
        typeRow->setData(0, IndexRole, -1);
        const QList<TCodeTemplate> &list = FSets[t]->Templates;
        for (int i = 0; i < list.size(); ++i) {
            auto *row = new QTreeWidgetItem(typeRow, {list[i].Name, list[i].Description});
            row->setData(0, TypeRole, t);
            row->setData(0, IndexRole, i);
            const QString code = list[i].Code.join(QLatin1Char('\n'));
            row->setToolTip(0, code);
            row->setToolTip(1, code);
        }
        typeRow->setExpanded(true);
    }
    UpdateCommands();
}

bool TTemplates::SelectedTemplate(int &typeIndex, int &templateIndex) const
{
    QTreeWidgetItem *row = vstTemplates->currentItem();
    if (!row || row->data(0, IndexRole).toInt() < 0)
        return false;
    typeIndex = row->data(0, TypeRole).toInt();
    templateIndex = row->data(0, IndexRole).toInt();
    // After FSets is replaced but before the tree is cleared, or after a removal but before the
    // refresh, a row can hold an index past the end; the range check turns that into no selection.
    return typeIndex < int(FSets.size()) && templateIndex < FSets[typeIndex]->Templates.size();
}

void TTemplates::UpdateCommands()
{
    int t = 0;
    int i = 0;
    const bool selected = SelectedTemplate(t, i);
    TemplateDeleteCommand->setEnabled(selected);
    TemplateEditCommand->setEnabled(selected);
    TCodeEditor *editor = ExistingIDEIntf() ? ExistingIDEIntf()->GetActiveEditor() : nullptr;
    TemplateInsertCommand->setEnabled(selected && editor && editor->isEnabled() && editor->isVisible());
}

void TTemplates::TemplateInsertCommandExecute()
{
    UpdateCommands();
    if (!TemplateInsertCommand->isEnabled())
        return;
    int t = 0;
    int i = 0;
    if (!SelectedTemplate(t, i))
        return;
    TCodeEditor *editor = IDEIntf()->GetActiveEditor();
    TTemplatePopup *popup = editor ? editor->GetTemplatePopup() : nullptr;
    if (!popup)
        return;
    // A copy, so it does not depend on FSets staying as it is during the insertion.
    const TCodeTemplate chosen = FSets[t]->Templates[i];
    int index = -1;
    // Name and code must both match, since the editor's own set may hold a different template of
    // the same name. Among duplicates the last one is taken, which holds the same code.
    for (int k = 0; k < popup->Templates.size(); ++k)
        if (popup->Templates[k].Name == chosen.Name && popup->Templates[k].Code == chosen.Code)
            index = k;
    if (index < 0) {
        // A template of another type: inserted through the editor's popup
        // all the same.
        popup->Templates << chosen;
        // With four templates in the popup the borrowed one gets index 4; it is taken out again
        // afterwards so that it does not stay in the editor's list.
        popup->InsertTemplate(int(popup->Templates.size()) - 1);
        popup->Templates.removeLast();
    } else {
        popup->InsertTemplate(index);
    }
    // The focus may still be in the tree, as after a double click; moving it lets typing go on in
    // the editor.
    if (editor->isEnabled() && editor->isVisible())
        editor->setFocus();
}

// The Options dialog opens at the page named as the option pages name it.
void TTemplates::TemplateAddCommandExecute()
{
    // FTag stays 0 here, which tells this call from an edit.
    IDEIntf()->ShowOptionsDialog(strsTemplates, true, QStringLiteral("IDE"), QString(),
                                 QStringLiteral("Add new code template"));
    RefreshTemplates();
}

void TTemplates::TemplateEditCommandExecute()
{
    int t = 0;
    int i = 0;
    if (!SelectedTemplate(t, i))
        return;
    // The edit is described in members, not in the call's arguments, so these must be set before
    // the dialog opens.
    FEditType = FSourceTypes[t];
    FEditIndex = i;
    FTag = 1;
    // Puts the tag back on every way out, also when ShowOptionsDialog throws; a tag left at 1
    // would make a later New look like an edit.
    struct TReset
    {
        int &tag;
        ~TReset() { tag = 0; }
    } reset{FTag};
    IDEIntf()->ShowOptionsDialog(strsTemplates, true, QStringLiteral("IDE"), QString(),
                                 QStringLiteral("Edit code template"));
    RefreshTemplates();
}

void TTemplates::TemplateDeleteCommandExecute()
{
    int t = 0;
    int i = 0;
    if (!SelectedTemplate(t, i))
        return;
    const QString type = FSourceTypes[t];
    const QString question = FormatHubText(QStringLiteral("Permanently delete template '%s.%s'?"),
                                           {type, FSets[t]->Templates[i].Name});
    if (MessageDlg(question, mtConfirmation, mbYesNo) != mrYes)
        return;
    TIDEIntf *hub = IDEIntf();
    // The whole set is saved, so the entry leaves it first. Saving has to precede the refresh,
    // which reads the sets again and would otherwise list the template once more.
    FSets[t]->Templates.removeAt(i);
    hub->SaveCodeTemplates(FSets[t].get(), type);
    RefreshTemplates();
    hub->RefreshAllEditorSyntax();
}

void TTemplates::TemplateFilterCommandExecute()
{
    // triggered comes after the check state has flipped, so the refresh already sees the new
    // setting.
    RefreshTemplates();
}

void TTemplates::TemplateFilterCommandUpdate()
{
    if (!TemplateFilterCommand->isChecked())
        return;
    TCodeEditor *editor = ExistingIDEIntf() ? ExistingIDEIntf()->GetActiveEditor() : nullptr;
    // An unchanged type is skipped, or each timer tick would rebuild the tree and lose the
    // selection. With no editor, or one without a type, the last type stays listed.
    if (editor && !editor->SourceType().isEmpty() && editor->SourceType() != FCurrentType) {
        FCurrentType = editor->SourceType();
        RefreshTemplates();
    }
}
