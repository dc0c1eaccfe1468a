#include "debugger/uWatchProperties.h"

#include "editor/HistoryComboBox.h"
#include "platform/StringList.h"
#include "services/uCommon.h"
#include "services/uHelpIntf.h"
#include "shell/hub/uIDEIntf.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
QString historyKey()
{
    return TIDEIntf::GetRegistryKey() + QStringLiteral("HistoryLists\\");
}
}  // namespace

TWatchProperties::TWatchProperties(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("WatchProperties"));
    setWindowTitle(QStringLiteral("Watch Properties"));
    setProperty("HelpContext", GetHelpContext(QStringLiteral("IDH_Watch_Properties")));
    cbExpression = new QComboBox(this);
    cbExpression->setObjectName(QStringLiteral("cbExpression"));
    cbExpression->setEditable(true);
    cbExpression->setInsertPolicy(QComboBox::NoInsert);
    cbExpression->setMinimumWidth(340);
    // PHP names differ by case: "$A" stays "$A" over a remembered "$a".
    KeepTypedCase(cbExpression);
    TStringList history;
    LoadStringsFromRegistry(historyKey(), QStringLiteral("WatchProperties"), history);
    for (int i = 0; i < history.Count(); ++i)
        cbExpression->addItem(history[i]);
    cbExpression->setEditText(QString());
    // The box's own completion from the history, off while the list shows.
    FCompleter = cbExpression->completer();
    cbExpression->lineEdit()->installEventFilter(this);
    // The focus comes to the box itself, which hands its focus event to
    // its edit directly (past the edit's filters): entering is seen here.
    cbExpression->installEventFilter(this);
    cbGroupName = new QComboBox(this);
    cbGroupName->setObjectName(QStringLiteral("cbGroupName"));
    cbGroupName->setEditable(true);
    cbGroupName->setInsertPolicy(QComboBox::NoInsert);
    edRepeatCount = new QLineEdit(this);
    edDigits = new QLineEdit(this);
    cbEnabled = new QCheckBox(QStringLiteral("E&nabled"), this);
    cbEnabled->setChecked(true);
    cbVisualizer = new QCheckBox(QStringLiteral("Use &visualizer"), this);
    cbSideEffects = new QCheckBox(QStringLiteral("&Allow side effects and function calls"), this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Expression:"), cbExpression);
    form->addRow(QStringLiteral("Gr&oup name:"), cbGroupName);
    auto *numbers = new QHBoxLayout;
    auto *repeatLabel = new QLabel(QStringLiteral("Repeat co&unt:"), this);
    repeatLabel->setBuddy(edRepeatCount);
    auto *digitsLabel = new QLabel(QStringLiteral("Di&gits:"), this);
    digitsLabel->setBuddy(edDigits);
    numbers->addWidget(repeatLabel);
    numbers->addWidget(edRepeatCount);
    numbers->addWidget(digitsLabel);
    numbers->addWidget(edDigits);
    auto *checks = new QHBoxLayout;
    checks->addWidget(cbEnabled);
    checks->addWidget(cbVisualizer);
    checks->addWidget(cbSideEffects);

    auto *formats = new QGroupBox(this);
    auto *grid = new QGridLayout(formats);
    rgFormat = new QButtonGroup(this);
    const char *captions[] = {"&Character", "&String", "&Decimal", "He&xadecimal", "&Floating point",
                              "&Pointer", "&Record/Structure", "Defau&lt", "&Memory dump"};
    for (int i = 0; i < 9; ++i) {
        auto *button = new QRadioButton(QString::fromLatin1(captions[i]), formats);
        rgFormat->addButton(button, i);
        grid->addWidget(button, i % 3, i / 3);
    }
    SetDisplayFormat(7);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    BindHelpButton(buttons->button(QDialogButtonBox::Help), QStringLiteral("watch-properties"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TWatchProperties::OKClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &TWatchProperties::CancelClick);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(numbers);
    layout->addLayout(checks);
    layout->addWidget(formats);
    layout->addWidget(buttons);

    FHub = IDEIntf();
    if (FHub)
        FHub->SetWatchProperties(this);
}

TWatchProperties::~TWatchProperties()
{
    if (FHub && FHub->WatchProperties() == this)
        FHub->SetWatchProperties(nullptr);
}

TCompletionListLink *TWatchProperties::List() const
{
    return FHub ? FHub->CompletionList() : nullptr;
}

bool TWatchProperties::ListShowing() const
{
    TCompletionListLink *list = List();
    return list && IsOpen() && list->IsShowing();
}

bool TWatchProperties::IsOpen() const
{
    return isVisible();
}

void TWatchProperties::SetExpression(const QString &text)
{
    cbExpression->setEditText(text);
}

void TWatchProperties::SetAutoComplete(bool on)
{
    if (on) {
        if (FCompleter && !cbExpression->completer())
            cbExpression->setCompleter(FCompleter);
    } else {
        // The line edit lets go of the completer without deleting it.
        cbExpression->lineEdit()->setCompleter(nullptr);
    }
}

QRect TWatchProperties::ExpressionBoxRect() const
{
    return QRect(cbExpression->mapToGlobal(QPoint(0, 0)), cbExpression->size());
}

QString TWatchProperties::GetTypedExpression() const
{
    QString text = cbExpression->currentText();
    if (!FPrefix.isEmpty())
        text.remove(FPrefix, Qt::CaseInsensitive);
    const QString selected = cbExpression->lineEdit()->selectedText();
    if (!selected.isEmpty())
        text.remove(selected, Qt::CaseInsensitive);
    return text;
}

void TWatchProperties::ExpressionKeyUp()
{
    const QLineEdit *edit = cbExpression->lineEdit();
    QString text = edit->text();
    if (edit->hasSelectedText())
        text.remove(edit->selectionStart(), edit->selectedText().size());
    if (text == FLastText)
        return;
    FLastText = text;
    TCompletionListLink *list = List();
    if (!list)
        return;
    if (ListShowing())
        list->UpdateList();
    if (text.size() > 2 && text.endsWith(QStringLiteral("->"))) {
        FPrefix = text;
        list->OpenForWatch();
    }
}

bool TWatchProperties::ListKey(int key)
{
    if (!ListShowing())
        return false;
    TCompletionListLink *list = List();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        list->CloseList(true);
        return true;
    case Qt::Key_Escape:
        list->CloseList(false);
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Up:
    case Qt::Key_Down:
        list->PassKey(key);
        return true;
    default:
        return false;
    }
}

