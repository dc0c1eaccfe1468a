/*
 * Turns the general syntax memo into the IDE's source editor: set-up wires the memo's event hooks
 * to the methods below, which answer for marks, overlays, code browsing and sync editing. Colours
 * come from the analyzer's style list, and ApplyColorScheme keeps copies in FCachedStyles for the
 * mark methods to read later. What several editors share, such as the execution point, the find
 * parameters and the status bar, is reached through CodeEditorServices. Marks are kept as text
 * offsets, which are converted where Scintilla wants byte positions. Breakpoint and execution
 * lines count from 1, caret lines from 0.
 */
#include "editor/uCodeEditor.h"

#include "editor/CodeEditorServices.h"
#include "editor/MemoLines.h"
#include "editor/SearchTexts.h"
#include "editor/SyncEditing.h"
#include "editor/SyntaxLexer.h"
#include "editor/SyntaxParser.h"
#include "editor/TemplatePopup.h"
#include "editor/TextSource.h"
#include "platform/Prompts.h"
#include "platform/Registry.h"
#include "services/uCommon.h"
#include "services/uConfigurationOptions.h"
#include "services/uDMLocalization.h"

#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QScrollBar>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciprinter.h>

namespace {

// Blank and the printable ASCII punctuation, without "$", "_", "`" and "~".
const QString &Delimiters()
{
    static const QString d = QStringLiteral(" !\"#%&'()*+,-./:;<=>?@[\\]^{|}");
    return d;
}

// Works on a copy, so the shared delimiter set stays whole. Taking characters out makes them part
// of a word: without "->:" the scan runs on through "$a->b" and "A::b".
QString Without(const QString &set, const QString &chars)
{
    QString s = set;
    for (QChar c : chars)
        s.remove(c);
    return s;
}

// The text around a column of the line: leftwards up to a character of
// leftStop, rightwards (unless upToCol) up to a character of rightStop.
QString TextAround(const QString &line, int col, const QString &leftStop, const QString &rightStop,
                   bool upToCol)
{
    // col is a gap between characters, from 0 to line.size(): the leftward scan looks at col - 1
    // and the rightward one at col. With upToCol b stays at col, so the text ends at the caret.
    // The stop characters themselves are not in the result.
    int a = col, b = col;
    while (a > 0 && !leftStop.contains(line.at(a - 1)))
        --a;
    if (!upToCol)
        while (b < line.size() && !rightStop.contains(line.at(b)))
            ++b;
    return line.mid(a, b - a);
}

QString LocalizedText(const char *key, const char *english)
{
    // No localization object, no loaded language and a key without a text all end in the English
    // wording, so a caller gets something to show in each case.
    if (dmlocalization && dmlocalization->lang) {
        const QString t = dmlocalization->lang->GetText(QString::fromLatin1(key));
        if (!t.isEmpty())
            return t;
    }
    return QString::fromLatin1(english);
}

// A printer that puts the title in the page header.
class TCodePrinter : public QsciPrinter
{
public:
    QString Title;
    void formatPage(QPainter &painter, bool drawing, QRect &area, int pagenr) override
    {
        // The header band is one text line of the painter's current font plus 6 units of space. It
        // is worked out also when nothing is drawn, because the area below depends on it.
        const int h = painter.fontMetrics().height() + 6;
        if (drawing) {
            painter.save();
            // drawText with a point places the baseline there, so the ascent is added to keep the
            // title inside the top of the area.
            painter.drawText(area.left(), area.top() + painter.fontMetrics().ascent(), Title);
            painter.drawText(QRect(area.left(), area.top(), area.width(), h), Qt::AlignRight,
                             QString::number(pagenr));
            painter.restore();
        }
        // Done whether or not the page is drawn: the printer also calls this just to count the
        // lines that fit, and both passes must see the same height or the pages would break at
        // different lines.
        area.setTop(area.top() + h);
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// Creation and set-up

TCodeEditor::TCodeEditor(QWidget *owner) : TSyntaxMemo(owner)
{
    // Must exist before SetupEditor runs, because ApplyEditorOptions hands this popup to the memo
    // or withholds it, as the option says.
    FTemplatePopup = new TTemplatePopup(this);
    FTemplatePopup->Resizable = true;
    FTemplatePopup->AutoSelect = false;
    FTemplatePopup->Options = ctIncludeOwn | ctEnableSearch | ctDisplayShortCut | ctRightDesc | ctFiltered;
    const int w = GetIntegerOption(QStringLiteral("Code Insight"), QStringLiteral("TemplateWidth"));
    const int h = GetIntegerOption(QStringLiteral("Code Insight"), QStringLiteral("TemplateHeight"));
    // A stored size of zero or less counts as not set and gives 300 by 100.
    FTemplatePopup->Width = w > 0 ? w : 300;
    FTemplatePopup->Height = h > 0 ? h : 100;
    // Keeps the size the user dragged the popup to: both values go into the options, which are
    // then written out at once, and the constructor reads them for the next editor.
    FTemplatePopup->OnCloseUp = [this] {
        SetStringOption(QStringLiteral("Code Insight"), QStringLiteral("TemplateWidth"),
                        QString::number(FTemplatePopup->Width));
        SetStringOption(QStringLiteral("Code Insight"), QStringLiteral("TemplateHeight"),
                        QString::number(FTemplatePopup->Height));
        GetOptionsManager()->savetoregistry();
    };
    FOnCodeBrowse = nullptr;
    SetupEditor();
    FHoveredToken = -1;
}

TCodeEditor::~TCodeEditor()
{
    // The popups let go before any part of the editor goes.
    emit Destroying();
    // Told from the destructor's body, while the members and the base class are still whole, so
    // the services can still work with this editor as they let go of it.
    CodeEditorServices()->EditorDestroyed(this);
    FErrorTokens.clear();
    SetTemplatePopup(nullptr);
}

void TCodeEditor::SetupEditor()
{
    // 1. Caret, scrolling, hints.
    FHighlightMark = nullptr;
    SetCaretPos(QPoint(0, 0));
    SetTopLine(0);
    SetScrollPosX(0);
    setToolTip(QString());
    HintProps.ShowHints = shScroll | shGutter | shTokens;

    // 2, 3. Gutter bands: marks, line numbers, line states, fold buttons.
    const QColor bandColor(243, 243, 244);
    // The order fixes the band numbers used elsewhere: 0 marks, 1 line numbers, 2 line states, 3
    // fold buttons. Moving a band means changing ExpBtnBand, LineNumbers.Band,
    // LineStateDisplay.Band and the band 0 that BookmarkSet gives to marks.
    Gutter.Bands = {TGutterBand{21, QColor()}, TGutterBand{19, bandColor}, TGutterBand{4, bandColor},
                    TGutterBand{8, bandColor}};
    Gutter.AutoSize = true;
    Gutter.Images = CodeEditorServices()->GutterImages();
    Gutter.CollapsePenColor = QColor(153, 153, 204);
    Gutter.ExpBtnBand = 3;
    // The sum of the four bands above: 21 + 19 + 4 + 8.
    Gutter.Width = 52;
    Gutter.ShowSeparator = false;
    Gutter.ExpandButtons = CodeEditorServices()->ExpandBitmap();
    SyncImages = CodeEditorServices()->SyncImages();

    // 4. Line numbers.
    LineNumbers.Alignment = Qt::AlignRight;
    LineNumbers.Band = 1;
    LineNumbers.AutoSize = true;
    // A starting value; ApplyEditorOptions below chooses between sparse and full numbering from
    // the NumberAllLines option.
    LineNumbers.NumberingStyle = lsSparse;
    LineNumbers.Margin = 2;
    LineNumbers.Font = QFont(QStringLiteral("Courier New"));
    LineNumbers.Font.setStyleHint(QFont::TypeWriter);
    LineNumbers.Font.setPointSize(10);
    LineNumbers.FontColor = QColor(153, 170, 225);
    LineNumbers.UnderColor = QColor(153, 170, 225);

    // 5. Line states.
    LineStateDisplay.Band = 2;
    // These colours hold until ApplyColorScheme finds style 27 in the analyzer's list and replaces
    // the saved, new and modified ones.
    LineStateDisplay.SavedColor = QColor(0, 255, 0);
    LineStateDisplay.UnchangedColor = QColor();
    LineStateDisplay.NewColor = QColor(255, 255, 0);
    LineStateDisplay.ModifiedColor = QColor(255, 255, 0);

    // Ctrl+D is the key of Format Source (a command of the PHP
    // personality), not the memo's own duplication of the selection: the
    // editor leaves the key to the command.
    for (int key : KeysLeftToCommands())
        if (QsciCommand *command = standardCommands()->boundTo(key))
            command->key() == key ? command->setKey(0) : command->setAlternateKey(0);

    // 6. Selection stays visible, caret always shown, a wide caret.
    SetOptions((Options() & ~soHideSelection) | soAlwaysShowCaret);
    SetCaretWidth(-2);

    // 7. Events.
    OnCaretPosChanged = [this] { DoEditorChange(); };
    OnChange = [this] { DoEditorChange(); };
    OnSetBookmark = [this](TMemoBookmark *mark, bool &accept) { BookmarkSet(mark, accept); };
    OnDeleteBookmark = [this](TMemoBookmark *mark, bool &allow) { BookmarkDeleted(mark, allow); };
    OnGetStyleEntry = [this](int offset, QList<TStyleEntry> &entries, int &next) {
        GetStyleEntry(offset, entries, next);
    };
    // The line highlight and the search marks last only while the editor is in use, so both go
    // when it is left.
    OnExit = [this] {
        ClearHighlightLine();
        ResetSearchMarks();
    };
    OnCanSyncEdit = [this](const QString &word) { return CanSyncEdit(word); };
    OnGetGutterImage = [this](int line, QList<TGutterObject> &objects) { GetGutterImage(line, objects); };
    OnCheckChar = [](QChar c) { return CodeEditorServices()->IsWordChar(c); };
    OnMouseMove = [this](Qt::KeyboardModifiers m, QPoint p) { CodeBrowseMove(m, p); };
    OnMouseEnter = [this] { FHoveredToken = -1; };
    // Repaints only when a link was showing, so that a mouse merely passing over the editor costs
    // nothing.
    OnMouseLeave = [this] {
        if (FHoveredToken >= 0) {
            FHoveredToken = -1;
            InvalidateOverlays();
        }
    };
    OnMouseDown = [this](Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint p) { return CodeBrowseDown(b, m, p); };
    OnIncSearchWrapped = [this] { CodeEditorServices()->SearchBarWrappedAround(this); };
    // state is a set of bits; the search bar is told only when the search string itself changed.
    OnIncSearchChange = [this](int state) {
        if (state & isStringChanged)
            CodeEditorServices()->SearchBarTextChanged(this, IncSearchString());
    };
    OnGutterPopup = [](TMemoBookmark *mark, QPoint global) {
        // The breakpoint menu learns the line it was opened on.
        if (mark->PopupMenu) {
            mark->PopupMenu->setProperty("Tag", mark->Line());
            mark->PopupMenu->popup(global);
        }
    };

    // 8. Options and the default coding.
    ApplyEditorOptions();
    ApplyDefaultEncoding();

    // 9. Line breaks.
    const int format = GetIntegerOption(QStringLiteral("Editor Options"), QStringLiteral("TextFormat"));
    // A stored value outside tfKeep to tfMacintosh is ignored and the lines keep the format they
    // have.
    if (format >= tfKeep && format <= tfMacintosh)
        Lines()->TextFormat = format;
    ApplyLineBreakMode();

    // 10. The character set of "ANSI".
    Lines()->Charset = TextCoding::CharsetFromOption(
        GetIntegerOption(QStringLiteral("Editor Options"), QStringLiteral("CharacterSet")));
    UpdateGutter();
}

// Carries the text format over to the break that typing Enter inserts. Breaks already in the text
// are not converted, so this has to be called again whenever TextFormat changes, as set-up and
// loading do.
void TCodeEditor::ApplyLineBreakMode()
{
    switch (Lines()->TextFormat) {
    case tfWindows: setEolMode(EolWindows); break;
    case tfMacintosh: setEolMode(EolMac); break;
    // Takes in tfKeep as well as tfUnix: with no format forced, new breaks are plain line feeds.
    default: setEolMode(EolUnix); break;
    }
}

// Reads the stored IDE options into this editor and can be called again after they change. The
// memo flags are gathered in opts and set in one go near the end; flags not named here keep their
// value, so those of ApplySourceSettings survive.
void TCodeEditor::ApplyEditorOptions()
{
    const QString editor = QStringLiteral("Editor Options");
    const QString display = QStringLiteral("Display");
    const QString insight = QStringLiteral("Code Insight");
    TMemoOptions opts = Options();
    auto flag = [&](TMemoOption bit, bool on) { opts = on ? (opts | bit) : (opts & ~TMemoOptions(bit)); };
    flag(soOverwriteBlocks, GetBooleanOption(editor, QStringLiteral("OverwriteBlocks")));
    flag(soPersistentBlocks, GetBooleanOption(editor, QStringLiteral("PersistentBlocks")));
    flag(soGroupUndo, GetBooleanOption(editor, QStringLiteral("GroupUndo")));
    flag(soDoubleClickLine, GetBooleanOption(editor, QStringLiteral("DoubleClickLine")));
    flag(soScrollLastLine, GetBooleanOption(editor, QStringLiteral("ScrollPastLine")));
    flag(soUndoAfterSave, GetBooleanOption(editor, QStringLiteral("UndoAfterSave")));
    SetReplaceMode(GetBooleanOption(editor, QStringLiteral("OverwriteMode")));
    // An option never stored keeps the default limit; a stored text that is
    // no number counts as 0 (no undo).
    const QString undoLimit = GetStringOption(editor, QStringLiteral("UndoLimit"));
    SetUndoLimit(undoLimit.isEmpty() ? 32767 : OptionTextToInt(undoLimit, 0));

    SetShowRightMargin(GetBooleanOption(display, QStringLiteral("VisibleRightMargin")));
    // A width of 0 is how the band for marks is hidden; the band itself stays, so the band numbers
    // do not shift.
    Gutter.Bands[0].Width = GetBooleanOption(display, QStringLiteral("VisibleGutter"))
                                ? OptionTextToInt(GetStringOption(display, QStringLiteral("GutterWidth")), 0)
                                : 0;
    LineNumbers.Visible = GetBooleanOption(display, QStringLiteral("ShowLineNumbers"));
    // Hiding the numbers sets their band to 0. Showing them again gives 19 only when the band is
    // at 0, so a width it has grown to meanwhile is kept.
    if (!LineNumbers.Visible)
        Gutter.Bands[LineNumbers.Band].Width = 0;
    else if (Gutter.Bands[LineNumbers.Band].Width == 0)
        Gutter.Bands[LineNumbers.Band].Width = 19;
    LineNumbers.NumberingStyle = GetBooleanOption(display, QStringLiteral("NumberAllLines")) ? lsDefault : lsSparse;
    SetRightMargin(OptionTextToInt(GetStringOption(display, QStringLiteral("RightMargin")), 0));

    // Null only detaches the popup from the memo; FTemplatePopup keeps the object, so the option
    // can be switched on again later.
    SetTemplatePopup(GetBooleanOption(insight, QStringLiteral("CodeTemplateCompletion")) ? FTemplatePopup : nullptr);
    FCodeBrowsing = GetBooleanOption(insight, QStringLiteral("CodeBrowser"));

    SetOptions(opts);
    // The first style in the list is the base one: it gives the editor its font here and its paper
    // in ApplyColorScheme. Without an analyzer or styles the font and colours stay as they are.
    if (TSyntaxAnalyzer *a = GetSyntaxAnalyzer(); a && !a->Styles.isEmpty()) {
        const TSyntaxStyle &s = a->Styles.first();
        QFont f(s.FontName);
        f.setStyleHint(QFont::TypeWriter);
        // Turns pixels at 96 dots per inch into points of 1/72 inch: 16 pixels become 16 * 72 / 96
        // = 12 points.
        f.setPointSizeF(s.FontPixels * 72.0 / 96.0);
        setFont(f);
        ApplyColorScheme();
    }
    UpdateGutter();
    viewport()->update();
}

// Takes over the settings of the source options page, given as values rather than read from the
// store. Like ApplyEditorOptions it starts from the current flags and changes only the ones it
// names.
void TCodeEditor::ApplySourceSettings(const TSourceSettingsValues &settings)
{
    TMemoOptions opts = Options();
    auto flag = [&](TMemoOption bit, bool on) { opts = on ? (opts | bit) : (opts & ~TMemoOptions(bit)); };
    flag(soAutoIndentMode, settings.cbAutoIndentMode);
    flag(soOptimalFill, settings.cbOptimalFill);
    flag(soBackUnindent, settings.cbBackspaceUnindents);
    flag(soKeepTrailingBlanks, settings.cbKeepTrailingBlanks);
    // The tab character wins over smart tab when both are ticked; with neither, a tab is typed as
    // blanks.
    SetTabMode(settings.cbUseTabCharacter ? tmTabChar : settings.cbSmartTab ? tmSmartTab : tmSpaces);
    bool ok = false;
    // The indent arrives as text: " 4 " gives 4, while an empty or non-numeric text gives 2.
    const int indent = settings.BlockIndent.trimmed().toInt(&ok);
    SetBlockIndent(ok ? indent : 2);
    // A kind that is not to be shown gets its real character back instead of a symbol. With only
    // blanks ticked, a blank is drawn as a middle dot, tab and line break stay 9 and 13, and
    // Visible is on because one kind needs it.
    TNonPrinted np = NonPrinted();
    np.TabChar = settings.cbShowTabCharacter ? QChar(0x203A) : QChar(9);
    np.SpaceChar = settings.cbShowSpaceCharacter ? QChar(0x00B7) : QChar(32);
    np.LineBreakChar = settings.cbShowLineBreaks ? QChar(0x00B6) : QChar(13);
    np.Visible = settings.cbShowTabCharacter || settings.cbShowSpaceCharacter || settings.cbShowLineBreaks;
    SetNonPrinted(np);
    SetTabList(settings.TabStops);
    // The current line is highlighted only if the analyzer really has the style that its
    // CurrentLineStyle names; otherwise both switches are left alone.
    if (TSyntaxAnalyzer *a = GetSyntaxAnalyzer(); a && a->StyleByName(a->CurrentLineStyle)) {
        a->CurrentLineEnabled = settings.cbHighlightCurrentLine;
        SetCurrentLineHighlight(settings.cbHighlightCurrentLine);
    }
    SetOptions(opts);
}

// An editor attached to a text source uses the analyzer of that source, so the memo's own one is
// not consulted. Code in this class should ask here rather than call SyntaxAnalyzer(), or it may
// see the wrong analyzer.
TSyntaxAnalyzer *TCodeEditor::GetSyntaxAnalyzer() const
{
    if (TextSource())
        return TextSource()->SyntaxAnalyzer();
    return SyntaxAnalyzer();
}

// Makes the same choice as GetSyntaxAnalyzer, so that what is set here is what the getter returns.
void TCodeEditor::SetSyntaxAnalyzer(TSyntaxAnalyzer *analyzer)
{
    if (TextSource())
        TextSource()->SetSyntaxAnalyzer(analyzer);
    else
        TSyntaxMemo::SetSyntaxAnalyzer(analyzer);
}

// Gives null when there is no analyzer; callers test the result before they read colours.
const TSyntaxStyle *TCodeEditor::NamedStyle(const QString &name) const
{
    const TSyntaxAnalyzer *a = GetSyntaxAnalyzer();
    return a ? a->StyleByName(name) : nullptr;
}

// Spreads the analyzer's styles over the parts of the editor that are not text. The styles are
// found by their index in the list, so the list's order matters. Each colour is taken only if its
// style exists and, for most parts, if the colour is valid, so a short or partial scheme leaves
// the earlier colours.
void TCodeEditor::ApplyColorScheme()
{
    TSyntaxAnalyzer *a = GetSyntaxAnalyzer();
    if (!a)
        return;
    // Copies are kept, so the marks can be coloured later without asking the analyzer. Emptied
    // first, or an index missing from a shorter list would keep the previous scheme's style.
    FCachedStyles.clear();
    for (int i : {14, 15, 16, 17, 18, 19, 21, 22, 23, 27})
        if (i < a->Styles.size())
            FCachedStyles.insert(i, a->Styles.at(i));
    // The pointer leads into FCachedStyles and is good only until that container changes, which
    // does not happen again in this method.
    auto cached = [&](int i) -> const TSyntaxStyle * {
        auto it = FCachedStyles.constFind(i);
        return it == FCachedStyles.constEnd() ? nullptr : &it.value();
    };
    if (!a->Styles.isEmpty() && a->Styles.first().BgColor.isValid())
        setPaper(a->Styles.first().BgColor);
    if (const TSyntaxStyle *s = cached(18); s && s->Color.isValid())
        SetRightMarginColor(s->Color);
    if (const TSyntaxStyle *s = cached(19); s && Gutter.ExpBtnBand >= 0 && Gutter.ExpBtnBand < Gutter.Bands.size()) {
        if (s->Color.isValid())
            Gutter.CollapsePenColor = s->Color;
        if (s->BgColor.isValid())
            Gutter.Bands[Gutter.ExpBtnBand].Color = s->BgColor;
        // Painted after both colours are set, because the button images are drawn with the band's
        // colour as it is now.
        PaintExpandButtons(Gutter.ExpandButtons, Gutter.Bands[Gutter.ExpBtnBand].Color, Gutter.CollapsePenColor);
    }
    // Kept in a variable because two bands use it: the line numbers, and the line state band
    // further down, which shares this background so that the two look like one strip.
    const TSyntaxStyle *numbers = cached(21);
    if (numbers && LineNumbers.Band >= 0 && LineNumbers.Band < Gutter.Bands.size()) {
        if (numbers->BgColor.isValid())
            Gutter.Bands[LineNumbers.Band].Color = numbers->BgColor;
        if (numbers->Color.isValid()) {
            LineNumbers.FontColor = numbers->Color;
            LineNumbers.UnderColor = numbers->Color;
        }
    }
    if (const TSyntaxStyle *s = cached(27); s && numbers && LineStateDisplay.Band >= 0
                                            && LineStateDisplay.Band < Gutter.Bands.size()) {
        if (numbers->BgColor.isValid())
            Gutter.Bands[LineStateDisplay.Band].Color = numbers->BgColor;
        // Style 27 carries two meanings: its text colour marks saved lines, and its background
        // colour marks new and modified ones.
        LineStateDisplay.SavedColor = s->Color;
        LineStateDisplay.NewColor = s->BgColor;
        LineStateDisplay.ModifiedColor = s->BgColor;
    }
    if (const TSyntaxStyle *s = cached(22)) {
        SyncEditing()->SyncRangeStyle.BgColor = s->BgColor;
        SyncEditing()->SyncRangeStyle.FontColor = s->Color;
    }
    if (const TSyntaxStyle *s = cached(23)) {
        // The active words get a full frame and the inactive ones only a line below, both in the
        // colour of style 23.
        auto &active = SyncEditing()->ActiveWordsStyle;
        active.BorderLeft = active.BorderTop = active.BorderRight = active.BorderBottom = s->Color;
        active.FontColor = s->Color;
        SyncEditing()->InactiveWordsStyle.BorderBottom = s->Color;
    }
    RefreshSyntaxStyles();
    UpdateGutter();
    // Must come after the cache is refilled, since it colours the existing marks from
    // FCachedStyles.
    ApplyMarkColors();
}

// Marks copy their colours when they are set, so a new scheme does not reach them by itself; this
// gives the existing ones their new colours.
void TCodeEditor::ApplyMarkColors()
{
    CodeEditorServices()->RestyleBreakpointMarks(this);
    auto restyle = [&](TMemoBookmark *mark, int style) {
        auto it = FCachedStyles.constFind(style);
        if (!mark || it == FCachedStyles.constEnd())
            return;
        mark->BgColor = it->BgColor;
        mark->ForeColor = it->Color;
        mark->Update();
    };
    TMemoBookmark *exec = CodeEditorServices()->ExecutionPointMark();
    // There is one execution point for all editors, so it is restyled only when it sits in this
    // one. FHighlightMark is this editor's own and needs no such test.
    if (exec && exec->Memo() == this)
        restyle(exec, 14);
    restyle(FHighlightMark, 17);
}

void TCodeEditor::ApplyDefaultEncoding()
{
    // A stored number outside tcAnsi to tcUTF8 leaves the coding unchanged.
    const int coding = GetIntegerOption(QStringLiteral("Editor Options"), QStringLiteral("TextEncoding"));
    if (coding >= tcAnsi && coding <= tcUTF8)
        Lines()->TextCoding = coding;
    Lines()->SkipSignature = true;
}

// ---------------------------------------------------------------------------
// Files

int TCodeEditor::EncodingFromBomFile(const QString &fileName)
{
    return TextCoding::EncodingFromBomFile(fileName);
}

// Loads the text, then brings the line break mode and the scroll position in line with it. A
// failed load throws ESilentException with the error text, and the steps after it do not run.
void TCodeEditor::LoadFromFile(const QString &fileName)
{
    // Set before loading because the detection hook below reads it during the load.
    FFileName = fileName;
    TSyntaxMemoLines *lines = Lines();
    // The marker file is asked only when the coding is still ANSI at this point; a coding already
    // settled as something else wins over the marker.
    lines->OnDetectCoding = [this](TSyntaxMemoLines *l) {
        if (l->TextCoding == tcAnsi)
            l->TextCoding = EncodingFromBomFile(FFileName);
    };
    QString error;
    const bool ok = lines->LoadFromFile(fileName, &error);
    // Taken off before the error check, so that the hook is gone also when the method leaves by
    // the exception.
    lines->OnDetectCoding = nullptr;
    lines->SkipSignature = true;
    if (!ok)
        throw ESilentException(error);
    // Follows the load so that new breaks match TextFormat as it stands for this file.
    ApplyLineBreakMode();
    SetTopLine(0);
    SetScrollPosX(0);
}

// The order matters: the coding is settled first, then the text is written, and only after a
// successful write are the marker file and the saved state brought up to date. A failed write
// throws and leaves the marker as it was.
void TCodeEditor::SaveToFile(const QString &fileName)
{
    TSyntaxMemoLines *lines = Lines();
    // Text the code page cannot hold: offer UTF-8 rather than lose it.
    if (lines->TextCoding == tcAnsi && !TextCoding::AnsiCanHold(text(), lines->Charset)) {
        const TModalResult answer = MessageDlg(
            QStringLiteral("File %1 contains international characters. Do you wish to save this file in "
                           "UTF8 encoding? If you choose 'NO', the international characters will be lost.")
                .arg(fileName),
            mtConfirmation, mbYesNo);
        // Any answer but Yes goes on saving in ANSI; the question does not offer to stop the save.
        if (answer == mrYes)
            lines->TextCoding = tcUTF8;
    }
    lines->SkipSignature = true;
    QString error;
    if (!lines->SaveToFile(fileName, &error))
        throw ESilentException(error);
    const QString marker = TextCoding::BomFileName(fileName);
    // page.php and page.html share page.bom: a file saved in another coding
    // leaves the marker that its namesake still needs.
    if (lines->TextCoding == tcUTF8 || !TextCoding::BomFileNeededByOthers(fileName))
        QFile::remove(marker);
    // Opening for writing creates the marker with no content, so its presence is all that it
    // tells. It was removed just before and is made anew here.
    if (lines->TextCoding == tcUTF8) {
        QFile f(marker);
        if (f.open(QIODevice::WriteOnly))
            f.close();
    }
    AfterSave();
}

QString TCodeEditor::BookmarkRegistryKey(const QString &fileName)
{
    return QStringLiteral("\\Software\\Maravel\\Corvane\\4.0\\bookmarks\\") + fileName;
}

// Stores the ten numbered bookmarks as text offsets, in values named bookmark0 to bookmark9.
void TCodeEditor::SaveBookmarks(const QString &key)
{
    TRegistry reg;
    // The old key goes first, so that a bookmark the user has removed does not come back from a
    // value left by an earlier save.
    reg.DeleteKey(key);
    if (!reg.OpenKey(key, true))
        return;
    for (int n = 0; n < 10; ++n)
        if (TMemoBookmark *m = FindBookmark(BookmarkId(n)))
            reg.WriteInteger(QStringLiteral("bookmark%1").arg(n), m->Position());
}

// The counterpart of SaveBookmarks. The stored offsets are turned into caret positions in the text
// as it is now, so the file has to be loaded before this is called.
void TCodeEditor::LoadBookmarks(const QString &key)
{
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(key))
        return;
    for (int n = 0; n < 10; ++n) {
        const QString name = QStringLiteral("bookmark%1").arg(n);
        // A number that was not stored is passed over; a bookmark the editor already has under it
        // stays.
        if (!reg.ValueExists(name))
            continue;
        const QPoint p = StrPosToCaretPos(reg.ReadInteger(name));
        SetBookmarkAt(n, p.x(), p.y());
    }
}

void TCodeEditor::Print(const QString &title)
{
    // The local printer is used only when the services offer none. Both pointers lead to printers
    // owned elsewhere than here or on this stack, so nothing is deleted.
    QsciPrinter *shared = CodeEditorServices()->CodePrinter();
    TCodePrinter own;
    QsciPrinter *printer = shared ? shared : &own;
    own.Title = title;
    printer->setDocName(title);
    QPrintDialog dialog(printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Without line numbers printRange prints the whole text.
    printer->printRange(this);
}

// ---------------------------------------------------------------------------
// Marks

int TCodeEditor::LineStartOffset(int line) const
{
    // line counts from 0; a negative one gives the start of the text.
    return CaretPosToStrPos(QPoint(0, std::max(0, line)));
}

int TCodeEditor::NumberedLineStartOffset(int line) const
{
    // Raised to 1 before counting back: lines come from files and peers.
    return LineStartOffset(std::max(line, 1) - 1);
}

// A style name the analyzer does not know leaves the mark's colours as they are.
void TCodeEditor::ApplyStyleToMark(TMemoBookmark *mark, const QString &styleName)
{
    if (const TSyntaxStyle *s = NamedStyle(styleName)) {
        mark->ForeColor = s->Color;
        mark->BgColor = s->BgColor;
    }
}

// An id alone tells the kind, by the range it lies in. The bases must rise in the order search,
// error, breakpoint, place, and a range must not run past the next base: a search hit numbered
// ErrorMarkBase - SearchResultBase or higher would count as an error mark.
TMarkKind TCodeEditor::MarkKindOf(int id)
{
    if (id >= BookmarkBase && id <= BookmarkBase + 9)
        return TMarkKind::UserBookmark;
    if (id == ExecutionPointId)
        return TMarkKind::ExecutionPoint;
    if (id == HighlightLineId)
        return TMarkKind::HighlightLine;
    if (id >= SearchResultBase && id < ErrorMarkBase)
        return TMarkKind::SearchHit;
    if (id >= ErrorMarkBase && id < BreakpointBase)
        return TMarkKind::Error;
    if (id >= BreakpointBase && id < PlaceMarkBase)
        return TMarkKind::Breakpoint;
    if (id >= PlaceMarkBase)
        return TMarkKind::Place;
    return TMarkKind::Other;
}

// The memo's hook for a mark being set. Kind, colours, image and menu are derived here from the
// id, so the methods that set marks pass just an id and an offset.
void TCodeEditor::BookmarkSet(TMemoBookmark *mark, bool &accept)
{
    accept = true;
    mark->Kind = MarkKindOf(mark->Id);
    switch (mark->Kind) {
    case TMarkKind::UserBookmark:
        mark->Band = 0;
        // Bookmarks 0 to 9 use the gutter images of the same numbers.
        mark->ImageIndex = mark->Id - BookmarkBase;
        break;
    case TMarkKind::ExecutionPoint:
        ApplyStyleToMark(mark, strsExecutionpoint);
        mark->ImageIndex = ImageExecutionPoint;
        // The services remember the mark, so that the next stop can clear it even if it lies in
        // another editor.
        CodeEditorServices()->SetExecutionPointMark(mark);
        break;
    case TMarkKind::HighlightLine:
        ApplyStyleToMark(mark, strsErrorline);
        break;
    case TMarkKind::Breakpoint:
        ApplyStyleToMark(mark, strsEnabledbreak);
        mark->Band = 0;
        mark->PopupMenu = CodeEditorServices()->BreakpointsMenu();
        mark->ImageIndex = ImageEnabledBreak;
        break;
    case TMarkKind::Other:
    case TMarkKind::SearchHit:
    case TMarkKind::Error:
    case TMarkKind::Place:
        // Search hits, error marks and places only keep a position; the
        // errors show through the error overlay.
        break;
    }
}

void TCodeEditor::BookmarkDeleted(TMemoBookmark *mark, bool &allow)
{
    // Drops the pointer before the mark goes, since ApplyMarkColors and ClearHighlightLine would
    // otherwise use a mark that no longer exists.
    if (mark == FHighlightMark)
        FHighlightMark = nullptr;
    allow = true;
}

int TCodeEditor::SetBookmarkAt(int n, int column, int line)
{
    const int id = BookmarkId(n);
    SetBookmark(id, CaretPosToStrPos(QPoint(column, line)));
    return id;
}

// Removes bookmark n only if it is already on this line, whatever its column. If it is on another
// line or not set, it is put at the given place instead.
void TCodeEditor::ToggleBookmark(int n, int column, int line)
{
    TMemoBookmark *m = FindBookmark(BookmarkId(n));
    if (m && m->Line() == line) {
        DeleteBookmark(m);
        viewport()->update();
        return;
    }
    SetBookmarkAt(n, column, line);
}

TMemoBookmark *TCodeEditor::FindBookmark(int id) const
{
    for (TMemoBookmark *m : Bookmarks())
        if (m->Id == id)
            return m;
    return nullptr;
}

void TCodeEditor::RemoveBookmark(int id)
{
    if (TMemoBookmark *m = FindBookmark(id)) {
        DeleteBookmark(m);
        viewport()->update();
    }
}

void TCodeEditor::RemoveBreakpointMark(int id)
{
    RemoveBookmark(id);
}

void TCodeEditor::HighlightLine(int position)
{
    FHighlightMark = nullptr;  // forgotten, not freed: the memo moves mark 999
    // position is a text offset. Setting the mark runs BookmarkSet, which gives it the error line
    // colours.
    FHighlightMark = SetBookmark(HighlightLineId, position);
}

void TCodeEditor::ClearHighlightLine()
{
    // The pointer is cleared before the deletion, so nothing called meanwhile finds it set. If no
    // mark is remembered, one is still looked for by its id.
    if (FHighlightMark) {
        TMemoBookmark *m = FHighlightMark;
        FHighlightMark = nullptr;
        DeleteBookmark(m);
    } else if (TMemoBookmark *m = FindBookmark(HighlightLineId)) {
        DeleteBookmark(m);
    }
}

// line counts from 1. The previous point is cleared through the services first, as it may be in
// another editor.
void TCodeEditor::ShowExecutionPoint(int line)
{
    CodeEditorServices()->ClearExecutionPoint();
    TMemoBookmark *m = SetBookmark(ExecutionPointId, NumberedLineStartOffset(line));
    SendScintilla(SCI_ENSUREVISIBLE, std::max(line, 1) - 1);
    if (m)
        SetCaretPos(StrPosToCaretPos(m->Position()));
}

int TCodeEditor::AddSearchResultMark(int i, int offset)
{
    const int id = SearchResultBase + i;
    SetBookmark(id, offset);
    return id;
}

// The error is tied to the token at the position, which GetStyleEntry then paints. Where there is
// no token nothing is recorded and the result is -1, so callers must not take it for an id.
int TCodeEditor::AddErrorMark(QPoint caretPos, const QString &message)
{
    const int offset = CaretPosToStrPos(caretPos);
    const int token = TokenIndexAt(offset);
    if (token < 0)
        return -1;
    // FErrorTokens and FErrorMessages run in parallel: the same index in both is one error, so
    // they must be filled and emptied together.
    FErrorTokens.append(token);
    FErrorMessages.append(message);
    // The size is taken after the append, so the first error gets ErrorMarkBase + 1.
    const int id = ErrorMarkBase + int(FErrorTokens.size());
    SetBookmark(id, offset);
    InvalidateOverlays();
    return id;
}

QString TCodeEditor::ErrorMessageOfToken(int token) const
{
    // When two errors fall on the same token, the message added first is the one shown.
    const int i = int(FErrorTokens.indexOf(token));
    return i >= 0 ? FErrorMessages.value(i) : QString();
}

void TCodeEditor::ClearErrorMarks()
{
    FErrorTokens.clear();
    FErrorMessages.clear();
    InvalidateOverlays();
}

// b is the breakpoint's number above BreakpointBase and line counts from 1. The returned id is
// what the other breakpoint methods expect.
int TCodeEditor::AddBreakpointMark(int b, int line)
{
    const int id = BreakpointBase + b;
    SetBookmark(id, NumberedLineStartOffset(line));
    return id;
}

// Ties a breakpoint to its mark, so that its owner hears when the mark is deleted or moved. Call
// it after AddBreakpointMark: an id without a mark is ignored and the handlers are dropped.
void TCodeEditor::SetBreakpointMarkHandlers(int id, void *data, std::function<void(TMemoBookmark *)> deleted,
                                            std::function<void(TMemoBookmark *)> moved)
{
    if (TMemoBookmark *m = FindBookmark(id)) {
        m->Data = data;
        m->OnDeleted = std::move(deleted);
        m->OnChanged = std::move(moved);
    }
}

void TCodeEditor::SetBreakpointMarkHint(int id, const QString &text)
{
    if (TMemoBookmark *m = FindBookmark(id))
        m->Hint = text;
}

void TCodeEditor::MoveBreakpointMark(int id, int line)
{
    if (TMemoBookmark *m = FindBookmark(id)) {
        // Only the position of the existing mark changes, so its data, handlers and hint stay with
        // it.
        m->SetPosition(NumberedLineStartOffset(line));
        viewport()->update();
    }
}

void TCodeEditor::SetBreakpointMarkEnabled(int id, bool enabled)
{
    TMemoBookmark *m = FindBookmark(id);
    if (!m)
        return;
    // Colours and image change together here, while SetBreakpointMarkStyle changes the colours
    // alone.
    ApplyStyleToMark(m, enabled ? strsEnabledbreak : strsDisabledbreak);
    m->ImageIndex = enabled ? ImageEnabledBreak : ImageDisabledBreak;
    m->Update();
}

void TCodeEditor::SetBreakpointMarkStyle(int id, bool enabledStyle)
{
    TMemoBookmark *m = FindBookmark(id);
    // Reads the cached styles 15 and 16 rather than looking up names, so it does nothing until
    // ApplyColorScheme has filled the cache.
    auto it = FCachedStyles.constFind(enabledStyle ? 15 : 16);
    if (!m || it == FCachedStyles.constEnd())
        return;
    m->BgColor = it->BgColor;
    m->ForeColor = it->Color;
    m->Update();
}

// ---------------------------------------------------------------------------
// Text scanning

void TCodeEditor::InsertLineAt(int line, const QString &text)
{
    // The line break of the text's own format, so a file keeps one kind.
    const QString insert = text + TextCoding::LineBreakOf(Lines()->TextFormat == tfKeep ? tfUnix : Lines()->TextFormat);
    // Scintilla counts UTF-8 bytes, not characters: "é" is one character but two bytes. Hence the
    // length is that of the encoded text and the offset goes through StrPosToPos.
    const QByteArray utf8 = insert.toUtf8();
    const int pos = StrPosToPos(LineStartOffset(line));
    beginUndoAction();
    // An empty target, starting and ending at pos, turns the replacement into an insertion.
    // Working through the target leaves the caret and selection out of it, which an insertion
    // through the selection would not.
    SendScintilla(SCI_SETTARGETRANGE, pos, pos);
    SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(utf8.size()), utf8.constData());
    endUndoAction();
}

// The trimmed start of the line up to the column: for "  $a = foo(" and column 7 it is "$a =". A
// column outside the line is brought back to its nearest end.
QString TCodeEditor::GetTextBeforePos(QPoint pos) const
{
    const QString line = LineText(pos.y());
    if (line.trimmed().isEmpty())
        return QString();
    return line.left(std::clamp(pos.x(), 0, int(line.size()))).trimmed();
}

// Takes the whole member chain around the position, on both sides: with the caret inside foo,
// "$foo->bar(1)" gives "$foo->bar". With upToPos the text ends at the caret.
QString TCodeEditor::GetExpressionAtPos(QPoint pos, bool upToPos) const
{
    const QString line = LineText(pos.y());
    if (line.trimmed().isEmpty())
        return QString();
    const QString stop = Without(Delimiters(), QStringLiteral("->:"));
    return TextAround(line, std::clamp(pos.x(), 0, int(line.size())), stop, stop, upToPos);
}

// Takes the chain on the left but stops at the end of the name on the right. In "$foo->bar(1)",
// column 7 gives "$foo->bar", while column 2 gives just "$foo".
QString TCodeEditor::GetIdentifierAtPos(QPoint pos, bool upToPos) const
{
    const QString line = LineText(pos.y());
    if (line.trimmed().isEmpty())
        return QString();
    // An expression's "->" and "::" are part of it on the left only.
    return TextAround(line, std::clamp(pos.x(), 0, int(line.size())),
                      Without(Delimiters(), QStringLiteral("->:")), Delimiters(), upToPos);
}

QString TCodeEditor::GetFileNameAtPos(QPoint pos) const
{
    const QString line = LineText(pos.y());
    // Dots and slashes belong to a path, so 'lib/a.php' in quotes gives lib/a.php from any column
    // within it.
    const QString stop = Without(Delimiters(), QStringLiteral("./\\"));
    const int col = std::clamp(pos.x(), 0, int(line.size()));
    // The position must be on a character of the name; at the end of the line or on a delimiter
    // there is no file name, even if one ends just before.
    if (col >= line.size() || stop.contains(line.at(col)))
        return QString();
    return TextAround(line, col, stop, stop, false);
}

QPair<QPoint, QPoint> TCodeEditor::GetSelectionRect() const
{
    if (SendScintilla(SCI_SELECTIONISRECTANGLE)) {
        const int anchor = int(SendScintilla(SCI_GETRECTANGULARSELECTIONANCHOR));
        const int caret = int(SendScintilla(SCI_GETRECTANGULARSELECTIONCARET));
        const QPoint a = StrPosToCaretPos(PosToStrPos(anchor));
        const QPoint c = StrPosToCaretPos(PosToStrPos(caret));
        // A rectangle can reach past the end of a line. Scintilla reports that part separately, as
        // virtual space, and it is added to the column: column 3 plus 5 virtual is column 8.
        const int va = int(SendScintilla(SCI_GETRECTANGULARSELECTIONANCHORVIRTUALSPACE));
        const int vc = int(SendScintilla(SCI_GETRECTANGULARSELECTIONCARETVIRTUALSPACE));
        const int x1 = a.x() + va, x2 = c.x() + vc;
        // The anchor can be any corner of the rectangle, so the smaller and larger values are
        // sorted out for columns and lines separately.
        return {QPoint(std::min(x1, x2), std::min(a.y(), c.y())), QPoint(std::max(x1, x2), std::max(a.y(), c.y()))};
    }
    // For an ordinary selection the points are its start and end in the text, not corners: the
    // end's column can be smaller than the start's.
    const int start = PosToStrPos(int(SendScintilla(SCI_GETSELECTIONSTART)));
    const int end = PosToStrPos(int(SendScintilla(SCI_GETSELECTIONEND)));
    return {StrPosToCaretPos(start), StrPosToCaretPos(end)};
}

void TCodeEditor::ScrollCaretIntoView()
{
    const int onScreen = int(SendScintilla(SCI_LINESONSCREEN));
    const int visibleCaret = int(SendScintilla(SCI_VISIBLEFROMDOCLINE, CaretPos().y()));
    SendScintilla(SCI_SETFIRSTVISIBLELINE, std::max(0, visibleCaret - onScreen / 2));
}

// ---------------------------------------------------------------------------
// Search and navigation

QString SearchNotFoundText(const QString &text)
{
    return QStringLiteral("Search string '%1' not found.").arg(text);
}

void TCodeEditor::ShowFind()
{
    ExecCommand(smResetSearchMarks);
    CodeEditorServices()->ShowSearchBar(this);
}

void TCodeEditor::StartIncrementalSearch()
{
    CodeEditorServices()->ShowSearchBar(this);
    IncSearchStart();
}

void TCodeEditor::SearchText(const QString &text)
{
    // A reference to the find parameters kept by the services: writing the text here makes it the
    // one that FindNext reads in any editor. SearchParams below is this memo's own copy for the
    // command.
    TSearchParams &params = CodeEditorServices()->FindParams();
    params.Text = text;
    SearchParams = params;
    ExecCommand(smFindAll);
}

// Moves to the next (previous) search mark, first marking the find text's
// occurrences when there are none; a find text that is nowhere in the
// editor is told in a message box.
void TCodeEditor::FindNext(bool forward)
{
    const TMemoOptions saved = Options();
    // Marks must outlive the caret moves that stepping makes, so the option is on just for this
    // call and the saved options return afterwards.
    SetOptions(saved | soKeepSearchMarks);
    const QString text = CodeEditorServices()->FindParams().Text;
    // The marks decide, not the text: as long as there are some, the step goes through them and no
    // new search runs.
    if (SearchMarks().isEmpty())
        SearchText(text);
    const bool found = !SearchMarks().isEmpty();
    if (found)
        ExecCommand(forward ? smNextSearchMark : smPrevSearchMark);
    // Restored before the message box opens, so the editor does not run with the temporary option
    // while the box waits.
    SetOptions(saved);
    // An empty find text finds nothing either, but there is nothing to tell the user about it.
    if (!found && !text.isEmpty())
        MessageDlg(SearchNotFoundText(text), mtInformation, mbOK);
}

void TCodeEditor::ShowReplace()
{
    CodeEditorServices()->ShowReplaceDialog(this);
}

void TCodeEditor::GotoLineNumber()
{
    ExecCommand(smGotoLine);
}

void TCodeEditor::FindMatchingBracket()
{
    ExecCommand(smMatchBracket);
}

// ---------------------------------------------------------------------------
// Status and events

void TCodeEditor::UpdateStatusBar(TStatusPanels *bar)
{
    if (!bar)
        return;
    const QPoint caret = CaretPos();
    // Each panel is checked for, so a status bar with fewer panels shows what it has room for.
    const int panels = bar->PanelCount();
    if (panels > 1)
        bar->SetPanelText(1, QStringLiteral("%1: %2").arg(caret.y() + 1).arg(QString::number(caret.x() + 1).left(4)));
    if (panels > 2) {
        // Later tests override earlier ones: recording a macro hides read-only, which hides insert
        // or overwrite.
        QString mode = ReplaceMode() ? LocalizedText("IDS_85", "Overwrite") : LocalizedText("IDS_86", "Insert");
        if (isReadOnly())
            mode = LocalizedText("IDS_89", "ReadOnly");
        if (CodeEditorServices()->MacroRecording())
            mode = LocalizedText("IDS_90", "Recording");
        if (bar->PanelText(2) != mode)
            bar->SetPanelText(2, mode);
    }
    if (panels > 3)
        bar->SetPanelText(3, IsModified() ? LocalizedText("IDS_91", "Modified") : QString());
}

void TCodeEditor::DoEditorChange()
{
    // Runs on caret moves and text changes alike, so a highlighted line lasts until the user does
    // something in the editor.
    ClearHighlightLine();
    // The status bar tells about the editors of the IDE's windows, not
    // about a sample editor of a dialog (the options' preview).
    if (!qobject_cast<QDialog *>(window()))
        UpdateStatusBar(CodeEditorServices()->StatusBar());
}

void TCodeEditor::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        CodeEditorServices()->HideSearchBar();
        ResetSearchMarks();
    }
    // Escape is passed on too, so the memo can still do with it what it does for itself.
    TSyntaxMemo::keyPressEvent(e);
}

