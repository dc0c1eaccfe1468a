/*
 * Shows a dialog that asks for an ancestor, a class name and a palette page and writes a PHP
 * component unit from them, with a package if wanted. FormShow fills the two combo boxes at each
 * show. btnOKClick checks all the input before it creates anything, then asks the hub for a new
 * module and fills it with UnitLines. For the package it runs the "Package" repository item and
 * replaces the placeholders in the text of the editor that item opened. The text builders insert
 * names as they are, so they rely on the checks made before.
 */
#include "php_personality/uNewComponent.h"

#include "editor/MemoLines.h"
#include "editor/SyntaxMemo.h"
#include "editor/uCodeEditor.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uPHPSourceModule.h"
#include "php_personality/uUnitPaths.h"
#include "platform/Prompts.h"
#include "shell/hub/uModules.h"
#include "shell/gallery/uRepositoryItems.h"
#include "shell/hub/uIDEIntf.h"
#include "services/uHelpIntf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Words PHP does not take as a class, method or property name part of
// generated code (the keywords and the reserved type names).
const QSet<QString> &ReservedWords()
{
    // Built once on first use. The words are in lower case, so a caller has to lower the text
    // before looking it up.
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char *word :
             {"abstract", "and", "array", "as", "break", "callable", "case", "catch", "class", "clone", "const",
              "continue", "declare", "default", "do", "echo", "else", "elseif", "empty", "enddeclare", "endfor",
              "endforeach", "endif", "endswitch", "endwhile", "eval", "exit", "die", "extends", "final", "finally",
              "fn", "for", "foreach", "function", "global", "goto", "if", "implements", "include", "include_once",
              "instanceof", "insteadof", "interface", "isset", "list", "match", "namespace", "new", "or", "print",
              "private", "protected", "public", "readonly", "require", "require_once", "return", "static", "switch",
              "throw", "trait", "try", "unset", "use", "var", "while", "xor", "yield", "self", "parent", "bool",
              "false", "float", "int", "null", "string", "true", "void", "iterable", "object", "mixed", "never",
              "__halt_compiler"})
            set.insert(QString::fromLatin1(word));
        return set;
    }();
    return words;
}

}  // namespace

// Accepts a letter, "_" or a character from U+0080 up, followed by the same or digits. "9Grid"
// fails the pattern; "List" passes it but is refused, because its lower-case form is reserved.
bool IsPHPIdentifier(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_\\x{80}-\\x{10FFFF}][A-Za-z0-9_\\x{80}-\\x{10FFFF}]*$"));
    return pattern.match(text).hasMatch() && !ReservedWords().contains(text.toLower());
}

QString IdentifierRefusal(const QString &text, const QString &what)
{
    // Both texts are put in by one arg call, so a "%2" typed by the user is not taken for the
    // second placeholder.
    return QStringLiteral("\"%1\" cannot name %2: use letters, digits and \"_\", not a digit first, and no reserved "
                          "word.")
        .arg(text, what);
}

