/*
 * Keeps one tool window that evaluates an expression in the current debug session and can assign
 * it a new value. ShowEvaluateModify and the window's own commands lead to Evaluate, which stores
 * the expression in the history, installs the result handler and then sends the request. The
 * answer arrives in EvaluateResult, which fills the result box and has the debug views read again.
 * Modify sends an assignment first and then takes the same path. Without a running session both
 * write an undeclared identifier message instead of asking the debugger.
 */
#include "debugger/uEvaluateModify.h"
#include "services/uHelpIntf.h"

#include "debugger/uDebuggerControl.h"
#include "debugger/uWatchFrame.h"
#include "debugger/uWatchList.h"
#include "editor/HistoryComboBox.h"
#include "platform/StringList.h"
#include "services/uCommon.h"
#include "shell/hub/uEditWindowIntf.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/models/uWatches.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Turns null by itself when the window is destroyed along with its owner, so the next
// ShowEvaluateModify makes a new one instead of using a dead pointer.
QPointer<TfrmEvaluateModify> GWindow;

QString historyKey()
{
    return TIDEIntf::GetRegistryKey() + QStringLiteral("HistoryLists\\");
}
}  // namespace

TfrmEvaluateModify *EvaluateModifyWindow()
{
    return GWindow;
}

TfrmEvaluateModify *ShowEvaluateModify(const QString &expression)
{
    if (!GWindow) {
        // The main window's own, whichever window asked: in front of it
        // whenever the user clicks there, and living as long as it does
        // (a floating tool window or a dialog would take it along).
        TIDEIntf *hub = ExistingIDEIntf();
        // Without a main form the active window becomes the owner. That can be null too, and then
        // the window has no owner and is not centred.
        QWidget *main = hub && hub->MainForm() ? hub->MainForm()->Window() : QApplication::activeWindow();
        GWindow = new TfrmEvaluateModify(main);
        // The first time centred on the main window; later where the user
        // left it (the window is kept).
        if (main) {
            // For a main window of 1000 x 700 at (100, 100) the centre is (599, 449), so this
            // window of 460 x 300 goes to (370, 300).
            QRect bounds(QPoint(0, 0), GWindow->size());
            bounds.moveCenter(main->geometry().center());
            GWindow->move(bounds.topLeft());
        }
    }
    GWindow->cbExpression->setEditText(expression);
    GWindow->show();
    GWindow->raise();
    // The keys typed next are the expression's: the window takes the
    // keyboard (a tool window is not activated by being shown) and the box
    // its focus, its text selected so typing replaces it.
    GWindow->activateWindow();
    GWindow->cbExpression->setFocus(Qt::ActiveWindowFocusReason);
    if (QLineEdit *edit = GWindow->cbExpression->lineEdit())
        edit->selectAll();
    // Reads the expression back from the box, so the text must be set before this call. A blank
    // expression only shows the window and leaves the last result standing.
    GWindow->Evaluate();
    return GWindow;
}

