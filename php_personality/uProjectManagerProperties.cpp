/*
 * Feeds the object inspector with the rows of the node selected in the Project Manager and carries
 * an edited file name back into the project. The registered provider recognises the wrapper and
 * asks it for rows; each row keeps only the project pointer, its row number and a file position.
 * Values are therefore read from the project at each call instead of being cached. A negative file
 * position marks a project row, and that sign decides which of the two row tables a call uses.
 */
#include "php_personality/uProjectManagerProperties.h"

#include "php_personality/uProjectManagement.h"
#include "php_personality/uProjectManager.h"
#include "platform/Paths.h"
#include "services/uCommon.h"

#include <QDir>
#include <QFileInfo>

#include <iterator>

namespace {

struct TRowText
{
    const char *Name;
    bool Editable;
};

// The rows of a project node and of a file node, in order.
constexpr TRowText ProjectRows[] = {{"File Name", true}, {"Full Path", false}};
// The order is part of the logic: GetValue switches on the position in this table, so 2 must stay
// "Form Name" unless both places change together.
constexpr TRowText FileRows[] = {{"Design Class", false}, {"File Name", true}, {"Form Name", false}, {"Full Path", false}};

QString folderOf(const QString &fileName)
{
    QString folder = QFileInfo(fileName).absolutePath();
    // The slash is needed because SetValue appends the typed name directly. A root folder already
    // ends in one and must not get a second.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// A file name typed into a "File Name" row that stays in its folder: no
// separators, no "." or "..". Empty when fine, else why not.
QString plainNameFault(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("A file name is required");
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".")
        || name == QLatin1String(".."))
        return QStringLiteral("'%1' is not a file name: the file stays in its folder").arg(name);
    return QString();
}

}  // namespace

// ---- TProjectManagerWrapper ----------------------------------------------------------------

void TProjectManagerWrapper::PropertiesProc(TPropertyKinds kinds, TPropertyRows &rows) const
{
    if (!node || !(kinds & pkProperty) || !ProjectManager())
        return;
    // The form file below a page has no rows of its own. Its parent, the page's node, answers for
    // it, so both show the same four rows.
    const TProjectNode *source = node;
    if (source->Data.Kind == pikAdditionalFile)
        source = dynamic_cast<const TProjectNode *>(source->parent());
    if (!source || !source->Data.Project)
        return;
    int count = 0;
    int fileIndex = -1;
    if (source->Data.Kind == pikProject) {
        count = int(std::size(ProjectRows));
    } else if (source->Data.Kind == pikFile) {
        count = int(std::size(FileRows));
        fileIndex = TProjectManager::FileIndexOf(source);
    } else {
        return;
    }
    for (int i = 0; i < count; ++i) {
        auto row = std::make_shared<TProjectManagerProperty>();
        row->project = source->Data.Project;
        row->propindex = i;
        row->fileindex = fileIndex;
        rows.append(row);
    }
}

void TProjectManagerWrapper::RegisterPropertyProvider()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ::RegisterPropertyProvider([](const QList<QObject *> &selection, TPropertyKinds kinds, TPropertyRows &rows) {
        // Looks at the first selected object only; an empty selection yields null here. Returning
        // false leaves the selection to others, while true claims it even when the node had no
        // rows to add.
        auto *wrapper = qobject_cast<TProjectManagerWrapper *>(selection.value(0));
        if (!wrapper)
            return false;
        wrapper->PropertiesProc(kinds, rows);
        return true;
    });
}

// ---- TProjectManagerProperty ---------------------------------------------------------------

QString TProjectManagerProperty::fileName() const
{
    if (!project)
        return QString();
    if (isProjectRow())
        return project->Filename();
    return project->files.value(fileindex);
}

QString TProjectManagerProperty::GetName() const
{
    if (isProjectRow())
        return propindex >= 0 && propindex < int(std::size(ProjectRows)) ? QLatin1String(ProjectRows[propindex].Name)
                                                                         : QString();
    return propindex >= 0 && propindex < int(std::size(FileRows)) ? QLatin1String(FileRows[propindex].Name)
                                                                  : QString();
}

QString TProjectManagerProperty::GetValue() const
{
    if (!project)
        return QString();
    const QString file = fileName();
    if (isProjectRow()) {
        switch (propindex) {
        case 0: return QFileInfo(file).fileName();
        // A project without a file name has no folder to show, and folderOf would still answer at
        // least a slash.
        case 1: return file.isEmpty() ? QString() : folderOf(file);
        default: return QString();
        }
    }
    if (fileindex >= project->files.size())
        return QString();
    switch (propindex) {
    case 0: return project->getDesignClassForFile(fileindex);
    case 1: return QFileInfo(file).fileName();
    case 2: return project->getFormNameForFile(fileindex);
    case 3: return folderOf(file);
    default: return QString();
    }
}

bool TProjectManagerProperty::IsReadOnly() const
{
    if (isProjectRow())
        return !(propindex >= 0 && propindex < int(std::size(ProjectRows)) && ProjectRows[propindex].Editable);
    return !(propindex >= 0 && propindex < int(std::size(FileRows)) && FileRows[propindex].Editable);
}

// An empty answer means either success or nothing to do (no project, a read-only row, no current
// name); a text is the reason for the refusal.
QString TProjectManagerProperty::SetValue(const QString &value)
{
    if (!project || IsReadOnly())
        return QString();
    const QString oldName = fileName();
    if (oldName.isEmpty())
        return QString();
    const QString typed = value.trimmed();
    if (const QString fault = plainNameFault(typed); !fault.isEmpty())
        return fault;
    // With "/work/site/index.php" as the old name, typing "home" or "home.txt" both give
    // "/work/site/home.php".
    const QString newName = ChangeFileExt(folderOf(oldName) + typed, ExtractFileExt(oldName));
    try {
        if (isProjectRow())
            project->rename(newName);
        else
            project->renamefile(oldName, newName);
    } catch (const ESilentException &e) {
        return e.Message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    }
    return QString();
}
