// The PHP personality's component-library packages: the package scripts run
// in the embedded engine, their "key=value" lines filling (or, run again in
// uninstall mode, emptying) the registries and the tool palette, and the
// stored lists of installed and disabled packages.

#include "php_personality/uPHPPersonalityElements.h"

#include "php_personality/PHPEmbed.h"
#include "php_personality/uNewComponent.h"
#include "php_personality/uPackages.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/Registry.h"
#include "services/uCommon.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/toolwindows/uEventLog.h"
#include "shell/hub/uIDEIntf.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <stdexcept>

namespace {

// Both keys hold numbered values ("package0", "package1" and so on) whose data is a package file.
// A disabled package stands under both keys, because uninstalling keeps its entry in FPackages.
const QString KPackagesKey = QStringLiteral("\\Software\\Maravel\\Corvane\\4.0\\packages");
const QString KDisabledPackagesKey = QStringLiteral("\\Software\\Maravel\\Corvane\\4.0\\disabled_packages");

// A failure that ends the processing of one package.
class EPackageError : public std::runtime_error
{
public:
    explicit EPackageError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
    // toStdString() stored the text as UTF-8, so it has to be read back as UTF-8 to keep file
    // names with other than ASCII letters intact.
    QString Message() const { return QString::fromUtf8(what()); }
};

// The hourglass while packages are registered, restored however it ends.
class TWaitCursor
{
public:
    TWaitCursor()
    {
        // An override cursor needs a QApplication; under a plain QCoreApplication nothing is set.
        // The destructor repeats the same test so that each set is paired with one restore on Qt's
        // cursor stack.
        if (qobject_cast<QApplication *>(QCoreApplication::instance()))
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TWaitCursor()
    {
        if (qobject_cast<QApplication *>(QCoreApplication::instance()))
            QApplication::restoreOverrideCursor();
    }
};

// Returns the data of the values, not their names, in the order GetValueNames() gives. A key that
// cannot be opened gives an empty list.
QStringList ReadKeyValues(const QString &key)
{
    QStringList files;
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(key))
        return files;
    for (const QString &name : registry.GetValueNames())
        files << registry.ReadString(name);
    return files;
}

// Deletes the first match only; a line that is not in the list is no error, so uninstalling can
// call this without checking first.
void RemoveLine(TStringList &list, const QString &line)
{
    const int index = list.IndexOf(line);
    if (index >= 0)
        list.Delete(index);
}

}  // namespace

// The result of IndexOf() can be passed straight in: -1 gives a null list, as does a line whose
// object holds no TValueList. The pointer returned is shared with the registry, so lines added
// through it show up there.
TPHPPersonality::TValueList TPHPPersonality::ValueList(const TStringList &registry, int index)
{
    if (index < 0 || index >= registry.Count())
        return nullptr;
    return registry.Objects(index).value<TValueList>();
}

// Each path starts with "/" and is appended to the installation root as it stands.
// RegisterPackages installs them in this order, and only when the packages key does not exist.
QStringList TPHPPersonality::DefaultPackages()
{
    return {
        QStringLiteral("/vorn/packages/standard.package.php"),
        QStringLiteral("/vorn/packages/advanced.package.php"),
        QStringLiteral("/vorn/packages/system.package.php"),
        QStringLiteral("/vorn/packages/database.package.php"),
        QStringLiteral("/vorn/packages/ambrion.package.php"),
        QStringLiteral("/vorn/packages/webservices.package.php"),
        QStringLiteral("/vorn/packages/samples.package.php"),
        QStringLiteral("/vorn/packages/mysql.package.php"),
        QStringLiteral("/vorn/packages/oracle.package.php"),
        QStringLiteral("/vorn/jquery/jquery.package.php"),
        QStringLiteral("/vorn/jsval/formvalidator.package.php"),
        QStringLiteral("/vorn/PEAR/packages/pear.package.php"),
        QStringLiteral("/vorn/Zend/packages/zf.package.php"),
        QStringLiteral("/vorn/jquerymobile/jmobile.package.php"),
        QStringLiteral("/vorn/google/google.package.php"),
        QStringLiteral("/vorn/qooxdoo/package/qooxdoo.package.php"),
        QStringLiteral("/vorn/autocomplete/package/autocomplete.package.php"),
        QStringLiteral("/vorn/notifybar/notifybar.package.php"),
        QStringLiteral("/vorn/passwordstrength/passwordstrength.package.php"),
        QStringLiteral("/vorn/slideshow/package/slideshow.package.php"),
        QStringLiteral("/vorn/facebook/package/facebook.package.php"),
        QStringLiteral("/vorn/facebook/package/socialplugins.package.php"),
        QStringLiteral("/vorn/tierlink/packages/tierlink.package.php"),
    };
}

