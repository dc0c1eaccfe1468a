// Mobile device profiles: the six defaults, a profile added through the
// chooser and its dialog (digits only, an empty box reads 0) stored with
// the others and loaded instead of the defaults, a damaged stored number,
// deleting (asked first), and a mobile page that takes the chosen
// profile's size and keeps it in its form file.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"

#include "designer/uDesignForm.h"
#include "designer/uDesignSurface.h"
#include "designer/uMobileDesignSelector.h"
#include "designer/uMobileDevices.h"
#include "designer/uMobileDevicesDialog.h"
#include "designer/uPHPPageModule.h"
#include "designer/uPageModules.h"
#include "php_personality/uPHPPageLinks.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "platform/Prompts.h"
#include "platform/Registry.h"
#include "shell/hub/uIDEIntf.h"
#include "services/uCommon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// Takes mobile device profiles through the shared list, the edit dialog, the chooser on a mobile
// page and the registry keys below the list's master key. One fixture and one list serve the whole
// run, and Qt Test calls the slots in the order they are declared. That order matters: the
// defaults are checked before anything is stored, the added profile stays in the list, and the
// delete test then removes a default. Tests that need a page get it from NewMobilePage and close
// it through the hub.
const QStringList kDefaults = {"iPhone 3Gs - Vertical (320x480)", "iPhone 3Gs - Horizontal (480x320)",
                               "iPhone 4 - Vertical (640x960)",   "iPhone 4 - Horizontal (960x640)",
                               "iPad - Vertical (768x1024)",      "iPad - Horizontal (1024x768)"};

// The chooser's last entry is the command for adding a device, so this list is one longer than
// ProfileNames for the same devices. For the other entries the combo index equals the device
// index.
QStringList ComboItems(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

QStringList ProfileNames(const TMobileDevices &devices)
{
    QStringList names;
    for (int i = 0; i < devices.Count(); ++i)
        names << devices.Name(i);
    return names;
}

// A list made as the personality makes it: the defaults, then the store.
void SeedLikeThePersonality(TMobileDevices &devices)
{
    devices.SetMasterKey(TIDEIntf::GetRegistryKey() + QStringLiteral("Devices\\"));
    // This entry stands in for the built-in defaults and must disappear once stored profiles are
    // loaded. If loading appended instead of replacing, callers would see an extra "default" in
    // front and a count one too high. The master key is set first because loading reads below it.
    devices.AddDevice(QStringLiteral("default"), QString(), 1, 2, QPoint(3, 4));
    devices.LoadFromRegistry();
}

}  // namespace

class tst_mobiledevices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sixDefaults();
    void numberBoxesTakeDigitsOnly();
    void chooserOnANewPage();
    void addedProfileStoredAndLoaded();
    void damagedNumberReadsZero();
    void deleteAsksFirst();
    void pageKeepsItsProfile();

private:
    TPHPMobilePageModule *NewMobilePage(const QString &folder);
    // Created in initTestCase and deleted in cleanupTestCase; the page tests share its hub.
    TIdeFixture *FIde = nullptr;
};

void tst_mobiledevices::initTestCase()
{
    RegisterMobileDevices(IDEIntf());
    FIde = new TIdeFixture();
    RegisterPageModules(FIde->hub);
    QVERIFY(FIde->Show());
    QVERIFY2(FIde->php->FCreationFailures.isEmpty(), qPrintable(FIde->php->FCreationFailures.join(u'\n')));
    // A failed check in initTestCase keeps Qt Test from running the test slots, so they use FIde
    // and MobileDevices() without checking for null.
    QVERIFY(MobileDevices());
}

void tst_mobiledevices::cleanupTestCase()
{
    delete FIde;
    FIde = nullptr;
}

// Makes the folder in the sandbox and then a page unit1.php inside it. The file name is the same
// each time, so callers pass different folders to keep their pages apart. The result is null when
// no page is made or it is of another class, which is why callers check it before use.
TPHPMobilePageModule *tst_mobiledevices::NewMobilePage(const QString &folder)
{
    const QString path = testsupport::sandboxDir() + QStringLiteral("/home/work/") + folder + QLatin1Char('/');
    QDir().mkpath(path);
    return qobject_cast<TPHPMobilePageModule *>(
        NewPage(FIde->hub, PHPPageModuleClasses().MobilePageModule, path + QStringLiteral("unit1.php")));
}

