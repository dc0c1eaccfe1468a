#pragma once
// "Version Information": every module (program, shared library, loaded
// plug-in) mapped into the IDE's process, with its version and folder,
// sorted by file name; Copy puts the list on the clipboard.

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QPushButton;
class QTreeWidget;

struct TModuleRow
{
    QString Name;
    // " major.minor.release.build", or "" when the module carries none.
    QString Version;
    // With its trailing "/".
    QString Folder;
};

// The files mapped into a process, in the order of its memory map
// ("/proc/self/maps" by default); each once.
QStringList LoadedModulePaths(const QString &mapsFile = QStringLiteral("/proc/self/maps"));
// One row per file name, sorted by name without case; two modules of one
// name in different folders give one row, with the folder whose path sorts
// first.
QList<TModuleRow> ModuleRows(const QStringList &paths);

class TVersionInfo : public QDialog
{
    Q_OBJECT
public:
    explicit TVersionInfo(QWidget *owner = nullptr);

    QTreeWidget *lvModules = nullptr;
    QPushButton *btnCopy = nullptr;
    QPushButton *btnOK = nullptr;
    // One line per listed module: name, version and folder.
    QStringList FLines;

    // Fills the list (once per showing).
    void FormShow();
    void btnCopyClick();

protected:
    void showEvent(QShowEvent *event) override;
};
