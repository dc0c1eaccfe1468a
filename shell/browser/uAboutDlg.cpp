/*
 * Builds a fixed-size dialog in two steps: the constructor lays out the widgets and connects the
 * buttons, and the first show event has FormShow fill in what depends on the hub, Qt and the
 * system. The website label is a plain QLabel, so its clicks arrive through an event filter and
 * leave through a replaceable opener shared by the process. The text formatting and the memory
 * query are free functions that need no dialog.
 */
#include "shell/browser/uAboutDlg.h"

#include "services/uCommon.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/browser/uVersionInfo.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUrl>
#include <QVBoxLayout>
#include <sys/sysinfo.h>

namespace {

// Returns a reference to a function-local static, so SetWebsiteOpener can assign through it and a
// later click uses the new function. Until then the desktop's default browser is used.
std::function<void(const QUrl &)> &websiteOpener()
{
    static std::function<void(const QUrl &)> opener = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    return opener;
}

// The product picture: drawn, so the installation needs no image file.
QPixmap productPicture(const QString &title)
{
    // The same size as Image1, so the picture fills the label without scaling.
    QPixmap picture(144, 440);
    QPainter p(&picture);
    QLinearGradient fill(0, 0, 0, 440);
    fill.setColorAt(0, QColor(0x1f, 0x3a, 0x5f));
    fill.setColorAt(1, QColor(0x4a, 0x7d, 0xb5));
    p.fillRect(picture.rect(), fill);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Alpha 40 of 255 gives a faint white disc. Its centre (72, 110) is also the centre of the
    // text rectangle below: 144 / 2 across and 70 + 80 / 2 down.
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawEllipse(QPointF(72, 110), 52, 52);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(40);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 70, 144, 80), Qt::AlignCenter, QStringLiteral("<?"));
    // The painter holds its own copy of the font, so a changed size counts only after another
    // setFont.
    font.setPixelSize(18);
    p.setFont(font);
    p.drawText(QRect(4, 180, 136, 60), Qt::AlignCenter | Qt::TextWordWrap, title);
    return picture;
}

const char thirdParty[] =
    "Qt, The Qt Company and the Qt Project, https://www.qt.io/\n"
    "QScintilla, Riverbank Computing, https://www.riverbankcomputing.com/\n"
    "PHP, The PHP Group, https://www.php.net/\n"
    "libxslt and libxml2, the GNOME project, https://gitlab.gnome.org/GNOME/libxslt\n"
    "Xdebug, Derick Rethans, https://xdebug.org/\n";

}  // namespace

QString OperatingSystemText(const QString &name, const QString &build, const QString &servicePack)
{
    QString text = name + QStringLiteral(" (Build ") + build;
    if (!servicePack.isEmpty())
        text += QStringLiteral(", ") + servicePack;
    return text + u')';
}

QString MemoryText(quint64 totalBytes)
{
    QLocale locale;
    // A default-constructed QLocale takes over the number options of the application's default
    // locale. Resetting them brings the group separators back where that default leaves them out.
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    // The integer division drops any part of a KB: 2047 bytes count as 1, and 1048576 bytes as
    // 1024, shown as "1,024" in US English.
    return QStringLiteral("Memory Available to the System: ")
           + locale.toString(static_cast<qulonglong>(totalBytes / 1024)) + QStringLiteral(" KB");
}

quint64 TotalPhysicalMemory()
{
    struct sysinfo info = {};
    if (::sysinfo(&info) != 0)
        return 0;
    // The kernel counts totalram in blocks of mem_unit bytes. Widening before the multiplication
    // keeps the product from overflowing where unsigned long has 32 bits.
    return quint64(info.totalram) * info.mem_unit;
}

void TAboutDlg::SetWebsiteOpener(std::function<void(const QUrl &url)> opener)
{
    // An empty function is accepted too; a click on the website then does nothing.
    websiteOpener() = std::move(opener);
}

