#pragma once
// The JavaScript client proxy writer, registered in the writer factory as
// "Java Script REST". It writes the same classes and methods as the PHP
// writer (the same filters and REST rules), for a browser page:
//
// - a small executor, TierlinkRESTExecutor, that calls a server method with
//   XMLHttpRequest at <protocol>://<host>:<port>/<context>rest/<class>/
//   <request name>, the arguments as URL path segments for GET and DELETE
//   and as a JSON array body for POST and PUT, with basic authentication
//   when the connection information names a user; synchronous without a
//   callback, asynchronous with one (callback(value, error));
// - one constructor function per server class taking the connection
//   information ({protocol, host, port, context, username, password}), with
//   one prototype function per method that returns an object holding the in
//   parameters, the out values and "result", like the PHP proxy; and
//   "_URL" functions for the methods that fit in a URL;
// - the table JSProxyClassList of every class with its method names.
//
// The generated code's own names start with "$" (server names never do), so
// no parameter can hide them; a server name that is a JavaScript reserved
// word gets "_" appended where it names a function or a parameter.

#include "Brenvik/uRestProxyWriter.h"
#include "Brenvik/uTierlinkWriterFactory.h"

#include <QStringList>

class QIODevice;
class TTierlinkConnection;

inline const QString JavaScriptRestWriterName = QStringLiteral("Java Script REST");

class TVqJavaScriptProxyWriter : public TVqRestProxyWriter
{
public:
    // Writes the proxy for the connection's server into the file; a failure
    // leaves no partial file.
    void UpdateJavaScriptProxyFile(TTierlinkConnection *connection, const QString &fileName);
    void generateJavaScript(TTierlinkConnection *connection, QIODevice *stream);

protected:
    void WriteFileHeader() override;
    void WriteImplementation() override;

private:
    void WriteClass(const TVqClassMetadata &cls);
    void WriteMethod(const QString &className, const TVqMethodMetadata &method);
    void WriteClassList();

    QStringList FClassTable;
};

// The factory entry "Java Script REST".
class TVqClientProxyWriterJavaScript : public TVqProxyWriter
{
public:
    // A TVqJavaScriptProxyWriter that also writes the "_URL" functions.
    std::unique_ptr<TVqCustomProxyWriter> CreateProxyWriter() const override;
    QList<TVqProxyFileDescription> FileDescriptions() const override;
    TVqProxyWriterProperties Properties() const override;
};
