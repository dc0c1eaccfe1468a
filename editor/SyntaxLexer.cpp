#include "editor/SyntaxLexer.h"

#include "editor/SyntaxMemo.h"

#include <Qsci/qsciscintilla.h>
#include <array>
#include <climits>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

using SB = QsciScintillaBase;

constexpr int StylesPerNode = 30;
constexpr int StyleChunk = 64 * 1024;  // bytes of styles handed over at once
// A styling request over this many bytes grows the token list and the
// ranges by copying them into larger blocks, and the freed ones would stay
// with the process.
constexpr int LargeStyling = 1024 * 1024;

// Hands memory freed inside the process's heap back to the system: the
// allocator keeps it (and once a large block was freed, it serves even
// large ones from its heap, where holes stay resident).
void ReleaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

QColor Resolve(const QColor &c, const QColor &fallback) { return c.isValid() ? c : fallback; }

// The memo's document as the parser reads it: Scintilla's own UTF-8 bytes,
// lines and UTF-16 line index.
class TMemoText : public TSyntaxText
{
public:
    explicit TMemoText(TSyntaxMemo *memo) : FMemo(memo) {}
    const char *Data() override
    {
        return reinterpret_cast<const char *>(FMemo->SendScintilla(SB::SCI_GETCHARACTERPOINTER));
    }
    int Length() const override { return int(FMemo->SendScintilla(SB::SCI_GETLENGTH)); }
    int CharOfPos(int pos) const override { return FMemo->PosToStrPos(pos); }
    int PosOfChar(int offset) const override { return FMemo->StrPosToPos(offset); }
    int LineOfPos(int pos) const override { return int(FMemo->SendScintilla(SB::SCI_LINEFROMPOSITION, pos)); }
    int LineStart(int line) const override
    {
        if (line < 0)
            return 0;
        if (line >= int(FMemo->SendScintilla(SB::SCI_GETLINECOUNT)))
            return Length();
        return int(FMemo->SendScintilla(SB::SCI_POSITIONFROMLINE, line));
    }

private:
    TSyntaxMemo *FMemo;
};

}  // namespace