void tst_mobiledevices::sixDefaults()
{
    TMobileDevices *devices = MobileDevices();
    QCOMPARE(devices->MasterKey(), QStringLiteral("\\Software\\Maravel\\Corvane\\4.0\\Devices\\"));
    QCOMPARE(ProfileNames(*devices), kDefaults);
    const TDeviceConf *first = devices->GetDevice(0);
    QCOMPARE(first->ScreenWidth, 320);
    QCOMPARE(first->ScreenHeight, 480);
    QCOMPARE(first->DesignerOrigin, QPoint(37, 129));
    const TDeviceConf *last = devices->GetDevice(5);
    QCOMPARE(last->ScreenWidth, 1024);
    QCOMPARE(last->DesignerOrigin, QPoint(143, 118));
    // Every picture lies below the installation root, with the screen
    // where the origin says.
    for (int i = 0; i < devices->Count(); ++i) {
        const TDeviceConf *device = devices->GetDevice(i);
        QCOMPARE(QFileInfo(device->DeviceBackground).path(), GetInstallRoot() + QStringLiteral("/repository/images"));
        const QImage picture(device->DeviceBackground);
        QVERIFY2(!picture.isNull(), qPrintable(device->DeviceBackground));
        // The origin is the margin on both sides of the screen, so it counts twice. For the first
        // profile the picture must be 320 + 2 * 37 = 394 wide and 480 + 2 * 129 = 738 high.
        QCOMPARE(picture.size(), QSize(device->ScreenWidth + 2 * device->DesignerOrigin.x(),
                                       device->ScreenHeight + 2 * device->DesignerOrigin.y()));
    }
    // Six profiles have the indexes 0 to 5; one past the end gives null.
    QCOMPARE(devices->GetDevice(6), nullptr);
    // Nothing is stored until the user changes a profile.
    TRegistry registry;
    // A key that does not open and a key without subkeys both count as nothing stored. The names
    // are asked for just when the key did open.
    QVERIFY(!registry.OpenKeyReadOnly(devices->MasterKey()) || registry.GetKeyNames().isEmpty());
}

void tst_mobiledevices::numberBoxesTakeDigitsOnly()
{
    TfrmMobileDevices dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Mobile Devices settings"));
    dialog.show();
    // The keys arrive one at a time and the box drops the letters, the minus and the space, which
    // leaves 3, 2 and 0.
    QTest::keyClicks(dialog.edWidth, QStringLiteral("3a2-0 x"));
    QCOMPARE(dialog.edWidth->text(), QStringLiteral("320"));
    // The digit filter must still let editing keys through: 320 becomes 32.
    QTest::keyClick(dialog.edWidth, Qt::Key_Backspace);
    QCOMPARE(dialog.edWidth->text(), QStringLiteral("32"));
    // Empty boxes read as 0.
    dialog.edHeight->clear();
    // The width is the 32 left by the Backspace. The height box was cleared, while the origin
    // boxes have had no input at all, so both ways of having no number are covered.
    QCOMPARE(dialog.Device().ScreenWidth, 32);
    QCOMPARE(dialog.Device().ScreenHeight, 0);
    QCOMPARE(dialog.Device().DesignerOrigin, QPoint(0, 0));
    QVERIFY(dialog.ImageFilter().startsWith(
        QStringLiteral("All (*.cur *.pcx *.ani *.gif *.png *.jpg *.jpeg *.bmp *.tif *.tiff *.ico *.emf *.wmf)")));
    // The description travels beside the TDeviceConf, not inside it, so it is read back with
    // Description() and the rest with Device().
    dialog.SetDevice(QStringLiteral("Tablet"), TDeviceConf{800, 1280, QStringLiteral("/p/tablet.png"), QPoint(40, 60)});
    dialog.resize(dialog.sizeHint());
    GrabForReview(&dialog, QStringLiteral("mobile-devices-dialog"));
    QCOMPARE(dialog.Description(), QStringLiteral("Tablet"));
    QCOMPARE(dialog.Device().DesignerOrigin, QPoint(40, 60));
    QCOMPARE(dialog.Device().DeviceBackground, QStringLiteral("/p/tablet.png"));
}

