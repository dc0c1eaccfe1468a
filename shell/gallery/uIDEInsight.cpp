/*
 * Implements the searchable entries that run commands, open files, place or select components,
 * switch desktops and open option pages. A setter or constructor stores the target and derives the
 * caption, the shared row painter asks the entry for its picture and detail through virtual calls,
 * and running the entry mostly goes through the hub. Targets that are objects are held in guarded
 * pointers, which turn null when the object is destroyed, so they are tested before use. Picture
 * lookups give an empty pixmap when the hub or its images are absent, and the painter then draws
 * no picture.
 */
#include "shell/gallery/uIDEInsight.h"

#include "platform/ImageList.h"
#include "platform/Paths.h"
#include "shell/menus/ActionBands.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uModules.h"
#include "shell/hub/uPHPComponentCreation.h"
#include "shell/gallery/uRepositoryItems.h"
#include "shell/hub/uSourceModule.h"

#include <QFileInfo>
#include <QPainter>
#include <QWidget>

namespace {

// The hub, its menu host and the image list are tested in turn, because an entry may be painted
// while one of them does not exist.
QPixmap mainImage(int index)
{
    TIDEIntf *hub = ExistingIDEIntf();
    if (!hub || !hub->MenuHost() || !hub->MenuHost()->ImageList)
        return QPixmap();
    return hub->MenuHost()->ImageList->Image(index);
}

QPixmap fileTypeImage(int index)
{
    TIDEIntf *hub = ExistingIDEIntf();
    // The range check also covers an ImageIndex left at its default of -1, which gives no picture.
    if (!hub || index < 0 || index >= hub->FileTypeImages().size())
        return QPixmap();
    return hub->FileTypeImages().at(index).pixmap(16, 16);
}

QString folderOf(const QString &fileName)
{
    return QFileInfo(fileName).absolutePath();
}

}  // namespace

// Only the first of each mark goes, so a doubled ampersand keeps one: "R&&D:" becomes "R&D".
QString InsightControlCaption(const QString &text)
{
    QString caption = text;
    const int amp = int(caption.indexOf(QLatin1Char('&')));
    if (amp >= 0)
        caption.remove(amp, 1);
    const int colon = int(caption.indexOf(QLatin1Char(':')));
    if (colon >= 0)
        caption.remove(colon, 1);
    return caption;
}

// ---- TIDEInsightItem ------------------------------------------------------------

