#include "editor/uCodeFormatter.h"

#include "editor/php_language_syntax_codef.h"
#include "language/php_language_syntax_tokens.h"
#include "editor/uPHPEditorScanner.h"
#include "language/dlib.h"
#include "language/uErrorInsight.h"
#include "platform/Prompts.h"

#include <functional>

using namespace php_language_syntax_tokens;

namespace {

QString detectLineBreak(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\n')
            return QStringLiteral("\n");
        if (text.at(i) == u'\r')
            return i + 1 < text.size() && text.at(i + 1) == u'\n' ? QStringLiteral("\r\n") : QStringLiteral("\r");
    }
    return QString();
}

// Whether two texts hold the same characters, whitespace aside.
bool sameWithoutWhitespace(const QString &a, const QString &b)
{
    const QChar *p = a.constData(), *pe = p + a.size();
    const QChar *q = b.constData(), *qe = q + b.size();
    for (;;) {
        while (p != pe && p->isSpace())
            ++p;
        while (q != qe && q->isSpace())
            ++q;
        if (p == pe || q == qe)
            return p == pe && q == qe;
        if (*p != *q)
            return false;
        ++p;
        ++q;
    }
}

bool isTrivia(int t)
{
    return t == T_WHITESPACE || t == T_COMMENT || t == T_DOC_COMMENT || t == T_OPEN_TAG || t == T_CLOSE_TAG;
}

}  // namespace

TCodeFormatter::TCodeFormatter(QObject *owner)
    : QObject(owner), FParser(std::make_unique<TPHPParserCodef>()), FLexer(std::make_unique<TPHPLexerCodef>())
{
    FParser->FLexer = FLexer.get();
    FLexer->FParser = FParser.get();
    FParser->FOptions->LoadFromOptionsStore();
}

TCodeFormatter::~TCodeFormatter()
{
    FLexer.reset();
    FParser.reset();
}

TCodeFormatterOptions &TCodeFormatter::Options()
{
    return *FParser->FOptions;
}

const QString &TCodeFormatter::SyntaxErrorMessage()
{
    static const QString message = QStringLiteral("The code contains errors, can not be formatted");
    return message;
}

void TCodeFormatter::SetLineBreak(const QString &lineBreak)
{
    if (lineBreak.isEmpty())
        return;
    FLineBreak = lineBreak;
    FLineBreakSet = true;
}

void TCodeFormatter::SetStartIndent(const QString &indent)
{
    FParser->FIndent = indent;
}

void TCodeFormatter::Load(const QStringList &lines, bool endsWithLineBreak)
{
    QStringList prepared = lines;
    for (QString &line : prepared)
        line.replace(QStringLiteral("?>"), QStringLiteral(";?>"));
    FLexer->SetLines(prepared);
    FEndsWithLineBreak = endsWithLineBreak;
}

void TCodeFormatter::SetSourceLines(const QStringList &lines)
{
    Load(lines, false);
}

void TCodeFormatter::SetSourceText(const QString &text)
{
    if (!FLineBreakSet) {
        const QString found = detectLineBreak(text);
        if (!found.isEmpty())
            FLineBreak = found;
    }
    Load(dlibSplitLines(text), text.endsWith(u'\n') || text.endsWith(u'\r'));
}

bool TCodeFormatter::CheckSyntax()
{
    FErrorCount = 0;
    FErrorLine = 0;
    FErrorMessage.clear();
    TErrorInsight check;
    check.SetSource(FLexer->FLines);
    check.OnError = [this](TErrorInsight *sender, const QString &message, int) {
        if (++FErrorCount == 1) {
            FErrorLine = sender->ErrorLine();
            FErrorMessage = ReadableSyntaxMessage(message);
        }
    };
    check.Execute();
    return FErrorCount == 0;
}

void TCodeFormatter::ResetParser()
{
    FLexer->ResetRun();
    FParser->FArrayColumn = -1;
    FParser->FArrayColumnStack.clear();
    FParser->FContextStack.clear();
    FParser->FOutput.clear();
    FParser->FLineBreak = FLineBreak;
    FParser->FLexer = FLexer.get();
    FLexer->FParser = FParser.get();
}

