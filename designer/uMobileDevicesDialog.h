#pragma once
// "Mobile Devices settings": edits one device profile (its description,
// background picture, screen size and the point where the page sits on
// the picture). The four number boxes take digits only; an empty box
// reads as 0.

#include "designer/uMobileDevices.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmMobileDevices : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmMobileDevices(QWidget *parent = nullptr);

    void SetDevice(const QString &description, const TDeviceConf &device);
    QString Description() const;
    TDeviceConf Device() const;

    // The picture filter of the background's browse dialog.
    static QString ImageFilter();

    QLineEdit *edDescription = nullptr;
    QLineEdit *edBackground = nullptr;
    QPushButton *btnBrowse = nullptr;
    QLineEdit *edWidth = nullptr;
    QLineEdit *edHeight = nullptr;
    QLineEdit *edLeft = nullptr;
    QLineEdit *edTop = nullptr;

private:
    void BrowseBackground();
};