QStringList TPHPPersonality::PackageOutputLines(const QString &output)
{
    QString text = output.trimmed();
    // A byte-order mark the script printed: one character when the output
    // read as UTF-8, its three bytes as characters when the rest of the
    // output was no UTF-8 and it read as Windows-1252.
    if (text.startsWith(QChar(0xFEFF)))
        text = text.mid(1);
    else if (text.startsWith(QStringLiteral("\u00EF\u00BB\u00BF")))
        text = text.mid(3);
    // "\r\n" stands first in the pattern so that it counts as one break; otherwise "a\r\nb" would
    // split into three parts with an empty one between. Empty output gives a single empty line,
    // which both callers pass over.
    return text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
}

void TPHPPersonality::LogScriptErrors(const QString &errors)
{
    if (!FHub)
        return;
    FHub->LogEvent(errors, int(clRed));
    if (TEventLog *log = ToolWindows().EventLog)
        FHub->ShowToolWindow(log, true);
}

// The packages are processed once, on the first call; starting the engine and selecting the
// default component choices happen on each call.
void TPHPPersonality::RegisterPackages()
{
    StartPHPEngine();
    if (!FPackagesRegistered) {
        GrowBrowserPool();
        TWaitCursor cursor;
        // Set before the first script runs, so that a call arriving during registration does not
        // begin the whole list again.
        FPackagesRegistered = true;
        // The disabled files must be known before the packages are gone through, since
        // installListed decides by this list whether a package is installed or merely listed.
        for (const QString &file : ReadKeyValues(KDisabledPackagesKey))
            if (FDisabledPackages.IndexOf(file) < 0)
                FDisabledPackages.Add(file);
        // A listed package whose file is gone is skipped with one line in the
        // Event Log and stays in the stored list; start-up goes on.
        const auto installListed = [this](const QString &file) {
            // The file is remembered in FMissingPackages because it gets no entry in FPackages
            // here, and SavePackageList would otherwise drop it from the stored list.
            if (!QFileInfo::exists(file)) {
                if (!FMissingPackages.contains(file))
                    FMissingPackages << file;
                if (FHub)
                    FHub->LogEvent(FormatHubText(IDS(278), {file}), int(clGray));
                return;
            }
            // A disabled package is not installed, yet its script is still run once for the title,
            // so that it stands in FPackages as "file=title" and can be enabled again later.
            if (FDisabledPackages.IndexOf(file) < 0)
                InstallPackage(file);
            else if (FPackages.IndexOfName(file) < 0)
                FPackages.Add(file + QLatin1Char('=') + GetPackageTitle(file));
        };
        TRegistry registry;
        // The test is for the key, not for its contents: an existing but empty key means that no
        // package is wanted, and the defaults are not brought back.
        if (registry.KeyExists(KPackagesKey)) {
            for (const QString &file : ReadKeyValues(KPackagesKey))
                installListed(file);
        } else {
            const QString root = GetInstallRoot();
            for (const QString &file : DefaultPackages())
                installListed(root + file);
            // Creates the key, so that the next start reads the stored list instead of the
            // defaults. Default packages whose file was absent are stored too.
            SavePackageList();
        }
        // Done after the whole list has been processed, when the components of the packages have
        // been registered.
        if (FHub && FHub->DesignerLibrary())
            FHub->DesignerLibrary()->ReadPaletteRegInfo(QStringLiteral("Components"));
    }
    if (FHub && FHub->DataExplorerChoices()) {
        FHub->DataExplorerChoices()->SelectComponentChoice(true, QStringLiteral("DBGrid"));
        FHub->DataExplorerChoices()->SelectComponentChoice(false, QStringLiteral("Label"));
    }
}

void TPHPPersonality::InstallPackage(const QString &fileName)
{
    ProcessPackage(fileName, 0);
}

// Runs the same script again and undoes what its lines registered, so the package file must still
// exist at this point.
void TPHPPersonality::UninstallPackage(const QString &fileName)
{
    ProcessPackage(fileName, 1);
}

