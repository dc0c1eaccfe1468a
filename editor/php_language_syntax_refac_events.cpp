/*
 * Turns the grammar's callbacks into refactoring events: the base parser calls an override when it
 * has recognised a construct, and the override picks the name and the position that event reports
 * and raises it. Most overrides hold no state. The exception is the pair MemberStart and Member,
 * which share a stack of arrow positions so that nested member accesses get their own starts. The
 * lexer has to be assigned before yyparse, which clears that stack and passes the lexer on. Which
 * column is sent, the first one or the one just after the token, differs from event to event, and
 * handlers depend on it.
 */
#include "editor/php_language_syntax_refac_events.h"

#include "language/uElementInfo.h"

using YYSType = php_language_syntax_refac::YYSType;

// Fires while the text is being scanned, so for a variable in plain code it comes before the
// parser's own OnVariableRef for the same token.
void TPHPLexerRefacEvents::Variable(const TScannedToken &token)
{
    if (OnVariable)
        OnVariable(this, token.Text, token.StartLine, token.StartCol);
}

// The position is allocated up front because MemberStart and Member dereference it without a null
// check.
TPHPParserRefacEvents::TPHPParserRefacEvents() : FSourcePos(std::make_unique<TSourcePos>()) {}

TPHPParserRefacEvents::~TPHPParserRefacEvents() = default;

int TPHPParserRefacEvents::yyparse()
{
    ResetPosition();
    // A parse that was aborted between an arrow and its member leaves entries behind; kept, they
    // would give later members wrong starts.
    FMemberStarts.clear();
    // The base parser reads through FRefacLexer, so a newly assigned FLexer takes effect only at
    // the next parse.
    FRefacLexer = FLexer;
    return TPHPRefacParser::yyparse();
}

void TPHPParserRefacEvents::Raise(const TRefacNameEvent &event, const QString &name, int line, int col)
{
    if (event)
        event(this, name, line, col);
}

void TPHPParserRefacEvents::ClassName(const YYSType &, const YYSType &name)
{
    Raise(OnClassRef, name.trad, name.line, name.col);
}

// Reported at the opening brace and not at the name, so that the scope begins where the body does.
// Interfaces raise the same two events, and handlers cannot tell the two apart by the event.
void TPHPParserRefacEvents::ClassOpen(const YYSType &, const YYSType &name, const YYSType &brace)
{
    Raise(OnClassBegin, name.trad, brace.line, brace.col);
}

void TPHPParserRefacEvents::ClassClose(const YYSType &name, const YYSType &brace)
{
    Raise(OnClassEnd, name.trad, brace.line, brace.col);
}

void TPHPParserRefacEvents::InterfaceOpen(const YYSType &name, const YYSType &brace)
{
    Raise(OnClassBegin, name.trad, brace.line, brace.col);
}

void TPHPParserRefacEvents::InterfaceClose(const YYSType &name, const YYSType &brace)
{
    Raise(OnClassEnd, name.trad, brace.line, brace.col);
}

void TPHPParserRefacEvents::FunctionName(const YYSType &name)
{
    // Uses the first column of the name, while FunctionParams sends the column just after it for
    // the same token; a handler pairing the two must allow for the name's length.
    Raise(OnFunctionBegin, name.trad, name.line, name.startCol);
}

void TPHPParserRefacEvents::FunctionParams(const YYSType &name, const YYSType &close)
{
    if (OnFunctionParams)
        OnFunctionParams(this, name.trad, name.line, name.col, close.line, close.col);
}

void TPHPParserRefacEvents::FunctionEnd(const YYSType &name)
{
    // The name token only supplies the text; the position is the one the parser has reached when
    // the function is complete.
    Raise(OnFunctionEnd, name.trad, CurLine(), CurCol());
}

void TPHPParserRefacEvents::MethodName(const YYSType &, const YYSType &, const YYSType &name)
{
    FunctionName(name);
}

void TPHPParserRefacEvents::MethodParams(const YYSType &, const YYSType &, const YYSType &name,
                                         const YYSType &close)
{
    FunctionParams(name, close);
}

void TPHPParserRefacEvents::MethodEnd(const YYSType &, const YYSType &, const YYSType &name, const YYSType &)
{
    FunctionEnd(name);
}

void TPHPParserRefacEvents::Parameter(const YYSType &, const YYSType &variable)
{
    // Parameters are reported as ordinary variable references, without a matching OnVariableEnd
    // from here; the declared type is ignored.
    Raise(OnVariableRef, variable.trad, variable.line, variable.startCol);
}

void TPHPParserRefacEvents::ClassConstant(const YYSType &name)
{
    Raise(OnConstant, name.trad, name.line, name.col);
}

void TPHPParserRefacEvents::ClassNameUse(const YYSType &name, TClassNameUse use)
{
    // Other uses of a class name raise nothing here.
    if (use == ucQualified || use == ucNew)
        Raise(OnClassRef, name.trad, name.line, name.col);
}

void TPHPParserRefacEvents::StaticClass(const YYSType &className)
{
    Raise(OnStaticClass, className.trad, className.line, className.col);
}

