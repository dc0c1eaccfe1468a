/*
 * Gives gallery items their picture names and, in Execute, makes what they stand for. A new file
 * goes through the hub: a free name is found, a module is created for it, a source module joins
 * the active project and takes its markup template, and the module is activated. The text file
 * item only fills in base name, extension and project choice, then hands over to that same path,
 * which reads these fields as it runs.
 */
#include "shell/gallery/uRepositoryItems.h"

#include "platform/ImageList.h"
#include "platform/Paths.h"
#include "services/uCommon.h"
#include "services/uDMLocalization.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/gallery/uNewFileDlg.h"
#include "shell/hub/uSourceModule.h"

#include "editor/uCodeEditor.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QFileInfo>
#include <QPainter>

// ---- TRepositoryItem ----------------------------------------------------------

TRepositoryItem::TRepositoryItem(QObject *owner) : QObject(owner)
{
    // The member initializer sets only Icon; this call derives the small name from it,
    // "empty_small.bmp".
    SetIcon(Icon);
}

TRepositoryItem::~TRepositoryItem()
{
    if (TIDEIntf *hub = ExistingIDEIntf())
        hub->UnregisterRepositoryItem(this);
}

void TRepositoryItem::SetIcon(const QString &icon)
{
    Icon = icon;
    // Drops a folder and only the last suffix: "forms/a.b.bmp" gives "a.b_small.bmp". An empty
    // name would give a bare "_small.bmp", hence the case below.
    SmallIcon = QFileInfo(icon).completeBaseName() + QStringLiteral("_small.bmp");
    if (icon.isEmpty())
        SmallIcon.clear();
}

int TRepositoryItem::fixglobalimageindex()
{
    if (GlobalImageIndex != -1)
        return GlobalImageIndex;
    TIDEIntf *hub = ExistingIDEIntf();
    // The -1 is not stored, so a later call tries again once the main window and its images exist.
    if (!hub || !hub->MenuHost() || !hub->RepositorySmallImages())
        return -1;
    // RGB32 carries no alpha, so magenta fills the background and AddMasked gets the same colour
    // as its mask.
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(QColor(0xFF, 0x00, 0xFF));
    {
        QPainter painter(&picture);
        hub->RepositorySmallImages()->Draw(painter, 0, 0, ImageIndex);
    }
    GlobalImageIndex = hub->MenuHost()->ImageList->AddMasked(picture, QColor(0xFF, 0x00, 0xFF));
    return GlobalImageIndex;
}

// ---- TRepositoryNewFile -----------------------------------------------------------

TRepositoryNewFile::TRepositoryNewFile(QObject *owner) : TRepositoryItem(owner) {}

void TRepositoryNewFile::SetExtension(const QString &extension)
{
    Extension = extension;
    // mid(1) drops the first character whatever it is, so the extension must come with its dot:
    // ".pas" gives "pas.bmp".
    Icon = extension.mid(1) + QStringLiteral(".bmp");
    SmallIcon = extension.mid(1) + QStringLiteral("_small.bmp");
}

QString TRepositoryNewFile::FallbackIconKey() const
{
    return QStringLiteral("new") + (Extension.isEmpty() ? QStringLiteral(".txt") : Extension);
}

namespace {

// A free name when no project manager answers: base name and the first
// number whose file neither exists nor is open, in the default projects
// folder.
QString freeFileName(TIDEIntf *hub, const QString &baseName, const QString &extension)
{
    const QString folder = GetMyDocumentsDir() + QLatin1Char('/') + strsProductName + QStringLiteral("/Projects/");
    // If unit1 exists on disk and unit2 is open but not yet saved, the result is unit3.
    for (int i = 1;; ++i) {
        const QString name = folder + baseName + QString::number(i) + extension;
        if (!QFileInfo::exists(name) && !hub->FindModule(name))
            return name;
    }
}

}  // namespace

void TRepositoryNewFile::Execute()
{
    TIDEIntf *hub = IDEIntf();
    const QString base = BaseName.isEmpty() ? QStringLiteral("unit") : BaseName;
    TProjectManagerLink *projects = hub->ProjectManager();
    QString fileName = projects ? projects->FreeFileName(base, Extension) : QString();
    if (fileName.isEmpty())
        fileName = freeFileName(hub, base, Extension);
    TModule *module = hub->CreateModule(fileName, hub->ModuleClassForFile(fileName), true);
    if (!module)
        return;
    // Other kinds of module skip the project and the template and are only activated.
    if (auto *source = qobject_cast<TSourceModule *>(module)) {
        if (AddToProject && projects && projects->HasProjectGroup())
            if (QObject *project = projects->ActiveProjectObject())
                projects->AddFileToProject(project, source->FFileName);
        hub->LoadMarkupTemplate(Extension, Ident, source->FEditor);
        // The text a new file starts with is no change of the user's.
        source->SetTextModified(false);
    }
    hub->ActivateModule(module);
}

// ---- TRepositoryNewTextFile -------------------------------------------------------

TRepositoryNewTextFile::TRepositoryNewTextFile(QObject *owner) : TRepositoryNewFile(owner) {}

std::function<int(QDialog *dialog)> &TRepositoryNewTextFile::ShowDialog()
{
    // A function-local static handed out by reference: an assignment through it holds for every
    // later call.
    static std::function<int(QDialog *)> show = [](QDialog *dialog) { return dialog->exec(); };
    return show;
}

void TRepositoryNewTextFile::Execute()
{
    BaseName = QStringLiteral("new");
    TIDEIntf *hub = IDEIntf();
    TNewFileDlg dialog(hub->MenuHost() ? hub->MenuHost()->Window() : nullptr);
    if (ShowDialog()(&dialog) != QDialog::Accepted)
        return;
    // A blank around the typed extension is no part of a file name.
    const QString typed = dialog.edExtension->text().trimmed();
    // "pas" becomes ".pas"; an empty entry stays empty and gives a name without extension, such as
    // "new1" from freeFileName. The field is set directly, not through SetExtension, so the item
    // keeps its gallery icons.
    Extension = typed.isEmpty() || typed.startsWith(QLatin1Char('.')) ? typed : QLatin1Char('.') + typed;
    AddToProject = dialog.chAddToCurrentProject->isChecked();
    TRepositoryNewFile::Execute();
}

// ---- TRepositoryNewProjectGroup ---------------------------------------------------

TRepositoryNewProjectGroup::TRepositoryNewProjectGroup(QObject *owner) : TRepositoryItem(owner) {}

void TRepositoryNewProjectGroup::Execute()
{
    TIDEIntf *hub = IDEIntf();
    // Closing comes before the new group is made, so the group is not closed with the rest;
    // without a project manager the call ends here.
    hub->CloseAll();
    if (TProjectManagerLink *projects = hub->ProjectManager())
        projects->NewProjectGroup();
}
