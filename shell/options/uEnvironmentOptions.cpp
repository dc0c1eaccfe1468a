/*
 * Shows and saves the project desktop and minimize switches and the interface language. init()
 * fills the language list from the localization dispatcher, or with English alone when there is
 * none. store() always writes the switches if it has values, but writes the language only when it
 * differs from the active one, and then announces the restart and asks the hub to reset the tool
 * bars on exit.
 */
#include "shell/options/uEnvironmentOptions.h"

#include "platform/Prompts.h"
#include "services/uConfigurationOptions.h"
#include "services/uDMLocalization.h"
#include "shell/hub/uIDEIntf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

TEnvironmentOptionsFrame::TEnvironmentOptionsFrame(QWidget *parent)
    : TBaseOptionsFrame(parent)
{
    setObjectName(QStringLiteral("EnvironmentOptionsFrame"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(tr("Environment options"), this);
    auto *groupLayout = new QVBoxLayout(group);
    cbSaveProjectDesktop = new QCheckBox(tr("Save project des&ktop / open files"), group);
    cbSaveProjectDesktop->setObjectName(QStringLiteral("cbSaveProjectDesktop"));
    cbMinimizeOnRun = new QCheckBox(tr("&Minimize on run"), group);
    cbMinimizeOnRun->setObjectName(QStringLiteral("cbMinimizeOnRun"));
    groupLayout->addWidget(cbSaveProjectDesktop);
    groupLayout->addWidget(cbMinimizeOnRun);
    auto *form = new QFormLayout();
    cbInterfaceLanguage = new QComboBox(group);
    cbInterfaceLanguage->setObjectName(QStringLiteral("cbInterfaceLanguage"));
    form->addRow(tr("Interface &Language:"), cbInterfaceLanguage);
    groupLayout->addLayout(form);
    layout->addWidget(group);
    layout->addStretch(1);
}

QString TEnvironmentOptionsFrame::ActiveLanguageName()
{
    if (!dmlocalization)
        return QStringLiteral("English");
    const TLanguageDispatcher *d = dmlocalization->dispatcher;
    // The active language counts from 1 and the list from 0, so language 1 reads item 0. A number
    // outside the list falls back to English.
    return d->LangNames().value(d->ActiveLanguage() - 1, QStringLiteral("English"));
}

void TEnvironmentOptionsFrame::init()
{
    SetHelpContext(QStringLiteral("IDH_Environment_Options"));
    category = QStringLiteral("Environment Options");
    TBaseOptionsFrame::init();
    cbSaveProjectDesktop->setChecked(GetBooleanOption(category, QStringLiteral("SaveDesktopFiles")));
    cbMinimizeOnRun->setChecked(GetBooleanOption(category, QStringLiteral("MinimizeOnRun")));
    QStringList languages{QStringLiteral("English")};
    // Also counted from 1: without localization it selects item 0, the single English entry.
    int active = 1;
    if (dmlocalization) {
        // The language list comes with the translation file.
        dmlocalization->LoadLanguageFile(true);
        languages = dmlocalization->dispatcher->LangNames();
        active = dmlocalization->dispatcher->ActiveLanguage();
    }
    // Cleared first so that a second init() does not list the languages twice.
    cbInterfaceLanguage->clear();
    cbInterfaceLanguage->addItems(languages);
    cbInterfaceLanguage->setCurrentIndex(active - 1);
}

void TEnvironmentOptionsFrame::store()
{
    if (!values)
        return;
    values->addValue(QStringLiteral("SaveDesktopFiles"), cbSaveProjectDesktop->isChecked());
    values->addValue(QStringLiteral("MinimizeOnRun"), cbMinimizeOnRun->isChecked());
    const QString chosen = cbInterfaceLanguage->currentText();
    // The comparison is with the language the dispatcher is using, so saving the page with it
    // unchanged shows no message. The two switches are already written by then.
    if (chosen.isEmpty() || chosen == ActiveLanguageName())
        return;
    // The language is stored by name, not by its position in the list.
    values->addValue(QStringLiteral("ActiveLanguage"), chosen);
    ShowMessage(tr("Interface language changed. You will need to restart the IDE for changes to take effect."));
    // Tool bars and the palette layout carry captions of the old language;
    // colour schemes and the New menu stay.
    if (TIDEIntf *hub = ExistingIDEIntf())
        hub->SetResetToolbarsOnExit(true);
}