// ---------------------------------------------------------------------------
// Code browsing and overlays

bool TCodeEditor::IsBrowsable(int token) const
{
    // Identifiers and variables; key words share the identifier type but
    // lead nowhere.
    TSyntaxParser *p = Parser();
    // Covers the -1 that stands for no token, and an index beyond the tokens the parser has now.
    if (!p || token < 0 || token >= p->TokenCount())
        return false;
    const TSyntaxToken t = p->Token(token);
    // A negative result of KeyWordStyle means that the word is no key word of the analyzer
    // responsible for this node.
    return t.Type == 2 && p->NodeAnalyzer(t.Node)->KeyWordStyle(t.Type, QStringView(p->TokenText(token))) < 0;
}

void TCodeEditor::CodeBrowseMove(Qt::KeyboardModifiers modifiers, QPoint point)
{
    if (!FCodeBrowsing)
        return;
    const int old = FHoveredToken;
    int gutter = 0;
    // The four margins are the four gutter bands; together they give the x at which the text
    // begins.
    for (int m = 0; m < 4; ++m)
        gutter += marginWidth(m);
    if (modifiers & Qt::ControlModifier) {
        // This message gives -1 when the point is not close to a character, so the empty space
        // right of a line shows no link.
        const long pos = SendScintilla(SCI_POSITIONFROMPOINTCLOSE, point.x(), point.y());
        const int token = pos >= 0 ? TokenIndexAt(PosToStrPos(int(pos))) : -1;
        if (IsBrowsable(token)) {
            viewport()->setCursor(Qt::PointingHandCursor);
            FHoveredToken = token;
        } else {
            viewport()->setCursor(Qt::IBeamCursor);
            FHoveredToken = -1;
        }
    } else {
        // Without Ctrl the cursor is changed over the text only and left as it is over the gutter.
        if (point.x() > gutter)
            viewport()->setCursor(Qt::IBeamCursor);
        FHoveredToken = -1;
    }
    // This runs for each mouse move, so the overlays are redrawn only when the link appears, goes
    // or changes.
    if (old != FHoveredToken)
        InvalidateOverlays();
}