void tst_mobiledevices::chooserOnANewPage()
{
    TPHPMobilePageModule *page = NewMobilePage(QStringLiteral("chooser"));
    QVERIFY(page && page->FSelector);
    TMobileDesignSelectorFrame *frame = page->FSelector;
    QCOMPARE(ComboItems(frame->cbMobileSelector), kDefaults + QStringList{"Add new device..."});
    QCOMPARE(frame->cbMobileSelector->currentIndex(), 0);
    QCOMPARE(page->FDesignForm->size(), QSize(320, 480));
    QCOMPARE(page->FDesignConfigName, kDefaults.first());
    QCOMPARE(page->FUseBackground, QStringLiteral("0"));
    QCOMPARE(frame->BtnEdit->toolTip(), QStringLiteral("Edit configuration"));
    QCOMPARE(frame->BtnDel->toolTip(), QStringLiteral("Delete configuration"));
    QVERIFY(frame->Armed());
    // Cleared so that the modified state checked further down can come just from the choices made
    // in between.
    page->SetTextModified(false);

    // Another profile with its background: the page takes its size, keeps
    // the choice, tells the surface, and is changed.
    QSignalSpy background(page, &TPHPMobilePageModule::DesignBackgroundChanged);
    // setChecked does not emit clicked, so the "1" expected in FUseBackground cannot depend on
    // that signal. The later click() takes the way of a real mouse click.
    frame->cbUseBackground->setChecked(true);
    // Index 3 is "iPhone 4 - Horizontal (960x640)", the source of the 960 and 640 below.
    frame->cbMobileSelector->setCurrentIndex(3);
    QCOMPARE(page->FDesignForm->size(), QSize(960, 640));
    // Equal minimum and maximum sizes fix the form at the profile's size, so it cannot be dragged
    // to another one.
    QCOMPARE(page->FDesignForm->minimumSize(), QSize(960, 640));
    QCOMPARE(page->FDesignForm->maximumSize(), QSize(960, 640));
    // The width is held by the form widget, by the root component's property and as text in
    // FDesignConfigWidth; a change of profile has to bring all three along.
    QCOMPARE(page->FRootComponent->PropertyValue(QStringLiteral("Width")), QStringLiteral("960"));
    QCOMPARE(page->FDesignConfigName, kDefaults.at(3));
    QCOMPARE(page->FDesignConfigWidth, QStringLiteral("960"));
    QCOMPARE(page->FDesignConfigHeight, QStringLiteral("640"));
    QCOMPARE(page->FUseBackground, QStringLiteral("1"));
    // Two controls were changed, so the number of signals is left open and just their presence is
    // checked.
    QVERIFY(!background.isEmpty());
    QCOMPARE(page->DesignBackground(), MobileDevices()->GetDevice(3)->DeviceBackground);
    QCOMPARE(page->DesignOrigin(), QPoint(279, 55));
    QVERIFY(page->IsTextModified());
    // Without background: no picture.
    frame->cbUseBackground->click();
    QCOMPARE(page->DesignBackground(), QString());
    QCOMPARE(page->FUseBackground, QStringLiteral("0"));

    frame->resize(frame->sizeHint());
    GrabForReview(frame, QStringLiteral("mobile-selector-frame"));
    // The design view must be the page on top before the rulers are examined. A widget on a hidden
    // page reports isVisible() as false anyway, and the check would then prove nothing.
    page->FNotebook->SetPageIndex(1);
    // The device picture is the page's frame: the surface shows no rulers.
    QVERIFY(page->FDesignSurface);
    for (const char *name : {"horzRuler", "vertRuler"}) {
        auto *ruler = page->FDesignSurface->findChild<QWidget *>(QLatin1String(name));
        // The rulers are found by object name; without this check a renamed ruler would end in a
        // null pointer on the next line.
        QVERIFY(ruler);
        QVERIFY2(!ruler->isVisible(), name);
    }
    if (QWidget *view = page->GetView(1))
        GrabForReview(view, QStringLiteral("mobile-design-view"));
    FIde->hub->CloseModule(page, true);
}

