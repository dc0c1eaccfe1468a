/*
 * Builds the profile dialog in code and converts between its text boxes and a TDeviceConf. A
 * caller fills it with SetDevice, or leaves it blank for a new profile, runs it modally, and reads
 * Description and Device only if it was accepted. The dialog never touches the device list itself,
 * so cancelling needs no undo. The edits belong to Qt's parent chain and go when the dialog does.
 */
#include "designer/uMobileDevicesDialog.h"

#include "services/uHelpIntf.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// The validator is a child of the edit and is deleted with it. Nine digits at most keep the
// largest entry, 999999999, below the int limit of 2147483647, so NumberOf cannot overflow on
// typed text.
QLineEdit *NumberEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // Digits only: a pasted or typed letter never gets in.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edit));
    edit->setMaximumWidth(90);
    return edit;
}

// toInt gives 0 for text that is no number, which is how an empty box becomes 0.
int NumberOf(const QLineEdit *edit)
{
    return edit->text().toInt();
}

}  // namespace

TfrmMobileDevices::TfrmMobileDevices(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMobileDevices"));
    setWindowTitle(QStringLiteral("Mobile Devices settings"));
    auto *layout = new QVBoxLayout(this);

    auto *top = new QFormLayout;
    edDescription = new QLineEdit(this);
    edDescription->setObjectName(QStringLiteral("edDescription"));
    auto *descriptionLabel = new QLabel(QStringLiteral("&Description:"), this);
    // The buddy makes the label's "&" shortcut work: Alt+D moves the focus to the edit. The other
    // labels are tied to their edits in the same way.
    descriptionLabel->setBuddy(edDescription);
    top->addRow(descriptionLabel, edDescription);
    edBackground = new QLineEdit(this);
    edBackground->setObjectName(QStringLiteral("edBackground"));
    btnBrowse = new QPushButton(QStringLiteral("..."), this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setToolTip(QStringLiteral("Choose the picture"));
    btnBrowse->setFixedWidth(30);
    auto *background = new QHBoxLayout;
    // Stretch 1 gives the path box all the width that the fixed browse button leaves.
    background->addWidget(edBackground, 1);
    background->addWidget(btnBrowse);
    auto *backgroundLabel = new QLabel(QStringLiteral("Device &Background:"), this);
    backgroundLabel->setBuddy(edBackground);
    top->addRow(backgroundLabel, background);
    layout->addLayout(top);

    // Builds a titled box with two labelled number edits. The edit pointers are taken by
    // reference, so each call also sets two of the dialog's members, such as edWidth and edHeight;
    // SetDevice and Device depend on that.
    auto group = [this](const QString &title, const QString &first, QLineEdit *&firstEdit, const QString &firstName,
                        const QString &second, QLineEdit *&secondEdit, const QString &secondName) {
        auto *box = new QGroupBox(title, this);
        auto *form = new QFormLayout(box);
        firstEdit = NumberEdit(box, firstName);
        secondEdit = NumberEdit(box, secondName);
        auto *firstLabel = new QLabel(first, box);
        firstLabel->setBuddy(firstEdit);
        auto *secondLabel = new QLabel(second, box);
        secondLabel->setBuddy(secondEdit);
        form->addRow(firstLabel, firstEdit);
        form->addRow(secondLabel, secondEdit);
        return box;
    };
    auto *groups = new QHBoxLayout;
    groups->addWidget(group(QStringLiteral("Screen Size"), QStringLiteral("&Width:"), edWidth, QStringLiteral("edWidth"),
                            QStringLiteral("&Height:"), edHeight, QStringLiteral("edHeight")));
    groups->addWidget(group(QStringLiteral("Designer Origin Point"), QStringLiteral("&Left:"), edLeft,
                            QStringLiteral("edLeft"), QStringLiteral("&Top:"), edTop, QStringLiteral("edTop")));
    layout->addLayout(groups);

    auto *buttons = new QDialogButtonBox(this);
    // The roles decide the outcome: AcceptRole raises accepted and RejectRole raises rejected,
    // which are connected below to accept and reject and so set the result of exec(). HelpRole
    // does neither, so the dialog stays open.
    QPushButton *ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    BindHelpButton(buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole),
                   QStringLiteral("mobile-devices"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btnBrowse, &QPushButton::clicked, this, &TfrmMobileDevices::BrowseBackground);
    // Comes last because the height hint is worked out from the widgets already in the layout.
    resize(460, sizeHint().height());
}

// Builds Qt's filter format, entries such as "Cursors (*.cur)" joined by ";;". The first entry is
// the one selected when the file dialog opens.
QString TfrmMobileDevices::ImageFilter()
{
    static const char *const types[][2] = {
        {"Cursors", "*.cur"}, {"PCX pictures", "*.pcx"}, {"Animated cursors", "*.ani"},
        {"GIF pictures", "*.gif"}, {"PNG pictures", "*.png"}, {"JPEG pictures", "*.jpg *.jpeg"},
        {"Bitmaps", "*.bmp"}, {"TIFF pictures", "*.tif *.tiff"}, {"Icons", "*.ico"},
        {"Enhanced metafiles", "*.emf"}, {"Metafiles", "*.wmf"}};
    // Written out by hand, not derived from the table: a new picture type has to be added in both
    // places.
    QStringList filters{QStringLiteral(
        "All (*.cur *.pcx *.ani *.gif *.png *.jpg *.jpeg *.bmp *.tif *.tiff *.ico *.emf *.wmf)")};
    for (const auto &type : types)
        filters << QStringLiteral("%1 (%2)").arg(QLatin1String(type[0]), QLatin1String(type[1]));
    return filters.join(QStringLiteral(";;"));
}

void TfrmMobileDevices::BrowseBackground()
{
    // Starts in the folder of the present picture: "C:/pics/phone.png" gives "C:/pics".
    const QString start = edBackground->text().isEmpty() ? QString() : QFileInfo(edBackground->text()).path();
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Device Background"), start, ImageFilter());
    // A cancelled file dialog returns an empty name, and the old path then stays.
    if (!file.isEmpty())
        edBackground->setText(file);
}

// The counterpart of Device: what is written here as decimal text is read back there, so a new
// profile field needs a box and a line in both.
void TfrmMobileDevices::SetDevice(const QString &description, const TDeviceConf &device)
{
    edDescription->setText(description);
    edBackground->setText(device.DeviceBackground);
    edWidth->setText(QString::number(device.ScreenWidth));
    edHeight->setText(QString::number(device.ScreenHeight));
    edLeft->setText(QString::number(device.DesignerOrigin.x()));
    edTop->setText(QString::number(device.DesignerOrigin.y()));
}

QString TfrmMobileDevices::Description() const
{
    return edDescription->text();
}

TDeviceConf TfrmMobileDevices::Device() const
{
    // Filled by position: width, height, picture, origin. Reordering the fields of TDeviceConf
    // would swap width and height without a compile error.
    return TDeviceConf{NumberOf(edWidth), NumberOf(edHeight), edBackground->text(),
                       QPoint(NumberOf(edLeft), NumberOf(edTop))};
}
