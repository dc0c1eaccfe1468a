// The proxy generator: a windowless program started with the path of a
// connection INI file. It writes the client proxy and ends; failures go to
// standard error with a non-zero exit status (see uMainModule.h).

#include "Brenvik/uJavaScriptProxyWriter.h"
#include "Brenvik/uMainModule.h"
#include "Brenvik/uPHPProxyWriter.h"
#include "Brenvik/uTierlinkWriterFactory.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Brenvik"));

    const TVqProxyWriterRegistration php(PHPRestWriterName, std::make_unique<TVqClientProxyWriterPHP>());
    const TVqProxyWriterRegistration javaScript(JavaScriptRestWriterName,
                                                std::make_unique<TVqClientProxyWriterJavaScript>());

    QTextStream errors(stderr);
    QTextStream output(stdout);
    TMainModule module;
    return module.Run(QCoreApplication::arguments().mid(1), errors, &output);
}
