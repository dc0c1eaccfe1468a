#include "shell/browser/uVersionInfo.h"

#include "services/uCommon.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMap>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <link.h>

QStringList LoadedModulePaths()
{
    // The dynamic linker's list of loaded objects: the program first (it
    // has no name there), then each shared library in load order. Mapped
    // data files (fonts, caches, shared memory, resources) are not
    // modules and are not in it; the kernel's virtual object has no file.
    QStringList paths;
    QSet<QString> seen;
    auto add = [&](const QString &path) {
        if (!path.startsWith(u'/') || seen.contains(path))
            return;
        seen.insert(path);
        paths.append(path);
    };
    add(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    QStringList libraries;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<QStringList *>(data)->append(QString::fromLocal8Bit(info->dlpi_name));
            return 0;
        },
        &libraries);
    for (const QString &library : libraries) {
        // A library loaded through a link keeps the name it was asked by.
        const QString real = QFileInfo(library).canonicalFilePath();
        add(real.isEmpty() ? library : real);
    }
    return paths;
}

QList<TModuleRow> ModuleRows(const QStringList &paths)
{
    // The paths sorted without case, each once.
    QMap<QString, QString> sortedPaths;
    for (const QString &path : paths)
        if (!sortedPaths.contains(path.toLower()))
            sortedPaths.insert(path.toLower(), path);
    // The first path (in that order) of each file name, names sorted.
    QMap<QString, QString> byName;
    for (const QString &path : sortedPaths) {
        const QString name = QFileInfo(path).fileName();
        if (!byName.contains(name.toLower()))
            byName.insert(name.toLower(), path);
    }
    TCommon common;
    QList<TModuleRow> rows;
    for (const QString &path : byName) {
        const QFileInfo info(path);
        QString folder = info.path();
        if (!folder.endsWith(u'/'))
            folder += u'/';
        rows.append({info.fileName(), common.getAppVersionInfo(path), folder});
    }
    return rows;
}

TVersionInfo::TVersionInfo(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("VersionInfo"));
    setWindowTitle(QStringLiteral("Version Information"));
    setWindowFlag(Qt::Tool);
    resize(436, 362);
    auto *layout = new QVBoxLayout(this);
    lvModules = new QTreeWidget(this);
    lvModules->setObjectName(QStringLiteral("lvModules"));
    lvModules->setRootIsDecorated(false);
    lvModules->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Version"), QStringLiteral("Path")});
    lvModules->setColumnWidth(0, 170);
    lvModules->setColumnWidth(1, 100);
    lvModules->setColumnWidth(2, 200);
    lvModules->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(lvModules, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnCopy = new QPushButton(QStringLiteral("&Copy"), this);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setDefault(true);
    buttons->addWidget(btnCopy);
    buttons->addWidget(btnOK);
    layout->addLayout(buttons);
    connect(btnCopy, &QPushButton::clicked, this, &TVersionInfo::btnCopyClick);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TVersionInfo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (lvModules->topLevelItemCount() == 0)
        FormShow();
}

void TVersionInfo::FormShow()
{
    for (const TModuleRow &row : ModuleRows(LoadedModulePaths())) {
        lvModules->addTopLevelItem(new QTreeWidgetItem({row.Name, row.Version, row.Folder}));
        FLines.append(row.Name + QStringLiteral(", ") + row.Version + QStringLiteral(", ") + row.Folder);
    }
}

void TVersionInfo::btnCopyClick()
{
    QString text;
    for (const QString &line : FLines)
        text += line + QStringLiteral("\r\n");
    QApplication::clipboard()->setText(text);
}
