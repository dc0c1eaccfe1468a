#pragma once
// The work of the Format Source command ("For&mat Source", Ctrl+D): the
// update and execute handlers the PHP personality gives its
// EditFormatSourceCommand action.
//
// The personality creates one TFormatSourceCommand with a function that
// answers the code editor of the active module when that module is a PHP
// source module (or one of its page modules), and null otherwise; the
// command is enabled exactly then. Execute formats the editor's selection,
// or its whole text when nothing is selected:
//
// - a selection without "<?php" is formatted as if "<?php " stood before it
//   and " ?>" after it (when it holds no "?>"), and the tags are taken off
//   again; the result replaces the selection and becomes the selection;
// - text with syntax errors is left untouched and not marked modified (the
//   formatter shows its warning); so is text the formatter could not
//   format (a warning says so);
// - the text is changed line by line where it differs, in one undo step,
//   so that bookmarks and breakpoints on unchanged lines, and on lines
//   whose blanks changed, stay where they are; every line break is the
//   document's own.
//
// When the editor becomes modified, OnModified lets the module repaint its
// tab.

#include <QObject>
#include <QString>

#include <functional>

class TCodeEditor;

class TFormatSourceCommand : public QObject
{
    Q_OBJECT

public:
    // The command's name, caption, category and key.
    static constexpr const char *CommandName = "EditFormatSourceCommand";
    static constexpr const char *Caption = "For&mat Source";
    static constexpr const char *Category = "FormatSource";
    static constexpr const char *ShortCut = "Ctrl+D";

    using TActiveEditor = std::function<TCodeEditor *()>;

    explicit TFormatSourceCommand(TActiveEditor activePHPEditor, QObject *owner = nullptr);

    std::function<void(TCodeEditor *editor)> OnModified;

    // The update handler's answer.
    bool Enabled() const;
    // The execute handler: the formatter's result (0 formatted, 1 not
    // formatted, -1 syntax errors), or 2 when no PHP editor is active.
    int Execute();

    // Formats one editor as described above.
    static int FormatEditor(TCodeEditor *editor);
    // The warning for a text the formatter could not format.
    static const QString &NotFormattedMessage();

private:
    TActiveEditor FActiveEditor;
};

// Replaces the text between two character offsets of an editor by newText,
// changing only the lines that differ (one undo step).
void ReplaceEditorText(TCodeEditor *editor, int start, int end, const QString &newText);
