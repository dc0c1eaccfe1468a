/*
 * Works out what a deployment has to copy, from the project's file names to a list of jobs.
 * CollectFiles() fills Files, FindComponents() reads the form files among them for class names and
 * looks those up in the library, and BuildCopyList() turns both results into Jobs. The steps share
 * these public lists and have to run in that order, since each later one works on what the earlier
 * ones left. Each step clears its own results first, so it can be repeated.
 */
#include "php_personality/uDeploymentList.h"

#include "editor/TextCoding.h"
#include "platform/Paths.h"
#include "platform/TextEncoding.h"
#include "services/uCommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

const QString KFormFileSuffix = QStringLiteral(".xml.php");

} // namespace

QString TDeploymentJob::Source() const
{
    return WholeFolder ? SourceFolder + Name.chopped(2) : SourceFolder + Name;
}

QString TDeploymentJob::DisplayDestination() const
{
    return QStringLiteral("<target>/") + Destination;
}

// Empty and "." parts are dropped, so "./rtl//forms/" gives "rtl/forms", without a trailing slash.
// "a/../b" is refused although it would end inside. A path of dots alone, such as ".", gives null
// too, so callers handle "no folder" before they ask.
QString TDeploymentList::SafeRelativePath(const QString &path)
{
    const QString stored = FromStoredPath(path);
    if (stored.isEmpty() || stored.startsWith(QLatin1Char('/')) || QDir::isAbsolutePath(stored))
        return QString();
    QStringList parts;
    for (const QString &part : stored.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        // Climbing out at any point is refused, also when a later part
        // would come back down.
        if (part == QLatin1String(".."))
            return QString();
        parts << part;
    }
    if (parts.isEmpty())
        return QString();
    return parts.join(QLatin1Char('/'));
}

void TDeploymentList::CollectFiles(const QStringList &fileNames)
{
    Files.clear();
    FileLog.clear();
    auto add = [this](const QString &fileName) {
        const QFileInfo info(fileName);
        Files << TDeploymentFile{info.fileName(), IncludeTrailingPathDelimiter(info.absolutePath())};
    };
    for (const QString &fileName : fileNames) {
        if (!QFileInfo(fileName).isFile()) {
            FileLog << QStringLiteral("Error: File not found %1").arg(fileName);
            continue;
        }
        add(fileName);
        // For "/p/unit1.php" this looks for "/p/unit1.xml.php" and then "/p/unit1.html". A form
        // file the project also lists by itself enters Files twice; addJob() later keeps one copy
        // and FindComponents() removes the repeated classes.
        const QString formFile = ChangeFileExt(fileName, KFormFileSuffix);
        if (!SameFileName(formFile, fileName) && QFileInfo(formFile).isFile()) {
            add(formFile);
            const QString html = ChangeFileExt(fileName, QStringLiteral(".html"));
            if (QFileInfo(html).isFile())
                add(html);
        }
    }
}

QStringList TDeploymentList::FormFileClasses(const QString &formFile)
{
    QFile file(formFile);
    if (!file.open(QIODevice::ReadOnly))
        throw ESilentException(QStringLiteral("Error reading %1: %2").arg(formFile, file.errorString()));
    const QByteArray bytes = file.readAll();
    // The marker belongs to the unit, not to the form file: for "unit1.xml.php" it is looked up
    // under "unit1.php".
    const QString unit = formFile.left(formFile.size() - KFormFileSuffix.size()) + QStringLiteral(".php");
    const bool utf8 = QFileInfo::exists(TextCoding::BomFileName(unit));
    QString text = utf8 ? QString::fromUtf8(bytes) : DecodeWindows1252(bytes);
    // The PHP tags on the first and the last line enclose the XML.
    QStringList lines = text.split(QLatin1Char('\n'));
    // Blank lines at the end go first, or the removal below would take one of them and leave the
    // closing tag in the XML.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    if (!lines.isEmpty())
        lines.removeFirst();
    if (!lines.isEmpty())
        lines.removeLast();
    QXmlStreamReader xml(lines.join(QLatin1Char('\n')));
    QStringList classes;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("object"))
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (attributes.hasAttribute(QStringLiteral("class")) && !attributes.hasAttribute(QStringLiteral("baseclass")))
            classes << attributes.value(QStringLiteral("class")).toString();
    }
    if (xml.hasError())
        throw ESilentException(QStringLiteral("The form file %1 cannot be read: %2 (line %3)")
                                   .arg(formFile, xml.errorString())
                                   .arg(xml.lineNumber() + 1));
    return classes;
}

