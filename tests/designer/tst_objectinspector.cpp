// The object inspector on the real main window with the component library:
// the rows of design components (the page itself when nothing is selected,
// the properties a button and a label share,
// groups, cycling values, Booleans, events written into the page's code,
// plug-in editors, secrets, values a library method lists, refused
// values), the inspector frame (pages, verbs, the first sentence of a
// documentation text, the information pane by name and by category,
// hidden rows, the context menu's window items), the
// Project Manager's rows with their renames, names that follow renames and
// Close All at once, and an edit made in the grid that reaches the surface
// and the saved form file. Undo: an Align taken back gives the bounds back,
// and Ctrl+Z in the page's code never takes back a rename the design keeps.
// Ctrl+A in the grid selects the value's text; the selection's marks follow
// a place, size or Align set in the grid.

#include "tests/common/TestSupport.h"
#include "tests/designer/DesignFixture.h"
#include "tests/php_personality/IdeFixture.h"
#include "tests/php_personality/ProjectFixture.h"
#include "shell/browser/uHelpBrowser.h"
#include "shell/browser/uWebBrowser.h"
#include "shell/commands/uBasePersonality.h"

#include "designer/uDesignComponent.h"
#include "designer/uDesignForm.h"
#include "designer/uDesignProperty.h"
#include "designer/uDesignSurface.h"
#include "designer/uFormDesigner.h"
#include "designer/uHTMLEditControl.h"
#include "designer/uInspectorList.h"
#include "designer/uObjectInspector.h"
#include "designer/uObjectInspectorFrm.h"
#include "designer/uOffscreenRenderer.h"
#include "designer/uPHPComponent.h"
#include "designer/uPHPPageModule.h"
#include "designer/uPalettes.h"
#include "designer/uPageModules.h"
#include "designer/uSelectionOverlay.h"
#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "language/uElementInfo.h"
#include "editor/CompletionPopup.h"
#include "php_personality/uPHPCompletion.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uProjectManagement.h"
#include "php_personality/uProjectManager.h"
#include "php_personality/uProjectManagerProperties.h"
#include "platform/Prompts.h"
#include "plugins/ostratools/Ostraintf.h"
#include "shell/commands/uBaseHubCommands.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/menus/ActionBands.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uPHPComponentCreation.h"
#include "shell/gallery/uRepositoryItems.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/mainwindow/uMainForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextEdit>
#include <QCheckBox>
#include <QTest>
#include <QUndoStack>
#include <QScopeGuard>
#include <QScreen>
#include <QWindow>
#include <QTimer>
#include <QToolButton>

namespace {

QString ReadText(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool WriteText(const QString &fileName, const QString &text)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
}

QStringList Names(const TPropertyRows &rows)
{
    QStringList names;
    for (const TPropertyRow &row : rows)
        names << row->GetName();
    return names;
}

TPropertyRow RowNamed(const TPropertyRows &rows, const QString &name)
{
    for (const TPropertyRow &row : rows)
        if (row->GetName() == name)
            return row;
    return nullptr;
}

// The grid's open cell editor (closed ones may wait for deletion).
template <typename T = QLineEdit>
T *OpenEditor(QWidget *grid)
{
    for (T *editor : grid->findChildren<T *>(QStringLiteral("InplaceEditor")))
        if (editor->isVisible())
            return editor;
    return nullptr;
}

// Right-clicks the grid as a user opens its context menu: the entries the
// menu offers ("[x] " before a checked one; "(no menu)" when none came) and,
// when one is named, that entry clicked. A name for the picture keeps one
// of the open menu for review.
QStringList ContextMenuOfGrid(TInspectorList *grid, const QString &choose = {}, const QString &grabAs = {})
{
    QStringList offered;
    bool seen = false;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, grid, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        look.stop();
        seen = true;
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            offered << (action->isChecked() ? QStringLiteral("[x] ") : QString()) + action->text();
            if (action->text() == choose)
                chosen = action;
        }
        if (!grabAs.isEmpty())
            GrabForReview(menu, grabAs);
        if (chosen)
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        else
            menu->close();
    });
    look.start();
    const QPoint at(10, 10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &event);
    return seen ? offered : QStringList{QStringLiteral("(no menu)")};
}

// The window items of a context menu's entries.
QStringList WindowItems(const QStringList &entries)
{
    QStringList items;
    for (const QString &entry : entries)
        if (entry.endsWith(QLatin1String("Stay on Top")) || entry == QLatin1String("Hide") ||
            entry == QLatin1String("(no menu)"))
            items << entry;
    return items;
}

// The inspector's component list as it offers it.
QStringList ComboEntries(const QComboBox *combo)
{
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    return entries;
}

// A click into the value cell of the grid's row, as a user opens its editor.
void ClickValueCell(TInspectorList *grid, QTreeWidgetItem *item)
{
    grid->setCurrentItem(item);
    grid->scrollToItem(item);
    const QRect cell = grid->visualItemRect(item);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      QPoint(grid->columnViewportPosition(1) + 10, cell.center().y()));
}

TPropertyRows RowsOf(const QList<TDesignComponent *> &components, TPropertyKinds kinds = pkProperty)
{
    QList<QObject *> selection;
    for (TDesignComponent *component : components)
        selection << component;
    return EnumerateProperties(selection, kinds);
}

// A value list registered for a class's property the way packages do.
void RegisterValues(TPHPPersonality *php, const QString &entry, const QStringList &values)
{
    auto list = std::make_shared<TStringList>();
    for (const QString &value : values)
        list->Add(value);
    const int index = php->FPropertyInfo.IndexOf(entry);
    if (index >= 0)
        php->FPropertyInfo.SetObjects(index, QVariant::fromValue(TPHPPersonality::TValueList(list)));
    else
        php->FPropertyInfo.AddObject(entry, QVariant::fromValue(TPHPPersonality::TValueList(list)));
}

void Unregister(TStringList &registry, const QString &entry)
{
    const int index = registry.IndexOf(entry);
    if (index >= 0)
        registry.Delete(index);
}

// What a Project Manager node of that kind stands for.
TProjectItemData NodeData(TProjectItemKind kind, TProject *project, int index = -1)
{
    TProjectItemData data;
    data.Kind = kind;
    data.Project = project;
    data.Index = index;
    return data;
}

// A project of one file (written into the folder) and the Project
// Manager's wrapper pointed at the file's node.
struct TOneFileProject
{
    TOneFileProject(const QString &folder, const QString &file)
    {
        WriteText(folder + u'/' + file, QStringLiteral("<?php\n"));
        Project.SetFilename(folder + QStringLiteral("/site.phprj"));
        Project.files << folder + u'/' + file;
        Wrapper.node = &Node;
    }
    TPHPProject Project;
    TProjectNode Node{NodeData(pikFile, &Project, 0)};
    TProjectManagerWrapper Wrapper;
};

// A plug-in editor that answers as the test tells it.
struct TScriptedEditorState
{
    bool Store = true;
    bool Throw = false;
    QString NewValue = QStringLiteral("edited");
    QString SeenValue;
    QString SeenFile;
    int Runs = 0;
};
TScriptedEditorState GEditor;

class TScriptedEditor : public TOstraPropertyEditor
{
public:
    using TOstraPropertyEditor::TOstraPropertyEditor;
    TOstraPropertyEditorStyles getStyle() override { return psDialog; }
    bool Execute(const QString &value, QString &newValue) override
    {
        ++GEditor.Runs;
        GEditor.SeenValue = value;
        GEditor.SeenFile = FScriptFilename;
        if (GEditor.Throw)
            throw std::runtime_error("editor broke");
        newValue = GEditor.NewValue;
        return GEditor.Store;
    }
};

const TOstraPropertyEditorClass ScriptedEditorClass{
    QStringLiteral("ScriptedEditor"), [](QObject *owner) -> TOstraPropertyEditor * { return new TScriptedEditor(owner); }};

// Answers the next message box with its button of that text, once it is
// the modal window; seen gets what it said.
void AnswerMessageBox(QObject *context, const QString &button, const std::function<void(QMessageBox *box)> &seen)
{
    auto *timer = new QTimer(context);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, context, [timer, button, seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        timer->stop();
        timer->deleteLater();
        seen(box);
        GrabForReview(box, QStringLiteral("objectinspector_message_") + button.toLower().replace(u' ', u'_'));
        for (QAbstractButton *b : box->buttons())
            if (b->text().remove(u'&') == button) {
                b->click();
                return;
            }
        box->reject();
    });
    timer->start();
}

}  // namespace

class tst_objectinspector : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void barePageListsThePage();
    void ctrlCCopiesTheValue();
    void sharedRowsOfButtonAndLabel();
    void groupRows_data();
    void groupRows();
    void valuesCycle();
    void referenceRowListsComponents();
    void booleanToggledByDoubleClick();
    void eventHandlerWrittenAndRenamed();
    void doubleClickWritesHandler_data();
    void doubleClickWritesHandler();
    void pluginEditorBeatsValueList();
    void passwordShowsBullets();
    void methodValuesThroughLibrary();
    void refusedValuesKeepTheOld_data();
    void refusedValuesKeepTheOld();
    void typingIntoAListRow_data();
    void typingIntoAListRow();

    void pageNamesOnlyGrow();
    void verbsOfOneComponent();
    void firstSentence_data();
    void firstSentence();
    void propertyInformation_data();
    void propertyInformation();
    void libraryClassesKnownToCodeInsight();
    void hiddenRowsInStatus();

    void projectManagerRows();
    void projectManagerRename_data();
    void projectManagerRename();

    void captionEditedInTheGridIsSaved();
    void colorPickedFromThePackageIsSaved();
    void libraryRowsEditedThroughTheirDialogs_data();
    void libraryRowsEditedThroughTheirDialogs();
    void f1OnARowShowsItsReference();
    void typingOnARowKeepsEveryCharacter();
    void gridChangesAreUndoSteps();
    void alignUndoneGivesTheBoundsBack();
    void codeUndoKeepsARenameOfTheDesign();
    void ctrlASelectsTheValuesText_data();
    void ctrlASelectsTheValuesText();
    void handlesFollowValuesSetInTheGrid_data();
    void handlesFollowValuesSetInTheGrid();
    void newPageSizeIsTheSurfaces();
    void f1PressedInTheGrid_data();
    void f1PressedInTheGrid();
    void windowItemsOfTheContextMenu();
    void namesFollowRenamesAndCloseAll();

private:
    TObjectInspectorFrm *Frame() const { return ObjectInspectorFrame(); }
    // The component selected with a click on the surface; the property grid
    // that shows it then (null when the click did not select it alone).
    TInspectorList *SelectWithMouse(TDesignComponent *component)
    {
        FDesigner->ClearSelection();
        QTest::mouseClick(component, Qt::LeftButton, {}, QPoint(4, 4));
        if (FDesigner->Selection() != QList<TDesignComponent *>{component})
            return nullptr;
        Frame()->SetActivePage(0);
        return Frame()->GetList(0);
    }
    // Runs a design command as a user does after an edit in the grid: the
    // design surface takes the keyboard first (the design's Undo and Redo
    // are offered only then); whether the command was enabled.
    bool RunInTheDesign(const char *command)
    {
        FIde->form->activateWindow();
        if (!QTest::qWaitForWindowActive(FIde->form))
            return false;
        FPage->FDesignSurface->setFocus();
        if (!QTest::qWaitFor([this] { return FPage->FDesignSurface->isAncestorOf(QApplication::focusWidget())
                                             || FPage->FDesignSurface == QApplication::focusWidget(); }, 5000))
            return false;
        return RunDesignCommand(FIde->hub, command);
    }
    TIdeFixture *FIde = nullptr;
    QPointer<TPHPPageModule> FPage;
    TFormDesigner *FDesigner = nullptr;
};

void tst_objectinspector::initTestCase()
{
    // As the program does at its start: the HTML editing view's pages (the
    // HTML property editor) come from our own scheme.
    RegisterHTMLEditScheme();
    EnsureOptionCategories();
    RegisterObjectInspector(IDEIntf());
    FIde = new TIdeFixture();
    RegisterPageModules(FIde->hub);
    RegisterOffscreenRenderers(FIde->hub);
    QVERIFY(FIde->Show());
    QVERIFY(Frame());
    FIde->php->LoadDesignTime();
}

void tst_objectinspector::cleanupTestCase()
{
    delete FIde;
    FIde = nullptr;
}

