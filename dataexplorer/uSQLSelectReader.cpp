/*
 * Turns the text of a simple SELECT into a TSQLSelect, or into a reason why it cannot. Read()
 * drops the comment lines, tokens() cuts the rest into names, numbers, texts and symbols, and
 * TParser walks that list once from left to right with one token of lookahead. Each stage signals
 * text it cannot take by throwing ERefused, which Read() catches and turns into Error, so a
 * half-filled result never reaches the caller. The grammar is kept as narrow as what the builder
 * can write back, because accepted text may later be replaced by generated text.
 */
#include "dataexplorer/uSQLSelectReader.h"

#include <QRegularExpression>

#include <stdexcept>

namespace {

enum class TTokenKind { Name, QuotedName, Number, Text, Symbol, End };

// A default token is the End marker. Quotes are already removed from Value, so Kind alone tells a
// quoted name from a key word.
struct TToken
{
    TTokenKind Kind = TTokenKind::End;
    QString Value;
};

// Carries the reason as a QString too, so that Read() can hand it on without converting it back
// from the std::string of the base class.
struct ERefused : std::runtime_error
{
    explicit ERefused(const QString &why) : std::runtime_error(why.toStdString()), Why(why) {}
    QString Why;
};

// Takes all three line-end styles and joins with a plain line feed, which is the one character
// tokens() looks for at the end of a trailing comment.
QString withoutComments(const QString &sql)
{
    QStringList lines = sql.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    lines.removeIf([](const QString &line) { return line.trimmed().startsWith(QLatin1String("--")); });
    return lines.join(QLatin1Char('\n'));
}

QList<TToken> tokens(const QString &text)
{
    QList<TToken> list;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Starts on the opening quote and leaves i just after the closing one. A doubled quote is kept
    // once, so 'it''s' gives it's; a "]" closes its name at once and is not doubled. Reaching the
    // end of the text first is refused.
    const auto quotedUntil = [&](QChar close, TTokenKind kind) {
        QString value;
        ++i;
        while (true) {
            if (i >= n)
                throw ERefused(QStringLiteral("a quote is not closed"));
            if (text.at(i) == close) {
                // A doubled quote stands for itself.
                if (i + 1 < n && text.at(i + 1) == close && close != QLatin1Char(']')) {
                    value += close;
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            value += text.at(i++);
        }
        list << TToken{kind, value};
    };
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && text.at(i + 1) == QLatin1Char('-')) {
            // Stops on the line feed and leaves it to the blank branch of the next round.
            while (i < n && text.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype start = i;
            while (i < n && (text.at(i).isLetterOrNumber() || text.at(i) == QLatin1Char('_') || text.at(i) == QLatin1Char('$')))
                ++i;
            list << TToken{TTokenKind::Name, text.mid(start, i - start)};
        } else if (c.isDigit()) {
            const qsizetype start = i;
            // Dots are taken loosely here, so 1.2.3 becomes one token; condition() checks the
            // exact form and refuses it.
            while (i < n && (text.at(i).isDigit() || text.at(i) == QLatin1Char('.')))
                ++i;
            list << TToken{TTokenKind::Number, text.mid(start, i - start)};
        } else if (c == QLatin1Char('"')) {
            quotedUntil(QLatin1Char('"'), TTokenKind::QuotedName);
        } else if (c == QLatin1Char('`')) {
            quotedUntil(QLatin1Char('`'), TTokenKind::QuotedName);
        } else if (c == QLatin1Char('[')) {
            quotedUntil(QLatin1Char(']'), TTokenKind::QuotedName);
        } else if (c == QLatin1Char('\'')) {
            quotedUntil(QLatin1Char('\''), TTokenKind::Text);
        } else {
            static const QStringList twoChar = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                                QStringLiteral("!=")};
            // Tried before the single character, as "<=" would otherwise become "<" and "=". At
            // the last character mid() returns just that one, which matches none of the pairs.
            const QString two = text.mid(i, 2);
            if (twoChar.contains(two)) {
                list << TToken{TTokenKind::Symbol, two};
                i += 2;
            } else {
                // Any other character becomes a symbol, even one the grammar has no use for; the
                // parser then refuses it by name.
                list << TToken{TTokenKind::Symbol, QString(c)};
                ++i;
            }
        }
    }
    // The closing End token lets the parser peek without testing for the end of the list.
    list << TToken{TTokenKind::End, QString()};
    return list;
}

// Recursive descent over the token list. A method that returns has moved FAt past what it read;
// one that refuses throws, and the parse is over.
class TParser
{
public:
    explicit TParser(QList<TToken> list) : FTokens(std::move(list)) {}