// hub may be null. It is kept as a plain pointer and read only in FormShow, so it has to stay
// alive until the last call of that.
TAboutDlg::TAboutDlg(TIDEIntf *hub, QWidget *owner) : QDialog(owner), FHub(hub)
{
    setObjectName(QStringLiteral("AboutDlg"));
    setFixedSize(569, 497);
    auto *main = new QHBoxLayout(this);
    main->setContentsMargins(8, 8, 8, 8);

    auto *left = new QVBoxLayout;
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(144, 440);
    left->addWidget(Image1);
    lbWebsite = new QLabel(this);
    lbWebsite->setObjectName(QStringLiteral("lbWebsite"));
    lbWebsite->setAlignment(Qt::AlignCenter);
    lbWebsite->setCursor(Qt::PointingHandCursor);
    lbWebsite->setStyleSheet(QStringLiteral("color: palette(link); text-decoration: underline;"));
    lbWebsite->setWordWrap(true);
    lbWebsite->setMaximumWidth(144);
    // QLabel has no clicked signal, so eventFilter watches for the mouse release instead.
    lbWebsite->installEventFilter(this);
    left->addWidget(lbWebsite);
    main->addLayout(left);

    auto *right = new QVBoxLayout;
    meData = new QPlainTextEdit(this);
    meData->setObjectName(QStringLiteral("meData"));
    meData->setReadOnly(true);
    meData->setFrameShape(QFrame::NoFrame);
    meData->setFixedHeight(48);
    meData->setStyleSheet(QStringLiteral("background: transparent;"));
    right->addWidget(meData);
    auto *installedLabel = new QLabel(QStringLiteral("&Installed Products:"), this);
    right->addWidget(installedLabel);
    lbInstalled = new QListWidget(this);
    lbInstalled->setObjectName(QStringLiteral("lbInstalled"));
    // With the buddy set, the label's mnemonic (Alt+I) moves the focus to the list.
    installedLabel->setBuddy(lbInstalled);
    right->addWidget(lbInstalled, 1);
    auto *thirdLabel = new QLabel(QStringLiteral("&Third-party components:"), this);
    right->addWidget(thirdLabel);
    meThirdParty = new QPlainTextEdit(this);
    meThirdParty->setObjectName(QStringLiteral("meThirdParty"));
    meThirdParty->setReadOnly(true);
    meThirdParty->setPlainText(QString::fromLatin1(thirdParty));
    thirdLabel->setBuddy(meThirdParty);
    right->addWidget(meThirdParty, 1);
    lbWindowsVersion = new QLabel(this);
    lbWindowsVersion->setObjectName(QStringLiteral("lbWindowsVersion"));
    right->addWidget(lbWindowsVersion);
    lbMemoryAvailable = new QLabel(this);
    lbMemoryAvailable->setObjectName(QStringLiteral("lbMemoryAvailable"));
    right->addWidget(lbMemoryAvailable);
    auto *buttons = new QHBoxLayout;
    btnVersionInfo = new QPushButton(QStringLiteral("&Version Info..."), this);
    btnVersionInfo->setObjectName(QStringLiteral("btnVersionInfo"));
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    buttons->addWidget(btnVersionInfo);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    right->addLayout(buttons);
    main->addLayout(right, 1);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnVersionInfo, &QPushButton::clicked, this, &TAboutDlg::btnVersionInfoClick);
}

void TAboutDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The dialog can be hidden and shown again; only the first show fills it. Later changes in the
    // hub appear after a direct call of FormShow.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TAboutDlg::FormShow()
{
    const QString title = FHub && !FHub->ProductTitle().isEmpty() ? FHub->ProductTitle() : QCoreApplication::applicationName();
    // Emptied first, so that calling FormShow again does not list the products twice.
    lbInstalled->clear();
    if (FHub)
        for (int i = 0; i < FHub->InstalledProducts().Count(); ++i)
            lbInstalled->addItem(FHub->InstalledProducts().Names(i));
    // Added with or without a hub, so the list has at least this entry.
    lbInstalled->addItem(QStringLiteral("Qt %1").arg(QString::fromLatin1(qVersion())));
    setWindowTitle(QStringLiteral("About %1").arg(title));
    // The address is shown without its scheme.
    QString website = FHub ? FHub->Website().trimmed() : QString();
    website.remove(QRegularExpression(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://")));
    if (website.endsWith(u'/'))
        website.chop(1);
    lbWebsite->setText(website);
    TCommon common;
    // The arg overload with several strings replaces all markers in one pass, so a "%2" inside the
    // title is not taken for a marker.
    meData->setPlainText(QStringLiteral("%1 Version %2 %3")
                             .arg(title, common.getAppVersionInfo(QCoreApplication::applicationFilePath()),
                                  FHub ? FHub->AboutText() : QString()));
    Image1->setPixmap(productPicture(title));
    ShowWindowsVersion();
    ShowMemory();
}

void TAboutDlg::ShowWindowsVersion()
{
    // The kernel version stands in the build's place, and the service pack is left at its empty
    // default.
    lbWindowsVersion->setText(OperatingSystemText(QSysInfo::prettyProductName(), QSysInfo::kernelVersion()));
}

void TAboutDlg::ShowMemory()
{
    lbMemoryAvailable->setText(MemoryText(TotalPhysicalMemory()));
}

void TAboutDlg::lbWebsiteClick()
{
    const QString text = lbWebsite->text().trimmed();
    // Without a hub or a website the label is empty, and there is nothing to open.
    if (text.isEmpty())
        return;
    // FormShow took the scheme off the label's text, so one is put in front to make the URL
    // absolute.
    const QUrl url(QStringLiteral("https://") + text);
    if (websiteOpener())
        websiteOpener()(url);
}

void TAboutDlg::btnVersionInfoClick()
{
    TVersionInfo dialog(this);
    // exec returns only when the dialog is closed, so it can live on the stack.
    dialog.exec();
}

bool TAboutDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lbWebsite && event->type() == QEvent::MouseButtonRelease)
        lbWebsiteClick();
    // The event is passed on after the click is handled, so the label still gets its release.
    return QDialog::eventFilter(watched, event);
}
