#pragma once
// What a deployment copies: the project's files with their form files, the
// component library's root units, the unit of every library component the
// project's forms use and the asset folders its packages declared for them.
// Built in three steps (files, components, copy list) that the Deployment
// Wizard shows one page each; nothing here touches the destination.
//
// Every job names its place below the destination as a relative path that
// cannot leave it: ".." parts, absolute paths and empty parts are refused
// (SafeRelativePath). A project file outside the project folder is
// flattened: it goes to the top of the destination under its own name. A
// unit or asset the package registry places outside the library folder is
// refused with a line in the log. A source enters the list once.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The component library as the package registry describes it.
struct TDeploymentLibrary
{
    // The library's folder, ending with "/".
    QString Folder;
    // A component class's unit, relative to the library folder ("" when the
    // class is not registered).
    std::function<QString(const QString &className)> UnitOf;
    // The package that registered the class ("" when none).
    std::function<QString(const QString &className)> PackageOf;
    // The class's asset folders, relative to the library folder.
    std::function<QStringList(const QString &className)> AssetsOf;
};

struct TDeploymentFile
{
    QString Name;
    // With a trailing "/".
    QString Folder;
};

struct TDeploymentComponent
{
    QString ClassName;
    QString Unit;
    QString Package;
};

struct TDeploymentJob
{
    // A file name, or for a whole folder its name followed by "/*".
    QString Name;
    // The source's folder, ending with "/".
    QString SourceFolder;
    // The folder below the destination, relative, "" for the destination
    // itself, else ending with "/".
    QString Destination;
    bool WholeFolder = false;

    // The full path of the file or folder to copy.
    QString Source() const;
    // The destination as the list shows it: "<target>/" and the folder.
    QString DisplayDestination() const;
};

class TDeploymentList
{
public:
    TDeploymentLibrary Library;
    // The active project's folder, ending with "/"; empty without a project
    // (the files then go to the top of the destination).
    QString ProjectFolder;

    QList<TDeploymentFile> Files;
    QStringList FileLog;
    QList<TDeploymentComponent> Components;
    QList<TDeploymentJob> Jobs;
    QStringList JobLog;

    // Step 1: each existing file, then its form file when there is one and,
    // only then, its ".html" file when that exists; a missing file is
    // logged.
    void CollectFiles(const QStringList &fileNames);
    // Step 2: the classes of the objects of every form file in Files (with
    // "Page" once any form file was read), sorted, each once, with unit and
    // package. Raises ESilentException naming the form file and the reason
    // when one cannot be read as XML.
    void FindComponents();
    // Step 3: the copy list from Files and Components.
    void BuildCopyList();

    // The component classes a form file's objects name (objects with a
    // "class" and no "baseclass" attribute), in document order. The file's
    // first and last lines (the PHP tags) are left out; it is read as UTF-8
    // when its ".bom" marker exists, else in the legacy code page.
    static QStringList FormFileClasses(const QString &formFile);
    // A relative path cleaned, with "/" separators; a null string when it is
    // empty, absolute, or climbs above its start at any point.
    static QString SafeRelativePath(const QString &path);

private:
    bool addJob(const TDeploymentJob &job);
    QStringList FSources;
};