// Builds the controls only; the choices of the combo boxes come later, from FormShow.
TNewComponentForm::TNewComponentForm(TPHPPersonality *personality, QWidget *owner)
    : QDialog(owner)
    , FPersonality(personality)
{
    setObjectName(QStringLiteral("NewComponentForm"));
    setWindowTitle(QStringLiteral("New Component"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setProperty("HelpContext", GetHelpContext(QStringLiteral("IDH_New_Component")));

    auto *header = new QFrame(this);
    header->setObjectName(QStringLiteral("pnHeader"));
    header->setAutoFillBackground(true);
    QPalette white = header->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    header->setPalette(white);
    auto *title = new QLabel(QStringLiteral("Component creation"), header);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *subtitle =
        new QLabel(QStringLiteral("Select the ancestor, classname and palette page where you want to place your component"),
                   header);
    subtitle->setWordWrap(true);
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->addWidget(title);
    headerLayout->addWidget(subtitle);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    cbAncestorType = new QComboBox(this);
    cbAncestorType->setObjectName(QStringLiteral("cbAncestorType"));
    cbAncestorType->setEditable(true);
    // The user may type an ancestor that is not listed, and NoInsert keeps such a text from
    // becoming an entry of the list.
    cbAncestorType->setInsertPolicy(QComboBox::NoInsert);
    edClassName = new QLineEdit(this);
    edClassName->setObjectName(QStringLiteral("edClassName"));
    cbPalette = new QComboBox(this);
    cbPalette->setObjectName(QStringLiteral("cbPalette"));
    cbPalette->setEditable(true);
    cbPalette->setInsertPolicy(QComboBox::NoInsert);
    cbCreatePackage = new QCheckBox(QStringLiteral("Create package"), this);
    cbCreatePackage->setObjectName(QStringLiteral("cbCreatePackage"));
    // A package is made unless the user clears the box, and while it is ticked btnOKClick requires
    // a palette page.
    cbCreatePackage->setChecked(true);

    auto *fields = new QFormLayout;
    fields->setContentsMargins(12, 8, 12, 0);
    auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    fields->addRow(label(QStringLiteral("Ancestor class:"), cbAncestorType), cbAncestorType);
    fields->addRow(label(QStringLiteral("Classname:"), edClassName), edClassName);
    fields->addRow(label(QStringLiteral("Palette Page:"), cbPalette), cbPalette);
    fields->addRow(QString(), cbCreatePackage);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    Button1 = new QPushButton(QStringLiteral("&Cancel"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("&Help"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 0, 12, 12);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    layout->addWidget(line);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(420, 260);

    connect(btnOK, &QPushButton::clicked, this, &TNewComponentForm::btnOKClick);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    BindHelpButton(Button2, QStringLiteral("new-component"));
}

// Ancestors that are offered even without a personality or with no packages. FormShow adds them to
// the components of the packages.
const QStringList &TNewComponentForm::BaseClasses()
{
    static const QStringList names = {
        "Component", "Control", "FocusControl", "ScrollingControl", "GraphicControl", "QWidget", "CustomControl",
        "CustomListControl", "CustomMultiSelectListControl", "CustomCheckListBox", "CustomListView",
        "CustomPageControl", "CustomTreeView", "CustomTextField", "CustomProgressBar", "CustomRichEdit",
        "CustomUpDown", "CustomLabeledEdit", "CustomToolBar", "CustomConnection", "CustomDBGrid", "CustomTable",
        "CustomQuery", "CustomPanel", "CustomButtonView", "CustomRadioGroup", "CustomGrid", "CustomAmbrTable",
        "CustomAmbrQuery", "CustomMainMenu", "CustomPopupMenu", "CustomMySQLTable", "CustomMySQLQuery",
        "CustomOracleTable", "CustomOracleQuery", "CustomOracleStoredProc", "CustomLabel", "CustomEdit",
        "CustomMemo", "CustomListBox", "CustomCheckBox", "CustomUpload", "CustomStyleSheet"};
    return names;
}

// Hands out a reference to one shared function, so that other code can assign the source of the
// page names. Until that is done the function is empty and FormShow offers no pages.
std::function<QStringList()> &TNewComponentForm::PalettePages()
{
    static std::function<QStringList()> pages;
    return pages;
}

void TNewComponentForm::showEvent(QShowEvent *event)
{
    // The lists are filled before the base class handles the event, so they are complete when the
    // dialog appears.
    FormShow();
    QDialog::showEvent(event);
}

// Refills both lists and keeps what the user had typed, so the dialog can be shown again without
// losing input.
void TNewComponentForm::FormShow()
{
    QStringList ancestors;
    if (FPersonality) {
        const TStringList &packages = FPersonality->FPackageComponents;
        for (int i = 0; i < packages.Count(); ++i)
            if (const auto components = TPHPPersonality::ValueList(packages, i))
                for (int j = 0; j < components->Count(); ++j)
                    ancestors << components->Strings(j).section(QLatin1Char('='), 0, 0);
    }
    ancestors << BaseClasses();
    // Sorting ignores case and runs after both sources are joined, so package components and base
    // classes appear mixed in one order.
    std::sort(ancestors.begin(), ancestors.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // Clearing an editable combo box also empties its text, and adding items to it selects the
    // first one. The text is therefore saved here and put back after the items are in.
    const QString ancestor = cbAncestorType->currentText();
    cbAncestorType->clear();
    cbAncestorType->addItems(ancestors);
    cbAncestorType->setEditText(ancestor);

    const QString page = cbPalette->currentText();
    cbPalette->clear();
    // The first pair of parentheses fetches the stored function, the second calls it.
    if (PalettePages())
        cbPalette->addItems(PalettePages()());
    cbPalette->setEditText(page);
}

// Returns the message for the first rule that is broken, or an empty string when both names can be
// used. The order matters: empty input gets the general request, not a complaint about an invalid
// name.
QString TNewComponentForm::CheckNames(const QString &className, const QString &ancestor)
{
    // Trimming serves only this test. A name with a space before it goes on untrimmed and is
    // refused as an identifier.
    if (className.trimmed().isEmpty() || ancestor.trimmed().isEmpty())
        return QStringLiteral("Please, enter required information");
    if (!IsPHPIdentifier(className))
        return IdentifierRefusal(className, QStringLiteral("a PHP class"));
    if (!IsPHPIdentifier(ancestor))
        return IdentifierRefusal(ancestor, QStringLiteral("the ancestor class"));
    // PHP class names ignore case, so "button" extending "Button" would be a class extending
    // itself.
    if (className.compare(ancestor, Qt::CaseInsensitive) == 0)
        return QStringLiteral("A class cannot extend itself: choose another class name than \"%1\".").arg(ancestor);
    return QString();
}

// Expects names that CheckNames has accepted, since they go into the code unchanged. "MyEdit" and
// "CustomEdit" give the line "class MyEdit extends CustomEdit". The generated constructor and
// dumpContents just call their parents, which leaves a working frame to fill in.
QStringList TNewComponentForm::UnitLines(const QString &className, const QString &ancestor, const QString &unit)
{
    QStringList lines = {QStringLiteral("<?php"), QStringLiteral("require_once(\"vorn/vorn.inc.php\");"),
                         QStringLiteral("//Includes")};
    // The use_unit line is left out when no unit is given.
    if (!unit.isEmpty())
        lines << QStringLiteral("use_unit(\"%1\");").arg(unit);
    lines << QString() << QStringLiteral("//Class definition")
          << QStringLiteral("class ") + className + QStringLiteral(" extends ") + ancestor << QStringLiteral("{")
          << QStringLiteral("    function __construct($aowner = null)") << QStringLiteral("    {")
          << QStringLiteral("        parent::__construct($aowner);") << QStringLiteral("    }") << QString()
          << QStringLiteral("    function dumpContents(): void") << QStringLiteral("    {")
          << QStringLiteral("        parent::dumpContents();") << QStringLiteral("    }") << QStringLiteral("}")
          << QString() << QStringLiteral("?>");
    return lines;
}

// Replaces three placeholder strings in the package text, whatever their case. Text that holds
// none of them comes back unchanged.
QString TNewComponentForm::FillPackageTemplate(QString text, const QString &page, const QString &className,
                                                const QString &unitFile)
{
    // The quotes are part of the search, so only a whole string literal is replaced: "Samples" in
    // quotes matches, while the same word inside a longer string or a comment stays.
    const auto quoted = [](const QString &s) { return QLatin1Char('"') + s + QLatin1Char('"'); };
    text.replace(quoted(QStringLiteral("Samples")), quoted(page), Qt::CaseInsensitive);
    text.replace(quoted(QStringLiteral("YourComponentClass")), quoted(className), Qt::CaseInsensitive);
    text.replace(quoted(QStringLiteral("yourunit.inc.php")), quoted(unitFile), Qt::CaseInsensitive);
    return text;
}

// Creates the unit and, if asked, the package. A refused input shows a message and leaves the
// dialog open with nothing created.
void TNewComponentForm::btnOKClick()
{
    const QString className = edClassName->text();
    const QString ancestor = cbAncestorType->currentText();
    const QString refused = CheckNames(className, ancestor);
    if (!refused.isEmpty()) {
        MessageDlg(refused, mtWarning, mbOK);
        return;
    }
    // The page goes into a PHP string of the package: a quote or backslash
    // would end it.
    const QString page = cbPalette->currentText();
    // The page is checked only when a package is wanted, as the unit does not contain it. "$" is
    // refused as well because it can start a variable inside a double-quoted PHP string.
    if (cbCreatePackage->isChecked()
        && (page.trimmed().isEmpty() || page.contains(QLatin1Char('"')) || page.contains(QLatin1Char('\\'))
            || page.contains(QLatin1Char('$')))) {
        MessageDlg(QStringLiteral("Please enter the palette page (without quotes, \"\\\" or \"$\")."), mtWarning, mbOK);
        return;
    }
    TIDEIntf *hub = FPersonality ? FPersonality->Hub() : nullptr;
    if (!hub)
        return;
    const QString fileName = FPersonality->FreeFileName(QStringLiteral("unit"), QStringLiteral(".inc.php"));
    // The cast gives null if the hub returns no module or one of another type; the dialog then
    // stays open.
    auto *unit = qobject_cast<TPHPSourceModule *>(hub->CreateModule(fileName, ModuleClass<TPHPSourceModule>(), true));
    if (!unit || !unit->FEditor)
        return;
    // Entries have the form name=unit, and everything after the first "=" is taken:
    // "MyGrid=grids.inc.php" gives "grids.inc.php". For an ancestor that is not registered, such
    // as one typed by hand, the unit is empty.
    const int ancestorIndex = FPersonality->FComponentClasses.IndexOfName(ancestor);
    const QString ancestorUnit =
        ancestorIndex >= 0 ? FPersonality->FComponentClasses.Strings(ancestorIndex).section(QLatin1Char('='), 1) : QString();
    unit->FEditor->GetLines()->SetText(
        UnitLines(className, ancestor, UnitPathFor(fileName, ancestorUnit)).join(QLatin1Char('\n')));
    unit->FEditor->SetCaretPos(QPoint(0, 0));
    unit->FEditor->SetTopLine(0);
    // Remembered now, so that the unit is the module activated at the end if no package gets
    // filled.
    FLastModule = unit;

    if (cbCreatePackage->isChecked()) {
        if (TRepositoryItem *item = hub->FindRepositoryItem(QStringLiteral("Package"))) {
            item->Execute();
            TModule *package = hub->GetActiveModule();
            // The repository item is expected to leave its new module active. If the unit is still
            // the active one, no package was opened, and this comparison keeps the fresh unit from
            // being overwritten.
            if (TCodeEditor *editor = package && package != unit ? hub->GetActiveEditor() : nullptr) {
                TSyntaxMemoLines *lines = editor->GetLines();
                // The package gets the bare file name of the unit, without its folder.
                lines->SetText(FillPackageTemplate(lines->Text(), page, className, QFileInfo(fileName).fileName()));
                FLastModule = package;
            }
        }
    }
    // Brings the package to the front if one was filled, otherwise the unit.
    hub->ActivateModule(FLastModule);
    accept();
}
