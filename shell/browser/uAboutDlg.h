#pragma once
// The About box: the product's title and version line, the installed
// products (the IDE, its PHP engine, Qt), the credits of the libraries it
// is built on, the operating system, the physical memory and the product
// website; "Version Info..." lists the modules of the process
// (uVersionInfo).

#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TIDEIntf;

// "<name> (Build <build>)", with ", <service pack>" before the ")" when
// there is one.
QString OperatingSystemText(const QString &name, const QString &build, const QString &servicePack = QString());
// The memory line: the label text, the total in KB with the user's
// thousands separator and no decimals, and " KB".
QString MemoryText(quint64 totalBytes);
// The total physical memory (0 when unknown).
quint64 TotalPhysicalMemory();

class TAboutDlg : public QDialog
{
    Q_OBJECT
public:
    TAboutDlg(TIDEIntf *hub, QWidget *owner = nullptr);

    QLabel *Image1 = nullptr;
    QPlainTextEdit *meData = nullptr;
    QListWidget *lbInstalled = nullptr;
    QPlainTextEdit *meThirdParty = nullptr;
    QLabel *lbWindowsVersion = nullptr;
    QLabel *lbMemoryAvailable = nullptr;
    QLabel *lbWebsite = nullptr;
    QPushButton *btnVersionInfo = nullptr;
    QPushButton *btnOK = nullptr;

    void FormShow();
    void ShowWindowsVersion();
    void ShowMemory();
    // Opens the website (replaceable for tests).
    static void SetWebsiteOpener(std::function<void(const QUrl &url)> opener);
    void lbWebsiteClick();
    void btnVersionInfoClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TIDEIntf *FHub;
    bool FShown = false;
};