// Ctrl+click on a name. False lets the click go its usual way, which is the case for other
// buttons, without Ctrl, or with browsing switched off.
bool TCodeEditor::CodeBrowseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint point)
{
    if (!FCodeBrowsing || button != Qt::LeftButton || !(modifiers & Qt::ControlModifier))
        return false;
    const long pos = SendScintilla(SCI_POSITIONFROMPOINTCLOSE, point.x(), point.y());
    if (pos >= 0) {
        const int offset = PosToStrPos(int(pos));
        // Looks the token up at the click itself instead of relying on FHoveredToken, which
        // reflects the last mouse move.
        const int token = TokenIndexAt(offset);
        if (IsBrowsable(token)) {
            const QPoint caret = StrPosToCaretPos(offset);
            const QString identifier = GetIdentifierAtPos(caret, false).trimmed();
            if (FOnCodeBrowse)
                FOnCodeBrowse(this, caret, identifier);
        }
    }
    return true;  // nothing else of the click runs, also when no identifier was hit
}

// Tells the painter which overlay styles apply at offset and where to ask next. For a hovered
// token from 20 to 25, asking at 10 adds nothing and sets next to 20, and asking at 20 adds the
// style and sets next to 25. A token that ends at or before offset changes nothing.
void TCodeEditor::GetStyleEntry(int offset, QList<TStyleEntry> &entries, int &next)
{
    TSyntaxParser *p = Parser();
    if (!p)
        return;
    auto consider = [&](int index, const QString &styleName) {
        if (index < 0 || index >= p->TokenCount())
            return;
        const TSyntaxToken t = p->Token(index);
        if (offset >= t.Start && offset < t.End) {
            TStyleEntry e;
            e.Start = t.Start;
            e.End = t.End;
            if (const TSyntaxStyle *s = NamedStyle(styleName))
                e.Style = *s;
            entries.append(e);
            next = t.End;
        } else if (offset < t.Start) {
            next = t.Start;
        }
    };
    for (int index : FErrorTokens)
        consider(index, strsSyntaxError);
    // Comes after the errors, so on a token that is both, the link's entry follows the error's.
    // With nothing hovered the index is -1 and consider returns at once.
    consider(FHoveredToken, strsHotLink);
}

