/*
 * Keeps the hub's list of tool windows: a spec registered under a name, and the dock window later
 * attached to that name. Registration has to come first, because SetToolWindow ignores an unknown
 * name. The windows are held by QPointer, so ToolWindow gives null again once a window is
 * destroyed.
 */
#include "shell/hub/uIDEIntf.h"

#include <QDockWidget>
#include <QHash>
#include <QPointer>

#include <algorithm>

namespace {

struct TRegisteredToolWindow
{
    TToolWindowSpec Spec;
    QPointer<QDockWidget> Window;
};

// In the order of registration; a name appears once.
QList<TRegisteredToolWindow> &registeredToolWindows()
{
    static QList<TRegisteredToolWindow> windows;
    return windows;
}

// The pointer leads into the list, so use it before anything else is appended.
TRegisteredToolWindow *findToolWindow(const QString &name)
{
    for (TRegisteredToolWindow &entry : registeredToolWindows())
        if (entry.Spec.Name == name)
            return &entry;
    return nullptr;
}

}  // namespace

void TIDEIntf::RegisterToolWindow(TToolWindowSpec spec)
{
    // Registering a name again replaces the spec but keeps its position and its window.
    if (TRegisteredToolWindow *entry = findToolWindow(spec.Name))
        entry->Spec = std::move(spec);
    else
        registeredToolWindows().append({std::move(spec), nullptr});
}

QList<TToolWindowSpec> TIDEIntf::ToolWindowSpecs()
{
    QList<TToolWindowSpec> specs;
    for (const TRegisteredToolWindow &entry : std::as_const(registeredToolWindows()))
        specs.append(entry.Spec);
    // Stable, so equal ranks stay in order of registration.
    std::stable_sort(specs.begin(), specs.end(), [](const TToolWindowSpec &a, const TToolWindowSpec &b) {
        return a.CreationRank < b.CreationRank;
    });
    return specs;
}

QDockWidget *TIDEIntf::ToolWindow(const QString &name)
{
    const TRegisteredToolWindow *entry = findToolWindow(name);
    return entry ? entry->Window.data() : nullptr;
}

void TIDEIntf::SetToolWindow(const QString &name, QDockWidget *window)
{
    if (TRegisteredToolWindow *entry = findToolWindow(name))
        entry->Window = window;
}
