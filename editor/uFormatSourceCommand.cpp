/*
 * Formats the PHP code of an editor, either the whole text or the selection, and writes the result
 * back with few changes. FormatEditor hands the source to the formatter and, on success, passes
 * the result to ReplaceEditorText, which compares old and new text line by line and replaces only
 * the blocks that differ, as one undo step. Offsets are counted in characters of the editor's text
 * and converted to Scintilla positions just before each call that needs them. A result of 0 means
 * formatted, 2 that there was no editor; on any result but 0 the text stays untouched.
 */
#include "editor/uFormatSourceCommand.h"

#include "editor/uCodeEditor.h"
#include "editor/uCodeFormatter.h"
#include "platform/Prompts.h"

#include <vector>

namespace {

// A line of a text: [start, end) without its line break.
struct TSegment {
    int start;
    int end;
};

// Accepts CRLF, CR and LF, also mixed. The result always has at least one segment: an empty text
// gives {0, 0}, and "a\r\nb" gives {0, 1} and {3, 4}. A final line break adds an empty last
// segment.
std::vector<TSegment> segments(const QString &text)
{
    std::vector<TSegment> out;
    int start = 0;
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            out.push_back({start, i});
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    out.push_back({start, n});
    return out;
}

// Two lines with equal keys differ at most in whitespace: "if (a) {" and "if(a){" both give
// "if(a){". A blank line gives an empty key.
QString key(const QString &text, const TSegment &s)
{
    QString out;
    for (int i = s.start; i < s.end; ++i) {
        if (!text.at(i).isSpace())
            out += text.at(i);
    }
    return out;
}

QString lineBreakOf(TCodeEditor *editor)
{
    switch (editor->eolMode()) {
    case QsciScintilla::EolWindows:
        return QStringLiteral("\r\n");
    case QsciScintilla::EolMac:
        return QStringLiteral("\r");
    default:
        return QStringLiteral("\n");
    }
}

// Scintilla counts bytes, not characters, so both ends are converted and the length passed is that
// of the UTF-8 data: "é" is one character but two bytes.
void replaceRange(TCodeEditor *editor, int start, int end, const QString &text)
{
    const int a = editor->StrPosToPos(start);
    const int b = editor->StrPosToPos(end);
    editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, a, b);
    const QByteArray utf8 = text.toUtf8();
    editor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, utf8.size(), utf8.constData());
}

}  // namespace

// The range is given in characters, end exclusive. Equal texts return before the undo action
// starts, so the editor is not touched at all.
void ReplaceEditorText(TCodeEditor *editor, int start, int end, const QString &newText)
{
    const QString oldText = editor->text().mid(start, end - start);
    if (oldText == newText)
        return;
    // Lines are paired by their text without whitespace: a pair that differs
    // only in blanks is changed in place; where line breaks came or went,
    // the lines concerned are replaced together.
    const std::vector<TSegment> o = segments(oldText), n = segments(newText);
    struct TBlock {
        // Half-open ranges of line indexes: old lines o1 to o2 - 1 are replaced by new lines n1 to
        // n2 - 1.
        std::size_t o1, o2, n1, n2;
    };
    std::vector<TBlock> blocks;
    std::size_t i = 0, j = 0;
    while (i < o.size() && j < n.size()) {
        QString a = key(oldText, o[i]), b = key(newText, n[j]);
        if (a == b) {
            if (QStringView(oldText).mid(o[i].start, o[i].end - o[i].start) !=
                QStringView(newText).mid(n[j].start, n[j].end - n[j].start))
                blocks.push_back({i, i + 1, j, j + 1});
            ++i;
            ++j;
            continue;
        }
        std::size_t ii = i + 1, jj = j + 1;
        // The side with the shorter key takes its next line until both keys agree. Old "if(a){"
        // against new "if (a)" and "{" starts with 6 and 5 characters; the new side adds "{", the
        // keys match, and one old line is paired with two new ones. Each round uses up a line, so
        // the loop ends.
        while (a != b) {
            if (a.size() <= b.size() && ii < o.size())
                a += key(oldText, o[ii++]);
            else if (jj < n.size())
                b += key(newText, n[jj++]);
            else if (ii < o.size())
                a += key(oldText, o[ii++]);
            else
                break;
        }
        // The keys never met, so all remaining lines on both sides form one block.
        if (a != b) {
            ii = o.size();
            jj = n.size();
        }
        blocks.push_back({i, ii, j, jj});
        i = ii;
        j = jj;
    }
    if (i < o.size() || j < n.size()) {
        // Lines left on one side join the pair before them.
        std::size_t i0 = i, j0 = j;
        // An added line needs the break before it, which belongs to no segment. For old "a" and
        // new "a\n" the block therefore covers the pair "a" as well and writes "a\n". If that pair
        // already ended a block, the block is taken back and widened, so that no two blocks
        // overlap.
        if ((i == o.size() || j == n.size()) && i > 0 && j > 0) {
            i0 = i - 1;
            j0 = j - 1;
            if (!blocks.empty() && blocks.back().o2 == i && blocks.back().n2 == j) {
                i0 = blocks.back().o1;
                j0 = blocks.back().n1;
                blocks.pop_back();
            }
        }
        blocks.push_back({i0, o.size(), j0, n.size()});
    }
    editor->beginUndoAction();
    // Goes from the last block to the first, because the offsets refer to the old text: a
    // replacement shifts only what follows it.
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
        const TBlock &blk = *it;
        const int from = blk.o1 < o.size() ? o[blk.o1].start : int(oldText.size());
        const int to = blk.o2 > blk.o1 ? o[blk.o2 - 1].end : from;
        const int nfrom = blk.n1 < n.size() ? n[blk.n1].start : int(newText.size());
        const int nto = blk.n2 > blk.n1 ? n[blk.n2 - 1].end : nfrom;
        replaceRange(editor, start + from, start + to, newText.mid(nfrom, nto - nfrom));
    }
    editor->endUndoAction();
}

