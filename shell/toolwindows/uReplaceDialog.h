#pragma once
// The shared Replace dialog: the text to find (the shared find text and
// options of every editor), the replacement, Find Next, Replace and Replace
// All on the code editor it was shown for. One dialog for the IDE, kept open
// beside the editor.

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TCodeEditor;

class TReplaceDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TReplaceDialog(QWidget *owner = nullptr);

    QComboBox *cbFind;
    QComboBox *cbReplace;
    QCheckBox *cbCaseSensitive, *cbWholeWords, *cbRegularExpression;
    // Replace All asks about every occurrence (Yes, No, All, Cancel).
    QCheckBox *cbPrompt;
    QPushButton *btnFindNext, *btnReplace, *btnReplaceAll, *btnClose;
    QLabel *lbStatus;

    // Shows the dialog for the editor, with its selection (or the word at
    // the caret) as the text to find.
    void Execute(TCodeEditor *editor);
    TCodeEditor *Editor() const;

    // Selects the next match after the caret (wrapping once); false when
    // there is none.
    bool FindNext();
    // Replaces the selected match and selects the next one.
    bool ReplaceOne();
    // Replaces every match in the editor as one undo step; the number
    // replaced. With cbPrompt each match is shown and asked about first:
    // No leaves it, All replaces it and the rest without asking, Cancel
    // stops (what was replaced stays).
    int ReplaceAll();

private:
    // Copies the dialog's text and options into the shared find parameters.
    void applyParams();
    bool selectionIsMatch() const;
    QPointer<TCodeEditor> FEditor;
};
