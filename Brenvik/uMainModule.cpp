/*
 * Runs the generator's job from the command-line arguments to an exit status. Run answers a help
 * request itself; otherwise it calls DataModuleCreate, which checks the INI file, copies its
 * settings over the constructor's defaults, opens the connection and has a writer from the factory
 * produce the file. Errors travel as exceptions up to Run, which alone turns them into a status
 * and a message and closes the connection whatever the outcome. The writers must be registered
 * before Run is called, because they are looked up by name.
 */
#include "Brenvik/uMainModule.h"

#include "platform/IniFile.h"

#include "Brenvik/uJavaScriptProxyWriter.h"
#include "Brenvik/uPHPProxyWriter.h"
#include "Brenvik/uTierlinkWriterFactory.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

const QString Section = QStringLiteral("VqConnection");

// Maps the kind of a connection error to the program's exit status. The switch has no default
// label, so a compiler can warn when a new kind is added without a status; a value outside the
// cases ends as the general Failure.
int exitStatusOf(TTierlinkFailure failure)
{
    switch (failure) {
    case TTierlinkFailure::Connection:
        return ExitStatus::NoConnection;
    case TTierlinkFailure::Login:
        return ExitStatus::LoginRefused;
    case TTierlinkFailure::Metadata:
        return ExitStatus::BadMetadata;
    case TTierlinkFailure::Output:
        return ExitStatus::OutputFailed;
    }
    return ExitStatus::Failure;
}

// The writer registered under the name, as the class the job drives.
template <class TWriter>
std::unique_ptr<TWriter> createWriter(const QString &name)
{
    const TVqProxyWriter *entry = TVqProxyWriterFactory::GetProxyWriter(name);
    std::unique_ptr<TVqCustomProxyWriter> writer = entry ? entry->CreateProxyWriter() : nullptr;
    // dynamic_cast gives null for a null pointer as well as for a different class, so this one
    // test covers a name that is not registered and an entry that creates another kind of writer.
    if (!dynamic_cast<TWriter *>(writer.get()))
        throw EBrenvikError(ExitStatus::Failure,
                            QStringLiteral("No proxy writer is registered as \"%1\".").arg(name));
    // Released only once the type is proven; on the throw above, the unique_ptr still owns the
    // writer and deletes it.
    return std::unique_ptr<TWriter>(static_cast<TWriter *>(writer.release()));
}

}  // namespace

// The text is kept twice: as a std::string for code that knows only std::exception and its what(),
// and as a QString so that Message() returns it without conversion.
EBrenvikError::EBrenvikError(int exitStatus, const QString &message)
    : std::runtime_error(message.toStdString()), FExitStatus(exitStatus), FMessage(message)
{
}

TMainModule::TMainModule()
{
    // Starting values. DataModuleCreate later replaces host, port, protocol and context; the
    // driver unit, the loader and the filters stay as set here.
    TStringList &params = connection.Params();
    params.SetValues(TTierlinkParams::DriverUnit, QStringLiteral("KldTierlink"));
    params.SetValues(TTierlinkParams::HostName, QStringLiteral("localhost"));
    params.SetValues(TTierlinkParams::Port, QStringLiteral("211"));
    params.SetValues(TTierlinkParams::CommunicationProtocol, QStringLiteral("tcp/ip"));
    params.SetValues(TTierlinkParams::TierlinkContext, QStringLiteral("tierlink/"));
    params.SetValues(TTierlinkParams::AssemblyLoader, QStringLiteral("KldTierlinkClientLoader"));
    params.SetValues(TTierlinkParams::Filters, QStringLiteral("{}"));
}

