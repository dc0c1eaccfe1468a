#include "editor/MemoLines.h"

#include "editor/SyntaxMemo.h"

#include <QFile>
#include <QSaveFile>

TSyntaxMemoLines::TSyntaxMemoLines(TSyntaxMemo *memo) : FMemo(memo) {}

int TSyntaxMemoLines::Count() const
{
    if (!FMemo || FMemo->length() == 0)
        return 0;
    const int lines = FMemo->lines();
    // A final line break does not start a line of its own.
    return FMemo->LineText(lines - 1).isEmpty() && lines > 1 ? lines - 1 : lines;
}

QString TSyntaxMemoLines::Strings(int index) const
{
    if (!FMemo || index < 0 || index >= FMemo->lines())
        return QString();
    return FMemo->LineText(index);
}

void TSyntaxMemoLines::SetStrings(int index, const QString &text)
{
    if (!FMemo || index < 0 || index >= Count())
        return;
    const int start = FMemo->CaretPosToStrPos(QPoint(0, index));
    const int len = int(FMemo->LineText(index).size());
    const int a = FMemo->StrPosToPos(start), b = FMemo->StrPosToPos(start + len);
    FMemo->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, a, b);
    const QByteArray utf8 = text.toUtf8();
    FMemo->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, utf8.size(), utf8.constData());
}

void TSyntaxMemoLines::Insert(int index, const QString &text)
{
    if (!FMemo)
        return;
    const int count = Count();
    if (index < 0 || index > count)
        return;
    QString insert = text + LineBreak();
    int at;
    if (index < count) {
        at = FMemo->CaretPosToStrPos(QPoint(0, index));
    } else {
        at = FMemo->TextLength();
        // Appending after a last line without a line break.
        const QString all = FMemo->text();
        if (!all.isEmpty() && !all.endsWith(QLatin1Char('\n')) && !all.endsWith(QLatin1Char('\r')))
            insert = LineBreak() + text + LineBreak();
    }
    const QByteArray utf8 = insert.toUtf8();
    const int pos = FMemo->StrPosToPos(at);
    FMemo->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, pos, pos);
    FMemo->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, utf8.size(), utf8.constData());
}

void TSyntaxMemoLines::Delete(int index)
{
    if (!FMemo || index < 0 || index >= Count())
        return;
    const int a = FMemo->StrPosToPos(FMemo->CaretPosToStrPos(QPoint(0, index)));
    int b;
    if (index + 1 < FMemo->lines())
        b = int(FMemo->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, index + 1));
    else
        b = FMemo->length();
    FMemo->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, a, b - a);
}

void TSyntaxMemoLines::Clear()
{
    if (FMemo)
        FMemo->clear();
}

QString TSyntaxMemoLines::Text() const
{
    return FMemo ? FMemo->text() : QString();
}

void TSyntaxMemoLines::SetText(const QString &text)
{
    if (FMemo)
        FMemo->setText(text);
}

QStringList TSyntaxMemoLines::ToStringList() const
{
    QStringList list;
    for (int i = 0, n = Count(); i < n; ++i)
        list << Strings(i);
    return list;
}

void TSyntaxMemoLines::ChangeLines(const QStringList &lines)
{
    if (!FMemo)
        return;
    const QString eol = FMemo->eolMode() == QsciScintilla::EolWindows ? QStringLiteral("\r\n")
                        : FMemo->eolMode() == QsciScintilla::EolMac   ? QStringLiteral("\r")
                                                                       : QStringLiteral("\n");
    QString text = lines.join(eol);
    // ToStringList gives no line after a final line break: the break the
    // text ends with is kept as it is.
    const int length = FMemo->length();
    const char last = length > 0 ? char(FMemo->SendScintilla(QsciScintillaBase::SCI_GETCHARAT, length - 1)) : 0;
    if (last == '\n' || last == '\r') {
        const char before = length > 1 ? char(FMemo->SendScintilla(QsciScintillaBase::SCI_GETCHARAT, length - 2)) : 0;
        text += last == '\n' && before == '\r' ? QStringLiteral("\r\n") : QString(QLatin1Char(last));
    }
    FMemo->ChangeText(text);
}

void TSyntaxMemoLines::LoadFromBytes(const QByteArray &bytes)
{
    int sigLength = 0;
    const int sig = TextCoding::CodingOfSignature(bytes, &sigLength);
    if (sig >= 0)
        TextCoding = sig;
    else
        sigLength = 0;
    if (OnDetectCoding)
        OnDetectCoding(this);
    // The memo holds UTF-8: text that is UTF-8 already goes in as it is;
    // anything else is decoded once and encoded once. Lines of a code page
    // that encoding their text would not give back (a second byte form of a
    // double-byte character) are remembered, so that saving writes them as
    // they were read while they are unchanged.
    const QByteArrayView body = QByteArrayView(bytes).sliced(sigLength);
    const bool utf8 = TextCoding == tcUTF8
                      || (TextCoding == tcAnsi && TextCoding::CodePageName(Charset) == "UTF-8");
    QByteArray text;
    FOriginalLines.Clear();
    if (utf8 && TextCoding::IsValidUtf8(body)) {
        text = sigLength == 0 ? bytes : body.toByteArray();
    } else {
        QString decoded;
        const QByteArray raw = body.toByteArray();
        if (TextCoding::Decode(raw, TextCoding, Charset, decoded)) {
            FOriginalLines.Remember(raw, decoded, TextCoding, Charset);
        } else {
            // Not text of that coding: read every byte through the Western
            // page (the byte-order mark included) so that nothing is lost on
            // saving.
            TextCoding = tcAnsi;
            Charset = ANSI_CHARSET;
            TextCoding::DecodeAnsi(bytes, Charset, decoded);
        }
        text = decoded.toUtf8();
    }
    const int format = TextCoding::DetectTextFormat(QByteArrayView(text));
    if (format >= 0)
        TextFormat = format;
    if (FMemo) {
        // A loaded text starts without undo history: undo never empties it.
        // Every line starts unchanged.
        const bool readOnly = FMemo->isReadOnly();
        FMemo->setReadOnly(false);
        FMemo->FLoading = true;
        FMemo->BeginCapture();
        // Room for the text and for typing after it, made once: Scintilla
        // would otherwise grow its buffers a few keystrokes later.
        FMemo->SendScintilla(QsciScintillaBase::SCI_ALLOCATE, long(text.size() + text.size() / 32 + 4096));
        // Cleared and appended with its length: a NUL byte is text too.
        FMemo->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
        FMemo->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(text.size()),
                             text.constData());
        FMemo->EndCapture();
        FMemo->FLoading = false;
        FMemo->setReadOnly(readOnly);
        FMemo->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        FMemo->setModified(false);
        FMemo->ResetLineStates();
    }
}

QByteArray TSyntaxMemoLines::SaveToBytes(bool *lossless) const
{
    const QString text = TextCoding::ApplyTextFormat(Text(), TextFormat);
    QByteArray bytes;
    if (TextCoding == tcUnicode || TextCoding == tcSwapUnicode
        || (TextCoding == tcUTF8 && !SkipSignature))
        bytes = TextCoding::Signature(TextCoding);
    bytes += FOriginalLines.Encode(text, TextCoding, Charset, lossless);
    return bytes;
}

bool TSyntaxMemoLines::LoadFromFile(const QString &fileName, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString());
        return false;
    }
    LoadFromBytes(file.readAll());
    return true;
}

bool TSyntaxMemoLines::SaveToFile(const QString &fileName, QString *error)
{
    const QByteArray bytes = SaveToBytes();
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}
