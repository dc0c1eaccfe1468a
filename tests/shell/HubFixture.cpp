#include "tests/shell/HubFixture.h"

#include "services/uConfigurationOptions.h"
#include "services/uRegisteredOptions.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>

// ---- Tab strip --------------------------------------------------------------------

int TTestTabStrip::AddTab(const QString &text, TModule *module)
{
    FTabs.append({text, module});
    return int(FTabs.size()) - 1;
}

void TTestTabStrip::DeleteTab(int index)
{
    // The current index is held within the remaining tabs: with three tabs and index 2, deleting
    // one gives 1, and deleting the only tab gives -1.
    FTabs.removeAt(index);
    if (FIndex >= TabCount())
        FIndex = TabCount() - 1;
}

void TTestTabStrip::SetTabText(int index, const QString &text)
{
    if (index >= 0 && index < FTabs.size())
        FTabs[index].first = text;
}

void TTestViewTabs::SelectView(int index)
{
    FIndex = index;
    FWindow->ViewChange(index);
}

// ---- Edit window ----------------------------------------------------------------

TTestEditWindow::TTestEditWindow(TIDEIntf *hub)
    : FHub(hub),
      FPages(new QStackedWidget(this)),
      FStatusBar(new QStatusBar(this))
{
    resize(600, 400);
    hub->AddEditWindow(this);
}

TTestEditWindow::~TTestEditWindow()
{
    // Modules still open go with the window, closed without a question.
    delete FPages;
    // Cleared before the hub is told, so PageControl() called during the removal yields null and
    // not a deleted widget.
    FPages = nullptr;
    FHub->RemoveEditWindow(this);
}

void TTestEditWindow::TabSetChange(int newIndex)
{
    // An index without a page gives null, and then the view tabs keep their content and no module
    // is activated.
    auto *module = qobject_cast<TModule *>(FPages->widget(newIndex));
    if (module && module->FNotebook)
        FViews.SetViews(module->FNotebook->PageNames(), module->FNotebook->PageIndex());
    FPages->setCurrentIndex(newIndex);
    if (module)
        module->Activated();
    FHub->HideSearchBar();
}

void TTestEditWindow::MakeCurrent()
{
    FHub->SetCurrentEditWindow(this);
}

void TTestEditWindow::ViewChange(int index)
{
    FHub->HideSearchBar();
    auto *module = qobject_cast<TModule *>(FPages->currentWidget());
    if (!module || !module->FNotebook)
        return;
    module->FNotebook->SetPageIndex(index);
    module->Activated();
}

// ---- Fixture --------------------------------------------------------------------

THubFixture::THubFixture()
    : Hub(std::make_unique<TIDEIntf>())
{
    Hub->SetMainForm(&MainForm);
    Hub->SetBasePersonality(&Base);
    Window = std::make_unique<TTestEditWindow>(Hub.get());
    Hub->SetMainEditWindow(Window.get());
    Window->MakeCurrent();
}

THubFixture::~THubFixture()
{
    // Window destructors call the hub, so it goes last. Resetting it here also ends it before Base
    // and MainForm, whose addresses it holds and which are declared after it.
    for (TTestEditWindow *window : OtherWindows)
        delete window;
    Window.reset();
    Hub.reset();
}

TSourceModule *THubFixture::Open(const QString &fileName)
{
    return qobject_cast<TSourceModule *>(Hub->OpenFile(fileName, true));
}

TTestEditWindow *THubFixture::NewEditWindow()
{
    auto *window = new TTestEditWindow(Hub.get());
    // The fixture's destructor deletes the windows in this list, so a test must not delete one
    // itself.
    OtherWindows << window;
    window->MakeCurrent();
    return window;
}

void PrepareOptions()
{
    static bool registered = false;
    if (!registered) {
        RegisterOptionCategories(GetOptionsManager());
        registered = true;
    }
    TOptionValues *source = GetOptionsManager()->getoptionvalues(QStringLiteral("Source Options"));
    source->addValue(QStringLiteral("Sets"), QString());
}

QString TestFolder(const QString &name)
{
    const QString folder = testsupport::sandboxDir() + QStringLiteral("/work/") + name;
    // A second call with the same name discards what the first one's user wrote.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

QString ReadText(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}