void TMainModule::DataModuleCreate(const QStringList &arguments)
{
    if (arguments.isEmpty() || arguments.first().isEmpty())
        throw EBrenvikError(ExitStatus::NoArgument,
                            QStringLiteral("No connection file was given. Usage: Brenvik <connection INI file>"));
    const QString iniPath = arguments.first();
    const QFileInfo info(iniPath);
    if (!info.exists())
        throw EBrenvikError(ExitStatus::BadIniFile,
                            QStringLiteral("The connection file \"%1\" does not exist.").arg(iniPath));
    // Opened once just to learn whether reading works and, if not, to have the system's reason for
    // the message. For a directory the first condition decides, so no open is tried and the
    // message says that it is not a file.
    QFile probe(iniPath);
    if (!info.isFile() || !probe.open(QIODevice::ReadOnly))
        throw EBrenvikError(ExitStatus::BadIniFile,
                            QStringLiteral("The connection file \"%1\" cannot be read%2")
                                .arg(iniPath, info.isFile() ? QStringLiteral(": ") + probe.errorString()
                                                            : QStringLiteral(": it is not a file.")));
    probe.close();

    const TIniFile ini(iniPath);
    // Any other file would run with the default settings.
    if (!ini.SectionExists(Section))
        throw EBrenvikError(ExitStatus::BadIniFile,
                            QStringLiteral("\"%1\" is not a connection file: it has no [%2] section.")
                                .arg(iniPath, Section));
    const QString protocol = ini.ReadString(Section, QStringLiteral("Protocol"), QStringLiteral("http"));
    // Lower-cased so that "PHP", "Php" and "JavaScript" in the file all match the comparisons
    // below.
    const QString language = ini.ReadString(Section, QStringLiteral("Language"), QStringLiteral("php")).toLower();
    const QString host = ini.ReadString(Section, QStringLiteral("Host"));
    const QString port = ini.ReadString(Section, QStringLiteral("Port"));
    // "URLPath" is part of the file too; the REST URLs are made from the context.
    const QString context = ini.ReadString(Section, QStringLiteral("Context"));
    const QString user = ini.ReadString(Section, QStringLiteral("Username"));
    const QString password = ini.ReadString(Section, QStringLiteral("Password"));
    const QString output = ini.ReadString(Section, QStringLiteral("Output"));
    const bool purePHPCode = ini.ReadBool(Section, QStringLiteral("PurePHPCode"), false);

    // Checked before connecting: there is no reason to send the credentials
    // to a server when nothing would be written.
    const bool php = language == QLatin1String("php");
    if (!php && language != QLatin1String("javascript"))
        throw EBrenvikError(ExitStatus::UnknownLanguage,
                            QStringLiteral("The language \"%1\" is not known; use PHP or Javascript. "
                                           "Nothing was written.")
                                .arg(language));

    TStringList &params = connection.Params();
    // User name and password are set only when given. The four parameters after them are set in
    // every case, so an empty host or port read from the file replaces the constructor's value as
    // well.
    if (!user.isEmpty())
        params.SetValues(TTierlinkParams::AuthenticationUser, user);
    if (!password.isEmpty())
        params.SetValues(TTierlinkParams::AuthenticationPassword, password);
    params.SetValues(TTierlinkParams::HostName, host);
    params.SetValues(TTierlinkParams::Port, port);
    params.SetValues(TTierlinkParams::CommunicationProtocol, protocol);
    params.SetValues(TTierlinkParams::TierlinkContext, context);

    // An exception from here on skips the Close at the end of this method; Run makes up for that
    // with its own.
    connection.Open();
    if (php) {
        auto writer = createWriter<TVqPHPProxyWriter>(PHPRestWriterName);
        // Has to come before the update call, because the header lines depend on this flag.
        writer->SetGeneratePurePHPCode(purePHPCode);
        writer->UpdatePHPProxyFile(&connection, output);
    } else {
        auto writer = createWriter<TVqJavaScriptProxyWriter>(JavaScriptRestWriterName);
        writer->UpdateJavaScriptProxyFile(&connection, output);
    }
    connection.Close();
}

QString TMainModule::Usage()
{
    return QStringLiteral("Usage: Brenvik <connection INI file>\n"
                          "Writes the client proxy of the server named in the [VqConnection] section of the\n"
                          "connection file, in the language and to the file that section gives.\n");
}

int TMainModule::Run(const QStringList &arguments, QTextStream &errors, QTextStream *output)
{
    // Only the first argument is compared, so "--help" after a file name is ignored. Help returns
    // before the job starts, and touches neither the INI file nor the connection.
    static const QStringList help{QStringLiteral("--help"), QStringLiteral("-h"), QStringLiteral("-?")};
    if (!arguments.isEmpty() && help.contains(arguments.first())) {
        if (output)
            *output << Usage() << Qt::flush;
        return ExitStatus::Success;
    }
    int status = ExitStatus::Success;
    QString message;
    try {
        // EBrenvikError derives from std::runtime_error, so its handler must stay ahead of the one
        // for std::exception; otherwise its specific status would be replaced by the general
        // Failure.
        DataModuleCreate(arguments);
    } catch (const EBrenvikError &e) {
        status = e.ExitStatus();
        message = e.Message();
    } catch (const ETierlinkError &e) {
        status = exitStatusOf(e.Failure());
        message = e.Message();
    } catch (const std::exception &e) {
        status = ExitStatus::Failure;
        message = QString::fromLocal8Bit(e.what());
    }
    // Reached after success and after each handled failure. It is therefore a second Close after a
    // finished job, and one without any Open when, say, the argument was missing.
    connection.Close();
    if (status != ExitStatus::Success) {
        errors << "Brenvik: " << message << Qt::endl;
    }
    return status;
}