QString TCodeFormatter::Finish(QString text) const
{
    text.replace(QStringLiteral(";?>"), QStringLiteral("?>"));
    // The line feed after the last line is the scanner's, not the text's:
    // it goes, with an indent written after it.
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == u' ')
        --n;
    if (n > 0 && (text.at(n - 1) == u'\n' || text.at(n - 1) == u'\r')) {
        text.truncate(n);
        if (text.endsWith(QStringLiteral("\r\n")))
            text.chop(2);
        else
            text.chop(1);
    }
    if (FEndsWithLineBreak)
        text += FLineBreak;
    return text;
}

namespace {

// What a run must keep of a token stream: every token of the code with its
// kind and text, every closing tag as written (the line feed it eats is
// part of the page), and the text outside PHP code before each opening tag
// and at the end, byte for byte, since that is what the page prints. Only
// whitespace, comments and the opening tags' own blanks may change.
struct TCodeItem {
    int Token = 0;  // -1: text outside PHP code; 0: the end
    QStringView Text;  // of the token the stream handed out last
    bool operator==(const TCodeItem &other) const { return Token == other.Token && Text == other.Text; }
};

// The items of a token stream one at a time, up to __halt_compiler (the
// data after it is compared as characters). The stream's last token stays
// valid until the next one is asked for.
class TCodeItems
{
public:
    explicit TCodeItems(std::function<const TScannedToken &()> next) : FNext(std::move(next)) {}

    TCodeItem Next()
    {
        for (;;) {
            if (FHasPending) {
                FHasPending = false;
                return FPending;
            }
            if (FEnded)
                return TCodeItem();
            const TScannedToken &token = FNext();
            const int t = token.Token;
            FEnded = t == 0 || t == T_HALT_COMPILER;
            const bool outside = (t == 0 || t == T_OPEN_TAG || t == T_OPEN_TAG_WITH_ECHO) && !token.Skipped.isEmpty();
            const bool kept = t == T_CLOSE_TAG || (t != 0 && !isTrivia(t));
            if (kept) {
                FPending = {t, token.Text};
                FHasPending = true;
            }
            if (outside)
                return {-1, token.Skipped};
        }
    }

private:
    std::function<const TScannedToken &()> FNext;
    TCodeItem FPending;
    bool FHasPending = false;
    bool FEnded = false;
};

}  // namespace

bool TCodeFormatter::SameCode(const QString &before, const QString &after) const
{
    if (!sameWithoutWhitespace(before, after))
        return false;
    const std::vector<TScannedToken> &scanned = FLexer->ScannedTokens();
    static const TScannedToken end;
    std::size_t i = 0;
    TCodeItems input([&]() -> const TScannedToken & { return i < scanned.size() ? scanned[i++] : end; });
    TPHPEditorScanner scanner;
    scanner.SetLines(dlibSplitLines(after));
    TScannedToken token;
    TCodeItems output([&]() -> const TScannedToken & {
        scanner.Next(token);
        return token;
    });
    for (;;) {
        const TCodeItem a = input.Next();
        if (!(a == output.Next()))
            return false;
        if (a.Token == 0)
            return true;
    }
}

int TCodeFormatter::Format()
{
    if (!CheckSyntax()) {
        FFormattedText = Finish(FLexer->FLines.join(FLineBreak) + FLineBreak);
        if (ShowErrors) {
            // Where the error is, so that the user can find it.
            QString text = SyntaxErrorMessage();
            if (FErrorLine > 0)
                text += QStringLiteral("\n\nLine %1: %2").arg(FirstLineNumber + FErrorLine - 1).arg(FErrorMessage);
            MessageDlg(text, mtWarning, mbOK);
        }
        return -1;
    }
    ResetParser();
    int result = FParser->yyparse();
    const QString &output = FParser->FOutput;
    if (result == 0 && !SameCode(FLexer->Source(), output))
        result = 1;
    FFormattedText = Finish(output);
    FLexer->FreeStateStack();
    FParser->FIndent.clear();
    FParser->FIndentStack.clear();
    return result;
}