bool TWatchProperties::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cbExpression && event->type() == QEvent::FocusIn) {
        // Entering the box selects its whole text, so what is typed
        // replaces it: at once when the dialog opens or a key moves the
        // focus (keys typed ahead arrive right after), and after a click
        // has placed the cursor.
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
            QTimer::singleShot(0, cbExpression->lineEdit(), &QLineEdit::selectAll);
        else
            cbExpression->lineEdit()->selectAll();
    }
    // The keyboard focus is the box's (its edit hands the focus to it), and
    // the box gives its keys to the edit past the edit's filters: the keys
    // are seen on the box; on the edit only when sent to it directly.
    if (watched == cbExpression || watched == cbExpression->lineEdit()) {
        switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // Escape and Enter stay with the box while the list shows.
            auto *key = static_cast<QKeyEvent *>(event);
            if (ListShowing() && (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return
                                  || key->key() == Qt::Key_Enter))
                event->accept();
            break;
        }
        case QEvent::KeyPress:
            // Taken before the box, whose Up and Down would step through
            // the history.
            if (ListKey(static_cast<QKeyEvent *>(event)->key()))
                return true;
            break;
        case QEvent::KeyRelease:
            if (!static_cast<QKeyEvent *>(event)->isAutoRepeat())
                ExpressionKeyUp();
            break;
        case QEvent::FocusIn:
            // The edit itself focused (without the box): after a click has
            // placed the cursor, its whole text is selected.
            if (watched == cbExpression->lineEdit())
                QTimer::singleShot(0, cbExpression->lineEdit(), &QLineEdit::selectAll);
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TWatchProperties::hideEvent(QHideEvent *event)
{
    // The list belongs to the open dialog only.
    if (TCompletionListLink *list = List(); list && list->IsShowing())
        list->CloseList(false);
    QDialog::hideEvent(event);
}

void TWatchProperties::CancelClick()
{
    if (ListShowing()) {
        List()->CloseList(false);
        return;
    }
    reject();
}

int TWatchProperties::DisplayFormat() const
{
    return rgFormat->checkedId() < 0 ? 7 : rgFormat->checkedId();
}

void TWatchProperties::SetDisplayFormat(int format)
{
    if (QAbstractButton *button = rgFormat->button(format))
        button->setChecked(true);
}

void TWatchProperties::OKClick()
{
    if (ListShowing()) {
        List()->CloseList(true);
        cbExpression->lineEdit()->selectAll();
        return;
    }
    const QString text = cbExpression->currentText();
    const int existing = cbExpression->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (existing >= 0)
        cbExpression->removeItem(existing);
    cbExpression->insertItem(0, text);
    cbExpression->setCurrentIndex(0);
    TStringList items;
    for (int i = 0; i < cbExpression->count(); ++i)
        items.Add(cbExpression->itemText(i));
    SaveStringsToRegistry(historyKey(), QStringLiteral("WatchProperties"), items);
    accept();
}
