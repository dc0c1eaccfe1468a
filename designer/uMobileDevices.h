#pragma once
// The device profiles mobile pages are designed at: a screen size, a
// picture of the device to show behind the page and where the page sits on
// it. The PHP personality makes the one list at start-up (six defaults,
// then the stored ones instead when the user ever stored any).
//
// Stored in the settings store below the master key, one key per profile
// named by its description ("\" in a name becomes "/", so a name never
// makes nested keys), each with the text values "ScreenWidth",
// "Screenheight", "OriginLeft", "OriginTop" (decimal), "DeviceBackground"
// and "Description". A number that is not one reads as 0; a key without
// "Description" is skipped. Saving writes every profile and removes no key;
// only deleting a profile removes its key.

#include "shell/hub/uHubLinks.h"

#include <QDialog>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QVector>
#include <functional>

class TIDEIntf;

struct TDeviceConf
{
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    QString DeviceBackground;
    // Where the page's top left corner lies on the background picture.
    QPoint DesignerOrigin;
};

class TMobileDevices : public QObject, public TMobileDevicesIntf
{
    Q_OBJECT
public:
    explicit TMobileDevices(QObject *parent = nullptr);

    // The settings key of the profiles.
    QString MasterKey() const { return FMasterKey; }
    void SetMasterKey(const QString &key) override;

    void AddDevice(const QString &name, const QString &background, int width, int height, QPoint origin) override;
    int LoadFromRegistry() override;
    void SaveToRegistry();

    int Count() const { return int(FDevices.size()); }
    QString Name(int index) const;
    int IndexOf(const QString &name) const;
    // The profile at the index; null outside the list.
    const TDeviceConf *GetDevice(int index) const;
    // Edits the profile in the dialog; its index, -1 when cancelled.
    int EditDevice(int index);
    // A new profile from the dialog; its index, -1 when cancelled.
    int NewDevice();
    // Removes the profile and its stored key; the index when the key was
    // deleted, else -1 (the profile leaves the list in both cases).
    int DeleteDevice(int index);
    void Clear() { FDevices.clear(); }

    // Runs the profile dialog modally (tests answer it here).
    std::function<int(QDialog *dialog)> ExecDialog;

    // The settings key of a profile.
    QString DeviceKey(const QString &name) const;

private:
    int RunDialog(QDialog *dialog);
    struct TEntry
    {
        QString Name;
        TDeviceConf Conf;
    };
    QString FMasterKey;
    QVector<TEntry> FDevices;
};

// The profiles of the running IDE (the PHP personality's); null before it.
TMobileDevices *MobileDevices();
// Lets the PHP personality make its profile list as TMobileDevices; call
// before the personality is created.
void RegisterMobileDevices(TIDEIntf *hub);
