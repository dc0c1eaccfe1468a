#pragma once
// New-gallery items: what File > New, the New Items dialog and IDE Insight
// list and run. Each personality creates its items (it owns them) and
// registers them with the hub, which keeps them in registration order with
// their pictures; an item that goes away leaves the hub by itself.
//
// - TRepositoryItem: the base, with the texts the gallery shows.
// - TRepositoryNewFile: a new file tab of the kind its extension names,
//   started from a markup template, added to the active project.
// - TRepositoryNewTextFile: asks for the extension first (New file dialog).
// - TRepositoryNewProjectGroup: closes everything and opens a new group.

#include <QObject>
#include <QString>
#include <functional>

class QDialog;

class TRepositoryItem : public QObject
{
    Q_OBJECT
public:
    explicit TRepositoryItem(QObject *owner = nullptr);
    ~TRepositoryItem() override;

    QString Caption;
    // "Category" or "Parent|Child".
    QString Category;
    QString Icon = QStringLiteral("empty.bmp");
    QString SmallIcon;
    int ImageIndex = 0;
    int GlobalImageIndex = -1;
    QString Description;
    QString Author = QStringLiteral("Maravel");
    QString Modified;
    QString Personality;
    // Set by the New Items dialog for one Execute: a new project joins the
    // open group instead of replacing it.
    bool ReuseProjectGroup = false;

    // Also sets SmallIcon: the name without its extension + "_small.bmp".
    void SetIcon(const QString &icon);
    // Creates what the item stands for; nothing in the base.
    virtual void Execute() {}
    // The item's picture in the main window's image list (added on first
    // use); -1 when there is no main window.
    int fixglobalimageindex();
    // The picture of an item whose icon file is missing: the type icon of
    // its file kind (file items), else a plain document.
    virtual QString FallbackIconKey() const { return QString(); }
};

class TRepositoryNewFile : public TRepositoryItem
{
    Q_OBJECT
public:
    explicit TRepositoryNewFile(QObject *owner = nullptr);
    QString Extension;
    // The markup template's name (without the extension).
    QString Ident;
    QString BaseName = QStringLiteral("unit");
    bool AddToProject = true;

    // Also sets the icons: the extension without its dot + ".bmp" and
    // "_small.bmp".
    void SetExtension(const QString &extension);
    void Execute() override;
    QString FallbackIconKey() const override;
};

class TRepositoryNewTextFile : public TRepositoryNewFile
{
    Q_OBJECT
public:
    explicit TRepositoryNewTextFile(QObject *owner = nullptr);
    void Execute() override;
    // Shows the New file dialog modally; tests replace it to answer it.
    static std::function<int(QDialog *dialog)> &ShowDialog();
};

class TRepositoryNewProjectGroup : public TRepositoryItem
{
    Q_OBJECT
public:
    explicit TRepositoryNewProjectGroup(QObject *owner = nullptr);
    void Execute() override;
};