void TDeploymentList::FindComponents()
{
    Components.clear();
    QStringList classes;
    for (const TDeploymentFile &file : std::as_const(Files)) {
        if (!file.Name.contains(KFormFileSuffix, Qt::CaseInsensitive))
            continue;
        classes << QStringLiteral("Page");
        classes << FormFileClasses(file.Folder + file.Name);
    }
    // unique() drops equal neighbours only, hence the sort: Page, Edit, Page, Button becomes
    // Button, Edit, Page.
    std::sort(classes.begin(), classes.end());
    classes.erase(std::unique(classes.begin(), classes.end()), classes.end());
    for (const QString &className : std::as_const(classes)) {
        TDeploymentComponent component;
        component.ClassName = className;
        // The lookups may be unset; an empty unit then makes BuildCopyList() add no unit job for
        // the class.
        component.Unit = Library.UnitOf ? Library.UnitOf(className) : QString();
        component.Package = Library.PackageOf ? Library.PackageOf(className) : QString();
        Components << component;
    }
}

bool TDeploymentList::addJob(const TDeploymentJob &job)
{
    // The source path decides, not the destination. The first job for a source wins, so the order
    // of the steps in BuildCopyList() settles where a file goes when two steps name it.
    const QString key = FileNameKey(job.Source());
    if (FSources.contains(key))
        return false;
    FSources << key;
    Jobs << job;
    return true;
}

void TDeploymentList::BuildCopyList()
{
    Jobs.clear();
    JobLog.clear();
    FSources.clear();
    const QString library = QStringLiteral("vorn/");

    // 1. The project's files, in their folders relative to the project.
    for (const TDeploymentFile &file : std::as_const(Files)) {
        QString destination;
        if (!ProjectFolder.isEmpty()) {
            // With the project in "/p/", a file in "/p/forms/" gets "forms/". One in "/q/" gives
            // "../q", which is refused, and the destination stays empty, meaning the top folder.
            const QString relative = QDir(ProjectFolder).relativeFilePath(ExcludeTrailingPathDelimiter(file.Folder));
            if (relative != QLatin1String(".")) {
                destination = SafeRelativePath(relative);
                if (destination.isNull())
                    JobLog << QStringLiteral("%1 lies outside the project folder: it goes to the top of the destination")
                                  .arg(file.Folder + file.Name);
                else
                    destination += QLatin1Char('/');
            }
        }
        addJob(TDeploymentJob{file.Name, file.Folder, destination, false});
    }

    // 2. The library's own units.
    const QDir libraryDir(Library.Folder);
    const QStringList rootUnits = libraryDir.entryList({QStringLiteral("*.php")}, QDir::Files, QDir::Name);
    for (const QString &unit : rootUnits)
        addJob(TDeploymentJob{unit, Library.Folder, library, false});

    // 3. The components' units and their assets.
    for (const TDeploymentComponent &component : std::as_const(Components)) {
        if (!component.Unit.isEmpty()) {
            const QString unit = SafeRelativePath(component.Unit);
            if (unit.isNull()) {
                JobLog << QStringLiteral("Refused the unit %1 of %2: it lies outside the library folder")
                              .arg(component.Unit, component.ClassName);
            } else {
                // "rtl/forms.php" is taken from "rtl/" of the library and goes to "vorn/rtl/".
                // Several classes of one unit lead to a single job.
                const QString folder = ExtractFilePath(unit);
                addJob(TDeploymentJob{ExtractFileName(unit), Library.Folder + folder, library + folder, false});
            }
        }
        // Looked up whether or not the class had a usable unit.
        const QStringList assets = Library.AssetsOf ? Library.AssetsOf(component.ClassName) : QStringList();
        for (const QString &asset : assets) {
            const QString path = SafeRelativePath(asset);
            if (path.isNull()) {
                JobLog << QStringLiteral("Refused the asset %1 of %2: it lies outside the library folder")
                              .arg(asset, component.ClassName);
                continue;
            }
            addJob(TDeploymentJob{ExtractFileName(path) + QStringLiteral("/*"), Library.Folder + ExtractFilePath(path),
                                  library + path + QLatin1Char('/'), true});
        }
    }
}
