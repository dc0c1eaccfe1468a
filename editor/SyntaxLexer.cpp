#include "editor/SyntaxLexer.h"

#include "editor/SyntaxMemo.h"

#include <Qsci/qsciscintilla.h>
#include <climits>

namespace {

constexpr int StylesPerNode = 30;

// Bytes of the UTF-8 form of a piece of text.
int Utf8Length(QStringView text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80)
            n += 1;
        else if (c < 0x800)
            n += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            n += 4;
            ++i;
        } else
            n += 3;
    }
    return n;
}

QColor Resolve(const QColor &c, const QColor &fallback) { return c.isValid() ? c : fallback; }

}  // namespace

TSyntaxLexer::TSyntaxLexer(TSyntaxAnalyzer *analyzer, TSyntaxMemo *memo)
    : QsciLexerCustom(memo),
      FAnalyzer(analyzer),
      FMemo(memo),
      FParser(std::make_unique<TSyntaxParser>(analyzer)),
      FLanguage(analyzer ? analyzer->LexerName.toUtf8() : QByteArray("Text"))
{
}

TSyntaxLexer::~TSyntaxLexer() = default;

int TSyntaxLexer::StyleNumber(int node, int style)
{
    int n = node * StylesPerNode + style;
    if (n >= 32)
        n += 8;  // 32 to 39 are Scintilla's own styles
    if (n > 239)
        n = style;  // deeper nesting than the style numbers hold
    return n;
}

bool TSyntaxLexer::StyleOfNumber(int number, int *node, int *style) const
{
    if (number >= 32 && number < 40)
        return false;
    const int n = number >= 40 ? number - 8 : number;
    const int nd = n / StylesPerNode;
    const int st = n % StylesPerNode;
    if (nd >= FParser->NodeCount())
        return false;
    if (st >= FParser->NodeAnalyzer(nd)->Styles.size())
        return false;
    if (node)
        *node = nd;
    if (style)
        *style = st;
    return true;
}

const TSyntaxStyle *TSyntaxLexer::StyleOf(int number) const
{
    int node = 0, style = 0;
    if (!StyleOfNumber(number, &node, &style))
        return nullptr;
    return &FParser->NodeAnalyzer(node)->Styles.at(style);
}

const char *TSyntaxLexer::language() const
{
    return FLanguage.constData();
}

QString TSyntaxLexer::description(int style) const
{
    const TSyntaxStyle *s = StyleOf(style);
    return s ? s->Name : QString();
}

QColor TSyntaxLexer::defaultColor(int style) const
{
    int node = 0, index = 0;
    if (!StyleOfNumber(style, &node, &index))
        return QsciLexerCustom::defaultColor(style);
    const TSyntaxAnalyzer *a = FParser->NodeAnalyzer(node);
    return Resolve(a->Styles.at(index).Color, Resolve(a->Styles.at(0).Color, Qt::black));
}

QColor TSyntaxLexer::defaultPaper(int style) const
{
    int node = 0, index = 0;
    if (!StyleOfNumber(style, &node, &index))
        return QsciLexerCustom::defaultPaper(style);
    const TSyntaxAnalyzer *a = FParser->NodeAnalyzer(node);
    return Resolve(a->Styles.at(index).BgColor, Resolve(a->Styles.at(0).BgColor, Qt::white));
}

QFont TSyntaxLexer::defaultFont(int style) const
{
    int node = 0, index = 0;
    if (!StyleOfNumber(style, &node, &index))
        return QsciLexerCustom::defaultFont(style);
    const TSyntaxAnalyzer *a = FParser->NodeAnalyzer(node);
    const TSyntaxStyle *s = &a->Styles.at(index);
    // Every style is drawn in the editor font, which the analyzer's first
    // style carries; the styles differ in colours and attributes.
    const TSyntaxStyle &base = a->Styles.at(0);
    QFont f(base.FontName);
    f.setStyleHint(QFont::TypeWriter);
    // Pixel heights at the 96 dots per inch the sizes were made for.
    f.setPointSizeF(base.FontPixels * 72.0 / 96.0);
    f.setBold(s->Bold);
    f.setItalic(s->Italic);
    f.setUnderline(s->Underline);
    return f;
}

