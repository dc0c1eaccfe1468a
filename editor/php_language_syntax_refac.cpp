/*
 * Turns a PHP source text into places and edits for one refactoring mode at a time. The scanner
 * half drops blanks, comments and tags, and reports them and the text outside PHP through hooks
 * that write straight into the parser's fields. The parser half pulls tokens from the scanner, and
 * the grammar calls an action for a construct, which checks FMode and whether the target class is
 * open before it records anything. The inputs must be set and the scanner rewound before
 * yyparse(), which clears most outputs. Actions build on earlier ones: the class actions open the
 * target class, and the method and field actions inside it rely on that.
 */
#include "editor/php_language_syntax_refac.h"

#include "editor/php_language_syntax_refac_tokens.h"

#include <QVariant>

using namespace php_language_syntax_refac_tokens;
using YYSType = php_language_syntax_refac::YYSType;
using namespace php_language_syntax_refac;

namespace {

// Removes quotes everywhere, not just at the ends, so 'a'.'b' becomes a.b.
QString stripQuotes(QString text)
{
    text.remove(u'\'');
    text.remove(u'"');
    return text;
}

// The variant carries a bare void pointer and owns nothing. A reader has to take it out as void *
// and may use it only while the element lives.
QVariant elementObject(TElementInfo *element)
{
    return QVariant::fromValue(static_cast<void *>(element));
}

}  // namespace

// ---------------------------------------------------------------------------
// TPHPRefacLexer

void TPHPRefacLexer::Reset()
{
    Restart();
    // A source text starts outside PHP code, so text before the first open tag is reported as
    // outside text.
    FInHtml = true;
    // -1 means no __halt_compiler seen yet, and 0 means the input has ended.
    FHaltTokens = -1;
}

// Loops until it has a token for the grammar, handing tags and comments to the hooks on the way.
// Returns 0 at the end of the input.
int TPHPRefacLexer::yylex()
{
    // __halt_compiler sets the counter to 3, "(" makes it 2, ")" 1 and ";" 0, so the call after
    // the ";" stops here without scanning on. Blanks and comments between them do not count,
    // because they never reach the countdown.
    if (FHaltTokens == 0)
        return 0;
    for (;;) {
        TScannedToken token;
        const int t = Next(token);
        // Must run before the switch changes FInHtml: the text skipped in front of an open tag is
        // still outside text. It also runs before the return for token 0, so text after the last
        // close tag is reported too.
        if (FInHtml && !token.Skipped.isEmpty())
            OutsideText(token.Skipped);
        switch (t) {
        case 0:
            return 0;
        case T_WHITESPACE:
            continue;
        case T_OPEN_TAG:
            FInHtml = false;
            OpenTag(token);
            continue;
        case T_CLOSE_TAG:
            FInHtml = true;
            CloseTag(token);
            continue;
        case T_COMMENT:
        case T_DOC_COMMENT:
            Comment(token);
            continue;
        case T_VARIABLE:
            // Unlike a tag or comment, a variable is both reported to its hook and returned to the
            // grammar.
            Variable(token);
            break;
        default:
            break;
        }
        // After __halt_compiler, its "(", ")" and ";" end the input: the
        // rest is data.
        if (t == T_HALT_COMPILER)
            FHaltTokens = 3;
        else if (FHaltTokens > 0)
            --FHaltTokens;
        // Starting from a fresh value keeps args, kind and the end position of a previous token
        // from leaking into this one.
        yylval = YYSType();
        yylval.trad = token.Text;
        // line and col describe the end of the token, startLine and startCol its beginning; they
        // differ in line for a token that spans several lines.
        yylval.line = token.EndLine;
        yylval.col = token.EndCol;
        yylval.startLine = token.StartLine;
        yylval.startCol = token.StartCol;
        return t;
    }
}

// ---------------------------------------------------------------------------
// TPHPRefacParser

int TPHPRefacParser::yylex()
{
    // Without a scanner the parser sees an empty input, since 0 is the end token.
    return FRefacLexer ? FRefacLexer->yylex() : 0;
}

// Fetching the value also moves the current position, which CurLine() and CurCol() report to the
// actions. Without a scanner the position stays as it was.
YYSType TPHPRefacParser::yylval()
{
    if (!FRefacLexer)
        return YYSType();
    FLastLine = FRefacLexer->yylval.line;
    FLastCol = FRefacLexer->yylval.col;
    return FRefacLexer->yylval;
}

