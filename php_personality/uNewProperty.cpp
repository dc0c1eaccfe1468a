/*
 * Turns a property name and a default value into PHP accessor lines and writes them into the
 * active editor. The OK handler reads both fields, has CheckFields judge them, and with no refusal
 * passes the result of PropertyLines to InsertAboveCaret before it closes the dialog. The two mode
 * flags steer both the check and the generated text, so they must be set before OK is clicked.
 */
#include "php_personality/uNewProperty.h"

#include "editor/SyntaxMemo.h"
#include "editor/uCodeEditor.h"
#include "php_personality/uNewComponent.h"
#include "platform/Prompts.h"
#include "shell/hub/uIDEIntf.h"
#include "services/uHelpIntf.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The dialog's own text for a missing field.
const QString KRequired = QStringLiteral("Please, enter required information");

}  // namespace

TNewPropertyForm::TNewPropertyForm(TIDEIntf *hub, QWidget *owner)
    : QDialog(owner)
    , FHub(hub)
{
    setObjectName(QStringLiteral("NewPropertyForm"));
    setWindowTitle(QStringLiteral("Add new property to source code"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setProperty("HelpContext", GetHelpContext(QStringLiteral("IDH_Add_New_Property_To_Source_Code")));

    edPropertyName = new QLineEdit(this);
    edPropertyName->setObjectName(QStringLiteral("edPropertyName"));
    edDefaultValue = new QLineEdit(this);
    edDefaultValue->setObjectName(QStringLiteral("edDefaultValue"));
    auto *label1 = new QLabel(QStringLiteral("Property Name:"), this);
    label1->setBuddy(edPropertyName);
    Label2 = new QLabel(QStringLiteral("Default value:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setBuddy(edDefaultValue);
    auto *fields = new QFormLayout;
    fields->addRow(label1, edPropertyName);
    fields->addRow(Label2, edDefaultValue);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    Button1 = new QPushButton(QStringLiteral("&Cancel"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(Button1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(340, 130);
    edPropertyName->setFocus();

    // OK goes to btnOKClick and not straight to accept, so a refused entry leaves the dialog open
    // with its text intact.
    connect(btnOK, &QPushButton::clicked, this, &TNewPropertyForm::btnOKClick);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
}

void TNewPropertyForm::SetPublishExisting(bool publishExisting)
{
    FPublishExisting = publishExisting;
    Label2->setVisible(!publishExisting);
    edDefaultValue->setVisible(!publishExisting);
    // Keeps the width and fits the height to the rows still visible; the size hint has to be read
    // after the visibility changes.
    resize(width(), sizeHint().height());
}

QString TNewPropertyForm::CheckFields(const QString &name, const QString &defaultValue) const
{
    // The default value is tested only for being blank, because it is written into the PHP code
    // exactly as typed: a string needs its own quotes, such as 'abc'. When an existing property is
    // published the field is hidden, so its content doesn't count.
    if (name.trimmed().isEmpty() || (!FPublishExisting && defaultValue.trimmed().isEmpty()))
        return KRequired;
    if (!IsPHPIdentifier(name))
        return IdentifierRefusal(name, QStringLiteral("a property"));
    return QString();
}

QStringList TNewPropertyForm::PropertyLines(bool published, bool publishExisting, const QString &name,
                                            const QString &defaultValue)
{
    const QString lname = name.toLower();
    // For the name Color this gives getColor calling readcolor and setColor calling writecolor.
    // The lower-case calls still reach readColor and writeColor because PHP ignores case in method
    // names.
    if (publishExisting)
        return {QStringLiteral("    function get%1() { return $this->read%2(); }").arg(name, lname),
                QStringLiteral("    function set%1($value) { $this->write%2($value); }").arg(name, lname), QString()};
    const QString getter = published ? QStringLiteral("get") : QStringLiteral("read");
    const QString setter = published ? QStringLiteral("set") : QStringLiteral("write");
    // PHP property names are case-sensitive, so the field and both accessors must share the
    // lower-cased name. Published, Color with default 5 gives the field $_color=5, then getColor,
    // setColor and defaultColor, which returns 5. The default is written twice, in the field and
    // in the default method, and the two must stay equal.
    return {QStringLiteral("    protected $_") + lname + QLatin1Char('=') + defaultValue + QLatin1Char(';'),
            QString(),
            QStringLiteral("    function ") + getter + name + QStringLiteral("() { return $this->_") + lname
                + QStringLiteral("; }"),
            QStringLiteral("    function ") + setter + name + QStringLiteral("($value) { $this->_") + lname
                + QStringLiteral("=$value; }"),
            QStringLiteral("    function default") + name + QStringLiteral("() { return ") + defaultValue
                + QStringLiteral("; }"),
            QString()};
}

void TNewPropertyForm::InsertAboveCaret(TCodeEditor *editor, const QStringList &lines)
{
    // Each line goes in at the caret's line number, so the last one written
    // ends on top: the list is written from the bottom up.
    const int line = editor->CaretPos().y();
    // With lines A and B and the caret's line at 10, B goes in at 10, then A at 10 pushes B to 11
    // and the old line ends at 12. An empty list writes nothing.
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        editor->InsertLineAt(line, lines.at(i));
}

void TNewPropertyForm::btnOKClick()
{
    // Without a hub or an active editor the click does nothing: no message appears and the dialog
    // stays open.
    TCodeEditor *editor = FHub ? FHub->GetActiveEditor() : nullptr;
    if (!editor)
        return;
    const QString name = edPropertyName->text();
    const QString defaultValue = edDefaultValue->text();
    const QString refused = CheckFields(name, defaultValue);
    if (!refused.isEmpty()) {
        MessageDlg(refused, mtWarning, mbOK);
        return;
    }
    InsertAboveCaret(editor, PropertyLines(FPublished, FPublishExisting, name, defaultValue));
    accept();
}
