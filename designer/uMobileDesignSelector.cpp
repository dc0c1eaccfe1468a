/*
 * Keeps a combo box in step with the device list and pushes the chosen profile into the page.
 * Combo index and device index are the same number, because RefreshDevices adds the profiles in
 * list order and puts the add entry last, at Count(). User choices and refills both go through
 * cbMobileSelectorChange, which either opens the dialog for a new profile or notes the name in
 * FLastApplied and calls Apply. Edit and Delete change the list, save it and refill; FLastApplied,
 * a name and not an index, carries the choice across. The constructor leaves the combo empty, so
 * RefreshDevices must run before anything can be chosen.
 */
#include "designer/uMobileDesignSelector.h"

#include "designer/uDesignForm.h"
#include "designer/uMobileDevices.h"
#include "designer/uPHPPageModule.h"
#include "platform/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPalette>
#include <QSignalBlocker>
#include <QToolButton>

TMobileDesignSelectorFrame::TMobileDesignSelectorFrame(TPHPMobilePageModule *page, TMobileDevices *devices,
                                                       QWidget *parent)
    : QWidget(parent)
    , FPage(page)
    , FDevices(devices)
{
    setObjectName(QStringLiteral("MobileDesignSelectorFrame"));
    // A strip of its own above the design, in the colours of its buttons
    // whatever lies behind it (the Design view's backdrop is dark).
    QPalette strip = palette();
    strip.setColor(QPalette::Window, strip.color(QPalette::Button));
    strip.setColor(QPalette::WindowText, strip.color(QPalette::ButtonText));
    setPalette(strip);
    // A plain child widget paints no background of its own; without this the strip colours set
    // above would not show.
    setAutoFillBackground(true);
    cbMobileSelector = new QComboBox(this);
    cbMobileSelector->setObjectName(QStringLiteral("cbMobileSelector"));
    cbMobileSelector->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbUseBackground = new QCheckBox(QStringLiteral("&Use background"), this);
    cbUseBackground->setObjectName(QStringLiteral("cbUseBackground"));
    auto button = [this](const QString &name, const QString &caption, const QString &hint) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(caption);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        return b;
    };
    BtnEdit = button(QStringLiteral("BtnEdit"), QStringLiteral("Edit"), QStringLiteral("Edit configuration"));
    BtnDel = button(QStringLiteral("BtnDel"), QStringLiteral("Delete"), QStringLiteral("Delete configuration"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(cbMobileSelector);
    layout->addWidget(cbUseBackground);
    layout->addWidget(BtnEdit);
    layout->addWidget(BtnDel);
    layout->addStretch(1);
    connect(cbMobileSelector, &QComboBox::currentIndexChanged, this, [this] { cbMobileSelectorChange(); });
    // clicked is not emitted by setChecked, so code can set the box without applying a profile.
    connect(cbUseBackground, &QCheckBox::clicked, this, [this] { cbMobileSelectorChange(); });
    connect(BtnEdit, &QToolButton::clicked, this, &TMobileDesignSelectorFrame::BtnEditClick);
    connect(BtnDel, &QToolButton::clicked, this, &TMobileDesignSelectorFrame::BtnDelClick);
}

QString TMobileDesignSelectorFrame::AddNewDeviceText()
{
    return QStringLiteral("Add new device...");
}

void TMobileDesignSelectorFrame::SelectQuietly(int index)
{
    const QSignalBlocker block(cbMobileSelector);
    cbMobileSelector->setCurrentIndex(index);
}

// Moves only the combo: FLastApplied and the page keep the previous profile until
// cbMobileSelectorChange runs. A null device list counts as not found.
bool TMobileDesignSelectorFrame::SelectDevice(const QString &name)
{
    const int index = FDevices ? FDevices->IndexOf(name) : -1;
    if (index < 0)
        return false;
    SelectQuietly(index);
    return true;
}

void TMobileDesignSelectorFrame::RefreshDevices()
{
    {
        // Qt selects the first item added to an empty combo box and signals the change. Unblocked,
        // that would apply profile 0 and overwrite FLastApplied before it is looked up below.
        const QSignalBlocker block(cbMobileSelector);
        cbMobileSelector->clear();
        for (int i = 0; FDevices && i < FDevices->Count(); ++i)
            cbMobileSelector->addItem(FDevices->Name(i));
        cbMobileSelector->addItem(AddNewDeviceText());
    }
    const int last = FDevices && !FLastApplied.isEmpty() ? FDevices->IndexOf(FLastApplied) : -1;
    // A name no longer listed gives -1, which becomes entry 0. With no profiles at all, entry 0 is
    // the add entry, so the call below opens the new-device dialog.
    SelectQuietly(std::max(last, 0));
    cbMobileSelectorChange();
}

void TMobileDesignSelectorFrame::cbMobileSelectorChange()
{
    const int index = cbMobileSelector->currentIndex();
    if (index < 0)
        return;
    // The position counts as well as the text: a profile that happens to bear this caption is
    // never last, so it is still applied as a profile.
    if (cbMobileSelector->currentText() == AddNewDeviceText() && index == cbMobileSelector->count() - 1) {
        BtnEdit->setEnabled(false);
        BtnDel->setEnabled(false);
        // RefreshDevices calls this method again, but only one level deep: the list now holds a
        // profile, so the index it selects is below Count() and not the add entry. It returns to
        // the last applied profile if that is still listed, not to the new one.
        if (FDevices && FDevices->NewDevice() >= 0) {
            FDevices->SaveToRegistry();
            RefreshDevices();
        } else if (FDevices && FDevices->Count() > 0) {
            // Cancelled: the list shows the profile the page still has.
            const int last = FDevices->IndexOf(FLastApplied);
            SelectQuietly(std::max(last, 0));
            BtnEdit->setEnabled(true);
            BtnDel->setEnabled(true);
        }
        return;
    }
    BtnEdit->setEnabled(true);
    BtnDel->setEnabled(true);
    FLastApplied = cbMobileSelector->currentText();
    Apply(index);
}

void TMobileDesignSelectorFrame::Apply(int index)
{
    const TDeviceConf *found = FDevices ? FDevices->GetDevice(index) : nullptr;
    // Copied because GetDevice points into the list's own storage. An index without a profile
    // gives zero sizes and no picture.
    const TDeviceConf device = found ? *found : TDeviceConf();
    const bool useBackground = cbUseBackground->isChecked();
    if (!FPage)
        return;
    FPage->SetDesignBackground(useBackground ? device.DeviceBackground : QString(),
                               useBackground ? device.DesignerOrigin : QPoint());
    if (TDesignForm *form = FPage->FDesignForm.get()) {
        const QSize size(device.ScreenWidth, device.ScreenHeight);
        // Equal minimum and maximum leave the form one possible size; SetBounds then gives it that
        // size where it stands.
        form->setMinimumSize(size);
        form->setMaximumSize(size);
        form->SetBounds(QRect(form->pos(), size));
    }
    FPage->FDesignConfigName = cbMobileSelector->currentText();
    FPage->FDesignConfigWidth = QString::number(device.ScreenWidth);
    FPage->FDesignConfigHeight = QString::number(device.ScreenHeight);
    FPage->FUseBackground = useBackground ? QStringLiteral("1") : QStringLiteral("0");
    if (FArmed && FPage->FDesignForm)
        FPage->FDesignForm->NotifyModified();
}

void TMobileDesignSelectorFrame::BtnEditClick()
{
    const int index = cbMobileSelector->currentIndex();
    // The add entry sits at index Count(), so this test turns it away too.
    if (!FDevices || index < 0 || index >= FDevices->Count())
        return;
    // The refill finds the profile by name. If "A" at index 2 became "B" while FLastApplied still
    // said "A", IndexOf would give -1 and entry 0 would be applied instead.
    if (FDevices->EditDevice(index) >= 0) {
        // The profile may have been renamed: it stays the chosen one.
        FLastApplied = FDevices->Name(index);
    }
    FDevices->SaveToRegistry();
    RefreshDevices();
}

void TMobileDesignSelectorFrame::BtnDelClick()
{
    const int index = cbMobileSelector->currentIndex();
    if (!FDevices || index < 0 || index >= FDevices->Count())
        return;
    if (MessageBox(QStringLiteral("¿Delete current selected Mobile device configuration?"),
                   QStringLiteral("Mobile device"), mtConfirmation, mbYesNo)
        != mrYes)
        return;
    // FLastApplied still holds the deleted name, so the refill falls back to entry 0 unless
    // another profile has the same name.
    FDevices->DeleteDevice(index);
    FDevices->SaveToRegistry();
    RefreshDevices();
}