bool TSyntaxLexer::defaultEolFill(int) const
{
    return false;
}

const char *TSyntaxLexer::wordCharacters() const
{
    return "$_abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
}

void TSyntaxLexer::RefreshStyles()
{
    for (int node = 0; node < FParser->NodeCount(); ++node) {
        const int count = int(FParser->NodeAnalyzer(node)->Styles.size());
        for (int s = 0; s < count; ++s) {
            const int n = StyleNumber(node, s);
            setColor(defaultColor(n), n);
            setPaper(defaultPaper(n), n);
            setFont(defaultFont(n), n);
        }
    }
    setDefaultColor(defaultColor(0));
    setDefaultPaper(defaultPaper(0));
    setDefaultFont(defaultFont(0));
}

void TSyntaxLexer::TextChanged(int charPos)
{
    if (!FTextDirty) {
        FTextDirty = true;
        FChangedFrom = charPos;
    } else {
        FChangedFrom = std::min(FChangedFrom, charPos);
    }
}

void TSyntaxLexer::SyncText()
{
    if (!FTextDirty)
        return;
    FTextDirty = false;
    FParser->ChangeText(FMemo->text(), FChangedFrom);
    FChangedFrom = INT_MAX;
}

TSyntaxParser *TSyntaxLexer::Parser()
{
    SyncText();
    return FParser.get();
}

void TSyntaxLexer::styleText(int start, int end)
{
    if (!editor() || end <= start)
        return;
    SyncText();
    const QString &text = FParser->Text();
    const int cs = FMemo->PosToStrPos(start);
    const int ce = std::min<int>(FMemo->PosToStrPos(end), int(text.size()));
    FParser->Parse(ce);
    const std::vector<TSyntaxToken> &tokens = FParser->Tokens();

    startStyling(start);
    int cur = cs;
    const QStringView all(text);
    auto style = [&](int from, int to, int number) {
        if (to > from)
            setStyling(Utf8Length(all.mid(from, to - from)), number);
    };
    auto defaultStyleAt = [&](int pos) { return StyleNumber(FParser->NodeAt(pos), 0); };

    int i = FParser->TokenIndexBefore(cs);
    if (i < 0)
        i = 0;
    for (; i < int(tokens.size()) && cur < ce; ++i) {
        const TSyntaxToken &t = tokens[i];
        if (t.End <= cur)
            continue;
        if (t.Start > cur) {
            style(cur, std::min(t.Start, ce), StyleNumber(t.Node, 0));
            cur = std::min(t.Start, ce);
            if (cur >= ce)
                break;
        }
        const int tEnd = std::min<int>(t.End, int(text.size()));
        style(cur, tEnd, StyleNumber(t.Node, t.Style));
        cur = tEnd;
    }
    if (cur < ce)
        style(cur, ce, defaultStyleAt(cur));
    const int firstLine = FParser->LineOfPos(cs);
    const int lastLine = FParser->LineOfPos(std::max(cs, cur - 1));
    UpdateFoldLevels(firstLine, lastLine);
}