#include "editor/php_language_syntax_refac_parser.inc"

// ---------------------------------------------------------------------------
// TPHPLexerRefac

void TPHPLexerRefac::ConnectCounters(TPHPParserRefac &parser)
{
    // The scanner keeps addresses of the parser's fields, so the parser must outlive the scan or
    // another one must be connected first. The hooks test each pointer and therefore also work
    // unconnected.
    FFirstOpenTagLine = &parser.FFirstOpenTagLine;
    FHasComment = &parser.FHasComment;
    FCommentCount = &parser.FCommentCount;
    FHasInlineText = &parser.FHasInlineText;
    FOpenTagCount = &parser.FOpenTagCount;
    FCloseTagCount = &parser.FCloseTagCount;
    FJSComments = &parser.FJSComments;
}

void TPHPLexerRefac::OpenTag(const TScannedToken &token)
{
    if (FOpenTagCount)
        ++*FOpenTagCount;
    // -1 marks the line as unset, so later tags do not overwrite the first one.
    if (FFirstOpenTagLine && *FFirstOpenTagLine == -1)
        *FFirstOpenTagLine = token.StartLine;
}

void TPHPLexerRefac::CloseTag(const TScannedToken &)
{
    if (FCloseTagCount)
        ++*FCloseTagCount;
}

void TPHPLexerRefac::Comment(const TScannedToken &)
{
    // Only the flag is raised here. MethodName() lowers it for a candidate handler, so that it
    // then speaks for that handler alone.
    if (FHasComment)
        *FHasComment = true;
}

// Runs a small state machine over the text. For "//begin js\r\n" the two slashes open a comment
// and count it, the "\r" records "//begin js", and the "\n" is then skipped as a blank.
void TPHPLexerRefac::OutsideText(const QString &text)
{
    // Blanks and line breaks are skipped; "//" or "#" opens a line comment,
    // recorded (trimmed) when it ends at a line break, not when "?>" or the
    // end of the text ends it early; anything else is other text.
    enum { Normal, Slash, InComment } state = Normal;
    QString comment;
    const qsizetype n = text.size();
    auto other = [this] {
        if (FHasInlineText)
            *FHasInlineText = true;
    };
    // The count rises when a comment opens but the list grows only at a line break, so
    // FCommentCount can be larger than the size of FJSComments.
    auto startComment = [&](const QString &opening) {
        if (FCommentCount)
            ++*FCommentCount;
        comment = opening;
        state = InComment;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        switch (state) {
        case Slash:
            if (c == u'/') {
                startComment(QStringLiteral("//"));
                continue;
            }
            // A single slash was no comment, so it counts as text. The current character is then
            // judged afresh: in "/#x" the "#" still opens a comment.
            other();
            state = Normal;
            [[fallthrough]];
        case Normal:
            if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n')
                continue;
            if (c == u'#')
                startComment(QStringLiteral("#"));
            else if (c == u'/')
                state = Slash;
            else
                other();
            break;
        case InComment:
            if (c == u'\n' || c == u'\r') {
                if (FJSComments)
                    FJSComments->append(comment.trimmed());
                state = Normal;
            } else if (c == u'?' && i + 1 < n && text.at(i + 1) == u'>') {
                // A "?>" inside a line comment counts as other text and drops the comment from the
                // list; the extra step passes over its ">".
                other();
                ++i;
                state = Normal;
            } else {
                comment += c;
            }
            break;
        }
    }
    // A slash as the very last character has no successor to decide it, so it is settled here as
    // text.
    if (state == Slash)
        other();
}

// ---------------------------------------------------------------------------
// TPHPParserRefac

TPHPParserRefac::TPHPParserRefac() = default;

TPHPParserRefac::~TPHPParserRefac() = default;

int TPHPParserRefac::yylex()
{
    // Lets tokens be read even when yyparse() has not chosen the scanner yet.
    if (!FRefacLexer)
        FRefacLexer = FLexer;
    return TPHPRefacParser::yylex();
}