TSyntaxLexer::TSyntaxLexer(TSyntaxAnalyzer *analyzer, TSyntaxMemo *memo)
    : QsciLexerCustom(memo),
      FAnalyzer(analyzer),
      FMemo(memo),
      FText(std::make_unique<TMemoText>(memo)),
      FParser(std::make_unique<TSyntaxParser>(analyzer)),
      FLanguage(analyzer ? analyzer->LexerName.toUtf8() : QByteArray("Text"))
{
    FParser->SetSource(FText.get());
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

void TSyntaxLexer::TextChanged(int pos, int removed, int inserted)
{
    FParser->TextChanged(pos, removed, inserted);
}

void TSyntaxLexer::Reset()
{
    FParser->SetSource(FText.get());
}

TSyntaxParser *TSyntaxLexer::Parser()
{
    return FParser.get();
}

void TSyntaxLexer::styleText(int start, int end)
{
    // Setting fold levels can make Scintilla ask for styles again while
    // this request is styled; those requests are part of this one.
    if (!editor() || end <= start || FStyling)
        return;
    FStyling = true;
    // An edit made while a key is handled is told once it is done.
    FMemo->FinishCapturedEdit();
    TSyntaxParser *p = FParser.get();
    end = std::min(end, FText->Length());
    p->ParseBytes(end);
    const int count = p->TokenCount();

    // Style numbers by analyzer node and style index.
    std::vector<std::array<uchar, StylesPerNode>> numbers(size_t(p->NodeCount()));
    for (int node = 0; node < p->NodeCount(); ++node)
        for (int s = 0; s < StylesPerNode; ++s)
            numbers[size_t(node)][size_t(s)] = uchar(StyleNumber(node, s));

    editor()->SendScintilla(SB::SCI_STARTSTYLING, start);
    QByteArray chunk(std::min(StyleChunk, end - start), Qt::Uninitialized);
    int cur = start;
    int i = std::max(0, p->TokenIndexBeforeByte(start));
    while (cur < end) {
        const int chunkEnd = std::min(end, cur + StyleChunk);
        char *out = chunk.data();
        const int chunkStart = cur;
        auto fill = [&](int to, uchar style) {
            char *d = out + (cur - chunkStart);
            const int n = to - cur;
            if (n > 32) {
                std::memset(d, style, size_t(n));
            } else {
                for (int k = 0; k < n; ++k)
                    d[k] = char(style);
            }
            cur = std::max(cur, to);
        };
        for (; i < count && cur < chunkEnd; ++i) {
            const int ts = p->TokenStartByte(i), te = p->TokenEndByte(i);
            if (te <= cur)
                continue;
            const int node = p->TokenNode(i);
            fill(std::min(ts, chunkEnd), numbers[size_t(node)][0]);
            if (cur >= chunkEnd)
                break;
            fill(std::min(te, chunkEnd), numbers[size_t(node)][size_t(p->TokenStyleIndex(i) % StylesPerNode)]);
            if (te > chunkEnd)
                break;  // the token goes on in the next chunk
        }
        if (cur < chunkEnd)
            fill(chunkEnd, uchar(StyleNumber(p->NodeAtByte(cur), 0)));
        editor()->SendScintilla(SB::SCI_SETSTYLINGEX, chunkEnd - chunkStart, chunk.constData());
    }
    const int firstLine = int(editor()->SendScintilla(SB::SCI_LINEFROMPOSITION, start));
    const int lastLine = int(editor()->SendScintilla(SB::SCI_LINEFROMPOSITION, std::max(start, end - 1)));
    UpdateFoldLevels(firstLine, lastLine);
    if (end - start >= LargeStyling)
        ReleaseFreedMemory();
    FStyling = false;
}

void TSyntaxLexer::UpdateFoldLevels(int firstLine, int lastLine)
{
    if (lastLine < firstLine)
        return;
    std::vector<int> depth;
    std::vector<bool> header;
    FParser->FoldLevels(firstLine, lastLine, depth, header);
    // Nothing here listens to fold level changes: Scintilla need not tell
    // them line by line.
    QsciScintilla *e = editor();
    const long mask = e->SendScintilla(SB::SCI_GETMODEVENTMASK);
    e->SendScintilla(SB::SCI_SETMODEVENTMASK, mask & ~long(SB::SC_MOD_CHANGEFOLD | SB::SC_MOD_CHANGEMARKER));
    // While no line is folded away, a changed fold point can hide nothing:
    // Scintilla need not check (and redraw) for each new fold point; a fold
    // point that comes or goes is simply left unfolded, as it would.
    const long automatic = e->SendScintilla(SB::SCI_GETAUTOMATICFOLD);
    const bool allVisible = e->SendScintilla(SB::SCI_GETALLLINESVISIBLE);
    if (allVisible)
        e->SendScintilla(SB::SCI_SETAUTOMATICFOLD, automatic & ~long(SB::SC_AUTOMATICFOLD_CHANGE));
    // A changed fold level makes Scintilla redraw the margin from the line
    // before it down to the bottom (unless it is painting the margin). With
    // every line shown, the margin to redraw for a later line lies inside
    // the one of the first changed line: only that one is asked for, not a
    // repaint request per line (which is what a caret jump into unstyled
    // text spent most of its time on).
    QWidget *view = e->viewport();
    const bool updatesWereDisabled = view->testAttribute(Qt::WA_UpdatesDisabled);
    bool changed = false;
    for (int k = 0; k <= lastLine - firstLine; ++k) {
        int level = SB::SC_FOLDLEVELBASE + depth[size_t(k)];
        if (header[size_t(k)])
            level |= SB::SC_FOLDLEVELHEADERFLAG;
        const int line = firstLine + k;
        const int old = int(e->SendScintilla(SB::SCI_GETFOLDLEVEL, line));
        if (old == level)
            continue;
        if (allVisible && ((old ^ level) & SB::SC_FOLDLEVELHEADERFLAG) && !e->SendScintilla(SB::SCI_GETFOLDEXPANDED, line))
            e->SendScintilla(SB::SCI_SETFOLDEXPANDED, line, 1);
        e->SendScintilla(SB::SCI_SETFOLDLEVEL, line, level);
        if (!changed && allVisible && !updatesWereDisabled)
            view->setAttribute(Qt::WA_UpdatesDisabled, true);
        changed = true;
    }
    if (changed && allVisible && !updatesWereDisabled)
        view->setAttribute(Qt::WA_UpdatesDisabled, false);
    if (allVisible)
        e->SendScintilla(SB::SCI_SETAUTOMATICFOLD, automatic);
    e->SendScintilla(SB::SCI_SETMODEVENTMASK, mask);
}

QString TSyntaxLexer::CollapsedTextOfLine(int line)
{
    const int r = FParser->CollapsibleRangeOnLine(line);
    if (r >= 0)
        return FParser->CollapsedText(FParser->Range(r));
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
    if (FBraceA == p->TokenStartByte(i) && FBraceB == p->TokenStartByte(j))
        return;
    clear();
    FBraceA = p->TokenStartByte(i);
    FBraceB = p->TokenStartByte(j);
    const TSyntaxAnalyzer *a = p->NodeAnalyzer(p->TokenNode(i));
    const TSyntaxStyle &s = a->Styles.at(ssBraceHighlight);
    for (int k : {i, j}) {
        const int pa = p->TokenStartByte(k);
        const int pb = p->TokenEndByte(k);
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