void tst_mobiledevices::addedProfileStoredAndLoaded()
{
    TMobileDevices *devices = MobileDevices();
    TPHPMobilePageModule *page = NewMobilePage(QStringLiteral("add"));
    QVERIFY(page);
    TMobileDesignSelectorFrame *frame = page->FSelector;
    int asked = 0;
    // The hook takes the place of running the dialog: it fills in the boxes and returns the result
    // code a user would have caused by closing it.
    devices->ExecDialog = [&asked](QDialog *dialog) {
        ++asked;
        auto *frm = qobject_cast<TfrmMobileDevices *>(dialog);
        // The backslash separates keys in a registry path, so this name cannot serve as a key name
        // unchanged.
        frm->edDescription->setText(QStringLiteral("Phone \\ 5"));
        frm->edBackground->setText(QStringLiteral("/p/phone5.png"));
        QTest::keyClicks(frm->edWidth, QStringLiteral("640"));
        QTest::keyClicks(frm->edHeight, QStringLiteral("1136"));
        // The box keeps 40 from these keys. The top box is left alone and must be stored as 0.
        QTest::keyClicks(frm->edLeft, QStringLiteral("4x0"));
        return int(QDialog::Accepted);
    };
    // Choosing the last entry adds a device.
    frame->cbMobileSelector->setCurrentIndex(frame->cbMobileSelector->count() - 1);
    // Taken out before the first check, because a failing check returns from the test at once. The
    // shared list would then keep a hook that refers to the dead local variable asked.
    devices->ExecDialog = nullptr;
    QCOMPARE(asked, 1);
    QCOMPARE(devices->Count(), 7);
    // The first six entries are the defaults; the new profile belongs between them and the adding
    // command.
    QCOMPARE(ComboItems(frame->cbMobileSelector).mid(6), (QStringList{"Phone \\ 5", "Add new device..."}));
    // The page keeps its profile.
    QCOMPARE(frame->cbMobileSelector->currentIndex(), 0);

    // The store holds all seven.
    TRegistry registry;
    QVERIFY(registry.OpenKeyReadOnly(devices->MasterKey()));
    // Adding one profile writes the defaults too. They have to be there, since a later load
    // replaces the built-in list with what is stored.
    QCOMPARE(registry.GetKeyNames().size(), 7);
    TRegistry added;
    // The key name has a slash where the description has a backslash. The description is stored as
    // a value of its own, so the real name survives.
    QVERIFY(added.OpenKeyReadOnly(devices->MasterKey() + QStringLiteral("Phone / 5")));
    QCOMPARE(added.ReadString(QStringLiteral("ScreenWidth")), QStringLiteral("640"));
    QCOMPARE(added.ReadString(QStringLiteral("ScreenHeight")), QStringLiteral("1136"));
    // The stored name has a small h, yet the read above with ScreenHeight finds it: lookups ignore
    // case, while the list of names shows the stored spelling.
    QVERIFY(added.GetValueNames().contains(QStringLiteral("Screenheight")));
    QCOMPARE(added.ReadString(QStringLiteral("OriginLeft")), QStringLiteral("40"));
    QCOMPARE(added.ReadString(QStringLiteral("OriginTop")), QStringLiteral("0"));
    QCOMPARE(added.ReadString(QStringLiteral("DeviceBackground")), QStringLiteral("/p/phone5.png"));
    QCOMPARE(added.ReadString(QStringLiteral("Description")), QStringLiteral("Phone \\ 5"));

    // The next start loads the stored profiles instead of the defaults.
    TMobileDevices next;
    SeedLikeThePersonality(next);
    QCOMPARE(ProfileNames(next), kDefaults + QStringList{"Phone \\ 5"});
    QCOMPARE(next.GetDevice(6)->ScreenHeight, 1136);
    QCOMPARE(next.GetDevice(6)->DesignerOrigin, QPoint(40, 0));

    // A cancelled dialog adds nothing and keeps the page's profile.
    devices->ExecDialog = [](QDialog *) { return int(QDialog::Rejected); };
    frame->cbMobileSelector->setCurrentIndex(frame->cbMobileSelector->count() - 1);
    devices->ExecDialog = nullptr;
    QCOMPARE(devices->Count(), 7);
    // The combo had been moved to the adding command, so 0 means that the chooser went back to the
    // page's profile by itself.
    QCOMPARE(frame->cbMobileSelector->currentIndex(), 0);
    QVERIFY(frame->BtnEdit->isEnabled());
    FIde->hub->CloseModule(page, true);
}

void tst_mobiledevices::damagedNumberReadsZero()
{
    TMobileDevices devices;
    // A separate list with a key of its own keeps these damaged entries out of the store the other
    // tests share.
    devices.SetMasterKey(QStringLiteral("\\Software\\Tests\\DamagedDevices\\"));
    {
        TRegistry registry;
        QVERIFY(registry.OpenKey(devices.MasterKey() + QStringLiteral("Broken"), true));
        registry.WriteString(QStringLiteral("ScreenWidth"), QStringLiteral("12a"));
        registry.WriteString(QStringLiteral("ScreenHeight"), QStringLiteral("600"));
        registry.WriteString(QStringLiteral("OriginLeft"), QStringLiteral(""));
        // Written as an integer where the other values are strings; the loader must accept both
        // kinds.
        registry.WriteInteger(QStringLiteral("OriginTop"), 7);
        registry.WriteString(QStringLiteral("Description"), QStringLiteral("Broken"));
        TRegistry nameless;
        QVERIFY(nameless.OpenKey(devices.MasterKey() + QStringLiteral("Nameless"), true));
        nameless.WriteString(QStringLiteral("ScreenWidth"), QStringLiteral("100"));
    }
    // The result counts the keys found, not the profiles kept: two keys are read and one profile
    // enters the list.
    QCOMPARE(devices.LoadFromRegistry(), 2);
    // The key without a description is skipped.
    QCOMPARE(ProfileNames(devices), QStringList{"Broken"});
    // The text "12a" gives 0, not 12, and one bad number does not cost the profile its other
    // values. The empty OriginLeft gives 0 in the same way.
    QCOMPARE(devices.GetDevice(0)->ScreenWidth, 0);
    QCOMPARE(devices.GetDevice(0)->ScreenHeight, 600);
    QCOMPARE(devices.GetDevice(0)->DesignerOrigin, QPoint(0, 7));
}