// Runs the script but takes only its first "packageTitle" line and registers nothing. The line is
// split at the first "=" alone: "packageTitle=A=B" gives "A=B". A missing file or a script without
// a title gives an empty string.
QString TPHPPersonality::GetPackageTitle(const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        return QString();
    phpexec->Variables.clear();
    const QStringList lines = PackageOutputLines(ExecuteScript(fileName));
    for (const QString &line : lines) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq) == QLatin1String("packageTitle"))
            return line.mid(eq + 1);
    }
    return QString();
}

void TPHPPersonality::SavePackageList()
{
    TRegistryBatch batch;
    const auto write = [](const QString &key, const QStringList &files) {
        TRegistry registry;
        // The key is deleted first so that a shorter list leaves nothing behind: going from five
        // files to three would otherwise keep "package3" and "package4".
        registry.DeleteKey(key);
        if (!registry.OpenKey(key, true))
            return;
        for (int i = 0; i < files.size(); ++i)
            registry.WriteString(QStringLiteral("package%1").arg(i), files.at(i));
        registry.CloseKey();
    };
    QStringList files;
    for (int i = 0; i < FPackages.Count(); ++i)
        files << FPackages.Names(i);
    // Missing packages follow the listed ones, so they move to the end of the stored order; one
    // that has been listed meanwhile is not written twice.
    for (const QString &file : std::as_const(FMissingPackages))
        if (!files.contains(file))
            files << file;
    write(KPackagesKey, files);
    write(KDisabledPackagesKey, FDisabledPackages.ToStringList());
}

void TPHPPersonality::ToolsPackagesCommandExecute()
{
    // The inner block destroys the dialog before the list is saved. Saving does not depend on how
    // the dialog was closed, since its result is not looked at.
    LoadDesignTime();
    {
        TfrmPackages dialog(this, FHub && FHub->MainForm() ? QApplication::activeWindow() : nullptr);
        dialog.exec();
    }
    SavePackageList();
}

void TPHPPersonality::ComponentNewVornComponentExecute()
{
    LoadDesignTime();
    TNewComponentForm dialog(this, FHub && FHub->MainForm() ? QApplication::activeWindow() : nullptr);
    dialog.exec();
}

