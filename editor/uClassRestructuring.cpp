/*
 * Builds the line edits that extract a method, an interface or a superclass, move class members up
 * or down, and change a function's parameters in PHP source. The TRefactoring methods at the end
 * ask the user through a dialog object and hand the work to a short-lived TClassRestructuring. It
 * runs the refactoring parser in numbered modes, reads positions from the parser's fields and
 * describes the change in a TLinePlan, which becomes a TEditorOpList. The parser is shared, so
 * results of one run are copied before the next. A null list means refused or cancelled, with any
 * reason in FLastRefusal; an empty list means there was nothing to do or the refactoring was busy.
 */
#include "editor/uClassRestructuring.h"

#include "editor/php_language_syntax_refac.h"
#include "editor/php_language_syntax_refac_events.h"
#include "editor/uAddEditParameter.h"
#include "editor/uChangeParamsDlg.h"
#include "editor/uCodeFormatter.h"
#include "editor/uExtractClassIntDlg.h"
#include "editor/uExtractMethodDlg.h"
#include "editor/uPullMembersUpDownDlg.h"
#include "editor/uRefactoring.h"
#include "language/dlib.h"
#include "language/uCodeInsight.h"
#include "language/uIncludeReach.h"
#include "language/uUnitInfo.h"
#include "language/uUnitList.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <map>