void tst_objectinspector::init()
{
    // A new page in its Design view.
    TAction *newForm = FIde->php->Action(QStringLiteral("FileNewFormCommand"));
    QVERIFY(newForm && newForm->Execute());
    FPage = TPHPPageModule::PageOf(FIde->hub->GetActiveModule());
    QVERIFY(FPage);
    FPage->FNotebook->SetPageIndex(1);
    QVERIFY(FPage->FDesignSurface);
    FDesigner = FPage->FDesignSurface->FormDesigner();
    QCOMPARE(Frame()->FollowedDesigner(), FDesigner);
}

void tst_objectinspector::cleanup()
{
    if (FPage) {
        FPage->FCloseQuietly = true;
        FIde->hub->CloseModule(FPage, true);
    }
    FDesigner = nullptr;
}

// ---- Rows ----------------------------------------------------------------------------------

void tst_objectinspector::barePageListsThePage()
{
    TDesignComponent *root = FPage->FDesignForm->RootComponent();
    QVERIFY(root);
    auto *button = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Button")));
    QVERIFY(button);
    Frame()->SetActivePage(0);
    TInspectorList *grid = Frame()->GetList(0);
    QCOMPARE(grid->Selection(), QList<QObject *>{button});
    // With nothing selected the grids show the page itself, as the combo does.
    FDesigner->ClearSelection();
    QCOMPARE(grid->Selection(), QList<QObject *>{root});
    QTreeWidgetItem *name = grid->FindItem(QStringLiteral("Name"));
    QVERIFY(name);
    QCOMPARE(name->text(1), root->Name());
    Frame()->SetActivePage(1);
    QVERIFY(Frame()->GetList(1)->FindItem(QStringLiteral("OnCreate")));
    Frame()->SetActivePage(0);
}

void tst_objectinspector::ctrlCCopiesTheValue()
{
    auto *button = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Button")));
    QVERIFY(button);
    TInspectorList *grid = SelectWithMouse(button);
    QVERIFY(grid);
    QTreeWidgetItem *name = grid->FindItem(QStringLiteral("Name"));
    QVERIFY(name);
    grid->setCurrentItem(name, 1);
    grid->setFocus();
    QApplication::clipboard()->clear();
    // The key goes to the grid, not to the window's Copy command (which
    // would copy the selected button as form text).
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), button->Name());
}

void tst_objectinspector::sharedRowsOfButtonAndLabel()
{
    auto *button = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Button")));
    auto *label = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Label")));
    QVERIFY(button && label);
    SetLineValue(button->Properties(), QStringLiteral("Hint"), QStringLiteral("from the button"));
    SetLineValue(label->Properties(), QStringLiteral("Hint"), QStringLiteral("from the label"));

    const TPropertyRows rows = RowsOf({button, label});
    const QStringList names = Names(rows);
    QVERIFY(!names.isEmpty());
    QVERIFY(!names.contains(QStringLiteral("Name")));
    QVERIFY(names.contains(QStringLiteral("Hint")));
    // Only what both have: the button's ButtonType is not the label's.
    QVERIFY(button->Properties().IndexOfName(QStringLiteral("ButtonType")) >= 0);
    QVERIFY(!names.contains(QStringLiteral("ButtonType")));
    for (const QString &name : names)
        if (!name.contains(QLatin1Char('.')) && !RowNamed(rows, name)->HasSubProperties())
            QVERIFY2(label->Properties().IndexOfName(name) >= 0, qPrintable(name));
    // With the first one's values; a change reaches both.
    QCOMPARE(RowNamed(rows, QStringLiteral("Hint"))->GetValue(), QStringLiteral("from the button"));
    QCOMPARE(RowNamed(rows, QStringLiteral("Hint"))->SetValue(QStringLiteral("shared")), QString());
    QCOMPARE(button->PropertyValue(QStringLiteral("Hint")), QStringLiteral("shared"));
    QCOMPARE(label->PropertyValue(QStringLiteral("Hint")), QStringLiteral("shared"));

    // The grid shows the designer's selection.
    FDesigner->SetSelection({button, label});
    TInspectorList *grid = Frame()->GetList(0);
    QVERIFY(grid);
    QCOMPARE(grid->Selection().size(), 2);
    QVERIFY(grid->FindItem(QStringLiteral("Hint")));
    QVERIFY(!grid->FindItem(QStringLiteral("Name")));
    QVERIFY(!grid->FindItem(QStringLiteral("ButtonType")));
    // One alone shows its Name.
    FDesigner->Select(button);
    QVERIFY(grid->FindItem(QStringLiteral("Name")));
    QVERIFY(grid->FindItem(QStringLiteral("ButtonType")));
}

void tst_objectinspector::groupRows_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("rows");  // "Group(Member,Member)" or "Name"
    QTest::newRow("consecutive members") << QStringList{"Caption=x", "Font.Color=", "Font.Size=10", "Width=3"}
                                         << QStringList{"Caption", "Font(Color,Size)", "Width"};
    QTest::newRow("a group starts again after another property")
        << QStringList{"Font.Color=", "Font.Size=10", "Hint=", "Font.Name=Arial"}
        << QStringList{"Font(Color,Size)", "Hint", "Font(Name)"};
    QTest::newRow("two groups side by side") << QStringList{"Font.Size=1", "Style.Class=a", "Style.Id=b"}
                                             << QStringList{"Font(Size)", "Style(Class,Id)"};
}

void tst_objectinspector::groupRows()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, rows);
    auto owned = std::make_unique<TDesignComponent>();
    TDesignComponent &component = *owned;
    component.SetName(QStringLiteral("Grouped1"));
    TStringList list;
    for (const QString &line : lines)
        list.Add(line);
    component.SetProperties(list);
    QStringList shown;
    for (const TPropertyRow &row : RowsOf({&component})) {
        if (!row->HasSubProperties()) {
            shown << row->GetName();
            continue;
        }
        QCOMPARE(row->GetValue(), QString());
        shown << row->GetName() + u'(' + Names(row->GetProperties()).join(u',') + u')';
    }
    QCOMPARE(shown, rows);
    // A member's change lands on its dotted line.
    const TPropertyRow font = RowsOf({&component}).first();
    if (font->HasSubProperties()) {
        const TPropertyRow member = font->GetProperties().last();
        const QString full = font->GetName() + u'.' + member->GetName();
        QCOMPARE(member->SetValue(QStringLiteral("12")), QString());
        QCOMPARE(component.PropertyValue(full), QStringLiteral("12"));
    }
}

void tst_objectinspector::valuesCycle()
{
    auto *button = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Button")));
    QVERIFY(button);
    // ButtonType offers btSubmit, btReset, btNormal.
    const TPropertyRow row = RowNamed(RowsOf({button}), QStringLiteral("ButtonType"));
    QVERIFY(row);
    QCOMPARE(row->EditorKind(), TPropertyEditorKind::List);
    const QStringList values = row->GetValues();
    QCOMPARE(values, (QStringList{"btSubmit", "btReset", "btNormal"}));
    QCOMPARE(row->SetValue(values.last()), QString());
    QStringList seen;
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(row->Edit(), QString());
        seen << button->PropertyValue(QStringLiteral("ButtonType"));
    }
    QCOMPARE(seen, (QStringList{"btSubmit", "btReset", "btNormal", "btSubmit"}));
}

void tst_objectinspector::referenceRowListsComponents()
{
    auto *label = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Label")));
    auto *source1 = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Datasource")));
    auto *source2 = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Datasource")));
    QVERIFY(label && source1 && source2);
    const TPropertyRow row = RowNamed(RowsOf({label}), QStringLiteral("DataSource"));
    auto *reference = dynamic_cast<TDesignReferenceProperty *>(row.get());
    QVERIFY(reference);
    QCOMPARE(row->GetValues(), (QStringList{source1->Name(), source2->Name()}));
    // Double clicks go round the components and back to the first.
    QCOMPARE(row->Edit(), QString());
    QCOMPARE(row->GetValue(), source1->Name());
    QCOMPARE(reference->GetComponentReference(), source1);
    QCOMPARE(row->Edit(), QString());
    QCOMPARE(reference->GetComponentReference(), source2);
    QCOMPARE(row->Edit(), QString());
    QCOMPARE(reference->GetComponentReference(), source1);
    // The link follows a rename of the named component.
    source1->SetName(QStringLiteral("Orders"));
    QCOMPARE(label->PropertyValue(QStringLiteral("DataSource")), QStringLiteral("Orders"));
}

void tst_objectinspector::booleanToggledByDoubleClick()
{
    auto *label = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Label")));
    QVERIFY(label);
    FDesigner->Select(label);
    TInspectorList *grid = Frame()->GetList(0);
    QTreeWidgetItem *item = grid->FindItem(QStringLiteral("WordWrap"));
    QVERIFY(item);
    QCOMPARE(grid->RowAt(item)->EditorKind(), TPropertyEditorKind::Boolean);
    const QString before = grid->RowAt(item)->GetValue();
    QVERIFY(before == QLatin1String("false") || before == QLatin1String("true"));
    const QString after = before == QLatin1String("true") ? QStringLiteral("false") : QStringLiteral("true");
    grid->scrollToItem(item);
    const QRect cell = grid->visualItemRect(item);
    const QPoint valuePoint(grid->columnViewportPosition(1) + 40, cell.center().y());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, valuePoint);
    QCOMPARE(label->PropertyValue(QStringLiteral("WordWrap")), after);
    item = grid->FindItem(QStringLiteral("WordWrap"));
    QCOMPARE(item->data(1, Qt::CheckStateRole).toInt(), int(after == QLatin1String("true") ? Qt::Checked : Qt::Unchecked));
    // The check box's own click toggles back.
    QVERIFY(grid->ToggleRow(item));
    QCOMPARE(label->PropertyValue(QStringLiteral("WordWrap")), before);
    // Numbers toggle as numbers.
    SetLineValue(label->Properties(), QStringLiteral("WordWrap"), QStringLiteral("1"));
    QCOMPARE(grid->RowAt(item)->StatusClick(), QString());
    QCOMPARE(label->PropertyValue(QStringLiteral("WordWrap")), QStringLiteral("false"));
}

void tst_objectinspector::eventHandlerWrittenAndRenamed()
{
    auto *button = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Button")));
    QVERIFY(button);
    FDesigner->Select(button);
    Frame()->SetActivePage(1);
    TInspectorList *events = Frame()->GetActiveList();
    QVERIFY(events && events->TypeKinds() == pkEvent);
    QTreeWidgetItem *item = events->FindItem(QStringLiteral("OnClick"));
    QVERIFY(item);
    QCOMPARE(events->RowAt(item)->GetValue(), QString());
    // Enter on the empty event makes the handler.
    events->setCurrentItem(item);
    QTest::keyClick(events, Qt::Key_Return);
    QCOMPARE(button->Events().Values(QStringLiteral("OnClick")), QStringLiteral("Button1Click"));
    auto code = [this] { return FPage->FEditor->GetLines()->ToStringList().join(u'\n'); };
    QVERIFY2(code().contains(QStringLiteral("function Button1Click($sender, $params)")), qPrintable(code()));
    // The drop-down offers the page's handlers.
    FPage->FNotebook->SetPageIndex(1);
    item = events->FindItem(QStringLiteral("OnClick"));
    QVERIFY(item);
    QVERIFY(events->RowAt(item)->GetValues().contains(QStringLiteral("Button1Click")));
    // A new name in the grid renames the method.
    QVERIFY(events->AcceptValue(item, QStringLiteral("SendOrder")));
    QCOMPARE(button->Events().Values(QStringLiteral("OnClick")), QStringLiteral("SendOrder"));
    QVERIFY2(code().contains(QStringLiteral("function SendOrder($sender, $params)")), qPrintable(code()));
    QVERIFY(!code().contains(QStringLiteral("Button1Click")));
    // A name that is no method name is refused.
    QSignalSpy refused(events, &TInspectorList::ValueRefused);
    TPromptScript prompts;
    prompts.Answer(mrOk);
    QVERIFY(!events->AcceptValue(item, QStringLiteral("send order")));
    QCOMPARE(refused.count(), 1);
    QVERIFY(QTest::qWaitFor([&prompts] { return prompts.Remaining() == 0; }, 5000));
    QCOMPARE(button->Events().Values(QStringLiteral("OnClick")), QStringLiteral("SendOrder"));
    // A JavaScript event gets its own handler name.
    Frame()->SetActivePage(2);
    TInspectorList *js = Frame()->GetActiveList();
    QTreeWidgetItem *jsItem = js->FindItem(QStringLiteral("OnClick"));
    if (!jsItem)
        jsItem = js->FindItem(QStringLiteral("jsOnClick"));
    QVERIFY(jsItem);
    const QString jsEvent = jsItem->text(0);
    QVERIFY(js->EditRow(jsItem));
    FPage->FNotebook->SetPageIndex(1);
    const QString jsHandler = button->JSEvents().Values(jsEvent);
    QVERIFY2(jsHandler.startsWith(QStringLiteral("Button1JS")), qPrintable(button->JSEvents().ToStringList().join(u',')));
    Frame()->SetActivePage(0);
}