// Clears the outputs but leaves the inputs, FSeenMethod and FResult as they are; those are up to
// the caller.
void TPHPParserRefac::Reset()
{
    FIncludeFirstLine = FIncludeLastLine = FUseUnitFirstLine = FUseUnitLastLine = -1;
    FFirstOpenTagLine = FInsertLine = FLastMemberLine = FMethodStartLine = FBraceCol = -1;
    FHandlerLine = FHandlerCol = -1;
    FIncludes.clear();
    FDeletedRanges.clear();
    FJSComments.clear();
    FInClass = FExists = FRenamed = FIsCandidate = FHasComment = FHasInlineText = false;
    FCommentCount = FOpenTagCount = FCloseTagCount = 0;
    // The edits recorded before belong to whoever took them.
    FOps.Clear();
    // This frees the elements that objects in FResult from an earlier parse may point to, so such
    // results must not be used afterwards. FCurrentStatement points into this list and is cleared
    // along with it.
    FStatements.clear();
    FHeritage.clear();
    FCurrentStatement = nullptr;
    FCurrentMethod.clear();
    FLastFieldLine = -1;
}

// Only the parser is reset here, not the scanner, so the scanner's own Reset() has to come first.
// With no FLexer the parse runs on an empty input.
int TPHPParserRefac::yyparse()
{
    Reset();
    ResetPosition();
    FRefacLexer = FLexer;
    if (FLexer)
        FLexer->ConnectCounters(*this);
    return TPHPRefacParser::yyparse();
}