void TSyntaxLexer::UpdateFoldLevels(int firstLine, int lastLine)
{
    if (lastLine < firstLine)
        return;
    const std::vector<TSyntaxRange> &ranges = FParser->Ranges(false);
    const std::vector<TSyntaxToken> &tokens = FParser->Tokens();
    const int n = lastLine - firstLine + 1;
    std::vector<int> delta(n + 1, 0);
    std::vector<bool> header(n, false);
    for (const TSyntaxRange &r : ranges) {
        if (!r.Collapsible)
            continue;
        const int a = FParser->LineOfPos(tokens[r.StartToken].Start);
        const int b = r.EndToken >= 0
                          ? FParser->LineOfPos(std::max(tokens[r.EndToken].Start, tokens[r.EndToken].End - 1))
                          : INT_MAX;
        if (b <= a || b < firstLine || a > lastLine)
            continue;
        if (a >= firstLine)
            header[a - firstLine] = true;
        // The lines after the first, up to the last, are inside the range.
        const int lo = std::max(a + 1, firstLine), hi = std::min(b, lastLine);
        if (lo <= hi) {
            ++delta[lo - firstLine];
            --delta[hi - firstLine + 1];
        }
    }
    int depth = 0;
    for (int k = 0; k < n; ++k) {
        depth += delta[k];
        int level = QsciScintillaBase::SC_FOLDLEVELBASE + std::max(0, depth);
        if (header[k])
            level |= QsciScintillaBase::SC_FOLDLEVELHEADERFLAG;
        editor()->SendScintilla(QsciScintillaBase::SCI_SETFOLDLEVEL, firstLine + k, level);
    }
}

QString TSyntaxLexer::CollapsedTextOfLine(int line)
{
    Parser();
    const std::vector<TSyntaxRange> &ranges = FParser->Ranges();
    const std::vector<TSyntaxToken> &tokens = FParser->Tokens();
    for (const TSyntaxRange &r : ranges) {
        if (!r.Collapsible)
            continue;
        if (FParser->LineOfPos(tokens[r.StartToken].Start) == line)
            return FParser->CollapsedText(r);
    }
    return QStringLiteral("...");
}

void TSyntaxLexer::UpdateBraceHighlight(int charPos)
{
    auto clear = [&] {
        const int len = FMemo->length();
        for (int ind : {int(TSyntaxMemo::IndBraceFore), int(TSyntaxMemo::IndBraceBack)}) {
            FMemo->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, ind);
            FMemo->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0, len);
        }
        FBraceA = FBraceB = -1;
    };
    TSyntaxParser *p = Parser();
    int i = p->TokenIndexAt(charPos);
    int j = p->PairedToken(i);
    if (j < 0 && charPos > 0) {
        i = p->TokenIndexAt(charPos - 1);
        j = p->PairedToken(i);
    }
    if (j < 0) {
        if (FBraceA >= 0)
            clear();
        return;
    }
    const std::vector<TSyntaxToken> &tokens = p->Tokens();
    if (FBraceA == tokens[i].Start && FBraceB == tokens[j].Start)
        return;
    clear();
    FBraceA = tokens[i].Start;
    FBraceB = tokens[j].Start;
    const TSyntaxAnalyzer *a = p->NodeAnalyzer(tokens[i].Node);
    const TSyntaxStyle &s = a->Styles.at(ssBraceHighlight);
    for (int k : {i, j}) {
        const int pa = FMemo->StrPosToPos(tokens[k].Start);
        const int pb = FMemo->StrPosToPos(tokens[k].End);
        if (s.BgColor.isValid()) {
            FMemo->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, TSyntaxMemo::IndBraceBack);
            FMemo->SendScintilla(QsciScintillaBase::SCI_SETINDICATORVALUE,
                                 QsciScintillaBase::SC_INDICVALUEBIT | (s.BgColor.blue() << 16 | s.BgColor.green() << 8 | s.BgColor.red()));
            FMemo->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, pa, pb - pa);
        }
        if (s.Color.isValid()) {
            FMemo->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, TSyntaxMemo::IndBraceFore);
            FMemo->SendScintilla(QsciScintillaBase::SCI_SETINDICATORVALUE,
                                 QsciScintillaBase::SC_INDICVALUEBIT | (s.Color.blue() << 16 | s.Color.green() << 8 | s.Color.red()));
            FMemo->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, pa, pb - pa);
        }
    }
}
