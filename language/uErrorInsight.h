#pragma once
// Error insight: checks the syntax of a PHP text and reports the first
// syntax error with its position. The owner gives it the text (SetSource)
// and runs Execute; errors come through OnError, never as exceptions, and
// the last one's position is kept. Each object has its own parser and
// scanner; it runs on the main thread.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TErrorInsight;
class TPHPLexerErrorInsight;
class TPHPParserErrorInsight;

// Sender, message ("syntax error, unexpected X, expecting A or B"), code
// (1 for an unexpected character token, -1 otherwise, 0 for a stack
// overflow).
using TErrorInsightErrorEvent = std::function<void(TErrorInsight *sender, const QString &message, int code)>;

// A parser's message in the words of a PHP user: token names become what
// they stand for ("'echo'", "identifier", "end of file"), and the expected
// symbols are named only when each is a plain character (the parser's
// guesses at keyword tokens mislead more than they help), e.g.
// "syntax error, unexpected ';'".
QString ReadableSyntaxMessage(const QString &message);

class TErrorInsight : public QObject {
    Q_OBJECT

public:
    explicit TErrorInsight(QObject *owner = nullptr);
    ~TErrorInsight() override;

    // The text to check, as a copy (the editor's text is never changed).
    // The scanner ends a statement at every closing tag "?>" in code.
    void SetSource(const QStringList &lines);
    void SetFileName(const QString &name) { FFileName = name; }
    const QString &FileName() const { return FFileName; }
    void SetOnError(TErrorInsightErrorEvent handler) { OnError = std::move(handler); }

    // 0 when the text has no syntax error, 1 after the first one (the parse
    // stops there) or a stack overflow.
    int Execute();

    // 1-based position of the last reported error's token.
    int ErrorLine() const { return FErrorLine; }
    int ErrorCol() const { return FErrorCol; }

    TErrorInsightErrorEvent OnError;

private:
    void ParserError(const QString &message, int code);

    QString FFileName;
    int FErrorCol = 0;
    int FErrorLine = 0;
    std::unique_ptr<TPHPParserErrorInsight> FParser;
    std::unique_ptr<TPHPLexerErrorInsight> FScanner;
};
