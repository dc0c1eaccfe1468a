/*
 * Edits the code templates of each source file type in memory and hands them to the IDE hub for
 * saving only in store(). init() loads one set per type, so that FSets and the type combo share
 * the same index, and FillTemplateList shows the chosen set with row n standing for Templates[n].
 * Selecting a row copies its code into the editor, and CodeChanged copies every edit back into the
 * same entry. FSettingCode is raised while the page itself changes the editor, so that such
 * changes are not taken for the user's typing. Code that adds or removes an entry must keep set
 * and list in step.
 */
#include "shell/gallery/uTemplatesOptions.h"

#include "editor/MemoLines.h"
#include "editor/TemplatePopup.h"
#include "editor/uCodeEditor.h"
#include "services/uConfigurationOptions.h"
#include "shell/hub/uComponentText.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uSourceCodeSettings.h"
#include "shell/gallery/uTemplateForm.h"
#include "shell/gallery/uTemplates.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

TTemplatesOptions::TTemplatesOptions(QWidget *parent) : TBaseOptionsFrame(parent)
{
    setObjectName(QStringLiteral("TemplatesOptions"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    cbSourceFileType = new QComboBox(this);
    cbSourceFileType->setObjectName(QStringLiteral("cbSourceFileType"));
    auto *typeLabel = new QLabel(QStringLiteral("Source &file type:"), this);
    typeLabel->setBuddy(cbSourceFileType);
    top->addWidget(typeLabel);
    top->addWidget(cbSourceFileType, 1);
    layout->addLayout(top);
    auto *middle = new QHBoxLayout;
    lvTemplates = new QTreeWidget(this);
    lvTemplates->setObjectName(QStringLiteral("lvTemplates"));
    lvTemplates->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Description")});
    lvTemplates->header()->resizeSection(0, 80);
    lvTemplates->header()->resizeSection(1, 200);
    lvTemplates->setRootIsDecorated(false);
    lvTemplates->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvTemplates->setEditTriggers(QAbstractItemView::NoEditTriggers);
    middle->addWidget(lvTemplates, 1);
    auto *buttons = new QVBoxLayout;
    btnAdd = new QPushButton(QStringLiteral("&Add..."), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnEdit = new QPushButton(QStringLiteral("&Edit..."), this);
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    btnEdit->setEnabled(false);
    btnDelete = new QPushButton(QStringLiteral("De&lete"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnDelete->setEnabled(false);
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnEdit);
    buttons->addWidget(btnDelete);
    buttons->addStretch();
    middle->addLayout(buttons);
    layout->addLayout(middle, 1);
    codePanel = new QWidget(this);
    auto *codeLayout = new QVBoxLayout(codePanel);
    codeLayout->setContentsMargins(0, 0, 0, 0);
    TIDEIntf *hub = ExistingIDEIntf();
    // Without a hub the page builds a plain editor of its own, so it can also be shown outside a
    // running IDE. Either way the editor is given to codePanel, which then owns it.
    FCodeEditor = hub ? hub->CreateCodeEditor() : new TCodeEditor(nullptr);
    FCodeEditor->setParent(codePanel);
    FCodeEditor->setObjectName(QStringLiteral("FCodeEditor"));
    codeLayout->addWidget(FCodeEditor);
    layout->addWidget(codePanel, 1);
    FCodeEditor->OnChange = [this] { CodeChanged(); };

    connect(cbSourceFileType, &QComboBox::currentIndexChanged, this, [this] { FillTemplateList(); });
    connect(lvTemplates, &QTreeWidget::currentItemChanged, this, [this] { lvTemplatesChange(); });
    connect(btnAdd, &QPushButton::clicked, this, &TTemplatesOptions::btnAddClick);
    connect(btnEdit, &QPushButton::clicked, this, &TTemplatesOptions::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TTemplatesOptions::btnDeleteClick);
}

TTemplatesOptions::~TTemplatesOptions()
{
    // The child widgets are destroyed after this body, when FSets is already gone. Without the
    // reset, a change reported by the editor in that phase would run CodeChanged on a dead page.
    FCodeEditor->OnChange = nullptr;
}

// Returns a reference to a function-local static, so assigning to it replaces the dialog runner
// for every instance of the page until it is assigned again.
std::function<int(QDialog *dialog)> &TTemplatesOptions::ShowDialog()
{
    static std::function<int(QDialog *)> show = [](QDialog *dialog) { return dialog->exec(); };
    return show;
}

void TTemplatesOptions::init()
{
    category = QStringLiteral("Source Options");
    TBaseOptionsFrame::init();
    SetHelpContext(QStringLiteral("IDH_Creating_and_Using_Code_Templates"));
    // Adding the first item to an empty combo box makes it current and would signal a change. With
    // signals blocked the list is not filled while the sets are still loading; the explicit
    // FillTemplateList call below makes up for it.
    cbSourceFileType->blockSignals(true);
    cbSourceFileType->clear();
    FSets.clear();
    for (const QString &type : CodeTemplateTypes()) {
        auto set = std::make_unique<TTemplatePopup>();
        // A type whose template text is malformed still gets its set and its combo entry, in
        // whatever state loading left the set. Dropping it here would shift the index of every
        // later type. Other exceptions pass through.
        try {
            IDEIntf()->LoadCodeTemplates(set.get(), type);
        } catch (const EComponentTextError &) {
        }
        FSets.push_back(std::move(set));
        cbSourceFileType->addItem(type);
    }
    cbSourceFileType->setCurrentIndex(cbSourceFileType->count() > 0 ? 0 : -1);
    cbSourceFileType->blockSignals(false);
    FillTemplateList();
    TTemplates *window = TemplatesWindow();
    // A Tag of 1 on the templates window asks the page to open on one particular template, named
    // by type and row. An unknown type leaves the first type selected, and a row out of range
    // gives a null item and so no selection.
    if (window && window->Tag() == 1) {
        const int type = cbSourceFileType->findText(window->FEditType);
        if (type >= 0) {
            cbSourceFileType->setCurrentIndex(type);
            FillTemplateList();
            if (QTreeWidgetItem *row = lvTemplates->topLevelItem(window->FEditIndex))
                lvTemplates->setCurrentItem(row);
        }
    }
    UpdateButtons();
}

// The combo index doubles as the index into FSets. With no type selected the index is -1 and the
// result is null, which the callers have to check.
TTemplatePopup *TTemplatesOptions::SelectedSet() const
{
    const int index = cbSourceFileType->currentIndex();
    return index >= 0 && index < int(FSets.size()) ? FSets[index].get() : nullptr;
}

// Rows are added in the order of Templates, because the other methods use a row's position as the
// index of its entry. Signals are blocked during the rebuild and the selection change is then
// handled once by hand: clearing leaves no current row, so the editor ends up empty and disabled.
void TTemplatesOptions::FillTemplateList()
{
    lvTemplates->blockSignals(true);
    lvTemplates->clear();
    if (TTemplatePopup *set = SelectedSet())
        for (const TCodeTemplate &entry : set->Templates)
            new QTreeWidgetItem(lvTemplates, {entry.Name, entry.Description});
    lvTemplates->blockSignals(false);
    lvTemplatesChange();
}

void TTemplatesOptions::lvTemplatesChange()
{
    TTemplatePopup *set = SelectedSet();
    const int row = lvTemplates->currentItem() ? lvTemplates->indexOfTopLevelItem(lvTemplates->currentItem()) : -1;
    // Loading the code may report a change through OnChange. The flag makes CodeChanged ignore it,
    // so that showing a template never rewrites it.
    FSettingCode = true;
    if (set && row >= 0 && row < set->Templates.size())
        FCodeEditor->GetLines()->SetText(set->Templates[row].Code.join(QLatin1Char('\n')));
    FSettingCode = false;
    UpdateButtons();
}

void TTemplatesOptions::CodeChanged()
{
    if (FSettingCode)
        return;
    TTemplatePopup *set = SelectedSet();
    const int row = lvTemplates->currentItem() ? lvTemplates->indexOfTopLevelItem(lvTemplates->currentItem()) : -1;
    if (set && row >= 0 && row < set->Templates.size()) {
        const QString text = FCodeEditor->GetLines()->Text();
        // Splits at CR LF or LF, so "a\r\nb\nc" gives three lines. Empty text is handled apart
        // because splitting it would give a list with one empty line instead of no lines.
        set->Templates[row].Code = text.isEmpty() ? QStringList() : text.split(QRegularExpression(QStringLiteral("\r\n|\n")));
    }
}

// With no row selected the editor is emptied as well as disabled, so that it does not go on
// showing the code of a template that is no longer current.
void TTemplatesOptions::UpdateButtons()
{
    const bool selected = lvTemplates->currentItem() != nullptr;
    FCodeEditor->setEnabled(selected);
    if (!selected) {
        FSettingCode = true;
        FCodeEditor->GetLines()->Clear();
        FSettingCode = false;
    }
    btnEdit->setEnabled(selected);
    btnDelete->setEnabled(selected);
}

void TTemplatesOptions::btnAddClick()
{
    TTemplatePopup *set = SelectedSet();
    if (!set)
        return;
    TTemplateForm form(this);
    if (ShowDialog()(&form) != QDialog::Accepted)
        return;
    TCodeTemplate entry;
    entry.Name = form.edShortCut->text();
    entry.Description = form.edDescription->text();
    // The entry must be in the set before its row is selected: setCurrentItem runs
    // lvTemplatesChange at once, and that looks up Templates at the new row. The code starts empty
    // and is typed into the editor afterwards.
    set->Templates << entry;
    auto *row = new QTreeWidgetItem(lvTemplates, {entry.Name, entry.Description});
    lvTemplates->setCurrentItem(row);
}

// Changes only name and description, in the set and in the visible row; the code stays as the
// editor left it. A cancelled dialog changes nothing.
void TTemplatesOptions::btnEditClick()
{
    TTemplatePopup *set = SelectedSet();
    QTreeWidgetItem *row = lvTemplates->currentItem();
    if (!set || !row)
        return;
    const int index = lvTemplates->indexOfTopLevelItem(row);
    TTemplateForm form(this);
    form.edShortCut->setText(set->Templates[index].Name);
    form.edDescription->setText(set->Templates[index].Description);
    if (ShowDialog()(&form) != QDialog::Accepted)
        return;
    set->Templates[index].Name = form.edShortCut->text();
    set->Templates[index].Description = form.edDescription->text();
    row->setText(0, form.edShortCut->text());
    row->setText(1, form.edDescription->text());
}

void TTemplatesOptions::btnDeleteClick()
{
    TTemplatePopup *set = SelectedSet();
    QTreeWidgetItem *row = lvTemplates->currentItem();
    if (!set || !row)
        return;
    FSettingCode = true;
    FCodeEditor->GetLines()->Clear();
    FSettingCode = false;
    // The index is taken while the row still exists, since the pointer is dead after the delete.
    const int index = lvTemplates->indexOfTopLevelItem(row);
    set->Templates.removeAt(index);
    delete row;
    // Deleting the current row can make the view select a neighbour. Resetting to no selection
    // avoids a second Delete click removing the next template by accident.
    lvTemplates->setCurrentItem(nullptr);
    UpdateButtons();
}

// Saves every set, changed or not, under the type name at the same combo index. The templates
// window and the editors are refreshed last, when the saving is done.
void TTemplatesOptions::store()
{
    TBaseOptionsFrame::store();
    TIDEIntf *hub = IDEIntf();
    for (int i = 0; i < cbSourceFileType->count() && i < int(FSets.size()); ++i)
        hub->SaveCodeTemplates(FSets[i].get(), cbSourceFileType->itemText(i));
    if (TTemplates *window = TemplatesWindow())
        window->RefreshTemplates();
    hub->RefreshAllEditorSyntax();
}