void tst_objectinspector::doubleClickWritesHandler_data()
{
    QTest::addColumn<bool>("onPage");
    QTest::addColumn<int>("inspectorPage");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("handlerHead");
    QTest::newRow("page OnCreate") << true << 1 << QStringLiteral("OnCreate") << QStringLiteral("Create($sender, $params)");
    QTest::newRow("button OnClick") << false << 1 << QStringLiteral("OnClick")
                                    << QStringLiteral("function Button1Click($sender, $params)");
    QTest::newRow("button JavaScript OnClick") << false << 2 << QStringLiteral("OnClick")
                                               << QStringLiteral("function Button1JSClick($sender, $params)");
}

// A double click on an event's value, also on its open editor, writes the
// handler, shows the code and gives the code editor the keyboard.
void tst_objectinspector::doubleClickWritesHandler()
{
    QFETCH(bool, onPage);
    QFETCH(int, inspectorPage);
    QFETCH(QString, event);
    QFETCH(QString, handlerHead);
    TDesignComponent *target = FPage->FDesignForm->RootComponent();
    if (!onPage) {
        target = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Button")));
        QVERIFY(target);
        QVERIFY(SelectWithMouse(target));
    } else {
        FDesigner->ClearSelection();
    }
    Frame()->SetActivePage(inspectorPage);
    TInspectorList *grid = Frame()->GetActiveList();
    QVERIFY(grid);
    QCOMPARE(grid->Selection(), QList<QObject *>{target});
    QTreeWidgetItem *item = grid->FindItem(event);
    if (!item && inspectorPage == 2)
        item = grid->FindItem(QStringLiteral("js") + event);
    QVERIFY(item);
    grid->scrollToItem(item);
    const QPoint at(grid->columnViewportPosition(1) + 20, grid->visualItemRect(item).center().y());
    // The first click makes the row current, the second opens its editor;
    // the double click that follows lands in that editor.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QWidget *editor = grid->viewport()->childAt(at);
    QVERIFY(editor && editor != grid->viewport());
    QTest::mouseDClick(editor, Qt::LeftButton, {}, editor->mapFrom(grid->viewport(), at));
    auto code = [this] { return FPage->FEditor->GetLines()->ToStringList().join(u'\n'); };
    QVERIFY2(code().contains(handlerHead), qPrintable(code()));
    QCOMPARE(FPage->FNotebook->PageIndex(), 0);
    // The keyboard goes to the code, where the handler's body is typed.
    QVERIFY(QTest::qWaitFor([this] { return FPage->FEditor->hasFocus(); }, 5000));
    Frame()->SetActivePage(0);
}

void tst_objectinspector::pluginEditorBeatsValueList()
{
    TPHPPersonality *php = FIde->php;
    auto *button = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Button")));
    QVERIFY(button);
    // A value list for the button's own class, an editor for its parent's.
    RegisterValues(php, QStringLiteral("Button.Hint"), {"one", "two"});
    php->FNativeEditors.AddObject(QStringLiteral("Control.Hint"),
                                  QVariant::fromValue(const_cast<void *>(static_cast<const void *>(&ScriptedEditorClass))));
    struct TCleanUp
    {
        TPHPPersonality *php;
        ~TCleanUp()
        {
            Unregister(php->FPropertyInfo, QStringLiteral("Button.Hint"));
            Unregister(php->FNativeEditors, QStringLiteral("Control.Hint"));
            GEditor = TScriptedEditorState();
        }
    } cleanUp{php};
    SetLineValue(button->Properties(), QStringLiteral("Hint"), QStringLiteral("before"));
    const TPropertyRow row = RowNamed(RowsOf({button}), QStringLiteral("Hint"));
    QVERIFY(row);
    QCOMPARE(row->EditorKind(), TPropertyEditorKind::Dialog);
    // Stored when the editor says so. A page never saved has no folder of
    // its own yet: the editor gets no page file (it keeps paths whole).
    GEditor.Store = true;
    QCOMPARE(row->Edit(), QString());
    QCOMPARE(GEditor.Runs, 1);
    QCOMPARE(GEditor.SeenValue, QStringLiteral("before"));
    QCOMPARE(GEditor.SeenFile, QString());
    QCOMPARE(button->PropertyValue(QStringLiteral("Hint")), QStringLiteral("edited"));
    // Once saved, the editor gets the page's file.
    FPage->SaveFile();
    QVERIFY(!FPage->FIsNew);
    GEditor.NewValue = QStringLiteral("edited again");
    QCOMPARE(row->Edit(), QString());
    QCOMPARE(GEditor.SeenFile, FPage->GetFileName());
    QCOMPARE(button->PropertyValue(QStringLiteral("Hint")), QStringLiteral("edited again"));
    GEditor.NewValue = QStringLiteral("edited");
    // Not stored when it says no.
    GEditor.Store = false;
    GEditor.NewValue = QStringLiteral("dropped");
    QCOMPARE(row->Edit(), QString());
    QCOMPARE(button->PropertyValue(QStringLiteral("Hint")), QStringLiteral("edited again"));
    // An editor that fails is reported; the value stays.
    GEditor.Throw = true;
    QVERIFY(row->Edit().contains(QStringLiteral("editor broke")));
    QCOMPARE(button->PropertyValue(QStringLiteral("Hint")), QStringLiteral("edited again"));
}

void tst_objectinspector::passwordShowsBullets()
{
    auto *database = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Database")));
    QVERIFY(database);
    SetLineValue(database->Properties(), QStringLiteral("UserPassword"), QStringLiteral("s3cret"));
    const TPropertyRow row = RowNamed(RowsOf({database}), QStringLiteral("UserPassword"));
    QVERIFY(row);
    QVERIFY(row->IsPassword());
    QCOMPARE(row->DisplayValue(), QString(6, QChar(0x2022)));
    QCOMPARE(row->GetValue(), QStringLiteral("s3cret"));
    // No drop-down, although a value list marks it.
    QCOMPARE(row->EditorKind(), TPropertyEditorKind::Text);
    QVERIFY(row->GetValues().isEmpty());
    QVERIFY(!dynamic_cast<TDesignReferenceProperty *>(row.get()));
    // The grid never shows it.
    FDesigner->Select(database);
    TInspectorList *grid = Frame()->GetList(0);
    QTreeWidgetItem *item = grid->FindItem(QStringLiteral("UserPassword"));
    QVERIFY(item);
    QVERIFY(!item->text(1).contains(QStringLiteral("s3cret")));
    QVERIFY(item->toolTip(1).isEmpty());
    grid->setCurrentItem(item);
    grid->editItem(item, 1);
    auto *editor = OpenEditor(grid);
    QVERIFY(editor);
    QCOMPARE(editor->echoMode(), QLineEdit::Password);
    QTest::keyClick(editor, Qt::Key_Escape);
}

void tst_objectinspector::methodValuesThroughLibrary()
{
    TPHPPersonality *php = FIde->php;
    auto *database = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Database")));
    auto *table = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Table")));
    QVERIFY(database && table);
    SetLineValue(database->Properties(), QStringLiteral("Host"), QStringLiteral("db.example:5433"));
    SetLineValue(database->Properties(), QStringLiteral("Port"), QString());
    RegisterValues(php, QStringLiteral("Table.TableName"), {" Database :: readHostAndPort "});
    struct TCleanUp
    {
        TPHPPersonality *php;
        ~TCleanUp() { Unregister(php->FPropertyInfo, QStringLiteral("Table.TableName")); }
    } cleanUp{php};
    const TPropertyRow row = RowNamed(RowsOf({table}), QStringLiteral("TableName"));
    QVERIFY(row);
    QCOMPARE(row->GetValues(), (QStringList{"db.example", "5433"}));
    QVERIFY2(php->FScriptErrors.isEmpty(), qPrintable(php->FScriptErrors));
    // No script file is left beside the page.
    const QString folder = QFileInfo(FPage->GetFileName()).absolutePath();
    QVERIFY(QDir(folder).entryList({QStringLiteral("values*.php")}).isEmpty());
}

void tst_objectinspector::refusedValuesKeepTheOld_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("said");
    QTest::newRow("minus") << "-" << "'-' is not a valid integer value";
    QTest::newRow("empty") << "" << "'' is not a valid integer value";
    QTest::newRow("trailing letters") << "12x" << "'12x' is not a valid integer value";
    // A number the page cannot hold as a width is refused the same way,
    // never made 0 (the component would vanish) or cut down.
    const QString range = QStringLiteral("is not a valid integer value for Width: it must be from 0 to 32767");
    QTest::newRow("past 64 bits") << "99999999999999999999" << "'99999999999999999999' is not a valid integer value";
    QTest::newRow("past 32 bits") << "99999999999" << "'99999999999' " + range;
    QTest::newRow("2^31") << "2147483648" << "'2147483648' " + range;
    QTest::newRow("past the surface") << "40000" << "'40000' " + range;
    QTest::newRow("negative") << "-5" << "'-5' " + range;
}

void tst_objectinspector::refusedValuesKeepTheOld()
{
    QFETCH(QString, typed);
    QFETCH(QString, said);
    auto *button = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Button")));
    QVERIFY(button);
    FDesigner->Select(button);
    TInspectorList *grid = Frame()->GetList(0);
    QTreeWidgetItem *item = grid->FindItem(QStringLiteral("Width"));
    QVERIFY(item);
    const QString before = button->PropertyValue(QStringLiteral("Width"));
    const int width = button->width();
    // Typing alone changes nothing; Enter hands the text over.
    grid->setCurrentItem(item);
    grid->editItem(item, 1);
    auto *editor = OpenEditor(grid);
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, typed.isEmpty() ? QStringLiteral("1") : typed);
    if (typed.isEmpty())
        editor->clear();
    QCOMPARE(button->PropertyValue(QStringLiteral("Width")), before);
    QSignalSpy refused(Frame(), &TObjectInspectorFrm::ValueRefused);
    TPromptScript prompts;
    prompts.Answer(mrOk);
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(refused.count(), 1);
    QVERIFY(QTest::qWaitFor([&prompts] { return prompts.Remaining() == 0; }, 5000));
    QCOMPARE(prompts.Asked().first().text, said);
    QCOMPARE(prompts.Asked().first().type, mtError);
    QCOMPARE(button->PropertyValue(QStringLiteral("Width")), before);
    QCOMPARE(button->width(), width);
    QCOMPARE(grid->FindItem(QStringLiteral("Width"))->text(1), before);
    // A number goes through.
    QVERIFY(grid->AcceptValue(grid->FindItem(QStringLiteral("Width")), QStringLiteral("120")));
    QCOMPARE(button->PropertyValue(QStringLiteral("Width")), QStringLiteral("120"));
}

// A click on a list row's value, then typing: the typed text replaces the
// value; a text that is none of the list's values is refused with a
// message, and the row keeps its value.
void tst_objectinspector::typingIntoAListRow_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");  // empty: refused
    QTest::newRow("a value of the list") << "alTop" << "alTop";
    QTest::newRow("another spelling") << "ALCLIENT" << "alClient";
    QTest::newRow("two values run together") << "alNonealTop" << "";
    QTest::newRow("no value") << "" << "";
}

