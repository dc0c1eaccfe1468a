/*
 * Runs the dialog that lists design packages and installs or removes them in the PHP personality
 * as the user works. FormShow copies the personality's package list into the check list and into
 * FFiles and FTitles, and the row number ties the three together. A changed check mark arrives in
 * entryChanged, which installs or uninstalls the package, unless FFilling says that the code
 * itself made the change. Add and Remove update the personality first and the rows afterwards.
 * SelectEntry then brings the path strip and the buttons in line with the current row.
 */
#include "php_personality/uPackages.h"

#include "php_personality/uComponents.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "platform/Prompts.h"
#include "services/uHelpIntf.h"
#include "shell/hub/uIDEIntf.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The size the dialog had when it was last closed in this run.
QSize GLastSize;

// Fills the "%s" of a format with the argument.
QString FormatS(const QString &format, const QString &arg)
{
    // Replaces the first "%s" only and does not scan the inserted text again, so a file name that
    // contains "%s" stays intact. A format without the marker comes back unchanged.
    QString out = format;
    const int at = out.indexOf(QLatin1String("%s"));
    if (at >= 0)
        out.replace(at, 2, arg);
    return out;
}

}  // namespace

// ---- TPackagePathStrip --------------------------------------------------------------

TPackagePathStrip::TPackagePathStrip(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PaintBox1"));
    setAutoFillBackground(false);
}

void TPackagePathStrip::SetPath(const QString &path)
{
    FPath = path;
    update();
}

QSize TPackagePathStrip::sizeHint() const
{
    return QSize(200, fontMetrics().height() + 6);
}

void TPackagePathStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().windowText().color());
    // The same 3 pixel inset limits both the drawing and the shortening, so the shortened text
    // fits the area it is drawn in.
    const QRect area = rect().adjusted(3, 0, -3, 0);
    painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     fontMetrics().elidedText(FPath, Qt::ElideMiddle, area.width()));
}

// ---- TfrmPackages -------------------------------------------------------------------

