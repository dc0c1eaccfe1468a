#pragma once
// The PHP client proxy writer, registered in the writer factory as
// "PHP REST": one PHP class per server class whose functions call the
// server's methods over REST through the Tierlink PHP executor, optional
// "_URL" functions that return a method's call URL, and a global table of
// every written class with its methods.
//
// The written code runs on PHP 8: it starts with "<?php" (no byte-order
// mark, whose bytes PHP would send before any header), and reads an
// optional trailing argument only when func_num_args() shows it was passed
// (func_get_arg past the count throws on PHP 8). An optional argument that
// was not passed reads as FALSE.

#include "Brenvik/uRestProxyWriter.h"
#include "Brenvik/uTierlinkWriterFactory.h"

#include <QStringList>

class QIODevice;
class TTierlinkConnection;

inline const QString PHPRestWriterName = QStringLiteral("PHP REST");

class TVqCustomPHPProxyWriter : public TVqRestProxyWriter
{
public:
    // true: the proxy needs only the Tierlink PHP executor; false: it loads
    // the Vorn library and takes the executor from it.
    bool GeneratePurePHPCode() const { return FGeneratePurePHPCode; }
    void SetGeneratePurePHPCode(bool value) { FGeneratePurePHPCode = value; }

    QString GetRequestType(const QString &className, const TVqMethodMetadata &method) const;
    QString GetRequestName(const QString &className, const TVqMethodMetadata &method) const;
    QList<int> GetSupportedTypes() const;
    QList<int> GetNonURLTypes() const;
    bool IsURLCapable(const TVqMethodMetadata &method) const;

protected:
    void WriteFileHeader() override;
    void WriteImplementation() override;
    // Writes the class and appends its entry to the class table.
    void WriteClass(const TVqClassMetadata &cls);
    void WriteClassList();
    void WriteMethodComment(const TVqMethodMetadata &method);
    void WriteMethod(const QString &className, const TVqMethodMetadata &method);

private:
    bool FGeneratePurePHPCode = true;
    QStringList FClassTable;
};

class TVqPHPProxyWriter : public TVqCustomPHPProxyWriter
{
public:
    // Writes the proxy for the connection's server into the file (see
    // WriteProxyFile: a failure leaves no partial file).
    void UpdatePHPProxyFile(TTierlinkConnection *connection, const QString &fileName);
    // Loads the metadata over the connection and writes the proxy into the
    // stream.
    void generatePHP(TTierlinkConnection *connection, QIODevice *stream);

    // The output file's base name: the text between the last ":", "\" or "/"
    // and the last ".".
    QString TargetUnitName() const { return FTargetUnitName; }
    static QString UnitNameOf(const QString &fileName);

private:
    QString FTargetUnitName;
};

// The factory entry "PHP REST".
class TVqClientProxyWriterPHP : public TVqProxyWriter
{
public:
    // A TVqPHPProxyWriter that also writes the "_URL" functions.
    std::unique_ptr<TVqCustomProxyWriter> CreateProxyWriter() const override;
    QList<TVqProxyFileDescription> FileDescriptions() const override;
    TVqProxyWriterProperties Properties() const override;
};
