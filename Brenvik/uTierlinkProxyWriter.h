#pragma once
// The base of the client proxy writers: the write sequence (file header,
// interface part, implementation), indented line output, the class and
// method name filters, and the metadata being written.
//
// Output is UTF-8 without a byte-order mark, lines ended by CR LF. A proxy
// file is written through a save file: it appears complete or, when loading
// the metadata or writing fails, not at all (an existing file is left as it
// was), so a failed run never leaves a partial proxy behind.

#include "Brenvik/uTierlinkMetadata.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QIODevice;
class QTextStream;
class TVqProxyMetaDataLoader;

class TVqCustomProxyWriter
{
public:
    virtual ~TVqCustomProxyWriter();

    // Loads the metadata through the loader and writes the proxy into the
    // stream. Raises ETierlinkError when loading or writing fails.
    void GenerateProxy(TVqProxyMetaDataLoader &loader, QIODevice *stream);

    const TVqProxyMetadata &Metadata() const { return FMetadata; }
    void SetMetadata(const TVqProxyMetadata &metadata) { FMetadata = metadata; }

    // Name filters: patterns with "*" and "?", compared without case. A name
    // passes when no include pattern is set or one matches, and no exclude
    // pattern matches.
    void SetClassFilters(const QStringList &include, const QStringList &exclude);
    void SetMethodFilters(const QStringList &include, const QStringList &exclude);
    bool ClassNameIncluded(const QString &name) const;
    bool MethodNameIncluded(const QString &name) const;

    virtual bool IncludeClass(const TVqClassMetadata &cls) const = 0;
    virtual bool IncludeMethod(const TVqMethodMetadata &method) const = 0;

    // The date and time text of the file header: the current local time
    // ("yyyy-MM-dd hh:mm:ss") unless a text was set (an empty one leaves
    // the line out).
    QString DateTimeText() const;
    void SetDateTimeText(const QString &text) { FDateTimeText = text; }

protected:
    // The write sequence.
    void WriteProxy();
    virtual void WriteFileHeader() = 0;
    virtual void WriteInterface() {}
    virtual void WriteImplementation() = 0;

    // The current indentation, the text and a line break.
    void WriteLine(const QString &text);
    // A bare line break.
    void WriteLine();
    // Two blanks more or less indentation.
    void Indent();
    void Outdent();

    // Writes a proxy file through a save file: generate writes into the
    // open file, which replaces the named file only when everything
    // succeeded.
    static void WriteProxyFile(const QString &fileName, const std::function<void(QIODevice *)> &generate);

private:
    TVqProxyMetadata FMetadata;
    QStringList FIncludeClasses, FExcludeClasses, FIncludeMethods, FExcludeMethods;
    std::optional<QString> FDateTimeText;
    QString FIndentString;
    QTextStream *FStreamWriter = nullptr;
};