void tst_objectinspector::typingIntoAListRow()
{
    QFETCH(QString, typed);
    QFETCH(QString, result);
    auto *button = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Button")));
    QVERIFY(button);
    TInspectorList *grid = SelectWithMouse(button);
    QVERIFY(grid);
    QTreeWidgetItem *align = grid->FindItem(QStringLiteral("Align"));
    QVERIFY(align);
    QCOMPARE(grid->RowAt(align)->EditorKind(), TPropertyEditorKind::List);
    const QString before = button->PropertyValue(QStringLiteral("Align"));
    QCOMPARE(before, QStringLiteral("alNone"));

    ClickValueCell(grid, align);
    auto *combo = OpenEditor<QComboBox>(grid);
    QVERIFY(combo);
    QCOMPARE(combo->currentText(), before);
    if (typed.isEmpty())
        QTest::keyClick(combo, Qt::Key_Backspace);
    else
        QTest::keyClicks(combo, typed);
    QCOMPARE(combo->currentText(), typed);
    GrabForReview(Frame(), QStringLiteral("objectinspector_typedlistvalue"));
    QSignalSpy refused(Frame(), &TObjectInspectorFrm::ValueRefused);
    TPromptScript prompts;
    if (result.isEmpty())
        prompts.Answer(mrOk);
    QTest::keyClick(combo, Qt::Key_Return);
    if (result.isEmpty()) {
        QCOMPARE(refused.count(), 1);
        QVERIFY(QTest::qWaitFor([&prompts] { return prompts.Remaining() == 0; }, 5000));
        const QString message = prompts.Asked().first().text;
        QVERIFY2(message.contains(QStringLiteral("'%1' is not a valid value for Align").arg(typed)), qPrintable(message));
        QCOMPARE(button->PropertyValue(QStringLiteral("Align")), before);
    } else {
        QCOMPARE(refused.count(), 0);
        QCOMPARE(button->PropertyValue(QStringLiteral("Align")), result);
    }
    QVERIFY(QTest::qWaitFor([&] { return grid->FindItem(QStringLiteral("Align"))->text(1) == (result.isEmpty() ? before : result); }, 5000));
}

// ---- The frame -----------------------------------------------------------------------------

void tst_objectinspector::pageNamesOnlyGrow()
{
    TObjectInspectorFrm *frame = Frame();
    QCOMPARE(frame->PageNames(), (QStringList{"Properties", "Events", "Javascript"}));
    QCOMPARE(frame->PageCount(), 3);
    frame->SetActivePage(2);
    // Three pages to one: three grids stay, one tab at index 0.
    frame->SetPageNames({QStringLiteral("Properties")});
    QCOMPARE(frame->PageCount(), 3);
    QCOMPARE(frame->PageNames().size(), 1);
    QCOMPARE(frame->ActivePage(), 0);
    QVERIFY(frame->GetList(2));
    // The same number of names again changes nothing.
    frame->SetPageNames({QStringLiteral("Other")});
    QCOMPARE(frame->PageNames(), QStringList{"Properties"});
    // A frame with two pages going to three adds one and keeps the tab.
    TObjectInspectorFrm fresh;
    fresh.SetPageNames({QStringLiteral("Properties"), QStringLiteral("Events")});
    fresh.SetActivePage(1);
    fresh.SetPageNames({QStringLiteral("Properties"), QStringLiteral("Events"), QStringLiteral("Javascript")});
    QCOMPARE(fresh.PageCount(), 3);
    QCOMPARE(fresh.ActivePage(), 1);
}

void tst_objectinspector::verbsOfOneComponent()
{
    auto *list = qobject_cast<TPHPComponent *>(CreatePHPComponent(QStringLiteral("ListBox")));
    auto *button = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Button")));
    QVERIFY(list && button);
    const int count = list->GetVerbCount();
    QVERIFY(count > 0);
    QStringList expected;
    for (int i = 0; i < count; ++i)
        expected << list->GetVerb(i).remove(u'&');
    FDesigner->Select(list);
    QVERIFY(QTest::qWaitFor([this, &expected] { return Frame()->VerbCaptions() == expected; }, 5000));
    // A verb is black until the mouse is over it, then blue and underlined.
    auto *verb = Frame()->findChild<QLabel *>(QStringLiteral("lbVerbLink0"));
    QVERIFY(verb);
    QVERIFY2(verb->text().contains(QLatin1String("color:black;text-decoration:none")), qPrintable(verb->text()));
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), verb->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(verb, &enter);
    QVERIFY2(verb->text().contains(QLatin1String("color:#0066CC;text-decoration:underline")), qPrintable(verb->text()));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(verb, &leave);
    QVERIFY2(verb->text().contains(QLatin1String("color:black;text-decoration:none")), qPrintable(verb->text()));
    // Two selected: no verbs; one of them again: its verbs again.
    FDesigner->SetSelection({list, button});
    QVERIFY(QTest::qWaitFor([this] { return Frame()->VerbCaptions().isEmpty(); }, 5000));
    FDesigner->Select(list);
    QVERIFY(QTest::qWaitFor([this, &expected] { return Frame()->VerbCaptions() == expected; }, 5000));
}

void tst_objectinspector::firstSentence_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("period") << "Shows the caption. More text." << "Shows the caption.";
    QTest::newRow("carriage return") << "First line\rSecond line" << "First line";
    QTest::newRow("two blanks") << "Short  and more" << "Short";
    QTest::newRow("tag") << "The width @see Height" << "The width";
    QTest::newRow("line feeds and blanks") << "  The   color \nof  text." << "The color of text.";
    QTest::newRow("empty") << "" << "";
}

void tst_objectinspector::firstSentence()
{
    QFETCH(QString, text);
    QFETCH(QString, sentence);
    QCOMPARE(TObjectInspectorFrm::FirstSentence(text), sentence);
}

// The information pane below the grid names the row clicked (a group's
// member after its group, never after a category) and shows the first
// sentence of the documentation code insight finds for the property
// (here the page class's own getter), arranged by name or by category; a
// category's own row names the category and looks nothing up.
void tst_objectinspector::propertyInformation_data()
{
    QTest::addColumn<bool>("byCategory");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>("description");
    const QString caption = QStringLiteral("The title of the page.");
    QTest::newRow("by name") << false << "Caption" << "Caption" << caption;
    QTest::newRow("by category") << true << "Caption" << "Caption" << caption;
    QTest::newRow("a member by name") << false << "Font.Color" << "Font.Color" << "";
    QTest::newRow("a member by category") << true << "Font.Color" << "Font.Color" << "";
    // (The category Caption is in.)
    QTest::newRow("a category") << true << "" << "" << "";
}

void tst_objectinspector::propertyInformation()
{
    QFETCH(bool, byCategory);
    QFETCH(QString, row);
    QFETCH(QString, info);
    QFETCH(QString, description);
    // The page's class documents its caption; code insight reads it once
    // the changed code has been parsed.
    const QString pageClass = FPage->FDesignForm->RootComponent()->DesignClassName();
    TSyntaxMemoLines *lines = FPage->FEditor->GetLines();
    QString code = lines->Text();
    const QString opening = QStringLiteral("class %1 extends Page\n{\n").arg(pageClass);
    QVERIFY2(code.contains(opening), qPrintable(code));
    code.replace(opening, opening + QStringLiteral("    /**\n     * The title of the page. Browsers show it.\n     */\n"
                                                   "    function getCaption() { return 'Page'; }\n"));
    lines->SetText(code);
    // The library documents a control's Caption too: the page's own getter
    // wins once the changed code has been parsed.
    const auto ownGetter = [&] {
        TElementInfo *e = FIde->php->FindElementInfo(pageClass, QStringLiteral("Caption"));
        return e && e->parent && e->parent->display == pageClass;
    };
    QTRY_VERIFY_WITH_TIMEOUT(ownGetter(), 20000);

    // The page itself (nothing selected) in the grid.
    FDesigner->ClearSelection();
    Frame()->SetActivePage(0);
    TInspectorList *grid = Frame()->GetList(0);
    QVERIFY(grid);
    const auto arrangedByName = qScopeGuard([grid] { grid->SetArrangement(TInspectorList::TArrangement::ByName); });
    if (byCategory)
        grid->SetArrangement(TInspectorList::TArrangement::ByCategory);
    QTreeWidgetItem *item = nullptr;
    QTRY_VERIFY((item = grid->FindItem(row.isEmpty() ? QStringLiteral("Caption") : row)));
    if (row.isEmpty()) {
        item = item->parent();
        QVERIFY(item && TInspectorList::IsCategoryItem(item));
        info = item->text(0);
    } else if (row.contains(u'.')) {
        item->parent()->setExpanded(true);
    }
    grid->scrollToItem(item);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(item).center());
    QCOMPARE(grid->currentItem(), item);
    QCOMPARE(Frame()->InfoText(), info);
    QTRY_VERIFY(!Frame()->DescriptionPending());
    QCOMPARE(Frame()->InfoText(), info);
    QCOMPARE(Frame()->DescriptionText(), description);
}

// The component library's classes are known to code insight as the page
// uses them: a button's Caption row gets the first sentence of the
// library's documentation in the information pane, and "$this->Button1->"
// typed in a method of the page lists the button's Caption.
void tst_objectinspector::libraryClassesKnownToCodeInsight()
{
    auto *button = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Button")));
    QVERIFY(button);
    QCOMPARE(button->Name(), QStringLiteral("Button1"));
    TInspectorList *grid = SelectWithMouse(button);
    QVERIFY(grid);
    QTreeWidgetItem *caption = grid->FindItem(QStringLiteral("Caption"));
    QVERIFY(caption);
    grid->scrollToItem(caption);
    // The page's code is parsed in the background, with the library's
    // units it uses.
    QTRY_VERIFY_WITH_TIMEOUT(FIde->php->FindElementInfo(QStringLiteral("Button"), QStringLiteral("Caption")), 30000);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(caption).center());
    QTRY_VERIFY(!Frame()->DescriptionPending());
    QCOMPARE(grid->currentItem(), caption);
    QCOMPARE(Frame()->InfoText(), QStringLiteral("Caption"));
    QCOMPARE(Frame()->DescriptionText(), QStringLiteral("The control's caption."));

    // In the page's code: a method of the page, the caret in its body.
    FPage->FNotebook->SetPageIndex(0);
    TCodeEditor *editor = FPage->FEditor;
    const QString pageClass = FPage->FDesignForm->RootComponent()->DesignClassName();
    TSyntaxMemoLines *lines = editor->GetLines();
    QString code = lines->Text();
    const QString opening = QStringLiteral("class %1 extends Page\n{\n").arg(pageClass);
    QVERIFY2(code.contains(opening), qPrintable(code));
    code.replace(opening, opening + QStringLiteral("    function probe()\n    {\n        \n    }\n"));
    lines->SetText(code);
    int body = -1;
    for (int i = 0; i < lines->Count() && body < 0; ++i)
        if (lines->Strings(i).contains(QStringLiteral("function probe()")))
            body = i + 2;
    QVERIFY(body > 0);
    FIde->form->activateWindow();
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    editor->SetCaretPos(QPoint(8, body));
    auto *popups = dynamic_cast<TPHPCompletionPopups *>(FIde->php->CompletionPopups());
    QVERIFY(popups);
    TAutoCompletePopup *popup = popups->acPopup;
    const auto closed = qScopeGuard([popup] {
        if (popup->IsShowing())
            popup->CloseUp(false);
    });
    QTest::keyClicks(editor, QStringLiteral("$this->Button1->"));
    QTRY_VERIFY_WITH_TIMEOUT(popup->IsShowing(), 20000);
    QVERIFY2(popup->Items.IndexOf(QStringLiteral("Caption")) >= 0, qPrintable(popup->Items.ToStringList().join(u' ')));
    QVERIFY(popup->Items.IndexOf(QStringLiteral("getCaption")) >= 0);
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!popup->IsShowing());
}

void tst_objectinspector::hiddenRowsInStatus()
{
    auto *button = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Button")));
    QVERIFY(button);
    FDesigner->Select(button);
    TObjectInspectorFrm *frame = Frame();
    QCOMPARE(frame->StatusText(), QStringLiteral("All shown"));
    // A Project Manager file node has three read-only rows.
    TOneFileProject project(testsupport::sandboxDir() + QStringLiteral("/home/work/hidden"), QStringLiteral("notes.php"));
    frame->SetPageNames({QStringLiteral("Properties")});
    frame->SetComponent(&project.Wrapper);
    TInspectorList *grid = frame->GetList(0);
    TInspectorListSettings look = grid->Settings();
    look.ShowReadOnly = false;
    grid->ApplySettings(look);
    QCOMPARE(frame->StatusText(), QStringLiteral("3 hidden"));
    QCOMPARE(grid->topLevelItemCount(), 1);
    look.ShowReadOnly = true;
    grid->ApplySettings(look);
    QCOMPARE(frame->StatusText(), QStringLiteral("All shown"));
    frame->SetComponent(nullptr);
    ShowDesignerInInspector(FDesigner);
}

// ---- Project Manager -----------------------------------------------------------------------