TfrmPackages::TfrmPackages(TPHPPersonality *personality, QWidget *owner)
    : QDialog(owner)
    , FPersonality(personality)
{
    setObjectName(QStringLiteral("frmPackages"));
    setWindowTitle(QStringLiteral("Install Packages"));
    setProperty("HelpContext", GetHelpContext(QStringLiteral("IDH_Installed_Packages")));

    gbPackages = new QGroupBox(QStringLiteral("Design &packages"), this);
    clbPackages = new QListWidget(gbPackages);
    clbPackages->setObjectName(QStringLiteral("clbPackages"));
    auto *pnPackagePath = new QWidget(gbPackages);
    pnPackagePath->setObjectName(QStringLiteral("pnPackagePath"));
    PaintBox1 = new TPackagePathStrip(pnPackagePath);
    auto *pathLayout = new QHBoxLayout(pnPackagePath);
    pathLayout->setContentsMargins(0, 0, 0, 0);
    pathLayout->addWidget(PaintBox1);
    auto *groupLayout = new QVBoxLayout(gbPackages);
    groupLayout->addWidget(clbPackages, 1);
    groupLayout->addWidget(pnPackagePath);

    // Auto-default is switched off because a dialog's push buttons otherwise become the default
    // when focused, and Enter would then press Add or Remove instead of OK.
    const auto button = [this](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    btnAdd = button(QStringLiteral("btnAdd"), QStringLiteral("&Add"));
    btnRemove = button(QStringLiteral("btnRemove"), QStringLiteral("&Remove"));
    btnComponents = button(QStringLiteral("btnComponents"), QStringLiteral("&Components"));
    btnHelp = button(QStringLiteral("btnHelp"), QStringLiteral("&Help"));
    btnOK = button(QStringLiteral("btnOK"), QStringLiteral("OK"));
    btnOK->setDefault(true);
    btnCancel = button(QStringLiteral("btnCancel"), QStringLiteral("Cancel"));

    auto *side = new QVBoxLayout;
    side->addWidget(btnAdd);
    side->addWidget(btnRemove);
    side->addWidget(btnComponents);
    side->addStretch(1);
    auto *top = new QHBoxLayout;
    top->addWidget(gbPackages, 1);
    top->addLayout(side);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    bottom->addWidget(btnHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    // A default-constructed QSize is invalid, so the first dialog of a run opens at 520 by 360.
    resize(GLastSize.isValid() ? GLastSize : QSize(520, 360));

    // Both hooks are plain members, so a caller can replace them after construction. This one
    // returns an empty string when there is no hub or base personality, and also when no file was
    // chosen, since value(0) of an empty list is empty.
    AskPackageFile = [this]() -> QString {
        TIDEIntf *hub = FPersonality ? FPersonality->Hub() : nullptr;
        if (!hub || !hub->BasePersonality())
            return QString();
        const QStringList files = hub->BasePersonality()->AskOpenFileNames(
            QStringLiteral("Add Design Package"), QStringLiteral("Vorn Packages (*.package.php)|*.package.php"));
        return files.value(0);
    };
    // A package without a component list still opens the dialog, with no lines in it.
    ShowComponents = [this](const QString &packageFile) {
        QStringList lines;
        if (FPersonality) {
            const auto list = TPHPPersonality::ValueList(FPersonality->FPackageComponents,
                                                         FPersonality->FPackageComponents.IndexOf(packageFile));
            if (list)
                lines = list->ToStringList();
        }
        TfrmComponents dialog(lines, this);
        dialog.exec();
    };

    // OK and Cancel differ only in the result code. Cancel does not undo installs or removals
    // already made.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmPackages::btnAddClick);
    connect(btnRemove, &QPushButton::clicked, this, &TfrmPackages::btnRemoveClick);
    connect(btnComponents, &QPushButton::clicked, this, &TfrmPackages::btnComponentsClick);
    BindHelpButton(btnHelp, QStringLiteral("install-packages"));
    connect(clbPackages, &QListWidget::currentRowChanged, this, &TfrmPackages::SelectEntry);
    connect(clbPackages, &QListWidget::itemChanged, this, &TfrmPackages::entryChanged);
    // Comes last because filling the list fires the signals connected above and uses the widgets
    // created before.
    FormShow();
}

TfrmPackages::~TfrmPackages() = default;

void TfrmPackages::FormShow()
{
    // Creating rows and setting their check marks emits itemChanged. Without this flag, opening
    // the dialog would install or uninstall each listed package again.
    FFilling = true;
    clbPackages->clear();
    FFiles.clear();
    FTitles.clear();
    if (FPersonality)
        for (int i = 0; i < FPersonality->FPackages.Count(); ++i) {
            const QString file = FPersonality->FPackages.Names(i);
            addEntry(file, FPersonality->FPackages.ValueFromIndex(i),
                     FPersonality->FDisabledPackages.IndexOf(file) < 0);
        }
    FFilling = false;
    if (clbPackages->count() > 0)
        clbPackages->setCurrentRow(0);
    // Called directly as well, because an empty list has current row -1 and emits no change that
    // would clear the path and disable the buttons.
    SelectEntry(clbPackages->currentRow());
}

void TfrmPackages::addEntry(const QString &file, const QString &title, bool checked)
{
    // The old flag is restored rather than cleared, since FormShow calls this in a loop and must
    // stay in filling mode until its end.
    const bool filling = FFilling;
    FFilling = true;
    FFiles << file;
    FTitles << title;
    auto *item = new QListWidgetItem(title, clbPackages);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    FFilling = filling;
}

void TfrmPackages::SelectEntry(int index)
{
    // item() gives null for -1 or a row past the end, which leads to an empty path and two
    // disabled buttons.
    const QListWidgetItem *item = clbPackages->item(index);
    PaintBox1->SetPath(item ? FFiles.value(index) : QString());
    btnComponents->setEnabled(item && item->checkState() == Qt::Checked);
    btnRemove->setEnabled(item != nullptr);
}

void TfrmPackages::SetEntryChecked(int index, bool checked)
{
    // Outside filling mode this triggers entryChanged, so it really installs or uninstalls the
    // package.
    if (QListWidgetItem *item = clbPackages->item(index))
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TfrmPackages::entryChanged(QListWidgetItem *item)
{
    if (FFilling || !FPersonality)
        return;
    const int index = clbPackages->row(item);
    const QString file = FFiles.value(index);
    const bool checked = item->checkState() == Qt::Checked;
    if (TIDEIntf *hub = FPersonality->Hub(); hub && hub->DesignerLibrary())
        hub->DesignerLibrary()->ReloadFormDesigners();
    if (checked) {
        FPersonality->InstallPackage(file);
    } else {
        // If uninstalling fails, the package still counts as installed, so the check mark is put
        // back. FFilling keeps that from re-entering entryChanged and installing it again. The
        // exception then travels on.
        try {
            FPersonality->UninstallPackage(file);
        } catch (...) {
            FFilling = true;
            item->setCheckState(Qt::Checked);
            FFilling = false;
            throw;
        }
    }
    // The Components button depends on the check mark, which has just changed without a change of
    // row.
    if (index == clbPackages->currentRow())
        SelectEntry(index);
    raise();
    activateWindow();
}

void TfrmPackages::btnAddClick()
{
    if (!FPersonality || !AskPackageFile)
        return;
    const QString file = AskPackageFile();
    if (file.isEmpty())
        return;
    FPersonality->InstallPackage(file);
    raise();
    // A row is added only if the personality now lists the file, so an install that did not
    // register it leaves the check list alone.
    if (!FFiles.contains(file) && FPersonality->FPackages.IndexOfName(file) >= 0)
        addEntry(file, FPersonality->FPackages.Values(file), true);
    const int index = FFiles.indexOf(file);
    if (index >= 0) {
        // The install has already happened. The check mark merely has to follow the disabled list,
        // so entryChanged is muted.
        FFilling = true;
        SetEntryChecked(index, FPersonality->FDisabledPackages.IndexOf(file) < 0);
        FFilling = false;
        clbPackages->setCurrentRow(index);
        // Needed when the row was already current, because setCurrentRow then emits nothing.
        SelectEntry(index);
    }
}

void TfrmPackages::btnRemoveClick()
{
    const int index = clbPackages->currentRow();
    QListWidgetItem *item = clbPackages->item(index);
    if (!item || !FPersonality)
        return;
    const QString file = FFiles.value(index);
    if (MessageDlg(FormatS(FPersonality->IDS(2), file), mtConfirmation, mbYesNoCancel) != mrYes)
        return;
    // Runs before the lists are touched: if it throws, the package keeps its row and its entries.
    // The lookups below come afterwards, so they see any change it makes to the lists.
    if (item->checkState() == Qt::Checked)
        FPersonality->UninstallPackage(file);
    const int disabled = FPersonality->FDisabledPackages.IndexOf(file);
    if (disabled >= 0)
        FPersonality->FDisabledPackages.Delete(disabled);
    const int listed = FPersonality->FPackages.IndexOfName(file);
    if (listed >= 0)
        FPersonality->FPackages.Delete(listed);
    FPersonality->FMissingPackages.removeAll(file);
    FFilling = true;
    // takeItem hands the item over to the caller, hence the delete. The row and both string lists
    // must lose the same index, or later rows would show and act on the wrong file.
    delete clbPackages->takeItem(index);
    FFiles.removeAt(index);
    FTitles.removeAt(index);
    FFilling = false;
    if (clbPackages->count() > 0)
        clbPackages->setCurrentRow(0);
    // Signals sent during the removal could read FFiles before it was shortened, so the selection
    // is refreshed once all three agree.
    SelectEntry(clbPackages->currentRow());
}

void TfrmPackages::btnComponentsClick()
{
    const int index = clbPackages->currentRow();
    if (index >= 0 && ShowComponents)
        ShowComponents(FFiles.value(index));
}

void TfrmPackages::rememberSize()
{
    GLastSize = size();
}

void TfrmPackages::closeEvent(QCloseEvent *event)
{
    rememberSize();
    QDialog::closeEvent(event);
}

void TfrmPackages::done(int result)
{
    // accept and reject both end here, so the size is kept whichever button closes the dialog.
    rememberSize();
    QDialog::done(result);
}