bool TPHPParserRefac::IsTargetName(const QString &name, bool caseSensitive) const
{
    // AddMember() asks for exact case for fields and any case for methods, as PHP treats variable
    // and method names.
    return FNames.contains(name, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

// Returns the first entry of the type, or null. The entry belongs to FHeritage and lives until the
// next Reset().
TClassFuncElementInfo *TPHPParserRefac::FindHeritage(TElementType elementType) const
{
    for (const auto &e : FHeritage) {
        if (e->elementType == elementType)
            return e.get();
    }
    return nullptr;
}

bool TPHPParserRefac::InNames(const QString &name) const
{
    return FNames.contains(name, Qt::CaseInsensitive);
}

bool TPHPParserRefac::IsTargetClass(const QString &name) const
{
    return name.compare(FClassName, Qt::CaseInsensitive) == 0;
}

// False for the modes in which ClassOpen() must not open the target class. Modes 11 and 14 pick
// their class by tests of their own in ClassClose() and ClassOpen().
bool TPHPParserRefac::MatchesClassMode() const
{
    switch (FMode) {
    case 0:
    case 1:
    case 6:
    case 9:
    case 11:
    case 14:
        return false;
    default:
        return true;
    }
}

QString TPHPParserRefac::LineText(int line) const
{
    // Source lines count from 1, the list from 0.
    return FLexer ? FLexer->FLines.value(line - 1) : QString();
}

QString TPHPParserRefac::RangeTo(int startLine, int startCol, int endLine, int endCol) const
{
    return QStringLiteral("%1:%2->%3:%4").arg(startLine).arg(startCol).arg(endLine).arg(endCol);
}

// Records one replacement in mode 6 and does nothing in the others. The edit takes a 0-based line
// and column: "$Foo" starting at column 5 gives 4, and 5 once the "$" is left out, so the dollar
// sign stays in the text.
void TPHPParserRefac::RenameUse(const QString &written, int line, int startCol)
{
    if (FMode != 6)
        return;
    QString name = written;
    int col = startCol - 1;  // 0-based
    if (name.startsWith(u'$')) {
        name.remove(0, 1);
        ++col;
    }
    if (name.isEmpty() || !IsTargetClass(name))
        return;
    // The name is passed as the source writes it, not as FClassName spells it, since the match
    // ignores case.
    FOps.AddReplaceOp(TEditorOp::ReplaceText, FFileName, LineText(line), name, line - 1, col, FName);
    FRenamed = true;
}

void TPHPParserRefac::ClassName(const YYSType &, const YYSType &name)
{
    if (FMode == 13 && IsTargetClass(name.trad)) {
        // Mode 13 opens the class at its name rather than at its brace, because ExtendsClause()
        // and ImplementsClause() come before the brace and need the flag.
        FInClass = true;
        FBraceCol = CurCol() - 1;
        auto entry = std::make_unique<TClassFuncElementInfo>();
        entry->elementType = etClass;
        entry->display = name.trad;
        entry->line = name.line;
        entry->col = name.startCol;
        FHeritage.push_back(std::move(entry));
    }
    RenameUse(name.trad, name.line, name.startCol);
}

void TPHPParserRefac::ClassOpen(const YYSType &entry, const YYSType &name, const YYSType &brace)
{
    if (MatchesClassMode() && IsTargetClass(name.trad)) {
        FInClass = true;
        // A first guess for a class without members; later field and method actions move the line
        // down.
        if (FMode == 2 || FMode == 4)
            FInsertLine = brace.line;
        // col lies just past the brace, so one less is the brace's own column: a brace in column
        // 11 has col 12 and gives 11.
        FBraceCol = brace.col - 1;
    }
    if (FMode == 14 && name.trad == FClassName) {
        if (entry.startLine == brace.line) {
            FInsertLine = brace.line;
            FBraceCol = entry.startCol;
        } else {
            FInsertLine = brace.line - 1;
            FBraceCol = brace.col - 1;
        }
    }
}

void TPHPParserRefac::ClassClose(const YYSType &name, const YYSType &brace)
{
    // Cleared at the end of any class, so that members of a following class are not taken for the
    // target's.
    FInClass = false;
    // The last class of the file wins when no name is given; names compare
    // without regard to case, as PHP's do.
    if (FMode == 11 && (FClassName.isEmpty() || IsTargetClass(name.trad))) {
        FInsertLine = brace.line;
        FBraceCol = brace.col - 1;
    }
}

void TPHPParserRefac::ExtendsClause(const YYSType &keyword, const YYSType &parent)
{
    if (FMode != 13 || !FInClass)
        return;
    auto entry = std::make_unique<TClassFuncElementInfo>();
    entry->elementType = etExtends;
    entry->display = keyword.trad;
    entry->line = keyword.startLine;
    entry->col = keyword.startCol;
    auto child = std::make_unique<TElementInfo>();
    child->elementType = etExtends;
    child->display = parent.trad;
    child->line = parent.startLine;
    child->col = parent.startCol;
    // The address stays good after the entry is moved into FHeritage, as only the owning pointer
    // moves.
    child->parent = entry.get();
    entry->Add(std::move(child));
    FHeritage.push_back(std::move(entry));
}

// Keeps just the position of the keyword; unlike the extends entry, it gets no child for the names
// that follow.
void TPHPParserRefac::ImplementsClause(const YYSType &keyword)
{
    if (FMode != 13 || !FInClass)
        return;
    auto entry = std::make_unique<TClassFuncElementInfo>();
    entry->elementType = etImplements;
    entry->display = keyword.trad;
    entry->line = keyword.startLine;
    entry->col = keyword.startCol;
    FHeritage.push_back(std::move(entry));
}

void TPHPParserRefac::MethodName(const YYSType &, const YYSType &, const YYSType &name)
{
    const bool isName = name.trad.compare(FName, Qt::CaseInsensitive) == 0;
    if (FMode == 4 && FInClass) {
        FLastMemberLine = name.line;
        // Remembered for MethodBodyOpen(), which is not given the method's name.
        FCurrentMethod = name.trad;
        if (isName)
            FExists = true;
    }
    if (FMode == 5 && FInClass && isName)
        FInsertLine = name.line;
    // Clears the tallies at the name of a listed handler, so that EmptyHandler() later judges only
    // what came after it. The name's line also becomes the first line of the range to delete.
    if ((FMode == 7 || FMode == 8) && FInClass && InNames(name.trad)) {
        FHasComment = false;
        FHasInlineText = false;
        FCommentCount = 0;
        FOpenTagCount = 0;
        FCloseTagCount = 0;
        FIsCandidate = true;
        FMethodStartLine = name.line;
    }
    if (FMode == 2)
        FSeenMethod = true;
}

void TPHPParserRefac::MethodParams(const YYSType &modifiers, const YYSType &keyword, const YYSType &name,
                                   const YYSType &close)
{
    if (FMode == 12 && FInClass && InNames(name.trad)) {
        const bool hasModifier = !modifiers.trad.isEmpty();
        // The range begins at the modifiers if there are any, otherwise at the function keyword,
        // and ends after the closing parenthesis.
        FResult.Add(RangeTo(hasModifier ? modifiers.startLine : keyword.startLine,
                            hasModifier ? modifiers.startCol : keyword.startCol, close.line, close.col));
    }
    // Drops comments gathered before the body, so the list holds only those from the body when the
    // method ends.
    FJSComments.clear();
}

// Notes the position just after the opening brace of the wanted handler; MethodEnd() replaces it
// with the position of the body.
void TPHPParserRefac::MethodBodyOpen(const YYSType &brace)
{
    if (FMode == 4 && FCurrentMethod.compare(FName, Qt::CaseInsensitive) == 0) {
        FHandlerLine = brace.line;
        FHandlerCol = brace.col;
    }
}

// Decides from the tallies collected since the handler's name. A body of "?>", "//begin js",
// "//end" and "<?php" on separate lines gives one tag of each kind and two listed comments, and so
// counts as an empty JavaScript handler.
bool TPHPParserRefac::EmptyHandler(bool javaScript) const
{
    if (FHasComment || FHasInlineText)
        return false;
    if (!javaScript)
        return FCommentCount == 0 && FOpenTagCount == 0 && FCloseTagCount == 0;
    // A JavaScript handler leaves PHP code and comes back: one "?>" and one
    // "<?php" (a handler without them is a PHP handler, not this kind).
    if (FOpenTagCount != 1 || FCloseTagCount != 1 || FCommentCount > 2 || FJSComments.size() > 2)
        return false;
    const QString begin = QStringLiteral("//begin js"), end = QStringLiteral("//end");
    // The comment the designer writes into a new handler is no code either.
    const QString placeholder = QStringLiteral("//Add your javascript code here");
    // More than two comments were refused above, so the default case has exactly two and both must
    // match in this order.
    switch (FJSComments.size()) {
    case 0:
        return true;
    case 1:
        return FJSComments.at(0) == begin || FJSComments.at(0) == end || FJSComments.at(0) == placeholder;
    default:
        return FJSComments.at(0) == begin && FJSComments.at(1) == end;
    }
}

void TPHPParserRefac::MethodEnd(const YYSType &modifiers, const YYSType &keyword, const YYSType &name,
                                const YYSType &body)
{
    const bool isName = name.trad.compare(FName, Qt::CaseInsensitive) == 0;
    if (FMode == 4 && FInClass) {
        // Each method moves the line to its own end, so after the class it stands at the last
        // member.
        FInsertLine = CurLine();
        if (isName) {
            FExists = true;
            // A body with this text leaves the handler position untouched, so a method without a
            // body does not yield one.
            if (body.trad != QStringLiteral("Abstract!")) {
                FHandlerLine = body.line;
                FHandlerCol = body.col;
            }
        }
    }
    if ((FMode == 7 || FMode == 8) && FIsCandidate && FInClass && InNames(name.trad) && body.trad.isEmpty() &&
        EmptyHandler(FMode == 8)) {
        if (FDeletedNames)
            FDeletedNames->append(name.trad);
        FDeletedRanges.append(QStringLiteral("%1-%2").arg(FMethodStartLine).arg(CurLine()));
    }
    if (FMode == 13) {
        const bool hasModifier = !modifiers.trad.isEmpty();
        AddMember(name.trad, false, hasModifier ? modifiers.startLine : keyword.startLine,
                  hasModifier ? modifiers.startCol : keyword.startCol, nullptr);
    }
}

void TPHPParserRefac::Parameter(const YYSType &type, const YYSType &)
{
    // A type hint naming the class is renamed with it.
    if (!type.trad.isEmpty())
        RenameUse(type.trad, type.line, type.startCol);
}

// Opens a statement element that the following field and separator actions fill, with one child
// for each modifier word. The words all share the position of the first, as only that is known.
void TPHPParserRefac::FieldStatementStart(const YYSType &modifiers)
{
    if (FMode != 13 || !FInClass)
        return;
    auto statement = std::make_unique<TClassFuncElementInfo>();
    statement->elementType = etClassField;
    statement->line = modifiers.startLine;
    statement->col = modifiers.startCol;
    for (const QString &word : modifiers.trad.split(ListSeparator(), Qt::SkipEmptyParts)) {
        auto child = std::make_unique<TElementInfo>();
        child->elementType = etDefine;
        child->display = word;
        child->line = modifiers.startLine;
        child->col = modifiers.startCol;
        child->parent = statement.get();
        statement->Add(std::move(child));
    }
    // The plain pointer stays valid when the vector grows, because the vector moves owning
    // pointers and not the elements.
    FCurrentStatement = statement.get();
    FStatements.push_back(std::move(statement));
}

void TPHPParserRefac::FieldSeparator(const YYSType &token, bool atEnd)
{
    if (FMode != 13 || !FCurrentStatement)
        return;
    auto child = std::make_unique<TElementInfo>();
    child->elementType = etClassConstant;
    child->display = QStringLiteral(",");
    child->line = token.line;
    // A comma is stored at its own column, the closing semicolon just past it: in column 12 the
    // comma gives 12 and the semicolon 13. Both are shown as ",".
    child->col = atEnd ? token.col : token.col - 1;
    child->parent = FCurrentStatement;
    FCurrentStatement->Add(std::move(child));
}

void TPHPParserRefac::FieldStatementEnd(const YYSType &semicolon)
{
    // The closing separator needs the open statement, so it has to be added before the pointer is
    // cleared.
    FieldSeparator(semicolon, true);
    FCurrentStatement = nullptr;
    // Moves the insertion line along with the fields until a method has been seen, so a new field
    // joins the leading fields instead of landing between methods.
    if (FMode == 2 && FInClass && !FSeenMethod && FLastFieldLine >= 0)
        FInsertLine = FLastFieldLine;
}

void TPHPParserRefac::FieldVariable(const YYSType &variable)
{
    if (FInClass) {
        FLastFieldLine = variable.line;
        switch (FMode) {
        case 2:
            if (InNames(variable.trad))
                FExists = true;
            break;
        case 3:
            if (InNames(variable.trad))
                FResult.Add(QString::number(variable.line));
            break;
        case 4:
            // Fields and methods both move this line, so whichever comes last in the class decides
            // it.
            FInsertLine = FLastMemberLine = CurLine();
            break;
        case 10:
            // The name as written: the search of the edit counts case.
            if (variable.trad.compare(FName, Qt::CaseInsensitive) == 0)
                FOps.AddReplaceOp(TEditorOp::ReplaceText, FFileName, LineText(variable.line), variable.trad,
                                  variable.line - 1, variable.startCol - 1, FNewName);
            break;
        default:
            break;
        }
    }
    if (FMode == 13)
        AddMember(variable.trad, true, variable.startLine, variable.startCol, &variable);
}

// Links a member found in the source with the known one in FTargetClass, and adds a result if the
// name is wanted. The range ends at the current position, so the call must come right after the
// member was read.
void TPHPParserRefac::AddMember(const QString &name, bool isField, int startLine, int startCol,
                                const YYSType *variable)
{
    TElementInfo *member = nullptr;
    const bool named = IsTargetName(name, isField);
    if (named && FTargetClass)
        member = FTargetClass->findMember(name, isField);
    TElementInfo *object = member;
    // Each field gets a child in its statement, wanted or not, which points to the known member or
    // to null. A field's result then refers to this child, while a method's refers to the known
    // member itself.
    if (isField && FCurrentStatement && variable) {
        auto child = std::make_unique<TElementInfo>();
        child->elementType = etClassField;
        child->display = name;
        child->line = variable->startLine;
        child->col = variable->startCol;
        child->parent = FCurrentStatement;
        child->pointerType = member;
        object = FCurrentStatement->Add(std::move(child));
    }
    if (named)
        FResult.AddObject(RangeTo(startLine, startCol, CurLine(), CurCol()), elementObject(object));
}

void TPHPParserRefac::ClassNameUse(const YYSType &name, TClassNameUse)
{
    // The kind of use makes no difference here. Variables arrive too, which is why RenameUse()
    // copes with a leading "$".
    RenameUse(name.trad, name.line, name.startCol);
}

void TPHPParserRefac::RecordInclude(const QString &text, bool useUnit)
{
    if (FMode != 0 && FMode != 1 && FMode != 9)
        return;
    FIncludes.append(stripQuotes(text));
    int &first = useUnit ? FUseUnitFirstLine : FIncludeFirstLine;
    int &last = useUnit ? FUseUnitLastLine : FIncludeLastLine;
    if (first == -1)
        first = CurLine();
    last = CurLine();
}

void TPHPParserRefac::Call(const YYSType &name, const YYSType &arguments, const YYSType &)
{
    // PHP function names ignore case, so any spelling counts. The whole argument text becomes one
    // entry.
    if (name.trad.compare(QStringLiteral("use_unit"), Qt::CaseInsensitive) == 0)
        RecordInclude(arguments.trad, true);
}

void TPHPParserRefac::Include(const YYSType &, const YYSType &expression)
{
    // The expression is stored as text without its quotes and is not evaluated, so a path built
    // from parts stays as written.
    RecordInclude(expression.trad, false);
}