void tst_mobiledevices::deleteAsksFirst()
{
    TMobileDevices *devices = MobileDevices();
    TPHPMobilePageModule *page = NewMobilePage(QStringLiteral("delete"));
    QVERIFY(page);
    TMobileDesignSelectorFrame *frame = page->FSelector;
    // Read from the list because it depends on what ran before: seven after the adding test, six
    // when this test runs alone.
    const int count = devices->Count();
    const QString name = devices->Name(1);
    frame->cbMobileSelector->setCurrentIndex(1);
    {
        TPromptScript prompts;
        // The answer is queued ahead of the click because the question is asked and answered
        // inside click(). The second round has a script object of its own, so its answer does not
        // mix with this one.
        prompts.Answer(mrNo);
        frame->BtnDel->click();
        QCOMPARE(prompts.Asked().size(), 1);
        QCOMPARE(prompts.Asked().first().text, QStringLiteral("¿Delete current selected Mobile device configuration?"));
        QCOMPARE(prompts.Asked().first().type, mtConfirmation);
        QCOMPARE(prompts.Asked().first().caption, QStringLiteral("Mobile device"));
        QCOMPARE(prompts.Asked().first().buttons, mbYesNo);
    }
    QCOMPARE(devices->Count(), count);
    QCOMPARE(devices->Name(1), name);
    {
        TPromptScript prompts;
        prompts.Answer(mrYes);
        frame->BtnDel->click();
    }
    QCOMPARE(devices->Count(), count - 1);
    QCOMPARE(devices->IndexOf(name), -1);
    QVERIFY(!ComboItems(frame->cbMobileSelector).contains(name));
    TRegistry registry;
    // DeviceKey works from the name alone, so the key can still be worked out after the profile
    // has left the list.
    QVERIFY(!registry.KeyExists(devices->DeviceKey(name)));
    // The deleted profile is gone for good: a save removes no key and
    // writes none for it.
    TMobileDevices next;
    SeedLikeThePersonality(next);
    // The deleted profile was one of the defaults, so finding it here would mean that defaults are
    // mixed back in with stored profiles.
    QCOMPARE(next.IndexOf(name), -1);
    QCOMPARE(next.Count(), count - 1);
    FIde->hub->CloseModule(page, true);
}

void tst_mobiledevices::pageKeepsItsProfile()
{
    TMobileDevices *devices = MobileDevices();
    TPHPMobilePageModule *page = NewMobilePage(QStringLiteral("keep"));
    QVERIFY(page);
    // Looked up by name because the delete test shifts positions: this profile starts at index 4
    // and moves to 3 once index 1 is gone.
    const int index = devices->IndexOf(QStringLiteral("iPad - Vertical (768x1024)"));
    QVERIFY(index >= 0);
    page->FSelector->cbUseBackground->setChecked(true);
    page->FSelector->cbMobileSelector->setCurrentIndex(index);
    page->SaveFile();
    // The path is copied while the page is still open, as the page is not to be used after
    // CloseModule.
    const QString unit = page->FFileName;
    FIde->hub->CloseModule(page, true);

    page = qobject_cast<TPHPMobilePageModule *>(FIde->hub->OpenAndActivateFile(unit));
    QVERIFY(page && page->FSelector);
    QCOMPARE(page->FSelector->cbMobileSelector->currentText(), QStringLiteral("iPad - Vertical (768x1024)"));
    QVERIFY(page->FSelector->cbUseBackground->isChecked());
    QCOMPARE(page->FDesignForm->size(), QSize(768, 1024));
    QCOMPARE(page->DesignOrigin(), QPoint(132, 133));
    // Opening is no change; a choice afterwards is.
    QVERIFY(!page->IsTextModified());
    QVERIFY(page->FSelector->Armed());
    // Index 0 differs from the restored profile, which is needed because a combo box signals a new
    // index just when it really changes.
    page->FSelector->cbMobileSelector->setCurrentIndex(0);
    QVERIFY(page->IsTextModified());
    FIde->hub->CloseModule(page, true);
}

TESSALY_TEST(tst_mobiledevices)
#include "tst_mobiledevices.moc"