void tst_objectinspector::projectManagerRows()
{
    QVERIFY(ProjectManager());
    const QString folder = testsupport::sandboxDir() + QStringLiteral("/home/work/rows");
    QVERIFY(WriteText(folder + QStringLiteral("/index.php"), QStringLiteral("<?php\n")));
    QVERIFY(WriteText(folder + QStringLiteral("/index.xml.php"),
                      QStringLiteral("<?php\n<object class=\"Index\" name=\"Index\" baseclass=\"Page\">\n</object>\n?>\n")));
    QVERIFY(WriteText(folder + QStringLiteral("/notes.php"), QStringLiteral("<?php\n")));
    TPHPProject project;
    project.SetFilename(folder + QStringLiteral("/site.phprj"));
    project.files << folder + QStringLiteral("/index.php") << folder + QStringLiteral("/notes.php");

    auto rowsOf = [](TProjectNode *node) {
        TProjectManagerWrapper wrapper;
        wrapper.node = node;
        TPropertyRows rows = EnumerateProperties({&wrapper}, pkProperty);
        QStringList shown;
        for (const TPropertyRow &row : rows)
            shown << row->GetName() + u'=' + row->GetValue() + (row->IsReadOnly() ? u'~' : u'!');
        return shown;
    };
    TProjectNode projectNode(NodeData(pikProject, &project));
    QCOMPARE(rowsOf(&projectNode), (QStringList{"File Name=site.phprj!", "Full Path=" + folder + "/~"}));

    auto *pageNode = new TProjectNode(NodeData(pikFile, &project, 0));
    const QStringList pageRows{"Design Class=Page~", "File Name=index.php!", "Form Name=Index~",
                               "Full Path=" + folder + "/~"};
    QCOMPARE(rowsOf(pageNode), pageRows);
    // The form file below the page names the same file.
    auto *formNode = new TProjectNode(NodeData(pikAdditionalFile, &project, 0));
    pageNode->addChild(formNode);
    QCOMPARE(rowsOf(formNode), pageRows);

    // A plain file: no design class, no form name; by its place in a list.
    TProjectNode folderNode(NodeData(pikFolder, nullptr));
    folderNode.addChild(new TProjectNode(NodeData(pikFile, &project)));
    folderNode.addChild(new TProjectNode(NodeData(pikFile, &project)));
    QCOMPARE(rowsOf(static_cast<TProjectNode *>(folderNode.child(1))),
             (QStringList{"Design Class=~", "File Name=notes.php!", "Form Name=~", "Full Path=" + folder + "/~"}));
    // Folders, groups and no node show nothing.
    QVERIFY(rowsOf(&folderNode).isEmpty());
    QVERIFY(rowsOf(nullptr).isEmpty());
    delete pageNode;
}

void tst_objectinspector::projectManagerRename_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");  // empty: refused
    QTest::newRow("another extension") << "newname.txt" << "newname.php";
    QTest::newRow("no extension") << "newname" << "newname.php";
    QTest::newRow("leaves the folder") << "../elsewhere.php" << "";
    QTest::newRow("blank") << "  " << "";
}

void tst_objectinspector::projectManagerRename()
{
    QFETCH(QString, typed);
    QFETCH(QString, result);
    const QString folder = testsupport::sandboxDir() + QStringLiteral("/home/work/rename_") + QTest::currentDataTag();
    TOneFileProject one(folder, QStringLiteral("index.php"));
    TPHPProject &project = one.Project;
    const TPropertyRow row = RowNamed(EnumerateProperties({&one.Wrapper}, pkProperty), QStringLiteral("File Name"));
    QVERIFY(row);
    const QString refusal = row->SetValue(typed);
    if (result.isEmpty()) {
        QVERIFY(!refusal.isEmpty());
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/index.php")));
        QCOMPARE(project.files.first(), folder + QStringLiteral("/index.php"));
        return;
    }
    QCOMPARE(refusal, QString());
    QCOMPARE(project.files.first(), folder + u'/' + result);
    QVERIFY(QFileInfo::exists(folder + u'/' + result));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/index.php")));
    QCOMPARE(row->GetValue(), result);
}

// ---- End to end ----------------------------------------------------------------------------

void tst_objectinspector::captionEditedInTheGridIsSaved()
{
    auto *button = qobject_cast<TPHPComponent *>(CreatePHPComponent(QStringLiteral("Button")));
    QVERIFY(button);
    QVERIFY(QTest::qWaitFor([button] { return !button->RenderPending(); }, 30000));
    const QImage before = button->Bitmap();
    // Selected on the surface with the mouse.
    TInspectorList *grid = SelectWithMouse(button);
    QVERIFY(grid);
    TObjectInspectorFrm *frame = Frame();
    QTreeWidgetItem *caption = grid->FindItem(QStringLiteral("Caption"));
    QVERIFY(caption);
    QCOMPARE(caption->text(1), QStringLiteral("Button1"));
    // Typed into the grid's editor and accepted with Enter.
    ClickValueCell(grid, caption);
    auto *editor = OpenEditor(grid);
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Send order"));
    QCOMPARE(button->PropertyValue(QStringLiteral("Caption")), QStringLiteral("Button1"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(button->PropertyValue(QStringLiteral("Caption")), QStringLiteral("Send order"));
    // The surface shows the new caption.
    QVERIFY(QTest::qWaitFor([button] { return !button->RenderPending(); }, 30000));
    QVERIFY2(!button->RenderFailed(), qPrintable(button->RenderError()));
    QVERIFY(button->LastHTML().contains(QStringLiteral("Send order")));
    QVERIFY(button->Bitmap() != before);
    GrabForReview(FIde->form, QStringLiteral("objectinspector_window"));
    GrabForReview(frame, QStringLiteral("objectinspector_frame"));

    // Saved: the form file holds the caption.
    const QString folder = testsupport::sandboxDir() + QStringLiteral("/home/work/inspected");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(SaveNewFileAs(FIde->hub, folder + QStringLiteral("/inspected.php")));
    const QString form = ReadText(FPage->FormFileName());
    QVERIFY2(form.contains(QStringLiteral("Send order")), qPrintable(form));
}

// The shipped library's own classes reach the plug-in editors through the
// packages' declarations: a Memo's Lines, a ListBox's Items, a Label's
// Caption and a Button's Font.Color open their dialogs from the row's "..."
// button; what the dialog gives is the row's value and is saved.
void tst_objectinspector::libraryRowsEditedThroughTheirDialogs_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("initial");
    // How the HTML editor's page answers once the caption is edited: at
    // once, after a while, or not in the dialog's patience.
    QTest::addColumn<QString>("page");
    QTest::newRow("Memo.Lines") << "Memo" << "Lines" << "String List editor"
                                << "a:2:{i:0;s:3:\"one\";i:1;s:3:\"two\";}" << "" << "";
    QTest::newRow("ListBox.Items") << "ListBox" << "Items" << "Value List editor"
                                   << "a:1:{s:1:\"a\";s:5:\"Alpha\";}" << "" << "";
    QTest::newRow("Label.Caption") << "Label" << "Caption" << "HTML Editor" << "<b>Welcome</b>" << "Hello" << "";
    // OK without an edit gives the caption back byte for byte.
    const QString markup = QStringLiteral("<table border=\"1\"><tr><td>a</td></tr></table>"
                                          "<span class=\"note\">x</span> &amp; &eacute;");
    QTest::newRow("Label.Caption unedited") << "Label" << "Caption" << "HTML Editor" << markup << markup << "";
    // The colour the picker shows after the click is the expected value.
    QTest::newRow("Font.Color") << "Button" << "Font.Color" << "Color Selector" << "picked" << "" << "";
    // A page slower than any short limit: OK waits for it, the edit arrives.
    QTest::newRow("Label.Caption, slow page") << "Label" << "Caption" << "HTML Editor" << "<b>Welcome</b>" << "Hello"
                                              << "slow";
    // A page that does not answer: OK says so and keeps the dialog; Try
    // Again asks once more, Edit as HTML goes on from the text the page
    // last handed over (the one it opened with).
    // A toolbar command it does not confirm is reported too.
    QTest::newRow("Label.Caption, page not answering") << "Label" << "Caption" << "HTML Editor" << "Hello there"
                                                       << "Hello" << "silent";
}

void tst_objectinspector::libraryRowsEditedThroughTheirDialogs()
{
    QFETCH(QString, className);
    QFETCH(QString, path);
    QFETCH(QString, title);
    QFETCH(QString, expected);
    QFETCH(QString, initial);
    QFETCH(QString, page);
    TPHPPersonality *php = FIde->php;
    QVERIFY2(php->FPluginFailures.isEmpty(), qPrintable(php->FPluginFailures.join(u'\n')));
    auto *component = qobject_cast<TPHPComponent *>(CreatePHPComponent(className));
    QVERIFY(component);
    if (!initial.isEmpty())
        component->SetPropertyValue(path, initial);
    TInspectorList *grid = SelectWithMouse(component);
    QVERIFY(grid);
    if (path.contains(u'.')) {
        QTreeWidgetItem *group = grid->FindItem(path.section(u'.', 0, 0));
        QVERIFY(group);
        group->setExpanded(true);
    }
    QTreeWidgetItem *item = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (item = grid->FindItem(path)) != nullptr; }, 5000));
    QCOMPARE(grid->RowAt(item)->EditorKind(), TPropertyEditorKind::Dialog);

    ClickValueCell(grid, item);
    QToolButton *ellipsis = nullptr;
    QVERIFY(QTest::qWaitFor(
        [grid, &ellipsis] {
            for (QToolButton *button : grid->findChildren<QToolButton *>(QStringLiteral("EllipsisButton")))
                if (button->isVisible())
                    ellipsis = button;
            return ellipsis != nullptr;
        },
        5000));

    // The dialog is answered as a user would answer it.
    QString failure = QStringLiteral("no modal dialog opened");
    // The button's click is still being handled while the dialog runs: the
    // closed editor it sits in must outlive the dialog's loop, and go once
    // the click has returned.
    const QPointer<QToolButton> clicked(ellipsis);
    bool buttonLivedInDialog = true;
    // An answer that waits for the page comes back later instead of waiting
    // inside the dialog's own loop.
    std::function<void(QWidget *)> answer;
    int attempts = 0;
    answer = [&](QWidget *dialog) {
        failure.clear();
        buttonLivedInDialog = buttonLivedInDialog && clicked;
        QPushButton *ok = nullptr;
        for (QPushButton *push : dialog->findChildren<QPushButton *>())
            if (push->text().remove(u'&') == QLatin1String("OK"))
                ok = push;
        if (dialog->windowTitle() != title || !ok) {
            failure = QStringLiteral("not the %1: %2").arg(title, dialog->windowTitle());
            dialog->close();
            return;
        }
        if (className == QLatin1String("Memo")) {
            auto *memo = dialog->findChild<QPlainTextEdit *>();
            QTest::keyClicks(memo, QStringLiteral("one"));
            QTest::keyClick(memo, Qt::Key_Return);
            QTest::keyClicks(memo, QStringLiteral("two"));
        } else if (className == QLatin1String("ListBox")) {
            QPushButton *add = nullptr;
            for (QPushButton *push : dialog->findChildren<QPushButton *>())
                if (push->text().remove(u'&') == QLatin1String("Add"))
                    add = push;
            auto *table = dialog->findChild<QTableWidget *>();
            if (!add || !table) {
                failure = QStringLiteral("no Add button or no list");
                dialog->close();
                return;
            }
            add->click();
            table->item(table->currentRow(), 0)->setText(QStringLiteral("a"));
            table->item(table->currentRow(), 1)->setText(QStringLiteral("Alpha"));
        } else if (className == QLatin1String("Label")) {
            // The caption is edited in place in the HTML designer's control.
            auto *view = dialog->findChild<THTMLEditControl *>();
            // Ready once the dialog lets the page take input.
            const bool ready = view && view->isVisible() && view->isEnabled() && view->HasEngine() && !view->Busy();
            if (!ready && ++attempts < 150) {
                const QPointer<QWidget> shown(dialog);
                QTimer::singleShot(200, grid, [&answer, shown] {
                    if (shown)
                        answer(shown);
                });
                return;
            }
            if (!ready) {
                failure = QStringLiteral("no HTML editing view");
                dialog->close();
                return;
            }
            // Each step says whether the page did it.
            if (initial != expected
                && (!view->SelectAll() || !view->ExecCommand(QStringLiteral("bold"))
                    || !view->InsertText(QStringLiteral("Welcome")))) {
                failure = QStringLiteral("the page did not take the edit: ") + view->LastFailure();
                dialog->close();
                return;
            }
            // Slower than the limit the dialog had before it waited while
            // the page lived.
            if (page == QLatin1String("slow") && !DelayPageAnswer(view, 6000)) {
                failure = QStringLiteral("the page was not made slow");
                dialog->close();
                return;
            }
            if (page == QLatin1String("silent")) {
                // Far longer busy than the dialog waits.
                view->SetPatience(300);
                if (!DelayPageAnswer(view, 8000)) {
                    failure = QStringLiteral("the page was not made slow");
                    dialog->close();
                    return;
                }
                // The answers to the messages go with this answer (they
                // note into its locals).
                QObject answers;
                QStringList said;
                bool stayedOpen = true;
                const auto seen = [&said, &stayedOpen, dialog](QMessageBox *box) {
                    said << box->text();
                    stayedOpen = stayedOpen && dialog->isVisible();
                };
                // A toolbar command the page does not confirm is reported.
                QAction *bold = nullptr;
                for (QAction *action : dialog->findChildren<QAction *>())
                    if (action->toolTip() == QLatin1String("Bold"))
                        bold = action;
                QString commandSaid;
                AnswerMessageBox(&answers, QStringLiteral("OK"),
                                 [&commandSaid](QMessageBox *box) { commandSaid = box->text(); });
                if (bold)
                    bold->trigger();
                if (commandSaid != QLatin1String("The command was not confirmed: the editing page has not answered for "
                                                 "300 ms. A page that is only slow may still carry it out; OK reads "
                                                 "the text the page holds then.")) {
                    failure = QStringLiteral("the toolbar's command without an answer: ") + commandSaid;
                    dialog->close();
                    return;
                }
                AnswerMessageBox(&answers, QStringLiteral("Try Again"), [&answers, seen](QMessageBox *box) {
                    seen(box);
                    AnswerMessageBox(&answers, QStringLiteral("Edit as HTML"), seen);
                });
                ok->click();
                auto *source = dialog->findChild<QPlainTextEdit *>(QStringLiteral("SourceEdit"));
                const QString cannot = QStringLiteral("The edited text cannot be read: the editing page has not "
                                                      "answered for 300 ms.");
                if (said != QStringList{cannot, cannot} || !stayedOpen || !dialog->isVisible() || !source
                    || !source->isVisible() || source->toPlainText() != initial) {
                    failure = QStringLiteral("after OK without an answer: %1; open: %2; source: %3")
                                  .arg(said.join(u'|'))
                                  .arg(stayedOpen && dialog->isVisible())
                                  .arg(source ? source->toPlainText() : QStringLiteral("none"));
                    dialog->close();
                    return;
                }
                source->moveCursor(QTextCursor::End);
                QTest::keyClicks(source, QStringLiteral(" there"));
            }
        } else {
            auto *palette = dialog->findChild<QWidget *>(QStringLiteral("cgWebPalette"));
            if (!palette) {
                failure = QStringLiteral("not the colour picker");
                dialog->close();
                return;
            }
            // Hex values: "Use Named Colors" off.
            for (QCheckBox *box : dialog->findChildren<QCheckBox *>())
                if (box->text().remove(u'&') == QLatin1String("Use Named Colors"))
                    box->setChecked(false);
            // Square 2 of row 3 of the web palette of 16 x 14 squares.
            QTest::mouseClick(palette, Qt::LeftButton, {}, QPoint(2 * 16 + 8, 3 * 14 + 7));
            expected = QStringLiteral("#");
            for (const char *field : {"leWebPaletteRed", "leWebPaletteGreen", "leWebPaletteBlue"}) {
                auto *edit = dialog->findChild<QLineEdit *>(QLatin1String(field));
                expected += edit ? QStringLiteral("%1").arg(edit->text().toInt(), 2, 16, QLatin1Char('0')).toUpper()
                                 : QStringLiteral("??");
            }
        }
        GrabForReview(dialog, QStringLiteral("objectinspector_") + className + QStringLiteral("_dialog"));
        ok->click();
    };
    AnswerNextModal(grid, answer);
    QTest::mouseClick(ellipsis, Qt::LeftButton);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY2(buttonLivedInDialog, "the \"...\" button was deleted while its click ran the dialog");
    QVERIFY(QTest::qWaitFor([&clicked] { return clicked.isNull(); }, 5000));

    // The page's text is read before the dialog closes: the component holds
    // it once the dialog has gone (the page writes the edited caption in a
    // form of its own).
    const QString value = component->PropertyValue(path);
    if (className == QLatin1String("Label") && initial != expected && page != QLatin1String("silent"))
        QVERIFY2(value.contains(expected) && !value.contains(initial), qPrintable(value));
    else
        QCOMPARE(value, expected);
    GrabForReview(Frame(), QStringLiteral("objectinspector_") + className + QStringLiteral("_row"));

    // Saved: the form file holds the value.
    // A folder of each row's own: a second save there would ask about the file.
    const QString folder = testsupport::sandboxDir() + QStringLiteral("/home/work/dialogs_")
        + QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression(QStringLiteral("[^A-Za-z]")), QStringLiteral("_"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(SaveNewFileAs(FIde->hub, folder + QStringLiteral("/edited.php")));
    const QString form = ReadText(FPage->FormFileName());
    // The file writes "&", "<", ">" and quotes as references inside its
    // sections.
    QVERIFY2(form.contains(value.toHtmlEscaped()), qPrintable(form));
}

