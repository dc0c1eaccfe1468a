#pragma once
// The Tierlink REST client wizard's work besides its dialog: the run of the
// proxy generator (Brenvik) and the client data module's members.
//
// The connection's user name and password reach the generator only through
// a private temporary INI file (owner read and write, nothing for others)
// that goes away when the run ends; the proxy is written into a private
// temporary folder that goes away with the run too. The run has a time
// limit and can be cancelled; a failure is reported with the meaning of the
// generator's exit status and its own message.

#include "designer/uTierlinkWizard.h"

#include <QString>
#include <QStringList>

#include <functional>

class QTemporaryDir;
class QWidget;

// The INI text the generator reads: section "VqConnection" with the wizard's
// fields and the output file.
QString ConnectionIniText(const TTierlinkClientSettings &settings, const QString &outputFile);

// What an exit status of the generator means.
QString ProxyGeneratorExitMeaning(int exitStatus);

// The server classes of a PHP proxy: the entries of its $PHPProxyClassList
// array, from the last to the first, without the server's administration
// class (VqAdmin).
QStringList ProxyClassNames(const QStringList &proxyLines);

// The client data module's members: per server class a field holding its
// proxy object and the read and write accessors that create it on first use
// from the connection component's information.
QStringList ClientModuleMembers(const QStringList &classNames);

class TProxyGeneratorRun
{
public:
    TProxyGeneratorRun();
    ~TProxyGeneratorRun();
    TProxyGeneratorRun(const TProxyGeneratorRun &) = delete;
    TProxyGeneratorRun &operator=(const TProxyGeneratorRun &) = delete;

    // Runs the generator for the settings, showing a cancellable progress
    // window over parent; true when it wrote a proxy that is not empty.
    // Otherwise Message says why (empty after a cancel by the user).
    bool Run(const TTierlinkClientSettings &settings, QWidget *parent);
    // The written proxy (valid while this run lives).
    QString OutputFile() const;
    QStringList OutputLines() const;
    QString OutputText() const;
    QString Message() const { return FMessage; }

    // The longest run, in milliseconds.
    static constexpr int TimeLimit = 120000;
    // The generator program (below the installation's scripts folder).
    static QString ProgramPath();
    // Told the INI file's path once the program runs (tests look at the
    // file then).
    static std::function<void(const QString &iniFile)> &StartedHook();

private:
    QTemporaryDir *FDir = nullptr;
    QString FMessage;
};