// Refuses words that open a block under the analyzer's first rule, compared with or without case
// as that rule says. With no analyzer or no block rules any word is accepted.
bool TCodeEditor::CanSyncEdit(const QString &word) const
{
    const TSyntaxAnalyzer *a = GetSyntaxAnalyzer();
    if (!a || a->BlockRules.isEmpty())
        return true;
    const TBlockCondition &c = a->BlockRules.first().Open;
    return !c.Tags.contains(word, c.IgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

void TCodeEditor::GetGutterImage(int line, QList<TGutterObject> &objects)
{
    // Both buttons share this handler, and it looks at the selection when clicked, not when the
    // button was drawn: with a selection it adds a range, otherwise it removes the one on this
    // line.
    auto click = [this, line] {
        if (hasSelectedText()) {
            const int a = PosToStrPos(int(SendScintilla(SCI_GETSELECTIONSTART)));
            const int b = PosToStrPos(int(SendScintilla(SCI_GETSELECTIONEND)));
            SyncEditing()->AddRange(a, b);
        } else {
            SyncEditing()->RemoveRange(SyncEditing()->RangeAtLine(line));
        }
    };
    if (hasSelectedText()) {
        int l1, i1, l2, i2;
        getSelection(&l1, &i1, &l2, &i2);
        // The create button appears on the last line of the selection and takes the place of a
        // remove button there; other lines go on to the test below.
        if (line == l2) {
            objects.append(TGutterObject{0, QStringLiteral("Create sync range"), click});
            return;
        }
    }
    if (SyncEditing()->RangeAtLine(line) >= 0)
        objects.append(TGutterObject{1, QStringLiteral("Remove sync range"), click});
}