// F1 on an inspector row opens the library's reference page of the
// component's class at the row's property.
void tst_objectinspector::f1OnARowShowsItsReference()
{
    auto *memo = qobject_cast<TPHPComponent *>(CreatePHPComponent(QStringLiteral("Memo")));
    QVERIFY(memo);
    TInspectorList *grid = SelectWithMouse(memo);
    QVERIFY(grid);
    QTreeWidgetItem *lines = grid->FindItem(QStringLiteral("Lines"));
    QVERIFY(lines);
    grid->setCurrentItem(lines);
    // What Help > Topic Search (F1) does with the focus in the grid; the
    // palettes install it (last test: the palettes stay).
    if (!FIde->base->ContextHelp.Designer)
        RegisterPalettes(FIde->hub);
    QVERIFY(FIde->base->ContextHelp.Designer);
    FIde->base->ContextHelp.Designer(grid);
    QTRY_VERIFY_WITH_TIMEOUT(HelpBrowser() && HelpBrowser()->isVisible(), 20000);
    const QString shown = HelpBrowser()->browser->LocationURL();
    QVERIFY2(shown.endsWith(QStringLiteral("/help/vorn/English/Vorn/Memo.html#methodgetLines")), qPrintable(shown));
    QTRY_VERIFY_WITH_TIMEOUT(HelpBrowser()->windowTitle().endsWith(QStringLiteral("Memo")), 20000);
    GrabForReview(HelpBrowser(), QStringLiteral("objectinspector_f1reference"));
    HelpBrowser()->close();
}

// F1 pressed with the focus in the grid (Help > Topic Search): the
// reference page of the selected component's class, at the row's property;
// a member row at its group, a JavaScript event with the "js" prefix.
void tst_objectinspector::f1PressedInTheGrid_data()
{
    QTest::addColumn<int>("inspectorPage");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("anchor");
    QTest::newRow("property") << 0 << "Caption" << "methodgetCaption";
    QTest::newRow("member of a group") << 0 << "Font.Size" << "methodgetFont";
    QTest::newRow("event") << 1 << "OnClick" << "methodgetOnClick";
    QTest::newRow("JavaScript event") << 2 << "OnClick" << "methodgetjsOnClick";
}

void tst_objectinspector::f1PressedInTheGrid()
{
    QFETCH(int, inspectorPage);
    QFETCH(QString, row);
    QFETCH(QString, anchor);
    if (!FIde->base->ContextHelp.Designer)
        RegisterPalettes(FIde->hub);
    auto *button = qobject_cast<TPHPComponent *>(CreatePHPComponent(QStringLiteral("Button")));
    QVERIFY(button);
    QVERIFY(SelectWithMouse(button));
    Frame()->SetActivePage(inspectorPage);
    TInspectorList *grid = Frame()->GetActiveList();
    QVERIFY(grid);
    QTreeWidgetItem *item = grid->FindItem(row);
    if (!item && inspectorPage == 2)
        item = grid->FindItem(QStringLiteral("js") + row);
    QVERIFY(item);
    grid->setCurrentItem(item);
    grid->window()->activateWindow();
    QTRY_VERIFY(grid->window()->isActiveWindow());
    grid->setFocus();
    QTRY_VERIFY(grid->hasFocus());
    if (HelpBrowser())
        HelpBrowser()->close();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QTRY_VERIFY_WITH_TIMEOUT(HelpBrowser() && HelpBrowser()->isVisible(), 20000);
    const QString shown = HelpBrowser()->browser->LocationURL();
    QVERIFY2(shown.endsWith(QStringLiteral("/help/vorn/English/Vorn/Button.html#") + anchor), qPrintable(shown));
    GrabForReview(HelpBrowser(), QStringLiteral("objectinspector_f1_") + anchor);
    HelpBrowser()->close();
    Frame()->SetActivePage(0);
}

void tst_objectinspector::colorPickedFromThePackageIsSaved()
{
    // The Ostwen package from bin/plugins serves Control.Color, so a
    // button's Color row runs the package's colour picker.
    TPHPPersonality *php = FIde->php;
    QVERIFY2(php->FPluginFailures.isEmpty(), qPrintable(php->FPluginFailures.join(u'\n')));
    QVERIFY(php->FNativeEditors.IndexOf(QStringLiteral("Control.Color")) >= 0);
    auto *button = qobject_cast<TPHPComponent *>(CreatePHPComponent(QStringLiteral("Button")));
    QVERIFY(button);
    TInspectorList *grid = SelectWithMouse(button);
    QVERIFY(grid);
    QTreeWidgetItem *color = grid->FindItem(QStringLiteral("Color"));
    QVERIFY(color);
    QCOMPARE(grid->RowAt(color)->EditorKind(), TPropertyEditorKind::Dialog);
    const QString before = button->PropertyValue(QStringLiteral("Color"));

    // The value cell opens with its "..." button.
    ClickValueCell(grid, color);
    QToolButton *ellipsis = nullptr;
    QVERIFY(QTest::qWaitFor(
        [grid, &ellipsis] {
            for (QToolButton *button : grid->findChildren<QToolButton *>(QStringLiteral("EllipsisButton")))
                if (button->isVisible())
                    ellipsis = button;
            return ellipsis != nullptr;
        },
        5000));

    // The picker is answered as a user would: a square of the web palette,
    // then OK. The colour it shows then is what the row must get.
    QString picked;
    QString failure = QStringLiteral("no modal dialog opened");
    AnswerNextModal(grid, [&picked, &failure](QWidget *dialog) {
        failure.clear();
        auto *palette = dialog->findChild<QWidget *>(QStringLiteral("cgWebPalette"));
        QPushButton *ok = nullptr;
        for (QPushButton *push : dialog->findChildren<QPushButton *>())
            if (push->text() == QLatin1String("OK"))
                ok = push;
        if (dialog->windowTitle() != QLatin1String("Color Selector") || !palette || !ok) {
            failure = QStringLiteral("not the colour picker: ") + dialog->windowTitle();
            dialog->close();
            return;
        }
        GrabForReview(dialog, QStringLiteral("objectinspector_colorpicker"));
        // Square 4 of row 6 of the 12 x 18 palette of 16 x 14 squares.
        QTest::mouseClick(palette, Qt::LeftButton, {}, QPoint(4 * 16 + 8, 6 * 14 + 7));
        QString hex = QStringLiteral("#");
        for (const char *field : {"leWebPaletteRed", "leWebPaletteGreen", "leWebPaletteBlue"}) {
            auto *edit = dialog->findChild<QLineEdit *>(QLatin1String(field));
            hex += edit ? QStringLiteral("%1").arg(edit->text().toInt(), 2, 16, QLatin1Char('0')).toUpper()
                        : QStringLiteral("??");
        }
        picked = hex;
        ok->click();
    });
    QTest::mouseClick(ellipsis, Qt::LeftButton);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(QRegularExpression(QStringLiteral("^#[0-9A-F]{6}$")).match(picked).hasMatch());
    QVERIFY(picked != before);
    QVERIFY2(picked != QLatin1String("#000000"), "the click on the palette chose nothing");

    // The row and the component hold the picked colour.
    QCOMPARE(button->PropertyValue(QStringLiteral("Color")), picked);
    color = grid->FindItem(QStringLiteral("Color"));
    QVERIFY(color);
    QVERIFY(QTest::qWaitFor([color, &picked] { return color->text(1) == picked; }, 5000));
    GrabForReview(Frame(), QStringLiteral("objectinspector_colorrow"));

    // Saved: the form file holds the colour.
    const QString folder = testsupport::sandboxDir() + QStringLiteral("/home/work/colored");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(SaveNewFileAs(FIde->hub, folder + QStringLiteral("/colored.php")));
    const QString form = ReadText(FPage->FormFileName());
    QVERIFY2(form.contains(picked), qPrintable(form));
}

