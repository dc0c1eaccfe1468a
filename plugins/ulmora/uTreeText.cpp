/*
 * Converts between a QTreeWidget and tab-indented text, in memory or as UTF-8 files, and asks for
 * the file names. Writing goes depth first, so a parent's line comes before its children's, and
 * reading relies on that order to find each node's parent among the lines already read.
 */
#include "plugins/ulmora/uTreeText.h"

#include <QFile>
#include <QFileDialog>
#include <QTreeWidget>

void ReadTreeText(QTreeWidget *tree, const QString &text)
{
    tree->clear();
    QList<QTreeWidgetItem *> parents;  // the last node of each level
    QString content = text;
    content.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (const QString &line : content.split(QLatin1Char('\n'))) {
        // Blank lines make no node; this also drops the empty piece split leaves after the final
        // line break.
        if (line.trimmed().isEmpty())
            continue;
        int level = 0;
        while (level < line.size() && line.at(level) == QLatin1Char('\t'))
            ++level;
        // A level deeper than one below the last node hangs below that node.
        level = qMin(level, int(parents.size()));
        // For the lines "A", tab "B", tab "C", "D": B and C both find A at parents[0], and D at
        // level 0 goes to the top.
        auto *item = level == 0 ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(parents.at(level - 1));
        item->setText(0, line.mid(level));
        // Forgets the nodes at this level and deeper, so the following lines can only hang below
        // the new node or its ancestors.
        parents.resize(level);
        parents << item;
    }
}

namespace {

void WriteItem(const QTreeWidgetItem *item, int level, QString &out)
{
    out += QString(level, QLatin1Char('\t')) + item->text(0) + QLatin1Char('\n');
    for (int i = 0; i < item->childCount(); ++i)
        WriteItem(item->child(i), level + 1, out);
}

}  // namespace

QString TreeText(const QTreeWidget *tree)
{
    QString out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        WriteItem(tree->topLevelItem(i), 0, out);
    return out;
}

bool LoadTreeText(QTreeWidget *tree, const QString &fileName)
{
    QFile file(fileName);
    // Opening comes first, so a file that cannot be opened leaves the tree as it was.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    ReadTreeText(tree, QString::fromUtf8(file.readAll()));
    return true;
}

bool SaveTreeText(const QTreeWidget *tree, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // An empty tree writes 0 bytes, which counts as success; only -1 is an error.
    return file.write(TreeText(tree).toUtf8()) >= 0;
}

QString AskTreeTextToLoad(QWidget *owner)
{
    return QFileDialog::getOpenFileName(owner, QStringLiteral("Load string list"), QString(),
                                        QStringLiteral("All files (*)"));
}

QString AskTreeTextToSave(QWidget *owner)
{
    // Uses a dialog object because the static getSaveFileName has no way to set a default suffix.
    QFileDialog dialog(owner, QStringLiteral("Save string list"), QString(),
                       QStringLiteral("Text files (*.TXT *.txt);;All files (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("TXT"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}
