/*
 * Builds a settings page of ports, watch level and conversion switches, fills it from the stored
 * options of one category and writes it back. init names the category its reads look in, Validate
 * hands back a message and the offending control, and store collects the fields into values. store
 * also acts at once: it stops the running command, releases the debugger and gives the new
 * debugger port and watch conversion to the hub's hooks. The PHP folder group and the Vorn check
 * box are hidden, yet they are loaded and stored like the rest, so a save keeps their values.
 */
#include "php_personality/uWebserverOptions.h"

#include "shell/menus/ActionBands.h"
#include "services/uConfigurationOptions.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/hub/uIDEIntf.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TWebServerOptions::TWebServerOptions(QWidget *parent)
    : TBaseOptionsFrame(parent)
{
    setObjectName(QStringLiteral("WebServerOptions"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout();
    edPort = new QLineEdit(this);
    edPort->setObjectName(QStringLiteral("edPort"));
    edDebuggerPort = new QLineEdit(this);
    edDebuggerPort->setObjectName(QStringLiteral("edDebuggerPort"));
    seLevel = new QSpinBox(this);
    seLevel->setObjectName(QStringLiteral("seLevel"));
    // The spin box clamps whatever init sets, so a stored level of 0 shows as 1 and one of 25 as
    // 10; the next store then writes the clamped number.
    seLevel->setRange(1, 10);
    form->addRow(tr("&Port:"), edPort);
    form->addRow(tr("&Debugger Port:"), edDebuggerPort);
    form->addRow(tr("&Watch Level:"), seLevel);
    layout->addLayout(form);
    cbConvertUTF = new QCheckBox(tr("Convert watch values from UTF-8"), this);
    cbConvertUTF->setObjectName(QStringLiteral("cbConvertUTF"));
    cbConvertEncoding = new QCheckBox(tr("Convert watch values to ShiftJIS"), this);
    cbConvertEncoding->setObjectName(QStringLiteral("cbConvertEncoding"));
    layout->addWidget(cbConvertUTF);
    layout->addWidget(cbConvertEncoding);

    gbPHPLocation = new QGroupBox(tr("PHP Location"), this);
    auto *location = new QHBoxLayout(gbPHPLocation);
    edLocationPHPDirectory = new QLineEdit(gbPHPLocation);
    edLocationPHPDirectory->setObjectName(QStringLiteral("edLocationPHPDirectory"));
    btnBrowse = new QPushButton(tr("Br&owse"), gbPHPLocation);
    location->addWidget(edLocationPHPDirectory, 1);
    location->addWidget(btnBrowse);
    // Hiding the group hides the edit and the button inside it as well, since both are its
    // children.
    gbPHPLocation->hide();
    layout->addWidget(gbPHPLocation);
    cbDebugYarrow = new QCheckBox(tr("&Allow debug inside Vorn folder"), this);
    cbDebugYarrow->setObjectName(QStringLiteral("cbDebugYarrow"));
    cbDebugYarrow->hide();
    layout->addWidget(cbDebugYarrow);
    layout->addStretch(1);
}

bool TWebServerOptions::IsPortText(const QString &text)
{
    // toInt clears ok for empty or non-numeric text, and the range test then catches numbers that
    // parse but are no port: " 8080 " passes after trimming, while "", "80a", "0" and "70000"
    // fail.
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    return ok && port >= 1 && port <= 65535;
}

void TWebServerOptions::init()
{
    SetHelpContext(QStringLiteral("IDH_PHP_Options__Internal_Webserver"));
    // This has to come before the reads below, which all look up their values under category.
    category = QStringLiteral("Web Server");
    TBaseOptionsFrame::init();
    edLocationPHPDirectory->setText(GetStringOption(category, QStringLiteral("PHP Directory")));
    edPort->setText(GetStringOption(category, QStringLiteral("Port")));
    edDebuggerPort->setText(GetStringOption(category, QStringLiteral("DebuggerPort")));
    seLevel->setValue(OptionTextToInt(GetStringOption(category, QStringLiteral("WatchLevel")), 1));
    cbDebugYarrow->setChecked(GetBooleanOption(category, QStringLiteral("DebugYarrow")));
    cbConvertUTF->setChecked(GetBooleanOption(category, QStringLiteral("ConvertUTF")));
    cbConvertEncoding->setChecked(GetBooleanOption(category, QStringLiteral("ConvertEncoding")));
}

bool TWebServerOptions::Validate(QString &message, QWidget *&control)
{
    // The list order decides which fault is reported: with both ports wrong, the message and the
    // control are those of the web server port, and the debugger port comes up only once that one
    // is right.
    const QList<QPair<QLineEdit *, QString>> ports = {{edPort, tr("The port of the web server")},
                                                      {edDebuggerPort, tr("The debugger port")}};
    for (const auto &[edit, what] : ports)
        if (!IsPortText(edit->text())) {
            message = tr("%1 must be a number from 1 to 65535.").arg(what);
            control = edit;
            return false;
        }
    // Only line breaks are refused here; an empty folder passes, and nothing looks whether the
    // folder exists.
    const QString folder = edLocationPHPDirectory->text();
    if (folder.contains(QLatin1Char('\r')) || folder.contains(QLatin1Char('\n'))) {
        message = tr("The PHP folder cannot hold a line break.");
        control = edLocationPHPDirectory;
        return false;
    }
    return true;
}

void TWebServerOptions::store()
{
    TBaseOptionsFrame::store();
    // Without values nothing is written and nothing is stopped either, because this return comes
    // before all the side effects below.
    if (!values)
        return;
    values->addValue(QStringLiteral("PHP Directory"), edLocationPHPDirectory->text());
    values->addValue(QStringLiteral("Port"), edPort->text().trimmed());
    // The hub may be null and each hook may be unset, so every use below tests both.
    TIDEIntf *hub = ExistingIDEIntf();
    // What runs stops; the next run sets up the server and the debugger
    // afresh.
    if (BasePersonality) {
        if (TAction *stop = BasePersonality->Action(QStringLiteral("RunStopCommand")))
            stop->Execute();
        // Emptied after the stop command has run, so that the folder of the last server is not
        // taken over into the next run.
        BasePersonality->FLastServerFolder.clear();
    }
    // The debugger is released before it is told the new port, and both happen before the port is
    // put into values.
    if (hub && hub->OptionHooks().ReleaseDebugger)
        hub->OptionHooks().ReleaseDebugger();
    // Trimmed once, so that the hook and the stored option get the same text.
    const QString debuggerPort = edDebuggerPort->text().trimmed();
    if (hub && hub->OptionHooks().SetDebuggerPort)
        hub->OptionHooks().SetDebuggerPort(debuggerPort);
    values->addValue(QStringLiteral("DebuggerPort"), debuggerPort);
    values->addValue(QStringLiteral("WatchLevel"), seLevel->value());
    values->addValue(QStringLiteral("DebugYarrow"), cbDebugYarrow->isChecked());
    values->addValue(QStringLiteral("ConvertUTF"), cbConvertUTF->isChecked());
    values->addValue(QStringLiteral("ConvertEncoding"), cbConvertEncoding->isChecked());
    if (hub && hub->OptionHooks().SetWatchConversion)
        hub->OptionHooks().SetWatchConversion(cbConvertUTF->isChecked(), cbConvertEncoding->isChecked());
}