// Typing on a selected row opens its editor with the character typed; the
// characters that follow are added to it, none lost.
void tst_objectinspector::typingOnARowKeepsEveryCharacter()
{
    auto *button = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Button")));
    QVERIFY(button);
    TInspectorList *grid = SelectWithMouse(button);
    QVERIFY(grid);
    QTreeWidgetItem *caption = grid->FindItem(QStringLiteral("Caption"));
    QVERIFY(caption);
    grid->setCurrentItem(caption);
    grid->setFocus();
    const QString typed = QStringLiteral("Order now");
    // The first key opens the editor; the others go to it, as the user's
    // keys go to the editor that took the keyboard.
    QTest::keyClick(grid, typed.at(0).toLatin1());
    auto *editor = grid->findChild<QLineEdit *>(QStringLiteral("InplaceEditor"));
    QVERIFY(editor && editor->isVisible());
    QTest::keyClicks(editor, typed.mid(1));
    QCOMPARE(editor->text(), typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(button->PropertyValue(QStringLiteral("Caption")), typed);
}

// A value set in the grid is a step of the designer's undo history, as a
// move is: Edit > Undo gives the old value back, Redo the new one.
void tst_objectinspector::gridChangesAreUndoSteps()
{
    auto *button = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Button")));
    QVERIFY(button);
    TInspectorList *grid = SelectWithMouse(button);
    QVERIFY(grid);
    QTreeWidgetItem *caption = grid->FindItem(QStringLiteral("Caption"));
    QVERIFY(caption);
    const QString before = button->PropertyValue(QStringLiteral("Caption"));
    QUndoStack *undo = FDesigner->UndoStack();
    const int steps = undo->index();
    QVERIFY(grid->AcceptValue(caption, QStringLiteral("Pay")));
    QVERIFY(grid->AcceptValue(grid->FindItem(QStringLiteral("Width")), QStringLiteral("140")));
    QCOMPARE(button->width(), 140);
    QCOMPARE(undo->index(), steps + 2);
    undo->undo();
    QCOMPARE(button->PropertyValue(QStringLiteral("Width")), QStringLiteral("75"));
    QCOMPARE(button->width(), 75);
    undo->undo();
    QCOMPARE(button->PropertyValue(QStringLiteral("Caption")), before);
    // The grid shows the value the undo gave back.
    QVERIFY(QTest::qWaitFor([&] { return grid->FindItem(QStringLiteral("Caption"))->text(1) == before; }, 5000));
    undo->redo();
    QCOMPARE(button->PropertyValue(QStringLiteral("Caption")), QStringLiteral("Pay"));
    // A renamed component is renamed back, in the code too.
    QVERIFY(grid->AcceptValue(grid->FindItem(QStringLiteral("Name")), QStringLiteral("PayButton")));
    QCOMPARE(button->Name(), QStringLiteral("PayButton"));
    // Typed into the grid, Undo is not the design's.
    FIde->form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FIde->form));
    grid->setFocus();
    QTRY_VERIFY(grid->hasFocus());
    QVERIFY(!RunDesignCommand(FIde->hub, "EditUndoCommand"));
    QCOMPARE(button->Name(), QStringLiteral("PayButton"));
    QVERIFY(RunInTheDesign("EditUndoCommand"));
    QCOMPARE(button->Name(), QStringLiteral("Button1"));
    const QString code = FPage->FEditor->GetLines()->Text();
    QVERIFY2(code.contains(QStringLiteral("public $Button1 = null;")) && !code.contains(QStringLiteral("PayButton")),
             qPrintable(code));
}

// An Align set in the grid moves and sizes the component; undoing it gives
// back the place and size it had, redoing the laid-out ones.
void tst_objectinspector::alignUndoneGivesTheBoundsBack()
{
    auto *label = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Label")));
    QVERIFY(label);
    TInspectorList *grid = SelectWithMouse(label);
    QVERIFY(grid);
    const QRect before = label->Bounds();
    QVERIFY(before.topLeft() != QPoint(0, 0));
    QVERIFY(grid->AcceptValue(grid->FindItem(QStringLiteral("Align")), QStringLiteral("alTop")));
    const QRect aligned = label->Bounds();
    QCOMPARE(aligned.topLeft(), QPoint(0, 0));
    QCOMPARE(aligned.width(), FPage->FDesignForm->width());

    QVERIFY(RunInTheDesign("EditUndoCommand"));
    QCOMPARE(label->PropertyValue(QStringLiteral("Align")), QStringLiteral("alNone"));
    QCOMPARE(label->Bounds(), before);
    // What the page writes is where it stands again.
    QCOMPARE(label->PropertyValue(QStringLiteral("Left")), QString::number(before.left()));
    QCOMPARE(label->PropertyValue(QStringLiteral("Top")), QString::number(before.top()));
    QCOMPARE(label->PropertyValue(QStringLiteral("Width")), QString::number(before.width()));
    QVERIFY(RunDesignCommand(FIde->hub, "EditRedoCommand"));
    QCOMPARE(label->PropertyValue(QStringLiteral("Align")), QStringLiteral("alTop"));
    QCOMPARE(label->Bounds(), aligned);
}

// A rename made in the grid renames the field in the page's code too. The
// code's Ctrl+Z cannot take back that half alone (the page would declare
// the old name while its form file holds the new one, and fail when it
// runs); the design's Undo takes back both.
void tst_objectinspector::codeUndoKeepsARenameOfTheDesign()
{
    auto *edit = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Edit")));
    QVERIFY(edit);
    const QString oldName = edit->Name();
    TInspectorList *grid = SelectWithMouse(edit);
    QVERIFY(grid);
    QVERIFY(grid->AcceptValue(grid->FindItem(QStringLiteral("Name")), QStringLiteral("txtName")));
    QCOMPARE(edit->Name(), QStringLiteral("txtName"));
    auto code = [this] { return FPage->FEditor->GetLines()->Text(); };
    QVERIFY2(code().contains(QStringLiteral("public $txtName = null;")), qPrintable(code()));

    // The user goes to the code and presses Ctrl+Z there.
    FPage->FNotebook->SetPageIndex(0);
    TCodeEditor *editor = FPage->FEditor;
    FIde->form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FIde->form));
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY2(code().contains(QStringLiteral("public $txtName = null;")) && !code().contains(QLatin1Char('$') + oldName),
             qPrintable(code()));
    QCOMPARE(edit->Name(), QStringLiteral("txtName"));
    QVERIFY(!RunDesignCommand(FIde->hub, "EditUndoCommand"));
    // The page and its code are still changed.
    QVERIFY(FPage->IsModified());
    QVERIFY(editor->isModified());

    // The design's Undo takes back the rename with its code.
    FPage->FNotebook->SetPageIndex(1);
    QVERIFY(RunInTheDesign("EditUndoCommand"));
    QCOMPARE(edit->Name(), oldName);
    QVERIFY2(code().contains(QStringLiteral("public $%1 = null;").arg(oldName)) && !code().contains(QStringLiteral("txtName")),
             qPrintable(code()));
}

void tst_objectinspector::ctrlASelectsTheValuesText_data()
{
    QTest::addColumn<bool>("editorOpen");
    // A click on a row that was not the current one opens no editor yet.
    QTest::newRow("right after a click on a value") << false;
    // A click on the current row opens its editor.
    QTest::newRow("in the value's open editor") << true;
}

