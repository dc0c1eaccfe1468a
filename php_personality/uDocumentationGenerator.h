#pragma once
// Makes a project's API documentation from the Documentation Wizard's
// choices: with phpDocumentor when the user named its program, else with
// Debian's doxygen. The choices doxygen can take are mapped to its
// settings (DoxygenMappings); the others have no setting and a hint that
// the wizard shows beside them while doxygen is in use.
//
// doxygen reads its settings from a configuration file written to the
// user's private temporary folder and removed after the run. Values are
// quoted with their quotes escaped; a value holding a line break, a
// backslash or "$(" (doxygen would read it as a further setting, an escape
// or an environment variable) is refused with a message.

#include "php_personality/uToolRun.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct TDocumentationOptions
{
    QString Title;
    QString SourceFolder;
    // Patterns separated by ","; "*" and "?" are wildcards, a pattern ending
    // with "/" names folders.
    QString FilesToIgnore;
    QString SamplesFolder;
    QString DefaultPackageName;
    QString OutputFolder;
    QString OutputType = QStringLiteral("HTML");
    QString Converter;
    QString Template;
    bool GenerateCode = true;
    bool PrivateMembers = false;
};

// One choice of the wizard (its control's name) and the doxygen setting it
// becomes; no setting, and the reason as Hint, for one doxygen cannot take.
struct TDoxygenMapping
{
    QString Control;
    QString Setting;
    QString Hint;
};

class TDocumentationGenerator
{
public:
    TDocumentationOptions Options;
    // The phpDocumentor program; empty: doxygen.
    QString PHPDocumentor;
    int TimeoutMs = 600000;
    std::function<bool()> Cancelled;

    // After Generate: the tool's output, and what went wrong.
    QString Output;
    QString Failure;

    static const QList<TDoxygenMapping> &DoxygenMappings();
    // The output types doxygen writes.
    static QStringList DoxygenOutputTypes();
    // doxygen on the PATH, empty when it is not installed.
    static QString DoxygenProgram();

    // phpDocumentor's arguments for the options.
    QStringList PHPDocumentorArguments() const;
    // The doxygen configuration for the options; raises ESilentException
    // for a value doxygen cannot take or an output type it cannot write.
    QString DoxygenConfig() const;

    // Makes the output folder and runs the generator; true when it ended
    // well (else Failure says why). Raises ESilentException when nothing
    // could be started.
    bool Generate();

private:
    bool run(const QString &program, const QStringList &arguments);
};