namespace {

// Looks messages up under the context TRefactoring, so free functions and TClassRestructuring
// share one set of translations.
QString tr(const char *text)
{
    return QCoreApplication::translate("TRefactoring", text);
}

// The blanks and tabs a line starts with.
QString indentationOf(const QString &line)
{
    qsizetype n = 0;
    while (n < line.size() && (line.at(n) == u' ' || line.at(n) == u'\t'))
        ++n;
    return line.left(n);
}

// Whether the file indents its code with tabs: more of its indented lines
// start with a tab than with a blank.
bool fileIndentsWithTabs(const QStringList &source)
{
    int tabs = 0;
    int blanks = 0;
    for (const QString &line : source) {
        // Lines of nothing but blanks or tabs say nothing about the style and are not counted.
        if (line.trimmed().isEmpty())
            continue;
        if (line.startsWith(u'\t'))
            ++tabs;
        else if (line.startsWith(u' '))
            ++blanks;
    }
    // A tie counts as blanks, and so does a file without any indented line (0 against 0).
    return tabs > blanks;
}

// The formatter indents by three blanks a level.
constexpr int formatterStep = 3;

// How far the file indents a block: the widening after a line that opens a
// brace block, as most of them do; 0 when the file shows none.
int fileIndentStep(const QStringList &source)
{
    // Maps a widening in characters to the number of blocks that show it.
    QHash<int, int> counts;
    for (int i = 0; i + 1 < source.size(); ++i) {
        if (!source.at(i).trimmed().endsWith(u'{'))
            continue;
        // Empty lines after the brace are skipped, so the widening is measured against the first
        // line with text.
        int next = i + 1;
        while (next < source.size() && source.at(next).trimmed().isEmpty())
            ++next;
        // With no line of text below this one, no later line can have one either, so the whole
        // search ends.
        if (next >= source.size())
            break;
        // Counts characters, so a tab would count as one; withFileIndentStep asks for the step
        // only in files not indented with tabs.
        const int wider = int(indentationOf(source.at(next)).size() - indentationOf(source.at(i)).size());
        // An empty block, whose next line is its own closing brace, widens by 0 and is left out.
        if (wider > 0)
            ++counts[wider];
    }
    int step = 0;
    // The most frequent widening wins, and on a tie the smaller one: 2 and 4 seen five times each
    // give 2. The tie needs a rule because QHash has no fixed iteration order.
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        if (step == 0 || it.value() > counts.value(step) || (it.value() == counts.value(step) && it.key() < step))
            step = it.key();
    return step;
}

// Formatted lines (which start with indent) with the file's own indentation:
// a tab for each of the formatter's steps in a file indented with tabs, the
// file's own step where the file indents wider than the formatter does, so
// new code reads as the code around it; narrower files keep the formatter's
// step.
QStringList withFileIndentStep(const QStringList &lines, const QString &indent, const QStringList &source)
{
    const bool tabs = fileIndentsWithTabs(source);
    const int step = tabs ? 0 : fileIndentStep(source);
    // A step of 0 (none found) up to the formatter's own 3 changes nothing, so the lines go back
    // as they came.
    if (!tabs && step <= formatterStep)
        return lines;
    QStringList out;
    for (const QString &line : lines) {
        const int own = int(indentationOf(line).size());
        // Lines that do not carry the given indentation, such as empty ones, have no levels to
        // convert and pass unchanged.
        if (own < indent.size() || !line.startsWith(indent)) {
            out << line;
            continue;
        }
        // What the formatter put after the indentation it was given: its
        // blanks, three a level.
        const int deeper = own - int(indent.size());
        const QString levels = tabs ? QString(deeper / formatterStep, u'\t')
                                    : QString(deeper / formatterStep * step, u' ');
        // Blanks that do not fill a whole level are kept as they are: 7 deeper gives two levels
        // and one extra blank.
        out << indent + levels + QString(deeper % formatterStep, u' ') + line.mid(own);
    }
    return out;
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

QString trimLeft(const QString &text)
{
    qsizetype n = 0;
    while (n < text.size() && text.at(n).isSpace())
        ++n;
    return text.mid(n);
}

// Cuts the right side only, since QString::trimmed would take the indentation as well.
QString trimRight(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    return text.left(n);
}

// "sl:sc->el:ec" as the refactoring parser reports a range.
bool parseRange(const QString &text, int &sl, int &sc, int &el, int &ec)
{
    // Anchored at both ends, so text with anything before or after the four numbers is turned
    // down.
    static const QRegularExpression re(QStringLiteral("^(\\d+):(\\d+)->(\\d+):(\\d+)$"));
    const QRegularExpressionMatch m = re.match(text);
    // The four outputs stay as they were on a mismatch. Callers must skip the entry then, because
    // some pass variables that have no value yet.
    if (!m.hasMatch())
        return false;
    sl = m.captured(1).toInt();
    sc = m.captured(2).toInt();
    el = m.captured(3).toInt();
    ec = m.captured(4).toInt();
    return true;
}

// Drops the ";" directly before a closing tag from text taken out of the parser's loaded lines:
// "echo $a;?>" becomes "echo $a?>". PHP's closing tag ends a statement by itself, so the code
// means the same. Everything copied from loaded lines back into the file goes through here.
QString ownText(QString loaded)
{
    return loaded.replace(QStringLiteral(";?>"), QStringLiteral("?>"));
}

// A property statement as the mode-13 parse saw it (the parser's own
// records do not outlive its next run).
struct TStatementCopy
{
    struct TProperty
    {
        QString Name;
        QString Text;  // the name with its initial value, as written
    };
    // The words in front of the first property. They are repeated when a statement is split
    // between the class and the moved text.
    QStringList Modifiers;
    int StartLine = 0, StartCol = 0;  // 1-based, loaded text
    int EndLine = 0, EndCol = 0;      // the column counter after ";"
    // In the order they are written, which both the moved and the remaining half of a split
    // statement keep.
    QList<TProperty> Properties;
};

// The arguments of a call written as text from its name to its ")": split
// at the commas outside brackets and strings, each trimmed; false when
// the text is no such call.
bool splitCallArguments(const QString &call, QStringList &args)
{
    // Walks the text once, tracking the open quote and the bracket depth. The result may be used
    // only when true comes back, because a late failure leaves the arguments found up to then in
    // the list.
    args.clear();
    const qsizetype open = call.indexOf(u'(');
    if (open < 0 || !call.endsWith(u')'))
        return false;
    // Takes what lies between the outer brackets: for "f(1, 2)" open is 1 and the size 7, so four
    // characters from index 2 give "1, 2".
    const QString inner = call.mid(open + 1, call.size() - open - 2);
    int depth = 0;
    // A null character means outside a string; otherwise it holds the quote that will end the
    // string.
    QChar quote;
    QString current;
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar c = inner.at(i);
        if (!quote.isNull()) {
            current += c;
            // A backslash takes the next character along, so an escaped quote does not end the
            // string.
            if (c == u'\\' && i + 1 < inner.size())
                current += inner.at(++i);
            else if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`') {
            quote = c;
        } else if (c == u'(' || c == u'[' || c == u'{') {
            ++depth;
        } else if (c == u')' || c == u']' || c == u'}') {
            --depth;
        } else if (c == u',' && depth == 0) {
            // Only a comma at depth 0 ends an argument: "f($a, [1, 2], 'x,y')" gives $a, [1, 2]
            // and 'x,y'.
            args << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    // Brackets or a string left open mean the commas cannot be trusted to separate arguments, so
    // the split is given up.
    if (depth != 0 || !quote.isNull())
        return false;
    // "f()" must give an empty list and not one empty argument; after a first comma the rest
    // counts as an argument.
    if (!current.trimmed().isEmpty() || !args.isEmpty())
        args << current.trimmed();
    return true;
}

}  // namespace

// ---- Line plan ------------------------------------------------------------------------------

// Edits of one file described on its lines as they are now; Emit turns them
// into list edits whose indexes hold in application order: the inserts
// come first (new code is in place before anything is removed), then the
// changed and removed lines, bottom-up.
class TClassRestructuring::TLinePlan
{
public:
    TLinePlan(const QString &fileName, const QStringList &lines) : FFile(fileName), FLines(lines) {}

    // The line as planned so far, so that a second edit on a line builds on the first. An index
    // outside the file gives an empty text, and a line marked for deletion still gives its text.
    QString Text(int index) const
    {
        auto it = FChanged.find(index);
        return it != FChanged.end() ? it->second : FLines.value(index);
    }
    // Replaces whatever was planned for the line before. An edit that should add to an earlier one
    // must start from Text.
    void Set(int index, const QString &text) { FChanged[index] = text; }
    // Deletion wins over a change of the same line when the plan is emitted.
    void Delete(int index) { FDeleted.insert(index); }
    // The index counts in the file as it is now, whatever else is planned, and an index equal to
    // the line count appends. The running number keeps blocks for the same index in the order they
    // were asked for.
    void InsertBefore(int index, const QStringList &lines)
    {
        if (!lines.isEmpty())
            FInserts.push_back({index, int(FInserts.size()), lines});
    }
    // Both ends are included. Inserts do not count, since they leave the existing lines as they
    // are.
    bool Touches(int first, int last) const
    {
        for (int i = first; i <= last; ++i)
            if (FChanged.count(i) || FDeleted.contains(i))
                return true;
        return false;
    }
    // Replaces a range (0-based lines and columns, end exclusive) by text.
    // Glued: prefix + text + suffix exactly. Otherwise the remaining text of
    // the first and last line is kept apart by blanks, a line left with
    // nothing is removed, and a blank prefix keeps the line's indentation.
    void ReplaceRange(int sl, int sc, int el, int ec, const QString &text, bool glued)
    {
        // Starts from the planned text, so several ranges on one line work as long as they are
        // handled from right to left: an edit further right leaves the columns to its left in
        // place.
        const QString first = Text(sl);
        const QString prefix = first.left(sc);
        // Must be read before the lines below are marked, because what remains of the last line
        // moves up behind the first.
        const QString suffix = Text(el).mid(ec);
        for (int i = sl + 1; i <= el; ++i)
            Delete(i);
        if (glued) {
            Set(sl, prefix + text + suffix);
            return;
        }
        // Nothing remains of the line, so it goes altogether and leaves no empty line behind.
        if (text.isEmpty() && isBlank(prefix) && isBlank(suffix)) {
            Delete(sl);
            return;
        }
        // Taking "var $a;" out of "   var $a; var $b;" leaves "   var $b;" with its indentation,
        // and taking "var $b;" out leaves "   var $a;" without a trailing blank.
        QString line = isBlank(prefix) ? indentationOf(first) : trimRight(prefix);
        if (!text.isEmpty())
            line += (isBlank(prefix) ? QString() : QStringLiteral(" ")) + text;
        if (!isBlank(suffix))
            line += (isBlank(line) ? QString() : QStringLiteral(" ")) + trimLeft(suffix);
        Set(sl, line);
    }

    // The list is applied one operation after the other, so each index has to allow for the
    // operations before it.
    void Emit(TEditorOpList &ops) const
    {
        std::vector<TInsert> inserts = FInserts;
        std::sort(inserts.begin(), inserts.end(), [](const TInsert &a, const TInsert &b) {
            // Going bottom-up keeps the smaller indexes valid. Of two blocks for one index the
            // later one goes in first and is then pushed down by the earlier, which ends up on
            // top.
            return a.Index != b.Index ? a.Index > b.Index : a.Order > b.Order;
        });
        for (const TInsert &ins : inserts)
            for (int k = 0; k < ins.Lines.size(); ++k)
                ops.AddOp(TEditorOp::InsertLine, FFile, QString(), ins.Lines.at(k), ins.Index + k, -1);
        // A set, so that a line both changed and deleted is handled once.
        QSet<int> touched = FDeleted;
        for (const auto &[index, text] : FChanged)
            touched.insert(index);
        QList<int> order(touched.begin(), touched.end());
        // Removals go bottom-up; changed lines alone read best top-down.
        if (FDeleted.isEmpty())
            std::sort(order.begin(), order.end());
        else
            std::sort(order.begin(), order.end(), std::greater<int>());
        for (int index : order) {
            int shift = 0;
            // All inserts are already in place here, so a line has moved down by every block put
            // at or above it: with three lines inserted before index 4, index 6 is now 9.
            // Deletions need no such correction because they run bottom-up.
            for (const TInsert &ins : FInserts)
                if (ins.Index <= index)
                    shift += int(ins.Lines.size());
            const QString old = FLines.value(index);
            // A line set to the text it already has yields no operation.
            if (FDeleted.contains(index))
                ops.AddOp(TEditorOp::DeleteLine, FFile, old, old, index + shift, -1);
            else if (Text(index) != old)
                ops.AddOp(TEditorOp::ReplaceLine, FFile, old, Text(index), index + shift, -1);
        }
    }

private:
    struct TInsert
    {
        int Index;
        int Order;
        QStringList Lines;
    };
    QString FFile;
    QStringList FLines;
    std::map<int, QString> FChanged;
    QSet<int> FDeleted;
    std::vector<TInsert> FInserts;
};

// One member to move. Its range covers the member, while a field also points to the statement that
// declares it. Fields of one statement share the same copy, and comparing that pointer is how they
// are grouped.
struct TClassRestructuring::TMember
{
    bool IsField = false;
    QString Name;
    int SL = 0, SC = 0, EL = 0, EC = 0;  // 1-based, loaded text, end exclusive
    // Null for anything but a field, so IsField has to be checked first.
    std::shared_ptr<TStatementCopy> Statement;
};

// ---- Helpers ------------------------------------------------------------------------------

QString TClassRestructuring::Loaded(int line) const
{
    // Takes a 1-based line and gives an empty text without a lexer or for a line outside the
    // loaded text.
    return R.FRefacLexer ? R.FRefacLexer->FLines.value(line - 1) : QString();
}

// Parser columns count in the loaded text, which may differ from the file's line. Every column
// used for an edit has to be converted here, while columns used to cut Loaded text must not be.
int TClassRestructuring::FileCol(int line, int col) const
{
    return TRefactoring::FileColumn(Loaded(line), col);
}

// Only records the reason; the caller must still return null. The answer is false so that it can
// stand in a return statement.
bool TClassRestructuring::Refuse(const QString &why)
{
    R.FLastRefusal = why;
    return false;
}

// Gives the class itself or the class that a method, field or constant lies in. It is null for
// anything else, for example a function at file level.
TClassFuncElementInfo *TClassRestructuring::ClassOf(TElementInfo *element)
{
    if (!element)
        return nullptr;
    if (element->elementType == etClass)
        return static_cast<TClassFuncElementInfo *>(element);
    if ((element->elementType == etClassFunction || element->elementType == etClassField ||
         element->elementType == etClassConstant) &&
        element->parent && element->parent->elementType == etClass)
        return static_cast<TClassFuncElementInfo *>(element->parent);
    return nullptr;
}

// The members a dialog is started with: for a class its methods and, outside interface mode, its
// fields; for a single method or field just that one.
QStringList TClassRestructuring::MemberNames(TElementInfo *element, bool interfaceMode)
{
    QStringList names;
    if (!element)
        return names;
    if (element->elementType == etClass) {
        for (const auto &child : static_cast<TClassFuncElementInfo *>(element)->elements()) {
            if (child->elementType == etClassFunction ||
                (!interfaceMode && child->elementType == etClassField))
                names << child->display;
        }
    } else if (element->elementType == etClassFunction ||
               (!interfaceMode && element->elementType == etClassField)) {
        names << element->display;
    }
    return names;
}

// Reads the parameters from the code model in declaration order. An empty list stands both for a
// function without parameters and for an element that is no function.
TParameterList TClassRestructuring::ParametersOf(TElementInfo *element)
{
    TParameterList list;
    if (!element || (element->elementType != etFunction && element->elementType != etClassFunction))
        return list;
    for (const auto &child : static_cast<TClassFuncElementInfo *>(element)->elements()) {
        if (child->elementType != etParameter)
            continue;
        TParameterItem p;
        p.Name = child->display;
        p.Type = child->stringType;
        p.Value = child->value;
        p.ExtraText = child->extraInfo.contains(u'&') ? QStringLiteral("&") : QString();
        // Marks the parameter as one the declaration already has; ChangeParamsEdits tells it from
        // an added one by this.
        p.Op = poExisting;
        list.Items << p;
    }
    return list;
}

// The formatter needs complete PHP, so the lines are wrapped in head and tail, formatted and cut
// out again by line count. This rests on head and tail coming out with as many lines as they went
// in. On failure out is left untouched.
static bool formatWrapped(const QStringList &lines, QStringList &out, const QString &indent, const QStringList &head,
                          const QStringList &tail)
{
    TCodeFormatter formatter;
    formatter.ShowErrors = false;
    formatter.SetLineBreak(QStringLiteral("\n"));
    formatter.SetSourceLines(head + lines + tail);
    formatter.SetStartIndent(indent);
    if (formatter.Format() != 0)
        return false;
    QStringList result = formatter.FFormattedText.split(u'\n');
    // Text ending in a line break splits into one empty entry too many. Left in, it would shift
    // the cut at the end by one and leave a line of the tail in the code.
    while (result.size() > lines.size() + head.size() + tail.size() && !result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    // Fewer lines than the wrapping alone has would make the length of the cut negative.
    if (result.size() < head.size() + tail.size())
        return false;
    out = result.mid(head.size(), result.size() - head.size() - tail.size());
    // An empty line inside the code takes the indentation of the line
    // after it, as the code around it reads.
    for (int i = int(out.size()) - 2; i >= 0; --i)
        if (out.at(i).isEmpty() && !out.at(i + 1).trimmed().isEmpty())
            out[i] = indentationOf(out.at(i + 1));
    return true;
}

bool TClassRestructuring::FormatCode(const QStringList &lines, QStringList &out, const QString &indent)
{
    return formatWrapped(lines, out, indent, {QStringLiteral("<?php")}, {QStringLiteral("?>")});
}

// Members such as "public $a;" are valid PHP only inside a class, so a throwaway class is put
// around them. The members therefore come back one level deep, which MoveMembersEdits relies on
// when it passes them without indentation.
bool TClassRestructuring::FormatMembers(const QStringList &lines, QStringList &out, const QString &indent)
{
    return formatWrapped(lines, out, indent,
                         {QStringLiteral("<?php"), QStringLiteral("class to_format"), QStringLiteral("{")},
                         {QStringLiteral("}"), QStringLiteral("?>")});
}

// ---- Enabling checks ------------------------------------------------------------------------

// The restructurings edit the current file: its own classes only.
static bool inCurrentUnit(TCodeInsight *ci, TElementInfo *aClass)
{
    // When the current unit or the unit of the class is not known, the class is taken as belonging
    // here; only a known difference rules it out.
    TUnitInfo *current = ci ? ci->CurrentUnit() : nullptr;
    return aClass && (!current || !aClass->parentUnit || aClass->parentUnit == current);
}

// A field does not qualify, since only method headers go into the interface.
bool TClassRestructuring::CanExtractInterface(TElementInfo *element)
{
    return element && (element->elementType == etClass || element->elementType == etClassFunction) &&
           inCurrentUnit(R.FCodeInsight, ClassOf(element));
}

bool TClassRestructuring::CanExtractSuperclass(TElementInfo *element)
{
    return element &&
           (element->elementType == etClass || element->elementType == etClassFunction ||
            element->elementType == etClassField) &&
           inCurrentUnit(R.FCodeInsight, ClassOf(element));
}

// Builds on the superclass check, which already limits the element to a class, method or field of
// the current file.
bool TClassRestructuring::CanPullMembersUp(TElementInfo *element)
{
    if (!CanExtractSuperclass(element))
        return false;
    TClassFuncElementInfo *aClass = ClassOf(element);
    // A class without members has nothing to move; for a single method or field the count does not
    // matter.
    if (!aClass || (element->elementType == etClass && aClass->Count() == 0))
        return false;
    // Only asks whether a parent is named. Whether that parent lies in this file is decided when
    // the edits are made.
    return !aClass->extends.trimmed().isEmpty();
}

bool TClassRestructuring::CanPushMembersDown(TElementInfo *element)
{
    if (!CanExtractSuperclass(element))
        return false;
    TClassFuncElementInfo *aClass = ClassOf(element);
    if (!aClass || (element->elementType == etClass && aClass->Count() == 0))
        return false;
    TUnitList *units = R.FCodeInsight ? R.FCodeInsight->UnitList() : nullptr;
    if (!units)
        return false;
    std::vector<TElementInfo *> descendants;
    // Any descendant enables the command, also one in another file; MoveMembersEdits then turns
    // down a target outside this one.
    units->GetDescendantClasses(aClass->display, descendants);
    return !descendants.empty();
}

bool TClassRestructuring::CanChangeParams(TElementInfo *element, int line, int col)
{
    if (!element || !R.FCodeInsight ||
        (element->elementType != etFunction && element->elementType != etClassFunction))
        return false;
    TClassFuncElementInfo *function = nullptr;
    TClassFuncElementInfo *aClass = nullptr;
    // The cursor is 0-based here and FindScopeAt counts from 1.
    R.FCodeInsight->FindScopeAt(line + 1, col + 1, function, aClass);
    // A function only has to be declared in the current unit; where the cursor stands matters for
    // methods alone.
    if (element->elementType == etFunction)
        return element->parentUnit && element->parentUnit == R.FCodeInsight->CurrentUnit();
    // A method can be changed only from within the class that holds it, not from a call in other
    // code.
    return aClass && element->parent == aClass;
}

// ---- Extract Method ---------------------------------------------------------------------------

QString TClassRestructuring::CurrentMethodText(int line, int col)
{
    // Gives the place as file, class and function, such as "cart.Cart.add" for method add of class
    // Cart in cart.php. Parts that do not apply are left out.
    QString text = QFileInfo(R.FFileName).completeBaseName();
    if (!R.FCodeInsight)
        return text;
    TClassFuncElementInfo *function = nullptr;
    TClassFuncElementInfo *aClass = nullptr;
    R.FCodeInsight->FindScopeAt(line + 1, col + 1, function, aClass);
    if (aClass)
        text += u'.' + aClass->display;
    if (function)
        text += u'.' + function->display;
    return text;
}

// Lines and columns are 0-based with the end column exclusive. functionLines receives the new
// function as it will be inserted, which ExtractMethod shows as a preview. The steps depend on
// each other: sort the variables by where they are used, build the function, find its place,
// format it, then plan the insertion and the call.
std::unique_ptr<TEditorOpList> TClassRestructuring::ExtractMethodEdits(int firstLine, int firstCol, int lastLine,
                                                                       int lastCol, const QString &name, int width,
                                                                       QStringList &functionLines)
{
    R.FLastRefusal.clear();
    const QStringList &source = R.FSource;
    // A selection that ends at the start of a line ends with the line before.
    if (lastCol == 0 && lastLine > firstLine) {
        --lastLine;
        lastCol = int(source.value(lastLine).size());
    }
    if (firstLine < 0 || lastLine >= source.size() || lastLine < firstLine ||
        (lastLine == firstLine && lastCol <= firstCol)) {
        Refuse(tr("Select the code to extract first."));
        return nullptr;
    }
    // A cursor may stand beyond the end of a line; the columns are brought back onto the text.
    lastCol = std::min<int>(lastCol, int(source.at(lastLine).size()));
    firstCol = std::clamp<int>(firstCol, 0, int(source.at(firstLine).size()));
    // From here on each way out has to end the busy state, either through fail or at the end of
    // the method.
    if (!R.BeginBusy())
        return std::make_unique<TEditorOpList>();
    R.ResetSearch();
    TCodeInsight *ci = R.FCodeInsight;
    TClassFuncElementInfo *function = nullptr;
    TClassFuncElementInfo *aClass = nullptr;
    ci->FindScopeAt(firstLine + 1, firstCol + 1, function, aClass);
    auto fail = [this](const QString &why) -> std::unique_ptr<TEditorOpList> {
        R.EndBusy();
        if (!why.isEmpty())
            Refuse(why);
        return nullptr;
    };
    // Inside a class but outside its methods there are only declarations, which cannot be moved
    // into a function body.
    if (aClass && !function)
        return fail(tr("Only code inside a function or method can be extracted."));

    // The variables of the selection's scope, before, inside and after it.
    struct TUse
    {
        QString Name;
        int Line, Col;  // 0-based, file text
    };
    QList<TUse> uses;
    {
        // A lexer and parser of its own collect the variables. The parse is run for the callback
        // alone, which notes each variable with its position converted to the file's columns.
        TPHPLexerRefacEvents lexer;
        TPHPParserRefacEvents parser;
        parser.FLexer = &lexer;
        const QStringList loaded = TRefactoring::LoadedLines(source);
        lexer.OnVariable = [&](TPHPLexerRefacEvents *, const QString &var, int line, int col) {
            uses.append({var, line - 1, TRefactoring::FileColumn(loaded.value(line - 1), col) - 1});
        };
        lexer.SetLines(loaded);
        lexer.Reset();
        parser.yyparse();
    }
    // The end column is exclusive, so a variable that starts exactly there lies after the
    // selection.
    auto inside = [&](int line, int col) {
        if (line < firstLine || line > lastLine)
            return false;
        if (line == firstLine && col < firstCol)
            return false;
        if (line == lastLine && col >= lastCol)
            return false;
        return true;
    };
    auto before = [&](int line, int col) { return line < firstLine || (line == firstLine && col < firstCol); };
    QStringList insideOrder;
    // insideOrder keeps the order of first use, which becomes the order of the new function's
    // parameters; the sets only answer whether a name occurs.
    QSet<QString> seenBefore, seenAfter, globals;
    // The function's parameters hold values from before the selection.
    if (function)
        for (const auto &child : function->elements())
            if (child->elementType == etParameter)
                seenBefore.insert(child->display);
    for (const TUse &use : std::as_const(uses)) {
        // $this and the superglobals are reachable in the new function without being passed.
        if (use.Name.compare(QStringLiteral("$this"), Qt::CaseInsensitive) == 0 || use.Name == QStringLiteral("$GLOBALS") ||
            use.Name.startsWith(QStringLiteral("$_")))
            continue;
        // A name after "::" is a static property and not a variable of this scope.
        const QString lineText = source.value(use.Line);
        if (lineText.left(use.Col).endsWith(QStringLiteral("::")) || lineText.left(use.Col).endsWith(QStringLiteral("->")))
            continue;
        TClassFuncElementInfo *f = nullptr;
        TClassFuncElementInfo *c = nullptr;
        ci->FindScopeAt(use.Line + 1, use.Col + 1, f, c);
        // The same name in another function or method is a different variable, so only uses in the
        // selection's own scope count.
        if (f != function || c != aClass)
            continue;
        if (inside(use.Line, use.Col)) {
            if (!insideOrder.contains(use.Name))
                insideOrder << use.Name;
            // Looks the name up at its end position. A variable that turns out to be global is not
            // passed but declared global in the new function.
            TElementInfo *e = ci->FindIdentifierElement(use.Line, use.Col + int(use.Name.size()), use.Name);
            if (e && e->elementType == etGlobalVar)
                globals.insert(use.Name);
        } else if (before(use.Line, use.Col)) {
            seenBefore.insert(use.Name);
        } else {
            seenAfter.insert(use.Name);
        }
    }

    // The selected text; its first and last lines cut at the selection.
    QStringList selected;
    for (int l = firstLine; l <= lastLine; ++l) {
        QString text = source.at(l);
        // The right end is cut before the left one. For a selection within one line the other
        // order would shift the characters that lastCol counts: columns 4 to 9 need left(9) and
        // then mid(4), which gives five characters.
        if (l == lastLine)
            text = text.left(lastCol);
        if (l == firstLine)
            text = text.mid(firstCol);
        selected << text;
    }
    const QString selectedText = selected.join(u'\n');
    // Code that leaves the surrounding function or loop would leave the new
    // function instead.
    static const QRegularExpression leaves(QStringLiteral("\\b(return|yield)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression jumps(QStringLiteral("\\b(break|continue)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression loops(QStringLiteral("\\b(for|foreach|while|do|switch)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    // return and yield rule the selection out wherever they stand, while break and continue do so
    // only without a loop or switch word beside them. The test reads plain text, so such a word in
    // a string or comment refuses too.
    if (selectedText.contains(leaves) || (selectedText.contains(jumps) && !selectedText.contains(loops)))
        return fail(tr("The selection returns from its function or leaves a loop around it; it cannot be "
                       "extracted."));

    QStringList params, args, globalLines;
    // A variable found neither before nor after the selection falls through both tests below and
    // simply becomes a local of the new function.
    for (const QString &var : std::as_const(insideOrder)) {
        if (globals.contains(var)) {
            // Declared global before the selection: the new function says so too.
            const QRegularExpression declared(QStringLiteral("\\bglobal\\b[^;]*") + QRegularExpression::escape(var) +
                                              QStringLiteral("\\b"));
            // A selection that holds the declaration itself brings it along, and a second one
            // would be superfluous.
            if (!selectedText.contains(declared))
                globalLines << QStringLiteral("   global ") + var + u';';
            continue;
        }
        // What the selection may assign must reach the code after it, and
        // the code before it when that runs again (a loop around both).
        const QString v = QRegularExpression::escape(var);
        // Matches plain and compound assignment, ++ and --, an index, a foreach target, list() and
        // a reference. "$a = 1" and "$a[] = 2" count as written, "$a == 1" does not. Reading
        // "$a[0]" counts as well, which only makes the parameter a reference.
        const QRegularExpression written(
            v + QStringLiteral("\\b\\s*(=(?!=)|[-+*/.%&|^]=|<<=|>>=|\\+\\+|--|\\[)|(\\+\\+|--)\\s*") + v +
            QStringLiteral("\\b|\\bas\\s+(\\$\\w+\\s*=>\\s*)?&?") + v + QStringLiteral("\\b|\\blist\\s*\\([^)]*") + v +
            QStringLiteral("\\b|&\\s*") + v + QStringLiteral("\\b"));
        // Say $sum is used after the selection, $rate is only set before it and $tmp occurs only
        // inside. $sum becomes the parameter &$sum, $rate a plain parameter, and $tmp none. params
        // and args grow together, so the call's order fits the declaration.
        if (seenAfter.contains(var) || (seenBefore.contains(var) && selectedText.contains(written))) {
            params << u'&' + var;
            args << var;
        } else if (seenBefore.contains(var)) {
            params << var;
            args << var;
        }
    }

    // Built without regard to indentation, since the formatter sets it for all lines.
    functionLines.clear();
    functionLines << QStringLiteral("function ") + name + u'(' + params.join(QStringLiteral(", ")) + u')'
                  << QStringLiteral("{") << globalLines;
    if (!globalLines.isEmpty())
        functionLines << QString();
    functionLines << selected << QStringLiteral("}");

    // Where the function goes: after the function or method the selection
    // lies in, at its indentation, when that one ends on a line of its own;
    // else after the class's last member, or at file level after the
    // includes (else after the opening tag).
    TPHPParserRefac &p = *R.FRefacParser;
    // An index before which the function goes. As parser lines count from 1, the number of a line
    // is also the index of the line below it.
    int insertAt = -1;
    QString indent;
    bool afterEnclosing = false;
    // Both sides of the first test count from 1: the closing brace has to lie below the
    // selection's last line, and it has to stand alone so that a whole new line can follow it.
    if (function && function->endLine > lastLine + 1 && function->endLine <= source.size() &&
        source.at(function->endLine - 1).trimmed() == QStringLiteral("}") && function->line >= 1) {
        insertAt = function->endLine;
        indent = indentationOf(source.value(function->line - 1));
        afterEnclosing = true;
    } else if (aClass) {
        // Reached when the method's closing brace shares its line with other code. The parser then
        // supplies the place in the class.
        p.FMode = 4;
        p.FClassName = aClass->display;
        p.FName.clear();
        R.RunRefacParser();
        if (p.FInsertLine < 1)
            return fail(tr("The class %1 was not found.").arg(aClass->display));
        insertAt = p.FInsertLine;
        // One width deeper than the line of the class's opening brace
        // (the brace's own column when it stands alone on its line); one
        // tab deeper in a file indented with tabs.
        const bool tabs = fileIndentsWithTabs(source);
        const QString step = tabs ? QStringLiteral("\t") : QString(width, u' ');
        // Tries the most telling line first. The brace column is a fallback: with a width of 4 and
        // the brace in column 1 it gives 1 + 4 - 1 = 4 blanks. Failing that, the last member's
        // indentation is taken over.
        if (aClass->OKeyLine >= 1)
            indent = indentationOf(source.value(aClass->OKeyLine - 1)) + step;
        else if (aClass->line >= 1 && tabs)
            indent = indentationOf(source.value(aClass->line - 1)) + step;
        else if (p.FBraceCol >= 1)
            indent = QString(width == 0 ? p.FBraceCol : p.FBraceCol + width - 1, u' ');
        else if (p.FLastMemberLine >= 1)
            indent = indentationOf(source.value(p.FLastMemberLine - 1));
    } else {
        p.FMode = 9;
        R.RunRefacParser();
        // Each of these is a 1-based line and is 0 or less when the file has no such place, so the
        // first one that exists decides.
        const int reference = p.FIncludeLastLine > 0    ? p.FIncludeLastLine
                              : p.FUseUnitLastLine > 0 ? p.FUseUnitLastLine
                                                       : p.FFirstOpenTagLine;
        if (reference < 1)
            return fail(tr("No place for the new function was found."));
        insertAt = reference;
        indent = indentationOf(source.value(reference - 1));
    }
    // Directly before the first selected line or directly after the last one is still allowed;
    // only a place between them would tear the selection apart.
    if (insertAt > firstLine && insertAt <= lastLine)
        return fail(tr("The new function would go inside the selection."));
    QStringList formatted;
    if (!FormatCode(functionLines, formatted, indent))
        return fail(tr("The extracted code cannot be formatted; it is not complete code."));
    // Has to follow the formatter, because it converts the formatter's levels of three blanks.
    formatted = withFileIndentStep(formatted, indent, source);
    // Taken before the separating empty line is added, so the preview shows the function alone.
    functionLines = formatted;

    TLinePlan plan(R.FFileName, source);
    int closeCol = -1;  // 0-based column of the class's "}" on the insertion line
    if (afterEnclosing) {
        formatted.prepend(QString());
    } else if (aClass) {
        // A second run finds the class's closing brace. It matters only when it stands on the very
        // line the method is to follow.
        p.FMode = 11;
        p.FClassName = aClass->display;
        R.RunRefacParser();
        if (p.FInsertLine == insertAt && p.FBraceCol >= 1)
            closeCol = FileCol(p.FInsertLine, p.FBraceCol) - 1;
    }
    const QString closeLine = source.value(insertAt - 1);
    if (closeCol >= 0 && !isBlank(closeLine.left(closeCol))) {
        // The class closes on the line where its last member ends: its "}"
        // goes below the new method, so that the method stays inside.
        if (insertAt - 1 >= firstLine && insertAt - 1 <= lastLine)
            return fail(tr("The new method would go inside the selection."));
        // For a last line "function b() {} }" the line keeps "function b() {}", the new method
        // follows, and the "}" comes on a line of its own with the same indentation.
        plan.Set(insertAt - 1, trimRight(closeLine.left(closeCol)));
        plan.InsertBefore(insertAt, formatted + QStringList{indentationOf(closeLine) + closeLine.mid(closeCol)});
    } else {
        plan.InsertBefore(insertAt, formatted);
    }
    // The call stands as a statement and passes nothing back by return value; changed variables
    // come back through the reference parameters.
    const QString call = (aClass ? QStringLiteral("$this->") : QString()) + name + u'(' + args.join(QStringLiteral(", ")) +
                         QStringLiteral(");");
    // The insertion planned above does not shift these positions, because a plan counts in the
    // unchanged file until it is emitted.
    plan.ReplaceRange(firstLine, firstCol, lastLine, lastCol, call, false);
    // A selection that starts on a blank line or before the code's
    // indentation leaves the call indented as the first selected code.
    if (isBlank(source.at(firstLine).left(firstCol))) {
        for (int l = firstLine; l <= lastLine; ++l)
            if (!isBlank(source.at(l))) {
                plan.Set(firstLine, indentationOf(source.at(l)) + trimLeft(plan.Text(firstLine)));
                break;
            }
    }
    auto ops = std::make_unique<TEditorOpList>();
    plan.Emit(*ops);
    R.ResetSearch();
    R.EndBusy();
    return ops;
}

// ---- Members of a class ----------------------------------------------------------------------

bool TClassRestructuring::CollectMembers(TClassFuncElementInfo *aClass, const QStringList &names,
                                         std::vector<TMember> &members)
{
    // Runs the parser in mode 13 and copies its answer into TMember values. Returns false when no
    // range came back, and the callers then give up without a message.
    members.clear();
    TPHPParserRefac &p = *R.FRefacParser;
    p.FMode = 13;
    p.FClassName = aClass->display;
    p.FTargetClass = aClass;
    p.SetNames(names);
    R.RunRefacParser();
    // Set for this one run only, so the parser does not keep a pointer to an element of the code
    // model.
    p.FTargetClass = nullptr;

    // Finds the copy by the parser's own statement object, so that all fields of one statement get
    // the same shared copy.
    std::map<const TClassFuncElementInfo *, std::shared_ptr<TStatementCopy>> statements;
    for (const auto &s : p.FStatements) {
        auto copy = std::make_shared<TStatementCopy>();
        copy->StartLine = s->line;
        copy->StartCol = s->col;
        const auto &children = s->elements();
        // The children are the modifiers, then each property followed by its separator, with the
        // closing ";" at the end.
        for (std::size_t i = 0; i < children.size(); ++i) {
            const TElementInfo *c = children[i].get();
            if (c->elementType == etDefine) {
                copy->Modifiers << c->display;
            } else if (c->elementType == etClassField) {
                // The bare name stands in as the text until the part up to the separator has been
                // read.
                TStatementCopy::TProperty property{c->display, c->display};
                if (i + 1 < children.size()) {
                    const TElementInfo *sep = children[i + 1].get();
                    const bool atEnd = i + 2 == children.size();
                    // A comma reports its own column, the final ";" the column after it. In "var
                    // $a = 1, $b;" $a starts in column 5 and the comma is in 11, which gives "$a =
                    // 1"; $b starts in 13 and the end is 16, which gives "$b".
                    const int end = atEnd ? sep->col - 2 : sep->col - 1;  // 0-based, exclusive
                    if (sep->line == c->line && end > c->col - 1)
                        property.Text = ownText(Loaded(c->line).mid(c->col - 1, end - (c->col - 1))).trimmed();
                }
                copy->Properties << property;
            }
        }
        // The last child is the closing ";", so its position ends the statement.
        if (!children.empty()) {
            copy->EndLine = children.back()->line;
            copy->EndCol = children.back()->col;
        }
        statements[s.get()] = copy;
    }
    // Each result is a range as text with the member's element attached.
    for (int i = 0; i < p.FResult.Count(); ++i) {
        TMember m;
        if (!parseRange(p.FResult.Strings(i), m.SL, m.SC, m.EL, m.EC))
            continue;
        auto *object = static_cast<TElementInfo *>(p.FResult.Objects(i).value<void *>());
        // A field's parent is one of the statements collected above; a method's parent is not, and
        // that is what tells them apart.
        auto found = object ? statements.find(static_cast<const TClassFuncElementInfo *>(object->parent))
                            : statements.end();
        if (object && object->parent && found != statements.end()) {
            m.IsField = true;
            m.Name = object->display;
            m.Statement = found->second;
        } else {
            m.Name = object ? object->display : QString();
        }
        members.push_back(m);
    }
    return !members.empty();
}

// Writes the members for their new class, with an empty line between the blocks. Must be called
// while the lexer still holds the text the ranges were measured in.
QStringList TClassRestructuring::MemberText(const std::vector<TMember> &members, int width) const
{
    const QString pad(width, u' ');
    QStringList out;
    QSet<const TStatementCopy *> done;
    bool first = true;
    for (const TMember &m : members) {
        QStringList block;
        if (m.IsField) {
            const TStatementCopy *s = m.Statement.get();
            // The statement was written with the first of its fields, so the others add nothing
            // more.
            if (done.contains(s))
                continue;
            done.insert(s);
            // Only properties named here leave the class; RemoveMembers makes the same distinction
            // and keeps the others.
            QStringList moved;
            for (const TMember &other : members)
                if (other.IsField && other.Statement.get() == s)
                    moved << other.Name;
            bool all = true;
            QStringList texts;
            for (const auto &property : s->Properties) {
                if (moved.contains(property.Name))
                    texts << property.Text;
                else
                    all = false;
            }
            if (all) {
                // The statement as written.
                for (int l = s->StartLine; l <= s->EndLine; ++l) {
                    QString text = Loaded(l);
                    // Right end before left end, because on a one-line statement both columns
                    // count from the same start.
                    if (l == s->EndLine)
                        text = text.left(s->EndCol - 1);
                    if (l == s->StartLine)
                        text = text.mid(s->StartCol - 1);
                    block << pad + ownText(text).trimmed();
                }
            } else {
                // Moving $a and $c out of "var $a = 1, $b, $c;" writes "var $a = 1, $c;".
                block << pad + s->Modifiers.join(u' ') + u' ' + texts.join(QStringLiteral(", ")) + u';';
            }
        } else {
            // Each line loses its indentation here and gets a new one from the formatter, which
            // runs on this text afterwards.
            for (int l = m.SL; l <= m.EL; ++l) {
                QString text = Loaded(l);
                if (l == m.EL)
                    text = text.left(m.EC - 1);
                if (l == m.SL)
                    text = text.mid(m.SC - 1);
                block << pad + ownText(text).trimmed();
            }
        }
        if (!first)
            out << QString();
        first = false;
        out << block;
    }
    return out;
}

// The counterpart of MemberText: takes out of the class exactly what that one writes. Both need
// the same member list.
void TClassRestructuring::RemoveMembers(const std::vector<TMember> &members, TLinePlan &plan) const
{
    // Ranges from the last to the first, so that columns of earlier ranges
    // on the same line still hold.
    struct TRemoval
    {
        int SL, SC, EL, EC;  // 0-based file text, end exclusive
        QString Text;
    };
    std::vector<TRemoval> removals;
    QSet<const TStatementCopy *> done;
    for (const TMember &m : members) {
        if (!m.IsField) {
            // A method goes with its whole range, and its columns are converted to the file's.
            removals.push_back({m.SL - 1, FileCol(m.SL, m.SC) - 1, m.EL - 1, FileCol(m.EL, m.EC) - 1, QString()});
            continue;
        }
        const TStatementCopy *s = m.Statement.get();
        if (done.contains(s))
            continue;
        done.insert(s);
        // What remains of a statement that is only partly moved: taking $a and $c from "var $a =
        // 1, $b, $c;" leaves "var $b;".
        QStringList stay;
        for (const auto &property : s->Properties) {
            bool moved = false;
            for (const TMember &other : members)
                moved = moved || (other.IsField && other.Statement.get() == s && other.Name == property.Name);
            if (!moved)
                stay << property.Text;
        }
        const QString text =
            stay.isEmpty() ? QString() : s->Modifiers.join(u' ') + u' ' + stay.join(QStringLiteral(", ")) + u';';
        removals.push_back({s->StartLine - 1, FileCol(s->StartLine, s->StartCol) - 1, s->EndLine - 1,
                            FileCol(s->EndLine, s->EndCol) - 1, text});
    }
    std::sort(removals.begin(), removals.end(), [](const TRemoval &a, const TRemoval &b) {
        return a.SL != b.SL ? a.SL > b.SL : a.SC > b.SC;
    });
    // Not glued, so that lines left empty disappear and the remains of a shared line keep one
    // blank between them.
    for (const TRemoval &r : removals)
        plan.ReplaceRange(r.SL, r.SC, r.EL, r.EC, r.Text, false);
}

// ---- Extract Interface ------------------------------------------------------------------------

std::unique_ptr<TEditorOpList> TClassRestructuring::ExtractInterfaceEdits(TElementInfo *element, const QString &name,
                                                                          const QStringList &members, int width)
{
    R.FLastRefusal.clear();
    TClassFuncElementInfo *aClass = ClassOf(element);
    if (!aClass || name.trimmed().isEmpty())
        return nullptr;
    if (!R.BeginBusy())
        return std::make_unique<TEditorOpList>();
    TPHPParserRefac &p = *R.FRefacParser;
    // Mode 12 gives the ranges of the method headers for the names set below.
    p.FMode = 12;
    p.FClassName = aClass->display;
    p.SetNames(members);
    R.RunRefacParser();
    const QStringList ranges = p.FResult.ToStringList();
    const QString pad(width, u' ');
    QStringList entries;
    for (const QString &range : ranges) {
        int sl, sc, el, ec;
        if (!parseRange(range, sl, sc, el, ec))
            continue;
        QStringList head;
        for (int l = sl; l <= el; ++l) {
            QString text = Loaded(l);
            // The end is cut first, as both columns may belong to the same line.
            if (l == el)
                text = text.left(ec - 1);
            if (l == sl)
                text = text.mid(sc - 1);
            head << ownText(text).trimmed();
        }
        // An interface declares public methods only, without body words.
        static const QRegularExpression hidden(QStringLiteral("\\b(private|protected)\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression bodyWords(QStringLiteral("\\b(abstract|final)\\s+"),
                                                  QRegularExpression::CaseInsensitiveOption);
        // Tested on the joined header, since the modifier may stand on another line than the name.
        if (head.join(u' ').contains(hidden))
            continue;
        // "abstract public function f()" becomes "public function f()".
        for (QString &h : head)
            h.remove(bodyWords);
        // A header over several lines gets its ";" only after the last of them.
        for (int i = 0; i < head.size(); ++i)
            entries << pad + head.at(i) + (i + 1 == head.size() ? QStringLiteral(";") : QString());
        entries << QString();
    }
    // Happens when all the chosen methods are private or protected, or when the parser found none.
    if (entries.isEmpty()) {
        R.EndBusy();
        Refuse(tr("The class has no public method to declare in an interface."));
        return nullptr;
    }
    QStringList text;
    text << QStringLiteral("interface ") + name.trimmed() << QStringLiteral("{") << entries << QStringLiteral("}");

    // After the class's closing brace.
    p.FMode = 11;
    p.FClassName = aClass->display;
    R.RunRefacParser();
    if (p.FInsertLine < 1) {
        R.EndBusy();
        return std::make_unique<TEditorOpList>();
    }
    // The brace column counts from 1: a brace in column 5 gives four blanks. Without a column the
    // line's own indentation is used.
    const QString indent =
        p.FBraceCol >= 1 ? QString(p.FBraceCol - 1, u' ') : indentationOf(R.FSource.value(p.FInsertLine - 1));
    QStringList block{QString()};
    for (const QString &line : std::as_const(text))
        block << (line.isEmpty() ? line : indent + line);
    // The insert line counts from 1, so as an index it is the line below the closing brace. Beyond
    // the end of the file it reads as empty and no line is added.
    if (!isBlank(R.FSource.value(p.FInsertLine)))
        block << QString();
    TLinePlan plan(R.FFileName, R.FSource);
    // The interface is the only text inserted; the class's own declaration is not edited.
    plan.InsertBefore(p.FInsertLine, block);
    auto ops = std::make_unique<TEditorOpList>();
    plan.Emit(*ops);
    R.EndBusy();
    return ops;
}

// ---- Extract Superclass ------------------------------------------------------------------------

std::unique_ptr<TEditorOpList> TClassRestructuring::ExtractSuperclassEdits(TElementInfo *element,
                                                                           const QString &name,
                                                                           const QStringList &memberNames, int width)
{
    // The order matters: members and class head come from the first parser run and are copied
    // before the second run finds the place for the new class.
    R.FLastRefusal.clear();
    TClassFuncElementInfo *aClass = ClassOf(element);
    const QString newName = name.trimmed();
    if (!aClass || newName.isEmpty())
        return nullptr;
    R.ResetSearch();
    if (!R.BeginBusy())
        return std::make_unique<TEditorOpList>();
    auto fail = [this](const QString &why) -> std::unique_ptr<TEditorOpList> {
        R.EndBusy();
        if (!why.isEmpty())
            Refuse(why);
        return nullptr;
    };
    std::vector<TMember> members;
    if (!CollectMembers(aClass, memberNames, members))
        return fail(QString());
    TPHPParserRefac &p = *R.FRefacParser;
    // These entries come from the run inside CollectMembers and are read before the parser is
    // started again.
    const TClassFuncElementInfo *classEntry = p.FindHeritage(etClass);
    const TClassFuncElementInfo *extendsEntry = p.FindHeritage(etExtends);
    const TClassFuncElementInfo *implementsEntry = p.FindHeritage(etImplements);
    if (!classEntry)
        return fail(tr("The class %1 was not found.").arg(aClass->display));
    // Copied into locals here because the run below replaces the entries.
    const int nameLine = classEntry->line, nameCol = classEntry->col;
    const QString className = classEntry->display;
    QString parentName;
    int parentLine = 0, parentCol = 0;
    if (extendsEntry && extendsEntry->Count() > 0) {
        parentName = extendsEntry->Element(0)->display;
        parentLine = extendsEntry->Element(0)->line;
        parentCol = extendsEntry->Element(0)->col;
    }
    const int implementsLine = implementsEntry ? implementsEntry->line : 0;
    const int implementsCol = implementsEntry ? implementsEntry->col : 0;

    QStringList text;
    // The new class takes over the old parent. Extracting Base from "class B extends A" gives
    // "class Base extends A", and B then extends Base.
    text << QStringLiteral("class ") + newName + (parentName.isEmpty() ? QString() : QStringLiteral(" extends ") + parentName)
         << QStringLiteral("{") << MemberText(members, width) << QStringLiteral("}");

    // Before the class's declaration, at the class's own indentation.
    p.FMode = 14;
    p.FClassName = className;
    R.RunRefacParser();
    if (p.FInsertLine < 1)
        return fail(tr("The class %1 was not found.").arg(className));
    // The 1-based line of the declaration; less one it is the index the new class is inserted
    // before.
    const int headLine = p.FInsertLine;
    const QString indent =
        p.FBraceCol >= 1 ? QString(p.FBraceCol - 1, u' ') : indentationOf(R.FSource.value(headLine - 1));
    QStringList formatted;
    if (!FormatCode(text, formatted, indent))
        return fail(tr("The new class cannot be formatted; the members are not complete code."));
    // The formatter starts every line at the class's indentation already;
    // only the levels below it follow the file's own step.
    formatted = withFileIndentStep(formatted, indent, R.FSource);

    TLinePlan plan(R.FFileName, R.FSource);
    QStringList block{QString()};
    block << formatted;
    // Keeps an empty line between the new class and the declaration, unless that line is blank
    // already.
    if (!isBlank(R.FSource.value(headLine - 1)))
        block << QString();
    plan.InsertBefore(headLine - 1, block);
    // Goes before the change of the class head: in a class written on one line the members lie to
    // the right, so the head's columns still hold afterwards.
    RemoveMembers(members, plan);
    // The class now extends the new one.
    if (!parentName.isEmpty()) {
        // Swaps just the parent's name: "class B extends A" becomes "class B extends Base". Glued,
        // so that nothing around it moves.
        const int c = FileCol(parentLine, parentCol) - 1;
        plan.ReplaceRange(parentLine - 1, c, parentLine - 1, c + int(parentName.size()), newName, true);
    } else if (implementsEntry) {
        // An empty range in front of the implements word: "class B implements I" becomes "class B
        // extends Base implements I".
        const int c = FileCol(implementsLine, implementsCol) - 1;
        plan.ReplaceRange(implementsLine - 1, c, implementsLine - 1, c,
                          QStringLiteral("extends ") + newName + u' ', true);
    } else {
        // An empty range directly behind the class name, so "class B {" becomes "class B extends
        // Base {".
        const int c = FileCol(nameLine, nameCol) - 1 + int(className.size());
        plan.ReplaceRange(nameLine - 1, c, nameLine - 1, c, QStringLiteral(" extends ") + newName, true);
    }
    auto ops = std::make_unique<TEditorOpList>();
    plan.Emit(*ops);
    R.EndBusy();
    return ops;
}

// ---- Pull Members Up, Push Members Down --------------------------------------------------------

QString TClassRestructuring::UseLeftBehind(const std::vector<TMember> &members, const TElementInfo *target,
                                           const QString &targetName) const
{
    // A member pushed down is gone from the class and from every other
    // subclass: a use of its name outside the moved text and the target
    // class (a call on an object of the class, a method that stays and
    // reads the field) would fail at run time. The search is by name, so
    // it may refuse a use that belongs to another class; it never lets a
    // broken one through.
    auto inMoved = [&members](int line) {
        // Whole lines count as moved, because uses among members that move together still find
        // each other.
        return std::any_of(members.begin(), members.end(),
                           [line](const TMember &m) { return line >= m.SL && line <= m.EL; });
    };
    auto inTarget = [target](int line) {
        // A negative end line means the class has no known end and is taken to reach to the end of
        // the file.
        return target && target->line > 0 && line >= target->line && (target->endLine < 0 || line <= target->endLine);
    };
    for (const TMember &m : members) {
        // Fields are named with "$", which a use through "->" does not write.
        const QString bare = m.Name.startsWith(u'$') ? m.Name.mid(1) : m.Name;
        if (bare.isEmpty())
            continue;
        // For a field $total this finds "$this->total" and "Cart::$total" but not
        // "$this->total()", which is a method call; for a method total the opening bracket is
        // required.
        const QRegularExpression use(
            m.IsField ? QStringLiteral("(->|::\\$)\\s*%1\\b(?!\\s*\\()").arg(QRegularExpression::escape(bare))
                      : QStringLiteral("(->|::)\\s*%1\\s*\\(").arg(QRegularExpression::escape(bare)),
            QRegularExpression::CaseInsensitiveOption);
        for (int i = 0; i < R.FSource.size(); ++i) {
            const int line = i + 1;
            if (inMoved(line) || inTarget(line) || !use.match(R.FSource.at(i)).hasMatch())
                continue;
            // The first use found is reported and ends the search; an empty text stands for none.
            return tr("%1 is still used on line %2 (%3) outside %4; pushed down, it would no longer be found "
                      "there.")
                .arg(m.Name)
                .arg(line)
                .arg(R.FSource.at(i).trimmed(), targetName);
        }
    }
    return QString();
}

// Takes names and not elements, because pointers into the code model may not outlast a search.
// MoveMembersEdits calls it after its busy state has ended, just as ChangeParamsEdits searches
// before its own begins.
QString TClassRestructuring::UseLeftBehindElsewhere(const QString &className, const QStringList &memberNames,
                                                    const QString &targetName)
{
    // Here the objects' classes are known (the reference search resolves
    // them): a use on the target class or a descendant of it still finds
    // the member; any other, and one whose object is not known, would not.
    const QString ownFile = R.FFileName;
    for (const QString &name : memberNames) {
        // The member is looked up again for each search: a search may parse
        // files and so rebuild the model.
        TUnitList *units = R.FCodeInsight ? R.FCodeInsight->UnitList() : nullptr;
        auto *aClass = units ? dynamic_cast<TClassFuncElementInfo *>(units->FindExactId(className)) : nullptr;
        TElementInfo *member = aClass ? aClass->findMember(name, name.startsWith(u'$')) : nullptr;
        if (!member)
            continue;
        TRefacItems &found = R.FindReferences(member, member->line, member->col);
        for (int i = 0; i < found.Count(); ++i) {
            const TRefacItem *r = found.Item(i);
            if (TIncludeReach::SameFile(r->FileName, ownFile))
                continue;  // this file is read line by line (UseLeftBehind)
            // Keeps the entries that use the member: calls, uses whose object is not known and
            // uses with a known type. Others, such as the declaration, are passed over.
            const bool use = r->ElementType == etFunctionCall || r->Unresolved || !r->TypeName.isEmpty();
            if (!use)
                continue;
            // Fetched again because the search above may have rebuilt the model.
            units = R.FCodeInsight->UnitList();
            // After pushing draw from Shape down to Circle, a call on a Circle or on a class
            // derived from it still works and is skipped, while one on a Shape leads to the
            // refusal below.
            if (!r->Unresolved && !r->TypeName.isEmpty() &&
                (r->TypeName.compare(targetName, Qt::CaseInsensitive) == 0 ||
                 (units && units->IsClassOrDescendant(r->TypeName, targetName, R.FCodeInsight->CurrentUnit()))))
                continue;
            return tr("%1 is still used in %2, line %3 (%4) on an object that is not a %5; pushed down, it would "
                      "no longer be found there.")
                .arg(name, QFileInfo(r->FileName).fileName())
                .arg(r->Line)
                .arg(r->Text.trimmed(), targetName);
        }
    }
    return QString();
}

// Both directions make the same edits, taking members out of one class and putting them before the
// closing brace of another. Only pushing down checks for uses left behind. The last parameter is
// not used, as the indentation follows the file.
std::unique_ptr<TEditorOpList> TClassRestructuring::MoveMembersEdits(TElementInfo *element, bool upwards,
                                                                     const QString &targetClass,
                                                                     const QStringList &memberNames, int)
{
    R.FLastRefusal.clear();
    TClassFuncElementInfo *aClass = ClassOf(element);
    if (!aClass || targetClass.isEmpty())
        return nullptr;
    // A copy, because the search for uses at the end may rebuild the model after which aClass
    // could no longer be read.
    const QString className = aClass->display;
    if (!R.BeginBusy())
        return std::make_unique<TEditorOpList>();
    auto fail = [this](const QString &why) -> std::unique_ptr<TEditorOpList> {
        R.EndBusy();
        if (!why.isEmpty())
            Refuse(why);
        return nullptr;
    };
    // Members go only to a class of this file: they could not be inserted
    // in another, and must not be removed without being inserted.
    TUnitList *units = R.FCodeInsight->UnitList();
    TElementInfo *target = units ? units->FindExactId(targetClass) : nullptr;
    // Takes the spelling of the declaration if the class is known, else the name as given.
    const QString targetName = target && target->elementType == etClass ? target->display : targetClass;
    // Refuses only when both units are known and differ. A class that is not known at all is
    // caught below, when the parser does not find it in this file.
    if (target && target->elementType == etClass && target->parentUnit && R.FCodeInsight->CurrentUnit() &&
        target->parentUnit != R.FCodeInsight->CurrentUnit())
        return fail(tr("The class %1 is declared in another file; members can only be moved between classes of "
                       "one file.")
                        .arg(targetName));
    std::vector<TMember> members;
    if (!CollectMembers(aClass, memberNames, members))
        return fail(QString());
    // The search through this file needs the member ranges and no edits, so it comes before any
    // text is built.
    if (!upwards)
        if (const QString why = UseLeftBehind(members, target && target->elementType == etClass ? target : nullptr,
                                              targetName);
            !why.isEmpty())
            return fail(why);
    // Without padding, since FormatMembers indents the members. It must run before the parser is
    // started again for the target class.
    const QStringList text = MemberText(members, 0);

    TPHPParserRefac &p = *R.FRefacParser;
    p.FMode = 11;
    p.FClassName = targetName;
    R.RunRefacParser();
    if (p.FInsertLine < 1)
        return fail(tr("The class %1 is not declared in this file; members can only be moved between classes of "
                       "one file.")
                        .arg(targetName));
    // The line of the target's closing brace as an index; the brace's column below becomes -1 when
    // the parser gave none.
    const int closeIndex = p.FInsertLine - 1;
    const int braceCol = p.FBraceCol >= 1 ? FileCol(p.FInsertLine, p.FBraceCol) - 1 : -1;
    QStringList formatted;
    if (!FormatMembers(text, formatted, QString()))
        return fail(tr("The members cannot be formatted; they are not complete code."));
    formatted = withFileIndentStep(formatted, QString(), R.FSource);

    TLinePlan plan(R.FFileName, R.FSource);
    // Planned first, so that the test below sees which lines the removal changes.
    RemoveMembers(members, plan);
    // The text set for the closing line below is cut from the file's line and would write over a
    // removal planned there.
    if (plan.Touches(closeIndex, closeIndex))
        return fail(tr("The target class shares a line with the moved members."));
    const QString closeLine = R.FSource.value(closeIndex);
    if (braceCol > 0 && !isBlank(closeLine.left(braceCol))) {
        // "class A { }": the brace goes on a line of its own below the members.
        plan.Set(closeIndex, trimRight(closeLine.left(braceCol)));
        // "class A { }" becomes "class A {", then the members, then "}" with the indentation of
        // that line.
        plan.InsertBefore(closeIndex + 1, formatted + QStringList{indentationOf(closeLine) + closeLine.mid(braceCol)});
    } else {
        // The brace stands alone, so the members go directly above it.
        plan.InsertBefore(closeIndex, formatted);
    }
    auto ops = std::make_unique<TEditorOpList>();
    plan.Emit(*ops);
    R.EndBusy();
    // Uses in other files are searched last, when the edits are complete; one that would break
    // drops the finished list.
    if (!upwards) {
        QStringList names;
        for (const TMember &m : members)
            names << m.Name;
        if (const QString why = UseLeftBehindElsewhere(className, names, targetName); !why.isEmpty()) {
            Refuse(why);
            return nullptr;
        }
    }
    return ops;
}

// ---- Change Parameters ---------------------------------------------------------------------------

std::unique_ptr<TEditorOpList> TClassRestructuring::ChangeParamsEdits(TElementInfo *element,
                                                                      const TParameterList &parameters)
{
    // Rewrites the declaration and each call found, file by file. A call that cannot be rewritten
    // stops the whole change, so that no declaration is left with calls that do not fit.
    R.FLastRefusal.clear();
    if (!element || (element->elementType != etFunction && element->elementType != etClassFunction))
        return nullptr;
    // The old list and the name are read before the search, which may rebuild the model the
    // element belongs to.
    const TParameterList old = ParametersOf(element);
    const QString name = element->display;
    TRefacItems &found = R.FindReferences(element, element->line, element->col);
    auto ops = std::make_unique<TEditorOpList>();
    if (!R.BeginBusy())
        return ops;

    // References by file, each file's from the last to the first.
    QStringList files;
    // Holds pointers into the search result, so no other search may run until the loop below is
    // done.
    std::map<QString, std::vector<const TRefacItem *>> byFile;
    for (int i = 0; i < found.Count(); ++i) {
        const TRefacItem *r = found.Item(i);
        // Other kinds of reference carry no parameter list to rewrite.
        if (r->ElementType != etFunction && r->ElementType != etClassFunction && r->ElementType != etFunctionCall)
            continue;
        if (r->EndLine < 1)
            continue;
        if (!files.contains(r->FileName))
            files << r->FileName;
        byFile[r->FileName].push_back(r);
    }
    std::vector<std::unique_ptr<TLinePlan>> plans;
    for (const QString &file : std::as_const(files)) {
        QStringList lines;
        // The current file is taken as the editor holds it, which may differ from what is on disk.
        if (file == R.FFileName) {
            lines = R.FSource;
        } else {
            TEditorLines *editor = nullptr;
            if (!R.ReadFileLines(file, lines, &editor)) {
                // Named in the warning, never skipped without a word.
                if (!R.FUnreadFiles.contains(file))
                    R.FUnreadFiles << file;
                continue;
            }
        }
        // Needed to convert the end columns, which count in the loaded text.
        const QStringList loaded = TRefactoring::LoadedLines(lines);
        auto refs = byFile[file];
        std::sort(refs.begin(), refs.end(), [](const TRefacItem *a, const TRefacItem *b) {
            return a->Line != b->Line ? a->Line > b->Line : a->Col > b->Col;
        });
        auto plan = std::make_unique<TLinePlan>(file, lines);
        // Starts at the highest value so that the first reference, the last one in the file,
        // passes the overlap test.
        int lowestLine = INT_MAX, lowestCol = INT_MAX;  // start of the range handled last
        for (const TRefacItem *r : refs) {
            const int sl = r->Line - 1, sc = r->Col - 1;
            const int el = r->EndLine - 1;
            const int ec = TRefactoring::FileColumn(loaded.value(el), r->EndCol) - 1;
            // The text at the place must begin with the name, in any case. Otherwise the entry is
            // reported as unchanged and left alone.
            if (!lines.value(sl).mid(sc).startsWith(name, Qt::CaseInsensitive)) {
                R.NoteUnchanged(file, r->Line, lines.value(sl));
                continue;
            }
            // In "add(add(1))" the inner call is handled first and starts at column 4, counted
            // from 0; the outer one ends at 11, beyond that start. Its text would be read from the
            // unchanged lines and undo the inner rewrite.
            if (el > lowestLine || (el == lowestLine && ec > lowestCol)) {
                R.EndBusy();
                Refuse(tr("A call of %1 holds another call of it (%2, line %3); change the parameters of such calls "
                          "by hand.")
                           .arg(name, QFileInfo(file).fileName())
                           .arg(r->Line));
                return nullptr;
            }
            lowestLine = sl;
            lowestCol = sc;
            QString replacement;
            if (r->ElementType == etFunctionCall) {
                // The arguments as the call writes them; one over several
                // lines is joined into one line unless a string spans them.
                QStringList callLines;
                // Gathers the call from its name to the closing bracket, cutting the right end
                // first because both may lie on one line.
                for (int l = sl; l <= el; ++l) {
                    QString text = lines.value(l);
                    if (l == el)
                        text = text.left(ec);
                    if (l == sl)
                        text = text.mid(sc);
                    callLines << text;
                }
                QStringList args;
                const bool split = splitCallArguments(callLines.join(u'\n'), args);
                bool stringAcrossLines = false;
                // A quote or a heredoc in an argument over several lines may mean that the line
                // break belongs to a string, where joining would change its value.
                for (QString &arg : args) {
                    if (!arg.contains(u'\n'))
                        continue;
                    stringAcrossLines = stringAcrossLines || arg.contains(u'\'') || arg.contains(u'"') ||
                                        arg.contains(QStringLiteral("<<<"));
                    arg.replace(QRegularExpression(QStringLiteral("\\s*\n\\s*")), QStringLiteral(" "));
                }
                if (!split || stringAcrossLines) {
                    R.EndBusy();
                    Refuse(tr("The call of %1 in %2, line %3 cannot be rewritten; change it by hand.")
                               .arg(name, QFileInfo(file).fileName())
                               .arg(r->Line));
                    return nullptr;
                }
                QStringList out;
                // Runs parallel to out and marks the values that were filled in because the call
                // had left the argument out.
                QList<bool> missing;
                for (const TParameterItem &param : parameters.Items) {
                    // An added parameter gets its value, or null without one. It is not marked, so
                    // it stays in the call even at the end.
                    if (param.Op == poNew) {
                        out << (param.Value.isEmpty() ? QStringLiteral("null") : param.Value);
                        missing << false;
                        continue;
                    }
                    const int at = old.IndexOfName(param.Name);
                    if (at < 0)
                        continue;
                    // Old arguments are found by the parameter's place in the old list. With ($a,
                    // $b = 2) turned into ($b = 2, $a), the call f(1) becomes f(2, 1): $b needs
                    // its default now that it stands in front.
                    if (at < args.size()) {
                        out << args.at(at).trimmed();
                        missing << false;
                    } else {
                        out << (param.Value.isEmpty() ? QStringLiteral("null") : param.Value);
                        missing << true;
                    }
                }
                // Arguments the call left out stay out at its end.
                while (!missing.isEmpty() && missing.last()) {
                    // Both lists shrink together. With unchanged ($a, $b = 2), f(1) is first
                    // filled to f(1, 2) and cut back to f(1) here.
                    missing.removeLast();
                    out.removeLast();
                }
                // Arguments beyond the old parameters stay at the end.
                for (int k = old.Count(); k < args.size(); ++k)
                    out << args.at(k).trimmed();
                replacement = name + u'(' + out.join(QStringLiteral(", ")) + u')';
            } else {
                replacement = name + parameters.getAsString();
            }
            // The name as written in the code.
            replacement.replace(0, name.size(), lines.value(sl).mid(sc, name.size()));
            // Glued, because the range is exactly the call or declaration head and the code around
            // it must keep its spacing.
            plan->ReplaceRange(sl, sc, el, ec, replacement, true);
        }
        plans.push_back(std::move(plan));
    }
    // Turned into operations only after every file is planned, since any call may still refuse the
    // change.
    for (const auto &plan : plans)
        plan->Emit(*ops);
    R.EndBusy();
    return ops;
}

// ---- TRefactoring's operations -------------------------------------------------------------------

bool TRefactoring::CanExtractInterface(TElementInfo *element, int, int, bool checkSyntax)
{
    // The syntax test runs first and only on request; the same holds for the four methods below. A
    // caller that has already tested the source can pass false.
    if (checkSyntax && SourceHasSyntaxErrors())
        return false;
    return TClassRestructuring(*this).CanExtractInterface(element);
}

bool TRefactoring::CanExtractSuperclass(TElementInfo *element, int, int, bool checkSyntax)
{
    if (checkSyntax && SourceHasSyntaxErrors())
        return false;
    return TClassRestructuring(*this).CanExtractSuperclass(element);
}

bool TRefactoring::CanPullMembersUp(TElementInfo *element, int, int, bool checkSyntax)
{
    if (checkSyntax && SourceHasSyntaxErrors())
        return false;
    return TClassRestructuring(*this).CanPullMembersUp(element);
}

bool TRefactoring::CanPushMembersDown(TElementInfo *element, int, int, bool checkSyntax)
{
    if (checkSyntax && SourceHasSyntaxErrors())
        return false;
    return TClassRestructuring(*this).CanPushMembersDown(element);
}

bool TRefactoring::CanChangeParams(TElementInfo *element, int line, int col, bool checkSyntax)
{
    if (checkSyntax && SourceHasSyntaxErrors())
        return false;
    return TClassRestructuring(*this).CanChangeParams(element, line, col);
}

std::unique_ptr<TEditorOpList> TRefactoring::ExtractMethodEdits(int firstLine, int firstCol, int lastLine, int lastCol,
                                                                const QString &name, int width,
                                                                QStringList &functionLines)
{
    // The worker object lives for this one call. What has to last, such as the reason of a
    // refusal, is kept in the TRefactoring it refers to.
    return TClassRestructuring(*this).ExtractMethodEdits(firstLine, firstCol, lastLine, lastCol, name, width,
                                                         functionLines);
}

// Computes the edits twice: once under a preset name for the preview, so that a refusal comes
// before the user is asked anything, and once more under the chosen name.
std::unique_ptr<TEditorOpList> TRefactoring::ExtractMethod(int firstLine, int firstCol, int lastLine, int lastCol,
                                                           int width, QStringList &functionLines)
{
    FLastRefusal.clear();
    const QString preset = QStringLiteral("extracted_method");
    std::unique_ptr<TEditorOpList> preview =
        ExtractMethodEdits(firstLine, firstCol, lastLine, lastCol, preset, width, functionLines);
    // Refused or busy: the result is handed on as it is and no dialog appears.
    if (!preview || preview->Count() == 0)
        return preview;
    TRefactoringDialogs *dialogs = ActiveDialogs();
    QString name = preset;
    if (!dialogs->AskExtractMethod(TClassRestructuring(*this).CurrentMethodText(firstLine, firstCol), functionLines,
                                   name) ||
        name.trimmed().isEmpty())
        return nullptr;
    // Positions still hold, because nothing was applied between the two runs. functionLines is
    // filled again with the final name.
    return ExtractMethodEdits(firstLine, firstCol, lastLine, lastCol, name.trimmed(), width, functionLines);
}

std::unique_ptr<TEditorOpList> TRefactoring::ExtractInterface(TElementInfo *element, int, int width, int)
{
    FLastRefusal.clear();
    if (!element)
        return nullptr;
    TRefactoringDialogs *dialogs = ActiveDialogs();
    QString name;
    // The preset choice; the dialog hands back its own selection in the same list.
    QStringList members = TClassRestructuring::MemberNames(element, true);
    // A cancelled dialog gives null with an empty FLastRefusal, which sets it apart from a
    // refusal.
    if (!dialogs->AskExtractClass(element, true, name, members))
        return nullptr;
    return ExtractInterfaceEdits(element, name, members, width);
}

std::unique_ptr<TEditorOpList> TRefactoring::ExtractInterfaceEdits(TElementInfo *element, const QString &name,
                                                                   const QStringList &members, int width)
{
    return TClassRestructuring(*this).ExtractInterfaceEdits(element, name, members, width);
}

std::unique_ptr<TEditorOpList> TRefactoring::ExtractSuperclass(TElementInfo *element, int, int width, int)
{
    FLastRefusal.clear();
    if (!element)
        return nullptr;
    TRefactoringDialogs *dialogs = ActiveDialogs();
    QString name;
    QStringList members = TClassRestructuring::MemberNames(element, false);
    if (!dialogs->AskExtractClass(element, false, name, members))
        return nullptr;
    return ExtractSuperclassEdits(element, name, members, width);
}

std::unique_ptr<TEditorOpList> TRefactoring::ExtractSuperclassEdits(TElementInfo *element, const QString &name,
                                                                    const QStringList &members, int width)
{
    return TClassRestructuring(*this).ExtractSuperclassEdits(element, name, members, width);
}

std::unique_ptr<TEditorOpList> TRefactoring::PullPushMembers(TElementInfo *element, int, bool upwards, int width, int)
{
    FLastRefusal.clear();
    if (!element)
        return nullptr;
    TRefactoringDialogs *dialogs = ActiveDialogs();
    QString target;
    QStringList members = TClassRestructuring::MemberNames(element, false);
    // Accepting without a target class counts as cancelling.
    if (!dialogs->AskMoveMembers(element, upwards, target, members) || target.isEmpty())
        return nullptr;
    return MoveMembersEdits(element, upwards, target, members, width);
}

std::unique_ptr<TEditorOpList> TRefactoring::MoveMembersEdits(TElementInfo *element, bool upwards,
                                                              const QString &targetClass, const QStringList &members,
                                                              int width)
{
    return TClassRestructuring(*this).MoveMembersEdits(element, upwards, targetClass, members, width);
}

std::unique_ptr<TEditorOpList> TRefactoring::ChangeParams(TElementInfo *element, int line, QString &newText,
                                                          QString &oldText, int col)
{
    FLastRefusal.clear();
    if (!element || (element->elementType != etFunction && element->elementType != etClassFunction))
        return nullptr;
    TParameterList parameters = TClassRestructuring::ParametersOf(element);
    // Set even when the dialog is cancelled afterwards; newText is filled only once the change is
    // accepted.
    oldText = parameters.Declarations();
    const QString unit = QFileInfo(element->parentUnit ? element->parentUnit->fileName : FFileName).completeBaseName();
    const bool isUnit = element->elementType == etFunction;
    // The label for the dialog: "cart" for a function in cart.php and "cart.Cart" for a method of
    // class Cart.
    const QString classOrUnit = isUnit ? unit : unit + u'.' + (element->parent ? element->parent->display : QString());
    TRefactoringDialogs *dialogs = ActiveDialogs();
    if (!dialogs->AskChangeParams(element, classOrUnit, isUnit, parameters))
        return nullptr;
    newText = parameters.Declarations();
    std::unique_ptr<TEditorOpList> ops = ChangeParamsEdits(element, line + 1, parameters, col + 1);
    // As with Rename: calls in files the search could not reach are named
    // before anything changes, never skipped without a word.
    if (ops) {
        const QStringList unchanged = UnsearchedOccurrences();
        // Asked before the list is handed back, so declining drops the change as a whole.
        if (!unchanged.isEmpty() && !dialogs->ConfirmUnchanged(FTarget.Name, unchanged))
            return nullptr;
    }
    return ops;
}

// The two positions are not used; the declaration's place comes from the element itself.
std::unique_ptr<TEditorOpList> TRefactoring::ChangeParamsEdits(TElementInfo *element, int,
                                                               const TParameterList &parameters, int)
{
    return TClassRestructuring(*this).ChangeParamsEdits(element, parameters);
}

// ---- Questions --------------------------------------------------------------------------------------

bool TRefactoringDialogs::AskExtractMethod(const QString &, const QStringList &, QString &)
{
    // The plain TRefactoringDialogs asks nothing and answers each question as cancelled, so the
    // operations end without edits. A subclass overrides the questions it can put to the user.
    return false;
}

bool TRefactoringDialogs::AskExtractClass(TElementInfo *, bool, QString &, QStringList &)
{
    return false;
}

bool TRefactoringDialogs::AskMoveMembers(TElementInfo *, bool, QString &, QStringList &)
{
    return false;
}

bool TRefactoringDialogs::AskChangeParams(TElementInfo *, const QString &, bool, TParameterList &)
{
    return false;
}

bool TRefactoringDialogBoxes::AskExtractMethod(const QString &currentMethod, const QStringList &sample, QString &name)
{
    TfmExtractMethodDlg dialog;
    dialog.etCurrentMethod->setText(currentMethod);
    // On entry name holds the preset, on return the user's choice.
    dialog.etNewMethod->setText(name);
    // The preset name is selected: what the user types replaces it.
    dialog.etNewMethod->selectAll();
    dialog.etNewMethod->setFocus();
    dialog.SetSample(sample);
    // On cancel the caller's values stay as they were, as in the other questions below.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = dialog.etNewMethod->text();
    return true;
}

bool TRefactoringDialogBoxes::AskExtractClass(TElementInfo *element, bool interfaceMode, QString &name,
                                              QStringList &members)
{
    TfmExtractClassIntDlg dialog;
    dialog.Fill(element, interfaceMode);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = dialog.etInterface->text();
    // Replaces the preset list with what was ticked.
    members = dialog.TickedMembers();
    return true;
}

bool TRefactoringDialogBoxes::AskMoveMembers(TElementInfo *element, bool upwards, QString &targetClass,
                                             QStringList &members)
{
    TfmPullMembersUpDownDlg dialog;
    // Without code insight the dialog is filled with null for both the class list and the current
    // unit.
    dialog.Fill(upwards, element, Insight ? Insight->UnitList() : nullptr, Insight ? Insight->CurrentUnit() : nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    targetClass = dialog.SelectedClass();
    members = dialog.TickedMembers();
    return true;
}

bool TRefactoringDialogBoxes::AskChangeParams(TElementInfo *element, const QString &classOrUnit, bool isUnit,
                                              TParameterList &parameters)
{
    QStringList typeNames;
    if (Insight) {
        std::vector<TElementInfo *> all;
        Insight->GetAllElements(all);
        // Offers the names of all elements the code insight knows, not of classes alone.
        for (const TElementInfo *e : all)
            typeNames << e->display;
    }
    // The dialog works on this copy through its address, so cancelling leaves the caller's list
    // unchanged. Declared before the dialog, it also outlives it.
    TParameterList edited = parameters;
    TfmChangeParamsDlg dialog;
    dialog.Fill(&edited, element ? element->display : QString(), classOrUnit, isUnit, typeNames);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    parameters = edited;
    return true;
}
