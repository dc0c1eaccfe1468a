/*
 * Drives one proxy run: the metadata is loaded, a text stream is laid over the target device, and
 * the virtual write steps fill it in a fixed order. The line helpers reach that stream through a
 * member pointer that is set only while the run lasts, so they may be called only from within
 * those steps. The name filters are separate from the run and hold whatever was set last.
 */
#include "Brenvik/uTierlinkProxyWriter.h"

#include "Brenvik/uTierlinkErrors.h"
#include "Brenvik/uTierlinkMetadataLoader.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

namespace {

bool matchesAny(const QString &name, const QStringList &patterns)
{
    for (const QString &pattern : patterns) {
        // The converted pattern is anchored and has to cover the whole name: "Vq*" matches
        // "vqadmin" but not "MyVqAdmin".
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(name).hasMatch())
            return true;
    }
    return false;
}

bool passes(const QString &name, const QStringList &include, const QStringList &exclude)
{
    return (include.isEmpty() || matchesAny(name, include)) && !matchesAny(name, exclude);
}

const QString LineBreak = QStringLiteral("\r\n");

}  // namespace

TVqCustomProxyWriter::~TVqCustomProxyWriter() = default;

void TVqCustomProxyWriter::SetClassFilters(const QStringList &include, const QStringList &exclude)
{
    FIncludeClasses = include;
    FExcludeClasses = exclude;
}

void TVqCustomProxyWriter::SetMethodFilters(const QStringList &include, const QStringList &exclude)
{
    FIncludeMethods = include;
    FExcludeMethods = exclude;
}

bool TVqCustomProxyWriter::ClassNameIncluded(const QString &name) const
{
    return passes(name, FIncludeClasses, FExcludeClasses);
}

bool TVqCustomProxyWriter::MethodNameIncluded(const QString &name) const
{
    return passes(name, FIncludeMethods, FExcludeMethods);
}

QString TVqCustomProxyWriter::DateTimeText() const
{
    // A text that was set is returned even when empty; only an unset one falls back to the clock.
    if (FDateTimeText)
        return *FDateTimeText;
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

void TVqCustomProxyWriter::GenerateProxy(TVqProxyMetaDataLoader &loader, QIODevice *stream)
{
    // Loading comes before the stream is touched, so if it throws, nothing has been written and
    // the earlier metadata stays.
    FMetadata = loader.Load();
    QTextStream writer(stream);
    writer.setEncoding(QStringConverter::Utf8);
    writer.setGenerateByteOrderMark(false);
    FStreamWriter = &writer;
    FIndentString.clear();
    try {
        WriteProxy();
    } catch (...) {
        // The pointer refers to a local stream, so it has to be cleared on this path too.
        FStreamWriter = nullptr;
        throw;
    }
    FStreamWriter = nullptr;
    // The stream buffers its text, so a device error may show only after the flush; the status is
    // therefore read last.
    writer.flush();
    if (writer.status() != QTextStream::Ok)
        throw ETierlinkError(TTierlinkFailure::Output,
                             QStringLiteral("The proxy cannot be written: %1").arg(stream->errorString()));
}

void TVqCustomProxyWriter::WriteProxy()
{
    WriteFileHeader();
    WriteInterface();
    WriteImplementation();
}

void TVqCustomProxyWriter::WriteLine(const QString &text)
{
    *FStreamWriter << FIndentString << text << LineBreak;
}

void TVqCustomProxyWriter::WriteLine()
{
    *FStreamWriter << LineBreak;
}

void TVqCustomProxyWriter::Indent()
{
    FIndentString += QStringLiteral("  ");
}

void TVqCustomProxyWriter::Outdent()
{
    FIndentString.chop(2);
}

void TVqCustomProxyWriter::WriteProxyFile(const QString &fileName,
                                          const std::function<void(QIODevice *)> &generate)
{
    if (fileName.isEmpty())
        throw ETierlinkError(TTierlinkFailure::Output, QStringLiteral("No output file was given."));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw ETierlinkError(TTierlinkFailure::Output, QStringLiteral("Cannot create the output file \"%1\": %2")
                                                           .arg(fileName, file.errorString()));
    // An exception from generate skips the commit, and the save file then discards what was
    // written when it is destroyed.
    generate(&file);
    if (!file.commit())
        throw ETierlinkError(TTierlinkFailure::Output, QStringLiteral("Cannot write the output file \"%1\": %2")
                                                           .arg(fileName, file.errorString()));
}
