#pragma once
// The New gallery's PHP items that make pages, components and the projects
// built on them: each runs a PHP command or builds a small project from
// new pages, and the Tierlink REST client item is a wizard that generates a
// client proxy and a data module using it.
//
// The page modules make them for the PHP personality, which owns them and
// registers them in their places among its own items
// (InstallPageGalleryItems, before the personality is made; or
// RegisterPHPRepositoryItems when the page modules are installed after it).

#include "php_personality/uRepositoryProjectItems.h"

#include <QRect>

#include <functional>

class QDialog;
class TIDEIntf;
class TPHPPageModule;
class TDesignComponent;

// Runs one of the PHP personality's commands.
class TRepositoryPHPCommandItem : public TRepositoryItem
{
    Q_OBJECT
public:
    TRepositoryPHPCommandItem(const QString &command, QObject *owner);
    void Execute() override;

private:
    QString FCommand;
};

// Component > New Vorn Component...
class TRepositoryNewComponent : public TRepositoryPHPCommandItem
{
    Q_OBJECT
public:
    explicit TRepositoryNewComponent(QObject *owner = nullptr);
};

// A new form page ("Form" and "Frame").
class TRepositoryNewForm : public TRepositoryPHPCommandItem
{
    Q_OBJECT
public:
    explicit TRepositoryNewForm(QObject *owner = nullptr);
};

class TRepositoryNewDataModule : public TRepositoryPHPCommandItem
{
    Q_OBJECT
public:
    explicit TRepositoryNewDataModule(QObject *owner = nullptr);
};

class TRepositoryNewTemplatedForm : public TRepositoryPHPCommandItem
{
    Q_OBJECT
public:
    explicit TRepositoryNewTemplatedForm(QObject *owner = nullptr);
};

class TRepositoryNewMobilePage : public TRepositoryItem
{
    Q_OBJECT
public:
    explicit TRepositoryNewMobilePage(QObject *owner = nullptr);
    void Execute() override;
};

// A project with one form page.
class TRepositoryNewYarrowApplication : public TRepositoryNewEmptyProject
{
    Q_OBJECT
public:
    explicit TRepositoryNewYarrowApplication(QObject *owner = nullptr);
    void Execute() override;
};

// A project with a data module holding the "FBApplication" component and a
// form page that includes it.
class TRepositoryNewFacebookApplication : public TRepositoryNewEmptyProject
{
    Q_OBJECT
public:
    explicit TRepositoryNewFacebookApplication(QObject *owner = nullptr);
    void Execute() override;
};

// A project with one mobile page.
class TRepositoryNewMobileApplication : public TRepositoryNewEmptyProject
{
    Q_OBJECT
public:
    explicit TRepositoryNewMobileApplication(QObject *owner = nullptr);
    void Execute() override;
};

// The Tierlink REST client wizard.
class TRepositoryNewTierlinkClient : public TRepositoryItem
{
    Q_OBJECT
public:
    explicit TRepositoryNewTierlinkClient(QObject *owner = nullptr);
    void Execute() override;
    // Shows the wizard's dialog modally; tests replace it to answer it.
    static std::function<int(QDialog *dialog)> &ShowDialog();
};

// Places a component of the library class on the page with the bounds
// (left, top, right, bottom as in the rectangle's corners); null when the
// library has no such class or the page no designer.
TDesignComponent *PlaceLibraryComponent(TPHPPageModule *page, const QString &className, const QRect &bounds);

// Gives the PHP personality the maker of these items
// (PageGalleryItemMaker), so that it registers them in their places.
void InstallPageGalleryItems();

// Registers the items the gallery does not hold yet (after the personality's
// own, when they were not made with it), owned by the PHP personality, and
// gives the SOAP server application its service module.
void RegisterPHPRepositoryItems(TIDEIntf *hub);
