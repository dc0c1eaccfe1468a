#pragma once
// The Evaluate/Modify window: an expression evaluated in the paused
// session, its result, a new value assigned to it, and a button that adds
// it as a watch. Made once and kept (ShowEvaluateModify): a tool window of
// the main window, so it stays in front of it when the user goes on working
// there; Escape closes it.

#include <QWidget>

class QAction;
class QComboBox;
class QPlainTextEdit;
class QToolBar;
class TWatch;

class TfrmEvaluateModify : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmEvaluateModify(QWidget *owner = nullptr);

    QComboBox *cbExpression;
    QComboBox *cbNewValue;
    QPlainTextEdit *mmResult;
    QToolBar *ToolBar;
    QAction *acEvaluate;
    QAction *acModify;
    QAction *acWatch;
    QAction *acInspect;
    QAction *acHelp;
    QAction *acTextLabels;
    QAction *acToolbar;

    // Evaluates the expression (its history stored); without a session the
    // result says the identifier is undeclared.
    void Evaluate();
    // Assigns the new value to the expression through the session, then
    // evaluates the expression again.
    void Modify();
    // The session's answer.
    void EvaluateResult(TWatch *watch, bool &freeWatch);
    void UpdateCommands();
    void SetTextLabels(bool on);

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void installHandler();
};

// Makes the window once, puts the expression in, shows it and evaluates.
TfrmEvaluateModify *ShowEvaluateModify(const QString &expression);
// The window when it was made.
TfrmEvaluateModify *EvaluateModifyWindow();