    TSQLSelect Statement()
    {
        TSQLSelect select;
        expectWord("SELECT");
        if (isSymbol("*")) {
            next();
            select.AllColumns = true;
        } else {
            // These words are missing from the key words in name(), so without this test DISTINCT
            // would be read as a column and the real column after it reported as an alias. A
            // quoted "top" is still a column, because isWord() ignores quoted names.
            if (isWord("DISTINCT") || isWord("ALL") || isWord("TOP"))
                throw ERefused(QStringLiteral("the builder has no %1").arg(peek().Value.toUpper()));
            select.Columns << column();
            while (isSymbol(",")) {
                next();
                select.Columns << column();
            }
        }
        expectWord("FROM");
        select.FirstTable = table();
        while (true) {
            if (isSymbol(",")) {
                next();
                // A comma and CROSS JOIN give the same result, a join with Cross set and no
                // equalities.
                select.Joins << TSQLJoin{table(), true, {}};
            } else if (isWord("CROSS")) {
                next();
                expectWord("JOIN");
                select.Joins << TSQLJoin{table(), true, {}};
            } else if (isWord("INNER") || isWord("JOIN")) {
                if (isWord("INNER"))
                    next();
                expectWord("JOIN");
                TSQLJoin join{table(), false, {}};
                expectWord("ON");
                // Reads one or more equalities: "ON a.x = b.x AND a.y = b.y" gives two pairs, with
                // the sides in the order they were written.
                do {
                    const TSQLColumnRef left = column();
                    expectSymbol("=");
                    join.On << qMakePair(left, column());
                } while (acceptWord("AND"));
                select.Joins << join;
            } else {
                break;
            }
        }
        if (acceptWord("WHERE")) {
            do
                select.Conditions << condition();
            while (acceptWord("AND"));
        }
        if (isSymbol(";"))
            next();
        // Whatever the grammar did not use ends up here. In "WHERE t.a = 1 OR t.b = 2" the first
        // condition is read, AND is not found, and the statement is refused at "OR".
        if (peek().Kind != TTokenKind::End)
            throw ERefused(QStringLiteral("the builder cannot show \"%1\"").arg(peek().Value));
        return select;
    }

private:
    const TToken &peek() const { return FTokens.at(FAt); }
    void next()
    {
        // Never steps past the End token, which keeps peek() inside the list.
        if (FAt + 1 < FTokens.size())
            ++FAt;
    }
    bool isWord(const char *word) const
    {
        return peek().Kind == TTokenKind::Name && peek().Value.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char *symbol) const
    {
        return peek().Kind == TTokenKind::Symbol && peek().Value == QLatin1String(symbol);
    }
    bool acceptWord(const char *word)
    {
        if (!isWord(word))
            return false;
        next();
        return true;
    }
    QString shown() const { return peek().Kind == TTokenKind::End ? QStringLiteral("the end") : peek().Value; }
    void expectWord(const char *word)
    {
        if (!acceptWord(word))
            throw ERefused(QStringLiteral("%1 expected, not \"%2\"").arg(QLatin1String(word), shown()));
    }
    void expectSymbol(const char *symbol)
    {
        if (!isSymbol(symbol))
            throw ERefused(QStringLiteral("\"%1\" expected, not \"%2\"").arg(QLatin1String(symbol), shown()));
        next();
    }
    // A name, quoted or not; key words are no names.
    QString name()
    {
        // Without this list "SELECT FROM t" would take FROM as a column name. Quoting a word lifts
        // the ban, as a quoted name is accepted before the list is looked at.
        static const QStringList keyWords = {
            QStringLiteral("SELECT"), QStringLiteral("FROM"),  QStringLiteral("WHERE"), QStringLiteral("JOIN"),
            QStringLiteral("INNER"),  QStringLiteral("CROSS"), QStringLiteral("ON"),    QStringLiteral("AND"),
            QStringLiteral("OR"),     QStringLiteral("LEFT"),  QStringLiteral("RIGHT"), QStringLiteral("FULL"),
            QStringLiteral("OUTER"),  QStringLiteral("GROUP"), QStringLiteral("ORDER"), QStringLiteral("HAVING"),
            QStringLiteral("UNION"),  QStringLiteral("AS"),    QStringLiteral("LIMIT"), QStringLiteral("NOT"),
        };
        const TToken token = peek();
        if (token.Kind == TTokenKind::QuotedName
            || (token.Kind == TTokenKind::Name && !keyWords.contains(token.Value.toUpper()))) {
            next();
            return token.Value;
        }
        throw ERefused(QStringLiteral("a name expected, not \"%1\"").arg(shown()));
    }
    // "schema.table" or "table"; an alias is refused.
    QString table()
    {
        QString text = name();
        if (isSymbol(".")) {
            next();
            text += QLatin1Char('.') + name();
        }
        // A name after a table is an alias unless it is one of the words that can continue the
        // statement. LEFT, RIGHT and FULL pass this test just to get the more precise message
        // below.
        if (isWord("AS") || peek().Kind == TTokenKind::QuotedName
            || (peek().Kind == TTokenKind::Name && !isWord("INNER") && !isWord("JOIN") && !isWord("CROSS")
                && !isWord("WHERE") && !isWord("ON") && !isWord("LEFT") && !isWord("RIGHT") && !isWord("FULL")
                && !isWord("GROUP") && !isWord("ORDER") && !isWord("UNION") && !isWord("LIMIT")
                && !isWord("HAVING")))
            throw ERefused(QStringLiteral("the builder has no table aliases"));
        if (isWord("LEFT") || isWord("RIGHT") || isWord("FULL"))
            throw ERefused(QStringLiteral("the builder makes inner and cross joins only"));
        return text;
    }
    // "table.column", "schema.table.column" or "column".
    TSQLColumnRef column()
    {
        QStringList parts{name()};
        // At most three parts are read; a fourth leaves its "." unread, and the calling method
        // refuses it.
        while (isSymbol(".") && parts.size() < 3) {
            next();
            parts << name();
        }
        if (isSymbol("("))
            throw ERefused(QStringLiteral("the builder has no functions"));
        if (isWord("AS") || (peek().Kind == TTokenKind::Name && !isWord("FROM") && !isWord("AND")
                             && !isWord("INNER") && !isWord("JOIN") && !isWord("CROSS") && !isWord("WHERE")
                             && !isWord("LIKE")))
            throw ERefused(QStringLiteral("the builder has no column aliases"));
        TSQLColumnRef ref;
        // The last part is the column and the rest is the table: sales.orders.id gives Table
        // "sales.orders" and Column "id", and a lone id leaves Table empty.
        ref.Column = parts.takeLast();
        ref.Table = parts.join(QLatin1Char('.'));
        return ref;
    }
    TSQLCondition condition()
    {
        TSQLCondition c;
        c.Column = column();
        static const QStringList operators = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("<"),
                                              QStringLiteral("<="), QStringLiteral(">"),  QStringLiteral(">=")};
        if (peek().Kind == TTokenKind::Symbol && (operators.contains(peek().Value) || peek().Value == QLatin1String("!="))) {
            // Stored as "<>" because the builder's own list lacks "!=", and BuildSQL() writes an
            // operator it does not know as "=".
            c.Operator = peek().Value == QLatin1String("!=") ? QStringLiteral("<>") : peek().Value;
            next();
        } else if (acceptWord("LIKE")) {
            c.Operator = QStringLiteral("LIKE");
        } else {
            throw ERefused(QStringLiteral("a comparison expected, not \"%1\"").arg(shown()));
        }
        // The tokenizer delivers a minus as a symbol of its own, so the sign is remembered and put
        // back before the digits. A minus before a quoted text falls through to the refusal.
        bool negative = false;
        if (isSymbol("-")) {
            next();
            negative = true;
        }
        const TToken value = peek();
        if (value.Kind == TTokenKind::Number) {
            // Digits are needed on both sides of a dot, so "1." and "1.2.3" are refused.
            static const QRegularExpression number(QStringLiteral("^\\d+(\\.\\d+)?$"));
            if (!number.match(value.Value).hasMatch())
                throw ERefused(QStringLiteral("\"%1\" is no number").arg(value.Value));
            c.Value = (negative ? QStringLiteral("-") : QString()) + value.Value;
        } else if (value.Kind == TTokenKind::Text && !negative) {
            // The builder writes a value that reads as a number without
            // quotes: such a text would change its meaning.
            static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
            if (number.match(value.Value).hasMatch())
                throw ERefused(QStringLiteral("the builder writes '%1' as a number").arg(value.Value));
            c.Value = value.Value;
            c.Text = true;
        } else {
            throw ERefused(QStringLiteral("a number or a text expected, not \"%1\"").arg(shown()));
        }
        next();
        return c;
    }

    QList<TToken> FTokens;
    int FAt = 0;
};

}  // namespace

bool TSQLSelectReader::IsEmpty(const QString &sql)
{
    return withoutComments(sql).trimmed().isEmpty();
}

bool TSQLSelectReader::Read(const QString &sql)
{
    // Results of an earlier call are cleared first, so the object can be used again.
    Select = TSQLSelect();
    Error.clear();
    try {
        // Tokenizing stands inside the try as well, since an unclosed quote is refused there and
        // not in the parser.
        TParser parser(tokens(withoutComments(sql)));
        Select = parser.Statement();
        return true;
    } catch (const ERefused &e) {
        Error = e.Why;
        Select = TSQLSelect();
        return false;
    }
}