// Mode 0 installs, any other mode uninstalls. The output is read line by line as a small state
// machine: lines such as "classname", "asset" and "page" set the current name, list or page, and
// later lines refer to it, so their order matters. An exception ends the reading, and the lines
// after that point are not applied.
void TPHPPersonality::ProcessPackage(const QString &fileName, int mode)
{
    const bool install = mode == 0;
    try {
        if (!QFileInfo::exists(fileName))
            throw EPackageError(FormatHubText(IDS(278), {fileName}));
        // The base for picture paths, with its trailing "/". An "iconPath" line extends it, so the
        // pictures named after that line are looked for in the deeper folder.
        QString folder = QFileInfo(fileName).absolutePath() + QLatin1Char('/');
        phpexec->Variables.clear();
        FScriptErrors.clear();
        const QStringList lines = PackageOutputLines(ExecuteScript(fileName));
        // A script that reported errors is turned down before any of its lines is applied.
        // FScriptErrors was emptied before the run, so only errors of this script count.
        if (!FScriptErrors.isEmpty()) {
            const QString errors = FScriptErrors;
            FScriptErrors.clear();
            LogScriptErrors(errors);
            throw EPackageError(IDS(248) + fileName);
        }

        QString splashCaption;
        QString currentName;
        TValueList currentList;
        QString page;
        TValueList components;
        QString value;
        TDesignerLibraryLink *designer = FHub ? FHub->DesignerLibrary() : nullptr;
        TDataExplorerChoicesLink *explorer = FHub ? FHub->DataExplorerChoices() : nullptr;
        // currentList stays null until a "classname" or "asset" line of an install opens it, and
        // throughout an uninstall; values that come without an open list are dropped.
        const auto addValue = [&currentList](const QString &line) {
            if (currentList)
                currentList->Add(line);
        };
        for (const QString &raw : lines) {
            const QString line = raw.trimmed();
            if (line.isEmpty())
                continue;
            QString key = line;
            // Split at the first "=" only, so "value=a=b" has the key "value" and the value "a=b".
            const int eq = line.indexOf(QLatin1Char('='));
            if (eq >= 0) {
                key = line.left(eq);
                value = line.mid(eq + 1);
            }
            if (key == QLatin1String("multiline") || key == QLatin1String("singleline")) {
                if (explorer) {
                    const bool multiLine = key == QLatin1String("multiline");
                    if (install)
                        explorer->AddComponentChoice(multiLine, value);
                    else
                        explorer->RemoveComponentChoice(multiLine, value);
                }
            } else if (key == QLatin1String("splashcaption")) {
                splashCaption = value;
            } else if (key == QLatin1String("splashbitmap")) {
                // Needs "splashcaption" before it, since the caption is the product's name; a
                // caption that is already among the installed products is not added again.
                if (FHub && FHub->InstalledProducts().IndexOfName(splashCaption) < 0)
                    FHub->AddInstalledProduct(splashCaption, QDir::cleanPath(folder + value));
            } else if (key == QLatin1String("packageTitle")) {
                // Three cases on install: listed and enabled is refused as a duplicate, listed but
                // disabled is enabled again with its old entry, and unlisted gets a new entry.
                // Uninstalling leaves the entry in FPackages and marks the file as disabled.
                const bool listed = FPackages.IndexOfName(fileName) >= 0;
                if (install) {
                    if (listed && FDisabledPackages.IndexOf(fileName) < 0)
                        throw EPackageError(FormatHubText(IDS(255), {fileName}));
                    if (!listed)
                        FPackages.Add(fileName + QLatin1Char('=') + value);
                    RemoveLine(FDisabledPackages, fileName);
                    // The list is attached while still empty. The registry holds the same shared
                    // list, so the classes added by later lines appear there too.
                    components = std::make_shared<TStringList>();
                    const int index = FPackageComponents.IndexOf(fileName);
                    if (index >= 0)
                        FPackageComponents.SetObjects(index, QVariant::fromValue(components));
                    else
                        FPackageComponents.AddObject(fileName, QVariant::fromValue(components));
                } else {
                    if (!listed)
                        throw EPackageError(FormatHubText(IDS(254), {fileName}));
                    if (FDisabledPackages.IndexOf(fileName) < 0)
                        FDisabledPackages.Add(fileName);
                    RemoveLine(FPackageComponents, fileName);
                    components.reset();
                }
            } else if (key == QLatin1String("classname") || key == QLatin1String("componentclassname")) {
                currentName = value;
                if (install)
                    currentList = std::make_shared<TStringList>();
            } else if (key == QLatin1String("propcategory")) {
                // Shares currentName with the class lines, so a "property" line after a category
                // needs a fresh "classname" line before it.
                currentName = value;
            } else if (key == QLatin1String("propname")) {
                if (install && designer)
                    designer->AddPropertyToCategory(currentName, value);
            } else if (key == QLatin1String("property")) {
                const QString entry = currentName + QLatin1Char('.') + value;
                if (install) {
                    // Several "property" lines under one class line share one list, and values
                    // that follow a "property" line still reach it. An entry that exists already
                    // gets its list replaced.
                    if (currentList) {
                        const int index = FPropertyInfo.IndexOf(entry);
                        if (index >= 0)
                            FPropertyInfo.SetObjects(index, QVariant::fromValue(currentList));
                        else
                            FPropertyInfo.AddObject(entry, QVariant::fromValue(currentList));
                    }
                } else {
                    RemoveLine(FPropertyInfo, entry);
                }
            } else if (key == QLatin1String("asset")) {
                currentName = value;
                const int index = FComponentAssets.IndexOf(value);
                if (install) {
                    // Unlike "classname", this continues a list already stored for the asset, so
                    // that further values are added to those present.
                    currentList = ValueList(FComponentAssets, index);
                    if (!currentList) {
                        currentList = std::make_shared<TStringList>();
                        if (index >= 0)
                            FComponentAssets.SetObjects(index, QVariant::fromValue(currentList));
                        else
                            FComponentAssets.AddObject(value, QVariant::fromValue(currentList));
                    }
                } else if (index >= 0) {
                    FComponentAssets.Delete(index);
                }
            } else if (key == QLatin1String("componenteditorname")) {
                if (install) {
                    // The editor's name goes in before the list is attached; a
                    // "componenteditorunitname" line that follows adds the unit as the next line
                    // of the same shared list.
                    addValue(value);
                    if (currentList) {
                        const int index = FComponentEditors.IndexOf(currentName);
                        if (index >= 0)
                            FComponentEditors.SetObjects(index, QVariant::fromValue(currentList));
                        else
                            FComponentEditors.AddObject(currentName, QVariant::fromValue(currentList));
                    }
                } else {
                    RemoveLine(FComponentEditors, currentName);
                }
            } else if (key == QLatin1String("value") || key == QLatin1String("componenteditorunitname")) {
                if (install)
                    addValue(value);
            } else if (key == QLatin1String("propertyeditor")) {
                // The "editor=" and "unitname=" prefixes tell these lines apart from plain "value"
                // lines in the same list.
                if (install)
                    addValue(QStringLiteral("editor=") + value);
            } else if (key == QLatin1String("propertyeditorunitname")) {
                if (install)
                    addValue(QStringLiteral("unitname=") + value);
            } else if (key == QLatin1String("iconPath")) {
                // The value is added to the present folder, not put in its place: "/p/" with
                // "icons" becomes "/p/icons/", and a second "iconPath" line would go on from
                // there.
                folder += value;
                if (!folder.endsWith(QLatin1Char('/')))
                    folder += QLatin1Char('/');
            } else if (key == QLatin1String("page")) {
                // Holds for the class lines that follow until the next "page" line; "no" makes
                // them classes without a place on the palette.
                page = value == QLatin1String("no") ? QString() : value;
            } else {
                // A component class with its unit.
                QString entry = key + QLatin1Char('=') + value;
                // Without a page the class is only entered in FComponentClasses or removed from
                // it; the picture and palette steps below are skipped.
                if (page.isEmpty()) {
                    if (install) {
                        if (FComponentClasses.IndexOf(entry) >= 0)
                            throw EPackageError(FormatHubText(IDS(277), {key}));
                        FComponentClasses.Add(entry);
                    } else {
                        RemoveLine(FComponentClasses, entry);
                    }
                    continue;
                }
                // The marker ",1" is taken out before the entry is compared or stored:
                // "Foo=foo.inc.php,1" is kept as "Foo=foo.inc.php" with iconic true. Install and
                // uninstall thus look for the same entry.
                const bool iconic = entry.contains(QLatin1String(",1"));
                if (iconic)
                    entry.remove(entry.indexOf(QLatin1String(",1")), 2);
                const int comma = entry.indexOf(QLatin1Char(','));
                if (comma >= 0)
                    entry.remove(comma, 1);
                if (FComponentClasses.IndexOf(entry) >= 0) {
                    if (install)
                        throw EPackageError(FormatHubText(IDS(274), {key, fileName}));
                    // take() removes the class from the cache before the object is freed, so that
                    // no pointer to it stays behind there.
                    delete FClassInfoCache.take(key);
                }
                if (install)
                    FComponentClasses.Add(entry);
                else
                    RemoveLine(FComponentClasses, entry);
                // The palette picture: "<class>.png", else "<class>.bmp", of
                // the icon folder.
                QString icon = QDir::cleanPath(folder + key + QStringLiteral(".png"));
                if (!QFileInfo::exists(icon))
                    icon = QDir::cleanPath(folder + key + QStringLiteral(".bmp"));
                // Recorded before the fallback picture is chosen, so the list holds the package's
                // own picture path even if no such file exists. It needs the "packageTitle" line
                // to have come first, because that line creates the list.
                if (install && components)
                    components->Add(key + QLatin1Char('=') + icon);
                // Removal takes the same page and class name the component was registered with; no
                // picture is needed for it, so the line ends here.
                if (!install) {
                    if (FHub)
                        FHub->UnregisterPaletteComponent(page, key);
                    continue;
                }
                if (!QFileInfo::exists(icon))
                    icon = GetInstallRoot() + QStringLiteral("/help/noicon.bmp");
                if (FHub) {
                    QImage bitmap;
                    // A picture that is absent or cannot be loaded does not keep the component off
                    // the palette: it is registered without one, and then with iconic false.
                    if (QFileInfo::exists(icon) && bitmap.load(icon))
                        FHub->RegisterPaletteComponent(page, key, iconic, &bitmap);
                    else
                        FHub->RegisterPaletteComponent(page, key, false, nullptr);
                }
            }
        }
    } catch (const std::exception &e) {
        // Standard exceptions end here, so one failing package does not stop RegisterPackages from
        // going on to the next. Both kinds of message are read as UTF-8.
        const QString message = dynamic_cast<const EPackageError *>(&e) ? static_cast<const EPackageError &>(e).Message()
                                                                         : QString::fromUtf8(e.what());
        const QString text = IDS(279) + QStringLiteral("\r\r") + message + QStringLiteral("\r\r") + IDS(280);
        // Kept listed (under its file name) so it is tried again next time;
        // a package that is listed already keeps its entry.
        if (MessageBox(text, IDS(281), mtConfirmation, mbYesNo) == mrYes && FPackages.IndexOfName(fileName) < 0)
            FPackages.Add(fileName + QLatin1Char('=') + fileName);
    }
}
