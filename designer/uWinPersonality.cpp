/*
 * Provides the desktop form as a kind of page: a menu command, the module behind the page and the
 * root component that holds the form's properties. The command hands the module class to
 * NewPage(); the module supplies the PHP source and creates the root. The root keeps its values as
 * text, and Render() translates them into the look of the design form. The module therefore calls
 * Render() after the base class has set up or loaded a form, since it does nothing without one.
 */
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
#include <QColor>
#include <QPalette>
#include <QScrollArea>

// ---- The desktop form's root ----------------------------------------------------------------

namespace {

// The position is the bit number Render() passes to SetBorderIcons(): 1, 2 and 4 in this order.
// Reordering the names would switch the wrong icons.
const QString kBorderIconsNames[] = {QStringLiteral("biSystemMenu"), QStringLiteral("biMinimize"),
                                     QStringLiteral("biMaximize")};

std::shared_ptr<TStringList> valueList(const QStringList &values)
{
    auto list = std::make_shared<TStringList>();
    for (const QString &value : values)
        list->Add(value);
    return list;
}

}  // namespace

// The same list serves as current values and as defaults, so a new root starts with no property
// differing from its default. The base class name also becomes the design class name.
TWinFormRoot::TWinFormRoot(const QString &baseClass)
{
    SetDesignClassName(baseClass);
    SetBaseClass(baseClass);
    // A desktop window's own properties, in the inspector's order.
    TStringList properties;
    for (const char *line : {"BorderIcons=[biSystemMenu,biMinimize,biMaximize]", "BorderStyle=bsSizeable",
                             "Caption=", "Color=clBtnFace", "Height=0", "Left=0", "Name=", "Top=0", "Width=0"})
        properties.Add(QString::fromLatin1(line));
    SetProperties(properties);
    SetDefaults(properties);
    TStringList events;
    for (const char *line : {"OnActivate=", "OnClick=", "OnClose=", "OnCreate=", "OnDblClick=", "OnDeactivate=",
                             "OnDestroy=", "OnHide=", "OnKeyDown=", "OnKeyPress=", "OnKeyUp=", "OnMouseDown=",
                             "OnMouseMove=", "OnMouseUp=", "OnPaint=", "OnResize=", "OnShow="})
        events.Add(QString::fromLatin1(line));
    SetEvents(events);
}

// Offers the choices for "BorderStyle" in any letter case; null means this class has no list of
// its own for the property. The three names must match those Render() compares with.
std::shared_ptr<TStringList> TWinFormRoot::OwnValueList(const QString &propertyName) const
{
    if (propertyName.compare(QLatin1String("BorderStyle"), Qt::CaseInsensitive) == 0)
        return valueList({QStringLiteral("bsNone"), QStringLiteral("bsSingle"), QStringLiteral("bsSizeable")});
    return nullptr;
}

// Turns a colour property's text into a colour. The two system names follow the application's
// current palette, and empty text counts as clBtnFace. Other text loses a leading "cl" and is
// looked up as a Qt colour name, so "clRed" becomes "Red", while "#FF0000" is taken as it stands.
QColor TWinFormRoot::ColorOf(const QString &value)
{
    const QString v = value.trimmed();
    if (v.isEmpty() || v.compare(QLatin1String("clBtnFace"), Qt::CaseInsensitive) == 0)
        return QApplication::palette().color(QPalette::Button);
    if (v.compare(QLatin1String("clWindow"), Qt::CaseInsensitive) == 0)
        return QApplication::palette().color(QPalette::Base);
    // "clRed" names the colour "red".
    const QString name = v.startsWith(QLatin1String("cl"), Qt::CaseInsensitive) ? v.mid(2) : v;
    // An unknown name gives an invalid colour, which the caller must test for; Render() falls back
    // to the button colour.
    return QColor::isValidColorName(name) ? QColor::fromString(name) : QColor();
}

// Copies the Color, BorderStyle and BorderIcons values onto the design form. It can be called
// again after any change, because each value is read afresh.
void TWinFormRoot::Render()
{
    TDesignForm *form = DesignForm();
    if (!form)
        return;
    QColor color = ColorOf(PropertyValue(QStringLiteral("Color")));
    if (!color.isValid())
        color = QApplication::palette().color(QPalette::Button);
    QPalette palette = form->palette();
    // Both background roles get the colour, so the form looks the same whichever of them is used
    // to paint it.
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Base, color);
    form->setPalette(palette);
    form->setAutoFillBackground(true);

    // The match is exact, including letter case, and any other text, even an empty one, gives a
    // sizeable border.
    const QString style = PropertyValue(QStringLiteral("BorderStyle"));
    form->SetBorderStyle(style == QLatin1String("bsNone")     ? TDesignForm::TBorderStyle::None
                         : style == QLatin1String("bsSingle") ? TDesignForm::TBorderStyle::Single
                                                               : TDesignForm::TBorderStyle::Sizeable);
    // The set is searched as plain text, so brackets, commas and order don't matter.
    // "[biSystemMenu,biMaximize]" gives 1 + 4 = 5, the default set gives 7 and an empty one 0.
    const QString icons = PropertyValue(QStringLiteral("BorderIcons"));
    int shown = 0;
    for (int i = 0; i < 3; ++i)
        if (icons.contains(kBorderIconsNames[i], Qt::CaseInsensitive))
            shown |= 1 << i;
    form->SetBorderIcons(shown);
    form->update();
}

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

