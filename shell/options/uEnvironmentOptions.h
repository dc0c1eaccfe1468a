#pragma once
// The "Environment Options" page (category "Environment Options"): saving
// the project desktop, minimizing on run and the interface language. A new
// language takes effect at the next start; the tool bars, which carry the
// old language's captions, are then built afresh.

#include "widgets/uBaseOptionsFrame.h"

class QCheckBox;
class QComboBox;

class TEnvironmentOptionsFrame : public TBaseOptionsFrame
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TEnvironmentOptionsFrame(QWidget *parent = nullptr);

    QCheckBox *cbSaveProjectDesktop;
    QCheckBox *cbMinimizeOnRun;
    QComboBox *cbInterfaceLanguage;

    void init() override;
    void store() override;

    // The language active in this run (its name; "English" without a
    // localization module).
    static QString ActiveLanguageName();
};