TFormatSourceCommand::TFormatSourceCommand(TActiveEditor activePHPEditor, QObject *owner)
    : QObject(owner), FActiveEditor(std::move(activePHPEditor))
{
}

bool TFormatSourceCommand::Enabled() const
{
    return FActiveEditor && FActiveEditor() != nullptr;
}

int TFormatSourceCommand::Execute()
{
    TCodeEditor *editor = FActiveEditor ? FActiveEditor() : nullptr;
    if (!editor)
        return 2;
    // OnModified is raised only when formatting turns an unmodified text into a modified one, not
    // for a text that already had changes.
    const bool wasModified = editor->isModified();
    const int result = FormatEditor(editor);
    if (!wasModified && editor->isModified() && OnModified)
        OnModified(editor);
    return result;
}

const QString &TFormatSourceCommand::NotFormattedMessage()
{
    static const QString message =
        QStringLiteral("The code could not be formatted: it uses syntax the formatter does not know. It was left unchanged.");
    return message;
}

int TFormatSourceCommand::FormatEditor(TCodeEditor *editor)
{
    if (!editor)
        return 2;
    TCodeFormatter formatter;
    formatter.SetLineBreak(lineBreakOf(editor));
    const bool selection = editor->hasSelectedText();
    bool prefixed = false, suffixed = false;
    int selStart = 0, selEnd = 0;
    if (!selection) {
        formatter.SetSourceText(editor->text());
    } else {
        selStart = editor->PosToStrPos(int(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART)));
        selEnd = editor->PosToStrPos(int(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND)));
        QString text = editor->text().mid(selStart, selEnd - selStart);
        // PHP treats text outside its tags as plain output, so a bare fragment such as "$a=1;" is
        // wrapped as "<?php $a=1; ?>". Only the missing tag is added, and the two flags record
        // which one has to come off again.
        if (!text.contains(QStringLiteral("<?php"))) {
            text.prepend(QStringLiteral("<?php "));
            prefixed = true;
        }
        if (!text.contains(QStringLiteral("?>"))) {
            text.append(QStringLiteral(" ?>"));
            suffixed = true;
        }
        formatter.SetSourceText(text);
        // Scintilla counts lines from 0, hence the 1 added; the fragment is thus numbered by its
        // place in the whole text.
        formatter.FirstLineNumber = int(editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                                              editor->StrPosToPos(selStart))) +
                                    1;
    }
    const int result = formatter.Format();
    if (result == 1)
        MessageDlg(NotFormattedMessage(), mtWarning, mbOK);
    if (result != 0)
        return result;

    QString formatted = formatter.FFormattedText;
    if (!selection) {
        ReplaceEditorText(editor, 0, editor->TextLength(), formatted);
        return 0;
    }
    if (prefixed) {
        // The selection had no opening tag of its own, so the first match is the one put in front;
        // 6 is the length of "<?php " with its blank.
        const qsizetype at = formatted.indexOf(QStringLiteral("<?php "));
        if (at >= 0)
            formatted.remove(at, 6);
    }
    if (suffixed) {
        // The appended tag with the line break that may follow it.
        const qsizetype at = formatted.indexOf(QStringLiteral("?>"));
        if (at >= 0) {
            qsizetype length = 2;
            if (formatted.mid(at + 2, 2) == QStringLiteral("\r\n"))
                length = 4;
            else if (at + 2 < formatted.size() && (formatted.at(at + 2) == u'\n' || formatted.at(at + 2) == u'\r'))
                length = 3;
            formatted.remove(at, length);
        }
    }
    ReplaceEditorText(editor, selStart, selEnd, formatted);
    // Selects the formatted text again. The end is converted only now, since its position depends
    // on the text just written.
    editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, editor->StrPosToPos(selStart),
                          editor->StrPosToPos(selStart + int(formatted.size())));
    return 0;
}
