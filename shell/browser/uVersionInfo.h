#pragma once
// "Version Information": every module (the program, each shared library
// and plug-in) loaded into the IDE's process, with its version and folder,
// sorted by file name; Copy puts the list on the clipboard. Other files
// the process maps (fonts, caches, shared memory, resources) are not
// modules and are not listed.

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

// The modules loaded into this process, as the dynamic linker lists them:
// the program's file, then each shared library in load order; each once,
// links resolved.
QStringList LoadedModulePaths();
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
