#pragma once
// Named desktops: window layouts saved as "<name>.dst" in the user data
// folder, and the temporary desktop kept while debugging.
//
// A desktop file is an INI file (kept as exact text). It holds first the
// dock layout: the main window's saved state in [Docking] and one
// [Window.<name>] section per tool window with its area, tab group, tab,
// visibility and bounds; then [EditWindow] Docked, [Screen] Width/Height
// (the work area when saved) and [MainForm] Left/Top/Width/Height/State.
// The saved state carries its size and digest ([Docking] StateSize and
// StateHash) and is used only when both match.
// Loading on another work area scales every saved position and size by the
// ratio of the work areas. When the saved state is missing or does not fit
// the windows of this build, the layout is rebuilt from the window
// sections, so hand-written desktops work too.
//
// Desktop names are file names: a name that is not a valid file name
// ("../x") is refused.

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QMainWindow;
class QObject;
class TAction;
class TActionClientItem;
class TIniFile;

// The dock layout part of a desktop file.
namespace DockLayout {
// Writes the layout of the main window's dock widgets (those with an
// object name) into the file's [Docking] and [Window.*] sections.
void Write(QMainWindow *mainWindow, TIniFile &ini);
// Restores the layout written by Write, scaling saved positions and sizes
// by sx horizontally and sy vertically and keeping them on the work area.
// The saved state is used only when it matches the size and digest written
// beside it; otherwise (and when it does not restore) the layout is rebuilt
// from the window sections. Values that are not plausible are left out and
// named in *problems. A file whose [Docking] Layout is "Default" and that
// has no saved state gets the IDE's own arrangement (defaultLayout, when
// given) with its window sections saying only which windows show, which
// is in front of its tab group and the sizes they give. Returns false
// when the file holds no layout.
bool Read(QMainWindow *mainWindow, const TIniFile &ini, double sx, double sy, const QRect &work,
          QStringList *problems = nullptr, const std::function<void()> &defaultLayout = {});
}  // namespace DockLayout

class TDesktops
{
public:
    TDesktops();
    ~TDesktops();

    // ---- Links ----
    QPointer<QMainWindow> FMainForm;
    // The screen's work area and full size (the primary screen's unless
    // replaced).
    std::function<QRect()> WorkArea;
    std::function<QSize()> ScreenSize;
    // The folder desktops live in (the user data folder unless replaced).
    std::function<QString()> DesktopFolder;
    // The edit window inside the main window or floating (absent: docked).
    std::function<bool()> IsEditWindowDocked;
    std::function<void(bool docked)> SetEditWindowDocked;
    // Lays the tool windows out as the IDE does at start (the layouts that
    // come with the IDE start from it).
    std::function<void()> ApplyDefaultLayout;
    // Around a load: hiding and showing windows that must not be in the
    // way, and registering drop targets again (run also after a failure).
    std::function<void()> OnBeforeLoad;
    std::function<void()> OnAfterLoad;
    // The list of saved desktops changed (desktop menu, IDE Insight, combo).
    std::function<void()> OnDesktopsChanged;
    // Told, one line at a time, what a desktop file said that could not be
    // used (the hub writes it to the Event Log; without it, a warning).
    std::function<void(const QString &text)> OnProblem;

    // Name of the desktop loaded last.
    QString FCurrentDesktop;
    // The temporary desktop kept while debugging.
    QString FTempDesktopFile;

    static bool IsValidDesktopName(const QString &name);
    // The file of a desktop (the name untrimmed, with ".dst").
    QString DesktopFileName(const QString &name) const;
    // The names of the saved desktops, sorted.
    QStringList GetDesktopNames() const;

    bool SaveDesktop(const QString &fileName);
    // Nothing happens (false) when the file does not exist. A damaged file
    // never stops the IDE: what can be trusted is applied (the main window
    // and the tool windows kept on the work area), the rest is left out and
    // reported through OnProblem.
    bool LoadDesktop(const QString &fileName);
    // Saves under a name; asks before replacing an existing desktop. False
    // when nothing was saved (blank or invalid name, replacing declined).
    bool SaveDesktopAs(const QString &name);
    void LoadNamedDesktop(const QString &name);
    void LoadCurrentDesktop();
    // Deletes a saved desktop; false when there was none of that name.
    bool DeleteDesktop(const QString &name);
    void SaveTempDesktop();
    void RestoreTempDesktop();
    void LoadDebugDesktop();
    // When the IDE closes: the arrangement the user leaves becomes the
    // current desktop (option "Desktop"/"Current", "Default Layout" at
    // first), which the next start loads, so the windows come back as they
    // were left. While a debug session's layout is shown, the arrangement
    // from before the session is kept; a minimized main window is kept in
    // the state it had before. False when nothing was written (no main
    // window, a current name that is not a valid desktop name, a file that
    // cannot be written).
    bool SaveCurrentDesktopAtExit();

    static QString GetCurrentDesktopName();
    static QString GetDebugDesktopName();
    // Stores a non-blank name and writes the options store.
    static void SetCurrentDesktopName(const QString &name);
    static void SetDebugDesktopName(const QString &name);

    // Puts one item per saved desktop, then a separator, in front of the
    // Save Desktop item of its menu (removing the previous ones and the
    // separators of that menu first).
    void RefreshDesktopMenu(TActionClientItem *saveDesktopItem);
    // The owner of the desktop items' actions (none: freed here).
    QPointer<QObject> FActionOwner;

    // Copies the default layouts, key mappings, code templates and Help
    // Insight files into the user data folder; files already there are
    // kept.
    static void PrepareUserFolder(const QString &programDir, const QString &installRoot,
                                  const QString &userDataDir);

private:
    void ReportProblems(const QString &fileName, const QStringList &problems) const;
    // SaveDesktop's work; keepMinimized false writes a minimized main
    // window in the state it had before it was minimized.
    bool writeDesktop(const QString &fileName, bool keepMinimized);

    QList<QPointer<TAction>> FDesktopActions;
    // The items made by the last RefreshDesktopMenu, with the tokens that
    // tell whether the menu still holds them.
    QList<QPair<TActionClientItem *, std::weak_ptr<int>>> FDesktopItems;
};