// Three components on the page, one selected: Ctrl+A in the grid selects
// the text of the value clicked, never every component; the text typed then
// goes to the selected one alone.
void tst_objectinspector::ctrlASelectsTheValuesText()
{
    QFETCH(bool, editorOpen);
    auto *label = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Label")));
    auto *edit = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Edit")));
    auto *button = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Button")));
    QVERIFY(label && edit && button);
    const QString labelCaption = label->PropertyValue(QStringLiteral("Caption"));
    const QString editName = edit->Name();
    TInspectorList *grid = SelectWithMouse(button);
    QVERIFY(grid);
    QTreeWidgetItem *caption = grid->FindItem(QStringLiteral("Caption"));
    QVERIFY(caption);
    grid->setCurrentItem(editorOpen ? caption : grid->FindItem(QStringLiteral("Name")), 0);
    // The keys go through the window's shortcuts, as the user's do.
    FIde->form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FIde->form));
    grid->setFocus();
    QTRY_VERIFY(grid->hasFocus());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->indexFromItem(caption, 1)).center());
    QCOMPARE(grid->currentItem(), caption);
    QCOMPARE(OpenEditor(grid) != nullptr, editorOpen);

    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused);
    QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(FDesigner->Selection(), QList<TDesignComponent *>{button});
    QLineEdit *editor = OpenEditor(grid);
    QVERIFY(editor);
    QVERIFY(!editor->text().isEmpty());
    QCOMPARE(editor->selectedText(), editor->text());
    QTest::keyClicks(editor, QStringLiteral("Pay"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(button->PropertyValue(QStringLiteral("Caption")), QStringLiteral("Pay"));
    QCOMPARE(label->PropertyValue(QStringLiteral("Caption")), labelCaption);
    QCOMPARE(edit->Name(), editName);
}

namespace {

// Whether the window's picture shows a grab handle (or a corner mark) in
// the rectangle (of the overlay): its corner in the handles' dark frame.
bool HandleDrawnAt(const QImage &window, const TSelectionOverlay *overlay, const QRect &handle)
{
    const QPoint corner = overlay->mapTo(overlay->window(), handle.topLeft());
    return window.rect().contains(corner) && QColor(window.pixel(corner)) == QColor(0x1E, 0x1E, 0x1E);
}

// What the main window shows now (its backing store, as painted).
QImage ShownPicture(QWidget *window)
{
    return window->windowHandle()->screen()->grabWindow(window->winId()).toImage();
}

}  // namespace

void tst_objectinspector::handlesFollowValuesSetInTheGrid_data()
{
    QTest::addColumn<QStringList>("first");  // rows set before, "row=value"
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("value");
    QTest::newRow("Width") << QStringList() << QStringLiteral("Width") << QStringLiteral("160");
    QTest::newRow("Left") << QStringList() << QStringLiteral("Left") << QStringLiteral("208");
    QTest::newRow("Top") << QStringList() << QStringLiteral("Top") << QStringLiteral("144");
    // A component as wide as the page aligned to the top: only its place
    // changes.
    QTest::newRow("Align")
        << QStringList{QStringLiteral("Left=0"), QStringLiteral("Width=640"), QStringLiteral("Top=200")}
        << QStringLiteral("Align") << QStringLiteral("alTop");
}

// The eight grab handles of the selected component are drawn where it is
// after a place, a size or an Align set in the grid; none stays where it was.
void tst_objectinspector::handlesFollowValuesSetInTheGrid()
{
    QFETCH(QStringList, first);
    QFETCH(QString, row);
    QFETCH(QString, value);
    auto *button = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Button")));
    QVERIFY(button);
    TInspectorList *grid = SelectWithMouse(button);
    QVERIFY(grid);
    for (const QString &set : first)
        QVERIFY(grid->AcceptValue(grid->FindItem(set.section(QLatin1Char('='), 0, 0)), set.section(QLatin1Char('='), 1)));
    if (!first.isEmpty()) {
        grid = SelectWithMouse(button);
        QVERIFY(grid);
    }
    auto *overlay = FPage->FDesignSurface->findChild<TSelectionOverlay *>(QStringLiteral("SelectionOverlay"));
    QVERIFY(overlay);
    QWidget *window = overlay->window();
    const QList<TGrabHandle> handles{hTopLeft, hTop, hTopRight, hRight, hBottomRight, hBottom, hBottomLeft, hLeft};
    // Only what the design's scroll box shows can be looked at (a component
    // as wide as the page reaches beyond it).
    auto seen = [&](const QRect &handle) { return (overlay->visibleRegion() & handle) == QRegion(handle); };
    auto drawnAround = [&](const QRect &bounds) {
        const QImage picture = ShownPicture(window);
        int looked = 0;
        for (TGrabHandle handle : handles) {
            const QRect rect = overlay->HandleRect(bounds, handle);
            if (!seen(rect))
                continue;
            ++looked;
            if (!HandleDrawnAt(picture, overlay, rect))
                return false;
        }
        return looked >= 3;
    };
    const QRect before = overlay->BoundsOf(button);
    QTRY_VERIFY(drawnAround(before));

    QVERIFY(grid->AcceptValue(grid->FindItem(row), value));
    const QRect after = overlay->BoundsOf(button);
    QVERIFY(after != before);
    QTRY_VERIFY2(drawnAround(after), qPrintable(QStringLiteral("handles around %1,%2 %3x%4")
                                                    .arg(after.x()).arg(after.y()).arg(after.width()).arg(after.height())));
    // The old ones are gone (where no new one lies).
    const QImage picture = ShownPicture(window);
    for (TGrabHandle handle : handles) {
        const QRect old = overlay->HandleRect(before, handle);
        bool covered = false;
        for (TGrabHandle other : handles)
            covered = covered || overlay->HandleRect(after, other).adjusted(-1, -1, 1, 1).intersects(old);
        if (!covered && seen(old))
            QVERIFY2(!HandleDrawnAt(picture, overlay, old), qPrintable(QStringLiteral("handle %1 left behind").arg(handle)));
    }
    GrabForReview(window, QStringLiteral("objectinspector_handles_") + row);
}

// A new page is as large in the grid as it is on the surface: the size its
// class gives it.
void tst_objectinspector::newPageSizeIsTheSurfaces()
{
    TDesignComponent *root = FPage->FDesignForm->RootComponent();
    QVERIFY(root);
    // Also once the page has been drawn and a component placed on it.
    QVERIFY(CreatePHPComponent(QStringLiteral("Label")));
    if (auto *rendered = qobject_cast<TPHPComponent *>(root))
        QVERIFY(QTest::qWaitFor([rendered] { return !rendered->RenderPending(); }, 30000));
    QCoreApplication::processEvents();
    const QSize surface = FPage->FDesignForm->size();
    // The size a new page is designed at.
    QCOMPARE(surface, QSize(640, 480));
    QCOMPARE(root->PropertyValue(QStringLiteral("Width")), QString::number(surface.width()));
    QCOMPARE(root->PropertyValue(QStringLiteral("Height")), QString::number(surface.height()));
    FDesigner->ClearSelection();
    TInspectorList *grid = Frame()->GetList(0);
    QVERIFY(QTest::qWaitFor([&] { return grid->FindItem(QStringLiteral("Width")); }, 5000));
    QCOMPARE(grid->FindItem(QStringLiteral("Width"))->text(1), QString::number(surface.width()));
    QCOMPARE(grid->FindItem(QStringLiteral("Height"))->text(1), QString::number(surface.height()));
}

// "Stay on Top" and "Hide" of the grid's context menu: the inspector
// floating, a window of its own, offers both; they keep that window on top
// (checked while it stays) and close it. Docked in the main window it
// offers neither, unless hooks take them over, which then run instead.
void tst_objectinspector::windowItemsOfTheContextMenu()
{
    TObjectInspector *window = TObjectInspector::Instance();
    QVERIFY(window);
    Frame()->SetActivePage(0);
    TInspectorList *grid = Frame()->GetList(0);
    QVERIFY(grid && grid->isVisible());
    const auto restore = qScopeGuard([this, window] {
        Frame()->OnHideClick = nullptr;
        Frame()->OnStayOnTopClick = nullptr;
        window->setWindowFlag(Qt::WindowStaysOnTopHint, false);
        window->setFloating(false);
        window->show();
    });
    // Docked: a part of the main window.
    QVERIFY(!window->isFloating());
    QVERIFY(!Frame()->OwnWindow());
    QCOMPARE(WindowItems(ContextMenuOfGrid(grid, {}, QStringLiteral("objectinspector_menu_docked"))), QStringList{});

    // Floating: its own window, kept on top and back.
    window->setFloating(true);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(Frame()->OwnWindow(), static_cast<QWidget *>(window));
    QCOMPARE(WindowItems(ContextMenuOfGrid(grid, QStringLiteral("Stay on Top"),
                                           QStringLiteral("objectinspector_menu_floating"))),
             (QStringList{QStringLiteral("Stay on Top"), QStringLiteral("Hide")}));
    QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(QTest::qWaitFor([window] { return window->isVisible(); }, 5000));
    QVERIFY(window->isFloating());
    QCOMPARE(WindowItems(ContextMenuOfGrid(grid, QStringLiteral("Stay on Top"))),
             (QStringList{QStringLiteral("[x] Stay on Top"), QStringLiteral("Hide")}));
    QVERIFY(!window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(QTest::qWaitFor([window] { return window->isVisible(); }, 5000));
    // Hide closes it; View > Object Inspector brings it back as it was.
    QCOMPARE(WindowItems(ContextMenuOfGrid(grid, QStringLiteral("Hide"))),
             (QStringList{QStringLiteral("Stay on Top"), QStringLiteral("Hide")}));
    QVERIFY(QTest::qWaitFor([window] { return !window->isVisible(); }, 5000));
    QVERIFY(FIde->base->Action(QStringLiteral("ViewObjectInspectorCommand"))->Execute());
    QVERIFY(QTest::qWaitFor([window] { return window->isVisible(); }, 5000));
    QVERIFY(window->isFloating());

    // Docked again, with hooks: each item runs its hook and nothing else.
    window->setFloating(false);
    QVERIFY(QTest::qWaitFor([window] { return window->isVisible(); }, 5000));
    int hidden = 0;
    int onTop = 0;
    Frame()->OnHideClick = [&hidden] { ++hidden; };
    Frame()->OnStayOnTopClick = [&onTop] { ++onTop; };
    QCOMPARE(WindowItems(ContextMenuOfGrid(grid, QStringLiteral("Stay on Top"))),
             (QStringList{QStringLiteral("Stay on Top"), QStringLiteral("Hide")}));
    QCOMPARE(onTop, 1);
    ContextMenuOfGrid(grid, QStringLiteral("Hide"));
    QCOMPARE(hidden, 1);
    QVERIFY(window->isVisible() && !window->isFloating());
    QVERIFY(!window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // A single hook offers its own item only.
    Frame()->OnStayOnTopClick = nullptr;
    QCOMPARE(WindowItems(ContextMenuOfGrid(grid)), QStringList{QStringLiteral("Hide")});
}

// What a user reads of names follows each rename at once: the inspector's
// component list after a rename in its Name row, after Undo and after the
// page itself is renamed; the window title and the Project Manager's caption
// after the page's file and the project are renamed in the Project Manager;
// both name no project once File > Close All has closed everything.
void tst_objectinspector::namesFollowRenamesAndCloseAll()
{
    TIDEIntf *hub = FIde->hub;
    // ---- The component list
    TComponentCombo *combo = Frame()->ComponnentCombo();
    TDesignComponent *root = FPage->FDesignForm->RootComponent();
    QVERIFY(root);
    const QString pageClass = QStringLiteral(": ") + root->DesignClassName();
    auto *button = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Button")));
    QVERIFY(button);
    TInspectorList *grid = SelectWithMouse(button);
    QVERIFY(grid);
    QCOMPARE(combo->currentText(), QStringLiteral("Button1: Button"));
    // A new name typed into the Name row and accepted with Enter.
    QTreeWidgetItem *name = grid->FindItem(QStringLiteral("Name"));
    QVERIFY(name);
    ClickValueCell(grid, name);
    auto *editor = OpenEditor(grid);
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("SendButton"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(button->Name(), QStringLiteral("SendButton"));
    QCOMPARE(ComboEntries(combo), (QStringList{root->Name() + pageClass, QStringLiteral("SendButton: Button")}));
    QCOMPARE(combo->currentText(), QStringLiteral("SendButton: Button"));
    // Edit > Undo gives the old name back, and the list has it.
    QVERIFY(RunInTheDesign("EditUndoCommand"));
    QCOMPARE(button->Name(), QStringLiteral("Button1"));
    QCOMPARE(ComboEntries(combo), (QStringList{QStringLiteral("Button1: Button"), root->Name() + pageClass}));
    QCOMPARE(combo->currentText(), QStringLiteral("Button1: Button"));
    // The page itself, renamed in its own rows.
    FDesigner->ClearSelection();
    QCOMPARE(grid->Selection(), QList<QObject *>{root});
    QVERIFY(grid->AcceptValue(grid->FindItem(QStringLiteral("Name")), QStringLiteral("OrderPage")));
    // (A page's class is named after the page.)
    const QString renamedPage = QStringLiteral("OrderPage: ") + root->DesignClassName();
    QCOMPARE(root->DesignClassName(), QStringLiteral("OrderPage"));
    QCOMPARE(ComboEntries(combo), (QStringList{QStringLiteral("Button1: Button"), renamedPage}));
    QCOMPARE(combo->currentText(), renamedPage);
    GrabForReview(Frame(), QStringLiteral("objectinspector_renamed"));

    // ---- The window title and the Project Manager's caption
    const QString product = hub->ProductName();
    QMainWindow *form = FIde->form;
    TProjectManager *projects = ProjectManager();
    QVERIFY(projects);
    const QString folder = ProjectFolder(QStringLiteral("renames"));
    {
        // A new application closes the changed page first: not saved.
        TPromptScript prompts;
        prompts.Answer(mrNo);
        TRepositoryItem *item = hub->FindRepositoryItem(QStringLiteral("Vorn Application"));
        QVERIFY(item);
        item->Execute();
    }
    QVERIFY(!FPage);
    TPHPPageModule *application = TPHPPageModule::PageOf(hub->GetActiveModule());
    QVERIFY(application);
    TProject *project = ProjectManagerIntf().ActiveProject();
    QVERIFY(project);
    {
        TScriptedDialogsScope dialogs(hub);
        dialogs.Dialogs.FileNames = {folder + QStringLiteral("/shop.php")};
        dialogs.Dialogs.ProjectNames = {folder + QStringLiteral("/store.phprj")};
        dialogs.Dialogs.GroupNames = {folder + QStringLiteral("/stores.groupproj")};
        QVERIFY(FIde->base->Action(QStringLiteral("FileSaveAllCommand"))->Execute());
    }
    QCOMPARE(application->GetFileName(), folder + QStringLiteral("/shop.php"));
    QCOMPARE(form->windowTitle(), QStringLiteral("store - %1 - shop.php").arg(product));
    QCOMPARE(projects->windowTitle(), QStringLiteral("store.phprj - Project Manager"));
    // The page's file renamed in the Project Manager.
    QVERIFY(projects->RenameNode(projects->FileNode(folder + QStringLiteral("/shop.php")), QStringLiteral("order")));
    QCOMPARE(application->GetFileName(), folder + QStringLiteral("/order.php"));
    QCOMPARE(form->windowTitle(), QStringLiteral("store - %1 - order.php").arg(product));
    // The project renamed in the Project Manager.
    QVERIFY(projects->RenameNode(projects->ProjectNode(project), QStringLiteral("market")));
    QCOMPARE(project->Filename(), folder + QStringLiteral("/market.phprj"));
    QCOMPARE(form->windowTitle(), QStringLiteral("market - %1 - order.php").arg(product));
    QCOMPARE(projects->windowTitle(), QStringLiteral("market.phprj - Project Manager"));
    GrabForReview(form, QStringLiteral("renamed_project_window"));
    // File > Close All: no project, no page.
    {
        TPromptScript prompts;
        prompts.Answer(mrNo);
        prompts.Answer(mrNo);
        QVERIFY(FIde->base->Action(QStringLiteral("FileCloseAllCommand"))->Execute());
    }
    QVERIFY(!ProjectManagerIntf().ActiveProject());
    QCOMPARE(form->windowTitle(), product);
    QCOMPARE(projects->windowTitle(), QStringLiteral("Project Manager"));
    // The inspector names and shows nothing of the closed page.
    QCOMPARE(ComboEntries(combo), QStringList{});
    for (int i = 0; i < Frame()->PageCount(); ++i) {
        QCOMPARE(Frame()->GetList(i)->Selection(), QList<QObject *>{});
        QCOMPARE(Frame()->GetList(i)->topLevelItemCount(), 0);
    }
    GrabForReview(form, QStringLiteral("closed_all_window"));
}

TESSALY_TEST(tst_objectinspector)
#include "tst_objectinspector.moc"
