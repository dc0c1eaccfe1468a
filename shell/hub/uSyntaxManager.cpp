/*
 * Holds the registered analyzers in order of registration and answers lookups by walking that
 * list, so the first match wins and an earlier analyzer hides a later one for the same file. The
 * two free functions turn an analyzer's styles into a byte block and back. Writer and reader share
 * the magic number, the version and the field order, and have to change together.
 */
#include "shell/hub/uSyntaxManager.h"

#include "editor/SyntaxAnalyzer.h"

#include <QDataStream>
#include <QIODevice>

namespace {

const quint32 SchemeMagic = 0x54534348;  // "TSCH"
const quint32 SchemeVersion = 1;

}  // namespace

TSyntaxManager::TSyntaxManager() = default;
TSyntaxManager::~TSyntaxManager() = default;

TSyntaxAnalyzer *TSyntaxManager::AddAnalyzer(const TSyntaxAnalyzer &source)
{
    // The vector holds pointers, so the returned address stays valid when later additions make the
    // vector grow.
    FAnalyzers.push_back(std::unique_ptr<TSyntaxAnalyzer>(source.Clone()));
    return FAnalyzers.back().get();
}

TSyntaxAnalyzer *TSyntaxManager::Analyzer(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return FAnalyzers[size_t(index)].get();
}

int TSyntaxManager::IndexOf(const TSyntaxAnalyzer *analyzer) const
{
    // Compares addresses, not contents: an equal analyzer held elsewhere gives -1.
    for (int i = 0; i < Count(); ++i)
        if (FAnalyzers[size_t(i)].get() == analyzer)
            return i;
    return -1;
}

TSyntaxAnalyzer *TSyntaxManager::FindAnalyzer(const QString &fileName) const
{
    if (fileName.isEmpty())
        return nullptr;
    for (const auto &analyzer : FAnalyzers)
        if (analyzer->MatchesFileName(fileName))
            return analyzer.get();
    return nullptr;
}

TSyntaxAnalyzer *TSyntaxManager::FindByLexerName(const QString &lexerName) const
{
    for (const auto &analyzer : FAnalyzers)
        if (analyzer->LexerName.compare(lexerName, Qt::CaseInsensitive) == 0)
            return analyzer.get();
    return nullptr;
}

QString TSyntaxManager::GetFilter() const
{
    QStringList parts;
    for (const auto &analyzer : FAnalyzers) {
        QStringList masks;
        for (const QString &extension : analyzer->Extensions)
            masks << QStringLiteral("*.") + extension;
        if (!analyzer->FileMask.isEmpty())
            masks << analyzer->FileMask;
        if (masks.isEmpty())
            continue;
        const QString joined = masks.join(QLatin1Char(';'));
        // The two-argument arg() fills both places in one pass, so a "%1" inside a lexer name is
        // not replaced again.
        parts << QStringLiteral("%1 files (%2)").arg(analyzer->LexerName, joined) << joined;
    }
    parts << QStringLiteral("All files (*.*)") << QStringLiteral("*.*");
    return parts.join(QLatin1Char('|'));
}

QByteArray WriteSyntaxScheme(const TSyntaxAnalyzer &analyzer)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // A fixed stream version keeps the bytes the same under a newer Qt; the reader sets the same
    // one.
    out.setVersion(QDataStream::Qt_6_4);
    out << SchemeMagic << SchemeVersion << quint32(analyzer.Styles.size());
    for (const TSyntaxStyle &style : analyzer.Styles)
        out << style.Name << style.FontName << qint32(style.FontPixels) << style.Color << style.BgColor
            << style.Bold << style.Italic << style.Underline << style.WavyUnderline << style.UnderlineColor;
    return bytes;
}

bool ReadSyntaxScheme(const QByteArray &bytes, TSyntaxAnalyzer &analyzer)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, version = 0, count = 0;
    in >> magic >> version >> count;
    if (in.status() != QDataStream::Ok || magic != SchemeMagic || version != SchemeVersion)
        return false;
    QList<TSyntaxStyle> read;
    // The count comes from the bytes themselves, so the stream status also ends the loop: a count
    // of 1000 with data for two styles stops at the third.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        TSyntaxStyle style;
        qint32 pixels = 0;
        in >> style.Name >> style.FontName >> pixels >> style.Color >> style.BgColor >> style.Bold >> style.Italic
            >> style.Underline >> style.WavyUnderline >> style.UnderlineColor;
        style.FontPixels = pixels;
        read << style;
    }
    if (in.status() != QDataStream::Ok)
        return false;
    // The analyzer is touched only after everything was read, so truncated bytes leave it
    // unchanged. Names it does not have are skipped.
    for (const TSyntaxStyle &style : read)
        if (TSyntaxStyle *target = analyzer.StyleByName(style.Name))
            *target = style;
    return true;
}
