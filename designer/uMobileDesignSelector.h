#pragma once
// The device chooser above a mobile page's design: a list of the device
// profiles followed by "Add new device...", "&Use background", and Edit
// and Delete for the chosen profile. Choosing a profile applies it to the
// page: the design form takes the device's screen size (fixed), the page
// keeps the profile's name, size and the background choice in its form
// file, and the page's background picture and where the page sits on it
// change (TPHPMobilePageModule::DesignBackgroundChanged, which the design
// surface shows). Once armed (the page's form file was read and its
// profile chosen) a choice is a change of the page.

#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QToolButton;
class TMobileDevices;
class TPHPMobilePageModule;

class TMobileDesignSelectorFrame : public QWidget
{
    Q_OBJECT
public:
    TMobileDesignSelectorFrame(TPHPMobilePageModule *page, TMobileDevices *devices, QWidget *parent = nullptr);

    // The last entry of the list.
    static QString AddNewDeviceText();

    QComboBox *cbMobileSelector = nullptr;
    QCheckBox *cbUseBackground = nullptr;
    QToolButton *BtnEdit = nullptr;
    QToolButton *BtnDel = nullptr;

    // Fills the list again, selects the last applied profile (else the
    // first entry) and applies the selection.
    void RefreshDevices();
    // Applies the selected entry (or adds a device for the last entry).
    void cbMobileSelectorChange();
    void BtnEditClick();
    void BtnDelClick();

    // Selects a profile by name without applying it; false when it is not
    // listed.
    bool SelectDevice(const QString &name);
    bool Armed() const { return FArmed; }
    void SetArmed(bool armed) { FArmed = armed; }
    QString LastApplied() const { return FLastApplied; }

private:
    void Apply(int index);
    // Selects the entry without running the change handler.
    void SelectQuietly(int index);

    TPHPMobilePageModule *FPage;
    TMobileDevices *FDevices;
    QString FLastApplied;
    bool FArmed = false;
};