// Replaces the editor's text with a PHP skeleton that declares the form class, creates the form,
// loads its resource and shows it, in that order. One arg() fills every %1 in a line: with "Form1"
// the creating line reads "$Form1=new TForm1($application);".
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
    // Joining with the editor's own line break keeps the new text in the style that editor already
    // uses.
    editor->GetLines()->SetText(lines.join(editor->GetLines()->LineBreak()));
}

std::unique_ptr<TDesignComponent> TWinFormModule::CreateRootComponent()
{
    // A desktop form has no page component: its root is the form itself.
    return std::make_unique<TWinFormRoot>(GetBaseClass());
}

// The base call comes first because the form and root tested below are its members; if either is
// absent, nothing more happens.
void TWinFormModule::InitNewForm()
{
    TPHPPageModule::InitNewForm();
    if (!FDesignForm || !FRootComponent)
        return;
    // A new form's caption is its name. Its root starts in the button-face
    // colour with a sizeable border, the system menu, minimize and maximize;
    // the root is never shown (it carries the form's name and values into
    // the form file).
    if (FIsNew && FRootComponent->PropertyValue(QStringLiteral("Caption")).isEmpty())
        FRootComponent->SetPropertyValue(QStringLiteral("Caption"), FRootComponent->Name());
    // Stands outside the FIsNew test, so a form that isn't new is drawn from its values too.
    FRootComponent->Render();
}

// Loading can change the root's values, so they are put on the form again afterwards. Only the
// root is tested here, as Render() checks for the form itself.
void TWinFormModule::LoadFormFile(const QString &fileName, bool createComponents)
{
    TPHPPageModule::LoadFormFile(fileName, createComponents);
    if (FRootComponent)
        FRootComponent->Render();
}

// The desktop settings are applied after the base setup, so they override what it chose, and only
// when a surface exists.
void TWinFormModule::SetupDesignSurface()
{
    TPHPPageModule::SetupDesignSurface();
    if (!FDesignSurface)
        return;
    FDesignSurface->ScrollBox()->setBackgroundRole(QPalette::Base);
    FDesignSurface->SetShowRuler(false);
    FDesignSurface->SetSpacing(-3, 0);
}

// Without a surface the inspector is still called, with a null designer. The tab names are written
// out here, so changing entries 25 and 26 of IDS() would not change them.
void TWinFormModule::UpdateObjectInspector()
{
    // A desktop form has no browser-side events: properties and events.
    ShowDesignerInInspector(FDesignSurface ? FDesignSurface->FormDesigner() : nullptr,
                            {QStringLiteral("Properties"), QStringLiteral("Events")});
}

// ---- The personality --------------------------------------------------------------------------

QString TWinPersonality::IDS(int number)
{
    // Callers use fixed numbers, so an entry must keep its number. Entry 5 names both the page
    // class and the generated PHP class; an unlisted number gives an empty string.
    switch (number) {
    case 0: return QStringLiteral("unit");
    case 3: return QStringLiteral("Windows Form");
    case 5: return QStringLiteral("Form1");
    case 25: return QStringLiteral("Properties");
    case 26: return QStringLiteral("Events");
    default: return QString();
    }
}

// Creates the command and its handlers before linking the list, so the hub receives it complete. A
// null hub is accepted here: the action then exists but isn't linked.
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
    // The command has no condition of its own: each update enables it again.
    FileNewWinFormCommand->OnUpdate = [](TAction *a) { a->setEnabled(true); };
    // Known to the action manager by name ("WinPersonality.FileNewWinFormCommand").
    if (FHub)
        FHub->LinkActionList(ActionList);
}

// The template argument alone decides which kind of page is created.
void TWinPersonality::FileNewWinFormCommandExecute()
{
    // The project's next free "unitN.php" that no open tab holds either.
    NewPage(FHub, ModuleClass<TWinFormModule>());
}

// Each call makes a new object and passes only the hub, leaving the owner to the constructor's
// default.
TWinPersonality *CreateWinPersonality(TIDEIntf *hub)
{
    return new TWinPersonality(hub);
}