TfrmEvaluateModify::TfrmEvaluateModify(QWidget *owner) : QWidget(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("frmEvaluateModify"));
    setWindowTitle(QStringLiteral("Evaluate/Modify"));
    resize(460, 300);
    ToolBar = new QToolBar(this);
    QStyle *style = QApplication::style();
    acEvaluate = ToolBar->addAction(style->standardIcon(QStyle::SP_BrowserReload), QStringLiteral(" E&valuate "),
                                    this, &TfrmEvaluateModify::Evaluate);
    acModify = ToolBar->addAction(style->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("&Modify"),
                                  this, &TfrmEvaluateModify::Modify);
    acWatch = ToolBar->addAction(style->standardIcon(QStyle::SP_FileDialogContentsView), QStringLiteral("&Watch"),
                                 this, [this] { AddWatchExpression(cbExpression->currentText()); });
    acInspect = ToolBar->addAction(style->standardIcon(QStyle::SP_FileDialogInfoView), QStringLiteral("&Inspect"));
    acHelp = ToolBar->addAction(style->standardIcon(QStyle::SP_DialogHelpButton), QStringLiteral("Help"));
    // Shown only when its page can be.
    acHelp->setVisible(CanShowHelpTopic(QStringLiteral("evaluate-modify")));
    connect(acHelp, &QAction::triggered, this, [] { ShowHelpTopic(QStringLiteral("evaluate-modify")); });
    acTextLabels = new QAction(QStringLiteral("Text &Labels"), this);
    acTextLabels->setCheckable(true);
    acTextLabels->setChecked(true);
    connect(acTextLabels, &QAction::toggled, this, &TfrmEvaluateModify::SetTextLabels);
    acToolbar = new QAction(QStringLiteral("&Toolbar"), this);
    acToolbar->setCheckable(true);
    acToolbar->setChecked(true);
    connect(acToolbar, &QAction::toggled, ToolBar, &QWidget::setVisible);
    ToolBar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ToolBar, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu;
        menu.addAction(acTextLabels);
        menu.addAction(acToolbar);
        menu.exec(ToolBar->mapToGlobal(pos));
    });
    // The action was checked before its signal was connected, so the matching button style and
    // sizes have to be applied here once.
    SetTextLabels(true);

    cbExpression = new QComboBox(this);
    cbExpression->setObjectName(QStringLiteral("cbExpression"));
    cbExpression->setEditable(true);
    // Enter must not add entries by itself: Evaluate maintains the list, newest first and without
    // duplicates.
    cbExpression->setInsertPolicy(QComboBox::NoInsert);
    // PHP names differ by case: "$A" stays "$A" over a remembered "$a".
    KeepTypedCase(cbExpression);
    TStringList history;
    LoadStringsFromRegistry(historyKey(), QStringLiteral("EvaluateModify"), history);
    for (int i = 0; i < history.Count(); ++i)
        cbExpression->addItem(history[i]);
    // The first item added to an empty box becomes the current one and fills the edit line; this
    // clears it again so that the window starts blank.
    cbExpression->setEditText(QString());
    cbNewValue = new QComboBox(this);
    cbNewValue->setObjectName(QStringLiteral("cbNewValue"));
    cbNewValue->setEditable(true);
    KeepTypedCase(cbNewValue);
    mmResult = new QPlainTextEdit(this);
    mmResult->setObjectName(QStringLiteral("mmResult"));
    mmResult->setReadOnly(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ToolBar);
    // The buddy lets the caption's Alt key move the focus to its control. Only the result box gets
    // a stretch of 1, so it takes the extra height when the window grows.
    auto labelled = [this, layout](const QString &caption, QWidget *control, int stretch) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(control);
        layout->addWidget(label);
        layout->addWidget(control, stretch);
    };
    labelled(QStringLiteral("&Expression:"), cbExpression, 0);
    labelled(QStringLiteral("&Result:"), mmResult, 1);
    labelled(QStringLiteral("&New value:"), cbNewValue, 0);
    connect(cbExpression, &QComboBox::editTextChanged, this, &TfrmEvaluateModify::UpdateCommands);
    connect(cbNewValue, &QComboBox::editTextChanged, this, &TfrmEvaluateModify::UpdateCommands);
    connect(cbNewValue->lineEdit(), &QLineEdit::returnPressed, this, &TfrmEvaluateModify::Modify);
    connect(cbExpression->lineEdit(), &QLineEdit::returnPressed, this, &TfrmEvaluateModify::Evaluate);
    // The history was loaded before the signals were connected, so the first enabled state is set
    // by hand.
    UpdateCommands();
}