void TPHPParserRefacEvents::StaticCall(const YYSType &className, const YYSType &name, const YYSType &arguments,
                                       const YYSType &close)
{
    // The class is reported before the member, so a handler can resolve the class first and then
    // look the member up in it.
    StaticClass(className);
    if (OnMember)
        OnMember(this, name.trad, name.line, name.col, close.line, close.col, arguments.trad);
}

void TPHPParserRefacEvents::StaticVariable(const YYSType &className, const YYSType &variable)
{
    StaticClass(className);
    // The end position of -1, -1 with empty arguments marks a static variable, as opposed to a
    // call.
    if (OnMember)
        OnMember(this, variable.trad, variable.line, variable.col, -1, -1, QString());
}

void TPHPParserRefacEvents::Constant(const YYSType &name)
{
    Raise(OnConstant, name.trad, name.line, name.col);
}

void TPHPParserRefacEvents::CallBegin(const YYSType &name)
{
    Raise(OnCallBegin, name.trad, name.line, name.startCol);
}

void TPHPParserRefacEvents::Call(const YYSType &name, const YYSType &arguments, const YYSType &close)
{
    if (OnCall)
        OnCall(this, name.trad, name.line, name.col, close.line, close.col, arguments.trad);
    // These two calls raise a further event after the general OnCall. The comparison ignores case,
    // as PHP does for function names, so DEFINE matches too.
    if (name.trad.compare(QStringLiteral("define"), Qt::CaseInsensitive) == 0) {
        Raise(OnDefine, arguments.trad, close.line, close.col);
        // A name given in single quotes is a constant of its own; the
        // position is that of the name inside the quotes.
        const qsizetype separator = arguments.trad.indexOf(ListSeparator());
        // Without a separator there is no second argument and no constant is reported; a name in
        // double quotes raises only OnDefine. The text passed on still starts with its quote, but
        // the column skips it: with the quote at start column 8, the name is reported at 9.
        if (separator > 0 && arguments.trad.startsWith(u'\''))
            Raise(OnConstant, arguments.trad.left(separator), arguments.startLine, arguments.startCol + 1);
    } else if (name.trad.compare(QStringLiteral("use_unit"), Qt::CaseInsensitive) == 0) {
        if (OnInclude)
            OnInclude(this, arguments.trad, true);
    }
}

void TPHPParserRefacEvents::Include(const YYSType &, const YYSType &expression)
{
    if (OnInclude)
        OnInclude(this, expression.trad, false);
}

void TPHPParserRefacEvents::ObjectBase(const YYSType &base)
{
    // An access chain may start with something other than a variable, and such a base raises no
    // reference.
    if (base.kind == php_language_syntax_refac::vkVariable)
        Raise(OnVariableRef, base.trad, base.startLine, base.startCol);
}

void TPHPParserRefacEvents::MemberStart(const YYSType &arrow)
{
    FSourcePos->line = arrow.line;
    FSourcePos->col = arrow.col;
    // Pushed once for each arrow and popped by the Member that belongs to it, so calls of the two
    // must stay paired.
    FMemberStarts.push_back(*FSourcePos);
    Raise(OnMemberStart, QString(), arrow.line, arrow.col);
}

void TPHPParserRefacEvents::Member(const YYSType &name, const YYSType &methodOrNot)
{
    // A member is reported at the start its own "->" stored, not at that
    // of the last member read inside its arguments ($this->a($this->b)).
    TSourcePos start = *FSourcePos;
    // For $this->a($this->b) counted from column 1, the stack holds columns 8 and 17. Member for b
    // runs first and takes 17, then a takes 8, although FSourcePos still says 17. FSourcePos
    // serves only when the stack is empty.
    if (!FMemberStarts.empty()) {
        start = FMemberStarts.back();
        FMemberStarts.pop_back();
    }
    // Set only around the event, so MemberAfterArrow is meaningful only inside an OnMember
    // handler.
    FMemberAfterArrow = true;
    if (OnMember)
        OnMember(this, name.trad, start.line, start.col, methodOrNot.endLine, methodOrNot.endCol, methodOrNot.args);
    FMemberAfterArrow = false;
}

void TPHPParserRefacEvents::VariableEnd(const YYSType &base)
{
    Raise(OnVariableEnd, base.trad, CurLine(), CurCol());
}

void TPHPParserRefacEvents::PlainVariable(const YYSType &variable)
{
    if (variable.kind != php_language_syntax_refac::vkVariable)
        return;
    // A variable standing alone raises both events in a row, giving handlers the same begin and
    // end pair as ObjectBase and VariableEnd give for a chain.
    Raise(OnVariableRef, variable.trad, variable.startLine, variable.startCol);
    Raise(OnVariableEnd, variable.trad, CurLine(), CurCol());
}

void TPHPParserRefacEvents::Assign(const YYSType &variable)
{
    Raise(OnAssign, variable.trad, variable.startLine, variable.startCol);
}

void TPHPParserRefacEvents::Return(const YYSType &keyword)
{
    // The position is the one the parser has reached, not that of the keyword.
    Raise(OnReturn, keyword.trad, CurLine(), CurCol());
}