void TIDEInsightItem::Draw(QPainter &painter, const QRect &cell, const QColor &textColor) const
{
    const QPixmap picture = Picture();
    // The picture takes 20 to 36 from the cell's left edge, and the caption starts at 40. In a
    // cell 22 high it is drawn 3 below the top.
    if (!picture.isNull())
        painter.drawPixmap(cell.left() + 20, cell.top() + (cell.height() - 16) / 2, 16, 16, picture);
    // The clip and the pen colours set below are undone by restore(), so they do not carry over to
    // the next row.
    painter.save();
    painter.setClipRect(cell);
    painter.setPen(textColor);
    const QRect text(cell.left() + 40, cell.top(), cell.width() - 40, cell.height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, Caption);
    const QString detail = Detail();
    if (!detail.isEmpty()) {
        // The detail starts 4 pixels after the caption's end, as measured in the painter's font: a
        // caption 100 wide puts it at 144 from the cell's left edge.
        const int x = cell.left() + 44 + painter.fontMetrics().horizontalAdvance(Caption);
        painter.setPen(Qt::gray);
        painter.drawText(QRect(x, cell.top(), cell.right() - x, cell.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("(") + detail + QStringLiteral(")"));
    }
    painter.restore();
}

// ---- Commands ---------------------------------------------------------------------

void TCommandIDEInsightItem::SetAction(TAction *action)
{
    // The caption is copied once; if the action's caption changes later, SetAction() has to be
    // called again. A null action gives an empty caption and an entry that is not visible.
    FAction = action;
    Caption = action ? action->Caption() : QString();
    const int amp = int(Caption.indexOf(QLatin1Char('&')));
    if (amp >= 0)
        Caption.remove(amp, 1);
}

TAction *TCommandIDEInsightItem::Action() const
{
    return FAction;
}

void TCommandIDEInsightItem::Execute()
{
    if (FAction)
        FAction->Execute();
}

QString TCommandIDEInsightItem::Detail() const
{
    // An action that is gone or has no shortcut gives an empty text, and Draw() then leaves out
    // the brackets.
    return FAction && !FAction->ShortCut().isEmpty() ? FAction->ShortCut().toString(QKeySequence::NativeText)
                                                     : QString();
}

QPixmap TCommandIDEInsightItem::Picture() const
{
    if (!FAction)
        return QPixmap();
    // The action list's image comes first; without a list, images or an index of 0 or more, the
    // action's own icon is used.
    if (FAction->ActionList() && FAction->ActionList()->Images() && FAction->ImageIndex() >= 0)
        return FAction->ActionList()->Images()->Image(FAction->ImageIndex());
    return FAction->icon().pixmap(16, 16);
}

// ---- New-gallery items --------------------------------------------------------------

void TRepositoryIDEInsightItem::SetItem(TRepositoryItem *item)
{
    // The caption is a copy, while the picture is looked up through the item at each call and is
    // empty once the item is gone.
    FItem = item;
    Caption = item ? item->Caption : QString();
}

TRepositoryItem *TRepositoryIDEInsightItem::Item() const
{
    return FItem;
}

void TRepositoryIDEInsightItem::Execute()
{
    if (FItem)
        FItem->Execute();
}

QPixmap TRepositoryIDEInsightItem::Picture() const
{
    TIDEIntf *hub = ExistingIDEIntf();
    if (!FItem || !hub || !hub->RepositorySmallImages())
        return QPixmap();
    return hub->RepositorySmallImages()->Image(FItem->ImageIndex);
}

// ---- Palette components ------------------------------------------------------------

TComponentIDEInsightItem::TComponentIDEInsightItem(const QString &displayName, const QString &page,
                                                   bool htmlElement, const QImage &picture)
    : FPage(page), FHTMLElement(htmlElement)
{
    Category = QStringLiteral("Component Palette");
    Caption = displayName;
    // Scaled once here, so that Picture() only hands out the stored pixmap.
    if (!picture.isNull())
        FPicture = QPixmap::fromImage(picture.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TComponentIDEInsightItem::Execute()
{
    // The caption doubles as the key for creation: both branches find the component by it, so it
    // must stay the palette's name.
    if (!FHTMLElement) {
        CreatePHPComponent(Caption);
        return;
    }
    if (TIDEIntf *hub = ExistingIDEIntf(); hub && hub->DesignerLibrary())
        hub->DesignerLibrary()->PlaceHTMLElement(Caption);
}

// Asks the same target that Execute() would use: the component designer for library components,
// the HTML designer for elements.
bool TComponentIDEInsightItem::IsVisible() const
{
    if (!FHTMLElement)
        return CanCreatePHPComponent();
    TIDEIntf *hub = ExistingIDEIntf();
    return hub && hub->DesignerLibrary() && hub->DesignerLibrary()->CanPlaceHTMLElement();
}

QString TComponentIDEInsightItem::Detail() const
{
    // For "HTML=HTML Elements" the sign is at 4, so the text from 5 on is shown: "HTML Elements".
    // A page without the sign, such as "Standard", is shown whole.
    const int equals = int(FPage.indexOf(QLatin1Char('=')));
    return equals >= 0 ? FPage.mid(equals + 1) : FPage;
}

// ---- Components of the designed page and forms of the group -----------------------

void TDesignComponentIDEInsightItem::SetComponent(QObject *component, const QString &name, const QString &className,
                                                  const QImage &icon)
{
    // Name, class and picture are copies; only the component is watched, so an entry whose
    // component has been deleted still has a caption but is no longer visible.
    FComponent = component;
    Caption = name;
    FClassName = className;
    FPicture = icon.isNull() ? QPixmap()
                             : QPixmap::fromImage(icon.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TDesignComponentIDEInsightItem::Execute()
{
    TIDEIntf *hub = ExistingIDEIntf();
    if (FComponent && hub && hub->DesignerLibrary())
        hub->DesignerLibrary()->SelectDesignedComponent(FComponent);
}

bool TDesignComponentIDEInsightItem::IsVisible() const
{
    // Both are needed: the component may be deleted while a page is shown, or still exist when
    // none is in the Design view.
    return !FComponent.isNull() && CanCreatePHPComponent();
}

QPixmap TDesignComponentIDEInsightItem::Picture() const
{
    // Components without a palette icon fall back on a picture of the main image list.
    return FPicture.isNull() ? mainImage(62) : FPicture;
}

void TProjectGroupFormIDEInsightItem::SetForm(const QString &formName, const QString &fileName)
{
    Caption = formName;
    FFileName = fileName;
}

void TProjectGroupFormIDEInsightItem::Execute()
{
    TIDEIntf *hub = IDEIntf();
    // The module is activated before the view is switched. When the file yields no module, the
    // active module and view stay as they are.
    if (TModule *module = hub->OpenFile(FFileName, true)) {
        hub->ActivateModule(module);
        hub->SetActiveViewIndex(1);
    }
}

QString TProjectGroupFormIDEInsightItem::Detail() const
{
    return QFileInfo(FFileName).fileName();
}

QPixmap TProjectGroupFormIDEInsightItem::Picture() const
{
    TIDEIntf *hub = ExistingIDEIntf();
    return hub && hub->ProjectManager() ? hub->ProjectManager()->ProjectManagerImage(3) : QPixmap();
}

// ---- Open files -------------------------------------------------------------------

void TModuleIDEInsightItem::SetModule(TModule *module)
{
    // The caption is taken when the module is set; the detail and the picture are read from the
    // module later.
    FModule = module;
    Caption = module ? module->Caption() : QString();
}

void TModuleIDEInsightItem::Execute()
{
    if (FModule)
        IDEIntf()->ActivateModule(FModule);
}

QString TModuleIDEInsightItem::Detail() const
{
    // Modules of other kinds, and sources that have no file name yet, show no folder.
    auto *source = qobject_cast<TSourceModule *>(FModule.data());
    return source && !source->FFileName.isEmpty() ? folderOf(source->FFileName) : QString();
}

QPixmap TModuleIDEInsightItem::Picture() const
{
    return FModule ? fileTypeImage(FModule->GetImageIndex()) : QPixmap();
}

// ---- Recent files and projects -------------------------------------------------------

void TRecentFileIDEInsightItem::SetFileName(const QString &fileName)
{
    // The full path is kept for opening and for the folder shown as detail; only the caption is
    // shortened.
    FFileName = fileName;
    Caption = ExtractFileName(fileName);
}

void TRecentFileIDEInsightItem::Execute()
{
    TIDEIntf *hub = IDEIntf();
    // The open call may return null, for which nothing is activated.
    if (TModule *module = hub->OpenFile(FFileName, true))
        hub->ActivateModule(module);
}

QString TRecentFileIDEInsightItem::Detail() const
{
    return folderOf(FFileName);
}

QPixmap TRecentFileIDEInsightItem::Picture() const
{
    return fileTypeImage(ImageIndex);
}

void TProjectIDEInsightItem::Execute()
{
    TIDEIntf *hub = IDEIntf();
    // Unlike a recent file, the entry opens nothing: the project is already there and is only made
    // active. Caption, folder and picture still come from the file name.
    if (FProject && hub->ProjectManager())
        hub->ProjectManager()->SetActiveProject(FProject);
}

// ---- Desktops -----------------------------------------------------------------------

void TLayoutIDEInsightItem::Execute()
{
    // The caption is the desktop's name for loading, so it must not be altered for display.
    IDEIntf()->LoadNamedDesktop(Caption);
}

QPixmap TLayoutIDEInsightItem::Picture() const
{
    return mainImage(ImageIndex);
}

// ---- Option pages and their controls ----------------------------------------------

void TPreferencesIDEInsightItem::SetPagePath(const QString &path)
{
    FPagePath = path;
    update();
}

void TPreferencesIDEInsightItem::SetGroupCaption(const QString &caption)
{
    FGroupCaption = caption;
    update();
}

void TPreferencesIDEInsightItem::SetControlCaption(const QString &caption)
{
    FControlCaption = caption;
    update();
}

void TPreferencesIDEInsightItem::SetControlName(const QString &name)
{
    FControlName = name;
    update();
}

void TPreferencesIDEInsightItem::SetControl(QWidget *control)
{
    // Only the object name is kept, so the entry can outlive the control; a null control clears
    // the name.
    SetControlName(control ? control->objectName() : QString());
}

void TPreferencesIDEInsightItem::update()
{
    // Built anew from the parts, so the setters can be called in any order. Control "Port", group
    // "Server" and page "IDE | Debugger" give "Port - Server (IDE | Debugger)"; empty parts drop
    // out with their punctuation.
    Caption = FControlCaption;
    if (!FGroupCaption.isEmpty())
        Caption += QStringLiteral(" - ") + FGroupCaption;
    if (!FPagePath.isEmpty())
        Caption += QStringLiteral(" (") + FPagePath + QStringLiteral(")");
}

void TPreferencesIDEInsightItem::Execute()
{
    QString page = FPagePath;
    // The dialog is given the path without spaces around the bars and without its first part: "IDE
    // | Editor | Colors" becomes "IDE|Editor|Colors", then "Editor|Colors". A path without a bar
    // is passed whole.
    page.replace(QStringLiteral(" | "), QStringLiteral("|"));
    const int bar = int(page.indexOf(QLatin1Char('|')));
    if (bar >= 0)
        page = page.mid(bar + 1);
    IDEIntf()->ShowOptionsDialog(page, false, QStringLiteral("IDE"), FControlName, QString());
}

void TPreferencesIDEInsightItem::Draw(QPainter &painter, const QRect &cell, const QColor &textColor) const
{
    // The row shows the control with its group; the page follows in grey.
    struct TRow : TIDEInsightItem
    {
        QString detail;
        QPixmap picture;
        QString Detail() const override { return detail; }
        QPixmap Picture() const override { return picture; }
    } row;
    // A temporary row is painted instead of this entry because Caption already contains the page,
    // and the base painter would add it a second time as the detail.
    row.Caption = FControlCaption + (FGroupCaption.isEmpty() ? QString() : QStringLiteral(" - ") + FGroupCaption);
    row.detail = FPagePath;
    row.picture = Picture();
    // The base painter calls the row's own Detail() and Picture(), so both must be filled in
    // before this.
    row.TIDEInsightItem::Draw(painter, cell, textColor);
}

QPixmap TPreferencesIDEInsightItem::Picture() const
{
    return mainImage(ImageIndex);
}