void TfrmEvaluateModify::SetTextLabels(bool on)
{
    // Style, icon size and height change together: captions under 24 pixel icons need the taller
    // bar, bare 16 pixel icons fit the lower one.
    ToolBar->setToolButtonStyle(on ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    ToolBar->setIconSize(on ? QSize(24, 24) : QSize(16, 16));
    ToolBar->setFixedHeight(on ? 52 : 30);
}

void TfrmEvaluateModify::UpdateCommands()
{
    const bool any = !cbExpression->currentText().trimmed().isEmpty();
    acEvaluate->setEnabled(any);
    acWatch->setEnabled(any);
    // Modify needs both texts, and text of blanks alone counts as empty, as it does in Modify
    // itself.
    acModify->setEnabled(any && !cbNewValue->currentText().trimmed().isEmpty());
}

void TfrmEvaluateModify::Modify()
{
    const QString expression = cbExpression->currentText().trimmed();
    const QString value = cbNewValue->currentText().trimmed();
    if (expression.isEmpty() || value.isEmpty())
        return;
    // A fixed string match ignores case unless told otherwise, and values that differ only by case
    // must stay separate entries. With 5 and 7 in the list, entering 7 gives 7, 5. This list lives
    // only as long as the window; it is not stored.
    const int existing = cbNewValue->findText(value, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (existing >= 0)
        cbNewValue->removeItem(existing);
    cbNewValue->insertItem(0, value);
    cbNewValue->setCurrentIndex(0);
    TDebuggerControl *control = DebuggerControl();
    if (!control || !control->IsDebugging() || !control->Debugger()) {
        mmResult->setPlainText(QStringLiteral("E2003 Undeclared identifier: '%1'").arg(expression));
        return;
    }
    // The session assigns the value; the evaluation sent after it shows
    // the value the script has now.
    control->Debugger()->SetVarValue(control->DebugScript(), expression, value);
    Evaluate();
}

void TfrmEvaluateModify::installHandler()
{
    TDebuggerControl *control = DebuggerControl();
    if (!control || !control->IsDebugging() || !control->Debugger())
        return;
    QPointer<TfrmEvaluateModify> self(this);
    // The debugger holds this handler and may call it after the window is gone, hence the guarded
    // pointer instead of a plain this.
    control->Debugger()->SetEvaluateHandler(control->DebugScript(), [self](QObject *, TWatch *watch, bool &freeWatch) {
        if (self)
            self->EvaluateResult(watch, freeWatch);
    });
}

void TfrmEvaluateModify::changeEvent(QEvent *event)
{
    // Evaluate installs the handler too; doing it on activation as well covers a session that
    // started while the window was already open.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        installHandler();
    QWidget::changeEvent(event);
}

void TfrmEvaluateModify::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the window, as it does a dialog (an open list of a box
    // takes its Escape first).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Closing only hides the window, since it is not set to delete itself, so its texts and
        // position are there when it is shown again.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmEvaluateModify::Evaluate()
{
    const QString expression = cbExpression->currentText().trimmed();
    if (expression.isEmpty())
        return;
    // Moves a known expression to the top instead of listing it twice: with $a, $b, $c in the
    // history, evaluating $b gives $b, $a, $c, while $B is a new entry above all three. The text
    // was copied beforehand because removing the current item can change the edit line.
    const int existing = cbExpression->findText(expression, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (existing >= 0)
        cbExpression->removeItem(existing);
    cbExpression->insertItem(0, expression);
    // Puts the trimmed expression back into the edit line, whatever the removal and insertion did
    // to it.
    cbExpression->setCurrentIndex(0);
    TStringList items;
    for (int i = 0; i < cbExpression->count(); ++i)
        items.Add(cbExpression->itemText(i));
    // Written before the session is checked, so an expression that could not be evaluated is
    // remembered as well.
    SaveStringsToRegistry(historyKey(), QStringLiteral("EvaluateModify"), items);
    TDebuggerControl *control = DebuggerControl();
    if (control && control->IsDebugging() && control->Debugger()) {
        // Must come before the request, so that the answer finds its receiver.
        installHandler();
        control->Debugger()->Evaluate(control->DebugScript(), expression, false);
    } else {
        mmResult->setPlainText(QStringLiteral("E2003 Undeclared identifier: '%1'").arg(expression));
    }
}

void TfrmEvaluateModify::EvaluateResult(TWatch *watch, bool &freeWatch)
{
    // A missing watch and an invalid one are treated alike: both give the undeclared identifier
    // message.
    if (watch && watch->Valid)
        mmResult->setPlainText(ConvertWatchValue(watch->Value));
    else
        mmResult->setPlainText(QStringLiteral("E2003 Undeclared identifier: '%1'").arg(cbExpression->currentText()));
    // Tells the caller to free the watch. Nothing here keeps it, as its value has already been
    // turned into text.
    freeWatch = true;
    // An expression can change variables, as $i++ does, so the other views are asked for their
    // values again.
    if (TDebuggerControl *control = DebuggerControl())
        control->RefreshDebugViews();
}
