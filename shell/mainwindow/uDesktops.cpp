#include "shell/mainwindow/uDesktops.h"

#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "shell/menus/ActionBands.h"
#include "services/uCommon.h"
#include "services/uConfigurationOptions.h"
#include "services/uDMLocalization.h"

#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QMainWindow>
#include <QCryptographicHash>
#include <QDebug>
#include <QScreen>
#include <QSet>
#include <QTabBar>
#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

namespace {

// The version of the main window's saved state in desktop files.
constexpr int LayoutVersion = 1;
const QString Docking = QStringLiteral("Docking");
const QString WindowPrefix = QStringLiteral("Window.");

// Desktop files live in the user's folder and are read at every start, so
// a damaged one must never stop the IDE: what they say is checked before it
// is used. A position or size beyond this lies on no screen arrangement;
// keeping raw values below it also keeps scaled values and rectangle edges
// far from the integer limit.
constexpr int MaxCoordinate = 100000;
// A saved work area outside these sides is not plausible; scaling by it
// would throw the windows off (or blow them up until painting never ends).
constexpr int MinScreenSide = 200;
constexpr int MaxScreenSide = 32768;
// A tool window is at least this wide and high.
constexpr int MinWindowSide = 20;

// The check written beside the main window's saved state: its size and its
// SHA-256 digest. A state without a matching check is never handed to the
// main window, which does not survive every damaged state.
QString stateDigest(const QByteArray &state)
{
    return QString::fromLatin1(QCryptographicHash::hash(state, QCryptographicHash::Sha256).toHex());
}

// The problems found while reading one desktop file, in the words the
// Event Log shows.
class TDesktopProblems
{
public:
    explicit TDesktopProblems(const QString &fileName) : FFileName(fileName) {}
    void Add(const QString &text) { FTexts.append(text); }
    const QStringList &Texts() const { return FTexts; }
    QString FileName() const { return FFileName; }

    // A whole number of the file within [low, high]; fallback when the key
    // is missing, and (reported) when the value is not such a number.
    int Number(const TIniFile &ini, const QString &section, const QString &key, int fallback, int low,
               int high)
    {
        if (!ini.ValueExists(section, key))
            return fallback;
        const int value = ini.ReadInteger(section, key, INT_MIN);
        if (value != INT_MIN && value >= low && value <= high)
            return value;
        Add(QStringLiteral("[%1] %2=%3 is not a plausible value and was not used")
                .arg(section, key, ini.ReadString(section, key, QString()).left(40)));
        return fallback;
    }
    int Coordinate(const TIniFile &ini, const QString &section, const QString &key, int fallback)
    {
        return Number(ini, section, key, fallback, -MaxCoordinate, MaxCoordinate);
    }

private:
    QString FFileName;
    QStringList FTexts;
};

// A rectangle moved and shrunk as little as needed to lie inside the work
// area, at least minSide wide and high (as far as the area allows).
QRect fitInto(const QRect &bounds, const QRect &work, int minSide)
{
    const int width = std::clamp(bounds.width(), std::min(minSide, work.width()), work.width());
    const int height = std::clamp(bounds.height(), std::min(minSide, work.height()), work.height());
    const int left = std::clamp(bounds.x(), work.x(), work.x() + work.width() - width);
    const int top = std::clamp(bounds.y(), work.y(), work.y() + work.height() - height);
    return QRect(left, top, width, height);
}

QString localText(const char *key, const char *english)
{
    if (dmlocalization) {
        const QString text = dmlocalization->lang->GetText(QString::fromLatin1(key));
        if (!text.isEmpty())
            return text;
    }
    return QString::fromUtf8(english);
}

QString areaName(Qt::DockWidgetArea area)
{
    switch (area) {
    case Qt::LeftDockWidgetArea: return QStringLiteral("Left");
    case Qt::RightDockWidgetArea: return QStringLiteral("Right");
    case Qt::TopDockWidgetArea: return QStringLiteral("Top");
    case Qt::BottomDockWidgetArea: return QStringLiteral("Bottom");
    default: return QStringLiteral("None");
    }
}

Qt::DockWidgetArea areaOf(const QString &name)
{
    if (name.compare(QLatin1String("Left"), Qt::CaseInsensitive) == 0)
        return Qt::LeftDockWidgetArea;
    if (name.compare(QLatin1String("Right"), Qt::CaseInsensitive) == 0)
        return Qt::RightDockWidgetArea;
    if (name.compare(QLatin1String("Top"), Qt::CaseInsensitive) == 0)
        return Qt::TopDockWidgetArea;
    if (name.compare(QLatin1String("Bottom"), Qt::CaseInsensitive) == 0)
        return Qt::BottomDockWidgetArea;
    return Qt::NoDockWidgetArea;
}

bool isSide(Qt::DockWidgetArea area)
{
    return area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
}

// The dock widgets of the main window that a desktop describes.
QList<QDockWidget *> docksOf(QMainWindow *mainWindow)
{
    QList<QDockWidget *> docks;
    for (QDockWidget *dock : mainWindow->findChildren<QDockWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!dock->objectName().isEmpty())
            docks.append(dock);
    return docks;
}

// Values are within MaxCoordinate and ratios within the plausible screen
// sides, so the result stays far from the integer limit.
int scaled(int value, double ratio)
{
    return int(std::lround(value * ratio));
}

struct TWindowEntry
{
    QDockWidget *dock = nullptr;
    Qt::DockWidgetArea area = Qt::NoDockWidgetArea;
    int group = -1;
    int tab = 0;
    bool visible = true;
    bool current = true;
    bool floating = false;
    QRect bounds;
    // Whether the section gives the width and the height: a size it leaves
    // out is the size the window has.
    bool hasWidth = true;
    bool hasHeight = true;
};

QList<TWindowEntry> readEntries(QMainWindow *mainWindow, const TIniFile &ini, TDesktopProblems &problems)
{
    QList<TWindowEntry> entries;
    for (const QString &section : ini.ReadSections()) {
        if (!section.startsWith(WindowPrefix, Qt::CaseInsensitive))
            continue;
        QDockWidget *dock = mainWindow->findChild<QDockWidget *>(section.mid(WindowPrefix.size()),
                                                                 Qt::FindDirectChildrenOnly);
        if (!dock)
            continue;
        TWindowEntry e;
        e.dock = dock;
        e.area = areaOf(ini.ReadString(section, QStringLiteral("Area")));
        e.group = problems.Number(ini, section, QStringLiteral("Group"), -1, -1, MaxCoordinate);
        e.tab = problems.Number(ini, section, QStringLiteral("Tab"), 0, 0, MaxCoordinate);
        e.visible = ini.ReadBool(section, QStringLiteral("Visible"), true);
        e.current = ini.ReadBool(section, QStringLiteral("Current"), true);
        e.floating = ini.ReadBool(section, QStringLiteral("Floating"), false);
        e.hasWidth = ini.ValueExists(section, QStringLiteral("Width"));
        e.hasHeight = ini.ValueExists(section, QStringLiteral("Height"));
        e.bounds = QRect(problems.Coordinate(ini, section, QStringLiteral("Left"), dock->x()),
                         problems.Coordinate(ini, section, QStringLiteral("Top"), dock->y()),
                         problems.Number(ini, section, QStringLiteral("Width"), dock->width(), 0, MaxCoordinate),
                         problems.Number(ini, section, QStringLiteral("Height"), dock->height(), 0, MaxCoordinate));
        entries.append(e);
    }
    return entries;
}

// Places the windows as the sections say: each area's tab groups in order,
// split along the area, the tabs of a group in order.
void rebuild(QMainWindow *mainWindow, const QList<TWindowEntry> &entries)
{
    for (Qt::DockWidgetArea area :
         {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea, Qt::TopDockWidgetArea, Qt::BottomDockWidgetArea}) {
        std::map<int, QList<TWindowEntry>> groups;
        for (const TWindowEntry &e : entries)
            if (e.area == area && !e.floating && e.group >= 0)
                groups[e.group].append(e);
        // The groups are split first: a window split off a tabbed one would
        // join its tabs.
        QDockWidget *previous = nullptr;
        for (auto &[number, members] : groups) {
            std::stable_sort(members.begin(), members.end(),
                             [](const TWindowEntry &a, const TWindowEntry &b) { return a.tab < b.tab; });
            QDockWidget *first = members.first().dock;
            first->setFloating(false);
            if (!previous)
                mainWindow->addDockWidget(area, first);
            else
                mainWindow->splitDockWidget(previous, first, isSide(area) ? Qt::Vertical : Qt::Horizontal);
            previous = first;
        }
        for (auto &[number, members] : groups) {
            for (int i = 1; i < members.size(); ++i) {
                members[i].dock->setFloating(false);
                mainWindow->tabifyDockWidget(members.first().dock, members[i].dock);
            }
        }
        for (const TWindowEntry &e : entries)
            if (e.area == area && !e.floating && e.group < 0)
                mainWindow->addDockWidget(area, e.dock);
    }
    for (const TWindowEntry &e : entries) {
        if (e.floating)
            e.dock->setFloating(true);
        e.dock->setVisible(e.visible);
    }
    for (const TWindowEntry &e : entries)
        if (e.visible && e.current && !e.floating)
            e.dock->raise();
}

}  // namespace

// ---- Dock layout ------------------------------------------------------------------

void DockLayout::Write(QMainWindow *mainWindow, TIniFile &ini)
{
    for (const QString &section : ini.ReadSections())
        if (section.compare(Docking, Qt::CaseInsensitive) == 0 || section.startsWith(WindowPrefix, Qt::CaseInsensitive))
            ini.EraseSection(section);
    const QByteArray state = mainWindow->saveState(LayoutVersion);
    ini.WriteString(Docking, QStringLiteral("State"), QString::fromLatin1(state.toBase64()));
    ini.WriteInteger(Docking, QStringLiteral("StateSize"), int(state.size()));
    ini.WriteString(Docking, QStringLiteral("StateHash"), stateDigest(state));

    const QList<QDockWidget *> docks = docksOf(mainWindow);
    // The tab groups, each in tab order: the main window's tab bars carry
    // the dock widget of every tab.
    struct TGroup
    {
        Qt::DockWidgetArea area;
        QList<QDockWidget *> members;
        QDockWidget *current;
        int position;
        int number = 0;
        QTabBar *bar = nullptr;
        // The group's extent: its window with the tab bar (what the main
        // window sizes when the group is resized).
        QRect bounds() const { return bar ? current->geometry().united(bar->geometry()) : current->geometry(); }
    };
    QList<TGroup> groups;
    QHash<QDockWidget *, int> groupOf;
    for (QTabBar *bar : mainWindow->findChildren<QTabBar *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Unused tab bars and the bar of a group with one open window are
        // put out of sight; their tabs say nothing.
        if (bar->count() < 2 || bar->isHidden())
            continue;
        TGroup group{Qt::NoDockWidgetArea, {}, nullptr, 0};
        group.bar = bar;
        for (int i = 0; i < bar->count(); ++i) {
            const quintptr id = bar->tabData(i).value<quintptr>();
            for (QDockWidget *dock : docks)
                if (reinterpret_cast<quintptr>(dock) == id && !groupOf.contains(dock))
                    group.members.append(dock);
        }
        if (group.members.size() != bar->count())
            continue;
        const int current = bar->currentIndex();
        group.current = group.members.value(current >= 0 ? current : 0);
        for (QDockWidget *dock : std::as_const(group.members))
            groupOf.insert(dock, int(groups.size()));
        groups.append(group);
    }
    for (QDockWidget *dock : docks) {
        if (groupOf.contains(dock) || dock->isFloating() || dock->isHidden())
            continue;
        if (mainWindow->dockWidgetArea(dock) == Qt::NoDockWidgetArea)
            continue;
        groupOf.insert(dock, int(groups.size()));
        groups.append(TGroup{Qt::NoDockWidgetArea, {dock}, dock, 0});
    }
    for (TGroup &group : groups) {
        group.area = mainWindow->dockWidgetArea(group.current);
        const QRect g = group.bounds();
        group.position = isSide(group.area) ? g.y() : g.x();
    }
    // Groups are numbered along their area.
    for (TGroup &group : groups)
        for (const TGroup &other : std::as_const(groups))
            if (other.area == group.area && other.position < group.position)
                ++group.number;

    for (QDockWidget *dock : docks) {
        const QString section = WindowPrefix + dock->objectName();
        const int group = groupOf.value(dock, -1);
        QRect bounds = dock->geometry();
        bool current = true;
        int tab = 0;
        if (group >= 0) {
            const TGroup &g = groups[group];
            bounds = g.bounds();
            current = g.current == dock;
            tab = int(g.members.indexOf(dock));
        }
        ini.WriteString(section, QStringLiteral("Caption"), dock->windowTitle());
        ini.WriteString(section, QStringLiteral("Area"), areaName(mainWindow->dockWidgetArea(dock)));
        ini.WriteInteger(section, QStringLiteral("Group"), group >= 0 ? groups[group].number : -1);
        ini.WriteInteger(section, QStringLiteral("Tab"), tab);
        ini.WriteBool(section, QStringLiteral("Current"), current);
        ini.WriteBool(section, QStringLiteral("Visible"), !dock->isHidden());
        ini.WriteBool(section, QStringLiteral("Floating"), dock->isFloating());
        ini.WriteInteger(section, QStringLiteral("Left"), bounds.x());
        ini.WriteInteger(section, QStringLiteral("Top"), bounds.y());
        ini.WriteInteger(section, QStringLiteral("Width"), bounds.width());
        ini.WriteInteger(section, QStringLiteral("Height"), bounds.height());
    }
}

bool DockLayout::Read(QMainWindow *mainWindow, const TIniFile &ini, double sx, double sy, const QRect &work,
                      QStringList *problemTexts, const std::function<void()> &defaultLayout)
{
    TDesktopProblems problems{QString()};
    const QString state = ini.ReadString(Docking, QStringLiteral("State"));
    const QList<TWindowEntry> entries = readEntries(mainWindow, ini, problems);
    const bool fromDefault = state.isEmpty() && defaultLayout
                             && ini.ReadString(Docking, QStringLiteral("Layout"))
                                        .compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0;
    if (fromDefault) {
        defaultLayout();
        for (const TWindowEntry &e : entries)
            e.dock->setVisible(e.visible);
        for (const TWindowEntry &e : entries)
            if (e.visible && e.current && !e.dock->isFloating())
                e.dock->raise();
    } else if (state.isEmpty() && entries.isEmpty()) {
        if (problemTexts)
            *problemTexts += problems.Texts();
        return false;
    }
    bool restored = false;
    if (!state.isEmpty()) {
        // The state goes to the main window only when it is exactly what
        // was saved: decoded without error, of the saved size and digest.
        const auto decoded =
            QByteArray::fromBase64Encoding(state.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        const bool intact = decoded && ini.ReadInteger(Docking, QStringLiteral("StateSize"), -1) == (*decoded).size()
                            && ini.ReadString(Docking, QStringLiteral("StateHash"), QString())
                                   .compare(stateDigest(*decoded), Qt::CaseInsensitive) == 0;
        if (intact)
            restored = mainWindow->restoreState(*decoded, LayoutVersion);
        else
            problems.Add(QStringLiteral("the saved window layout is damaged (it does not match its check) and "
                                        "was not used; the tool windows were placed from their sections"));
    }
    if (!restored && !fromDefault)
        rebuild(mainWindow, entries);

    // Sizes as saved, scaled to this work area and never beyond it: across
    // the area always, along it where the area holds more than one group.
    const auto width = [&](int value) { return std::clamp(scaled(value, sx), MinWindowSide, work.width()); };
    const auto height = [&](int value) { return std::clamp(scaled(value, sy), MinWindowSide, work.height()); };
    QHash<int, QSet<int>> groupsOfArea;
    for (const TWindowEntry &e : entries)
        if (!e.floating && e.group >= 0)
            groupsOfArea[e.area].insert(e.group);
    QList<QDockWidget *> horizontal, vertical;
    QList<int> widths, heights;
    for (const TWindowEntry &e : entries) {
        if (!e.visible)
            continue;
        if (e.floating) {
            e.dock->setGeometry(fitInto(QRect(scaled(e.bounds.x(), sx), scaled(e.bounds.y(), sy),
                                              scaled(e.bounds.width(), sx), scaled(e.bounds.height(), sy)),
                                        work, MinWindowSide));
            continue;
        }
        if (!e.current || e.area == Qt::NoDockWidgetArea)
            continue;
        const bool along = groupsOfArea.value(e.area).size() > 1;
        if ((isSide(e.area) || along) && e.hasWidth) {
            horizontal.append(e.dock);
            widths.append(width(e.bounds.width()));
        }
        if ((!isSide(e.area) || along) && e.hasHeight) {
            vertical.append(e.dock);
            heights.append(height(e.bounds.height()));
        }
    }
    if (!horizontal.isEmpty())
        mainWindow->resizeDocks(horizontal, widths, Qt::Horizontal);

    if (!vertical.isEmpty())
        mainWindow->resizeDocks(vertical, heights, Qt::Vertical);
    if (problemTexts)
        *problemTexts += problems.Texts();
    return true;
}

// ---- Desktops ---------------------------------------------------------------------

TDesktops::TDesktops()
{
    WorkArea = [] {
        const QScreen *screen = QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    };
    ScreenSize = [] {
        const QScreen *screen = QGuiApplication::primaryScreen();
        return screen ? screen->geometry().size() : QSize(1024, 768);
    };
    DesktopFolder = [] { return GetUserDataDir(); };
}

TDesktops::~TDesktops()
{
    for (const QPointer<TAction> &action : std::as_const(FDesktopActions))
        if (action && !FActionOwner)
            delete action.data();
}

bool TDesktops::IsValidDesktopName(const QString &name)
{
    return !name.trimmed().isEmpty() && IsValidFileName(name) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

QString TDesktops::DesktopFileName(const QString &name) const
{
    return PathJoin(DesktopFolder(), name + QStringLiteral(".dst"));
}

QStringList TDesktops::GetDesktopNames() const
{
    QStringList names;
    const QDir folder(DesktopFolder());
    for (const QString &file : folder.entryList(QDir::Files | QDir::CaseSensitive | QDir::Hidden)) {
        if (file.endsWith(QLatin1String(".dst")) && file.size() > 4)
            names.append(file.left(file.size() - 4));
    }
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

bool TDesktops::SaveDesktop(const QString &fileName)
{
    return writeDesktop(fileName, true);
}

bool TDesktops::writeDesktop(const QString &fileName, bool keepMinimized)
{
    TIniFile ini(fileName);
    // The file is written afresh: the layout first, then the window keys.
    ini.SetText(QString());
    if (FMainForm)
        DockLayout::Write(FMainForm, ini);
    ini.WriteBool(QStringLiteral("EditWindow"), QStringLiteral("Docked"),
                  IsEditWindowDocked ? IsEditWindowDocked() : true);
    const QRect work = WorkArea();
    ini.WriteInteger(QStringLiteral("Screen"), QStringLiteral("Width"), work.width());
    ini.WriteInteger(QStringLiteral("Screen"), QStringLiteral("Height"), work.height());
    if (FMainForm) {
        const Qt::WindowStates states = FMainForm->windowState();
        const QRect bounds = states & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)
                                 ? FMainForm->normalGeometry()
                                 : FMainForm->geometry();
        const int state = keepMinimized && states & Qt::WindowMinimized ? 1
                          : states & Qt::WindowMaximized                 ? 2
                                                                         : 0;
        ini.WriteInteger(QStringLiteral("MainForm"), QStringLiteral("Left"), bounds.x());
        ini.WriteInteger(QStringLiteral("MainForm"), QStringLiteral("Top"), bounds.y());
        ini.WriteInteger(QStringLiteral("MainForm"), QStringLiteral("Width"), bounds.width());
        ini.WriteInteger(QStringLiteral("MainForm"), QStringLiteral("Height"), bounds.height());
        ini.WriteInteger(QStringLiteral("MainForm"), QStringLiteral("State"), state);
    }
    return ini.UpdateFile();
}

bool TDesktops::LoadDesktop(const QString &fileName)
{
    if (!QFileInfo(fileName).isFile())
        return false;
    if (OnBeforeLoad)
        OnBeforeLoad();
    TDesktopProblems problems(fileName);
    struct TAfter
    {
        TDesktops *d;
        TDesktopProblems &problems;
        ~TAfter()
        {
            if (d->OnAfterLoad)
                d->OnAfterLoad();
            d->ReportProblems(problems.FileName(), problems.Texts());
        }
    } after{this, problems};

    const TIniFile ini(fileName);
    const QRect work = WorkArea();
    // Positions and sizes scale with the work area they were saved on, when
    // the saved one is plausible.
    const QSize screen = ScreenSize();
    const QString Screen = QStringLiteral("Screen");
    const int savedWidth = problems.Number(ini, Screen, QStringLiteral("Width"), screen.width(), MinScreenSide,
                                           MaxScreenSide);
    const int savedHeight = problems.Number(ini, Screen, QStringLiteral("Height"), screen.height(),
                                            MinScreenSide, MaxScreenSide);
    const double sx = savedWidth > 0 && work.width() > 0 ? double(work.width()) / savedWidth : 1.0;
    const double sy = savedHeight > 0 && work.height() > 0 ? double(work.height()) / savedHeight : 1.0;

    if (SetEditWindowDocked)
        SetEditWindowDocked(ini.ReadBool(QStringLiteral("EditWindow"), QStringLiteral("Docked"), true));
    if (!FMainForm)
        return true;

    // The main window first, so that the dock sizes set afterwards stay; a
    // window the file places is kept on the work area.
    const QString Main = QStringLiteral("MainForm");
    const QRect present = FMainForm->geometry();
    const bool placed = ini.ValueExists(Main, QStringLiteral("Left")) || ini.ValueExists(Main, QStringLiteral("Top"))
                        || ini.ValueExists(Main, QStringLiteral("Width"))
                        || ini.ValueExists(Main, QStringLiteral("Height"));
    QRect bounds(scaled(problems.Coordinate(ini, Main, QStringLiteral("Left"), present.x()), sx),
                 scaled(problems.Coordinate(ini, Main, QStringLiteral("Top"), present.y()), sy),
                 scaled(problems.Number(ini, Main, QStringLiteral("Width"), present.width(), 0, MaxCoordinate), sx),
                 scaled(problems.Number(ini, Main, QStringLiteral("Height"), present.height(), 0, MaxCoordinate), sy));
    if (placed && !work.isEmpty())
        bounds = fitInto(bounds, work, MinScreenSide);
    const int state = problems.Number(ini, Main, QStringLiteral("State"), 0, 0, 2);
    // A window that is already maximized stays so: taking it out and back
    // passes through its normal size on the way, and the window system does
    // that after the layout below is set, so the tool windows would be
    // squeezed into the normal size and keep that size when the window is
    // large again.
    const bool keepMaximized = state == 2 && FMainForm->isMaximized() && !FMainForm->isMinimized();
    // A file that says nothing of the main window (the layouts that come
    // with the IDE) leaves it as it is, maximized or not.
    const bool stated = ini.ValueExists(Main, QStringLiteral("State"));
    if (!keepMaximized && (placed || stated)) {
        FMainForm->setWindowState(FMainForm->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
        if (placed)
            FMainForm->setGeometry(bounds);
        if (state == 2)
            FMainForm->setWindowState(FMainForm->windowState() | Qt::WindowMaximized);
        else if (state == 1)
            FMainForm->setWindowState(FMainForm->windowState() | Qt::WindowMinimized);
    }

    QStringList layoutProblems;
    DockLayout::Read(FMainForm, ini, sx, sy, work.isEmpty() ? FMainForm->geometry() : work, &layoutProblems,
                     ApplyDefaultLayout);
    for (const QString &text : std::as_const(layoutProblems))
        problems.Add(text);
    return true;
}

void TDesktops::ReportProblems(const QString &fileName, const QStringList &problems) const
{
    for (const QString &problem : problems) {
        const QString text = QStringLiteral("Desktop \"%1\": %2").arg(QDir::toNativeSeparators(fileName), problem);
        if (OnProblem)
            OnProblem(text);
        else
            qWarning().noquote() << text;
    }
}

bool TDesktops::SaveDesktopAs(const QString &name)
{
    if (name.trimmed().isEmpty())
        return false;
    if (!IsValidDesktopName(name)) {
        MessageDlg(QStringLiteral("\"%1\" is not a valid desktop name: a name must not contain any of %2")
                       .arg(name, QString::fromLatin1(InvalidFileNameChars)),
                   mtError, mbOK);
        return false;
    }
    const QString fileName = DesktopFileName(name);
    if (QFileInfo::exists(fileName)) {
        const QString question = localText("IDS_58", "\"%s\" already exists. Replace it?");
        if (MessageDlg(QString(question).replace(QStringLiteral("%s"), name), mtConfirmation, mbYes | mbNo) != mrYes)
            return false;
    }
    if (!SaveDesktop(fileName)) {
        MessageDlg(QStringLiteral("Could not write the desktop file %1.").arg(fileName), mtError, mbOK);
        return false;
    }
    if (OnDesktopsChanged)
        OnDesktopsChanged();
    return true;
}

void TDesktops::LoadNamedDesktop(const QString &name)
{
    if (!IsValidDesktopName(name))
        return;
    FCurrentDesktop = name;
    LoadDesktop(DesktopFileName(name));
}

void TDesktops::LoadCurrentDesktop()
{
    const QString name = GetCurrentDesktopName();
    if (!name.trimmed().isEmpty())
        LoadNamedDesktop(name);
}

bool TDesktops::DeleteDesktop(const QString &name)
{
    if (!IsValidDesktopName(name))
        return false;
    const QString fileName = DesktopFileName(name);
    if (!QFileInfo(fileName).isFile())
        return false;
    if (!QFile::remove(fileName)) {
        MessageDlg(QStringLiteral("Could not delete the desktop file %1.").arg(fileName), mtError, mbOK);
        return false;
    }
    if (OnDesktopsChanged)
        OnDesktopsChanged();
    return true;
}

void TDesktops::SaveTempDesktop()
{
    FTempDesktopFile = GetUniqueTempFileName(QStringLiteral(".dst"));
    SaveDesktop(FTempDesktopFile);
}

void TDesktops::RestoreTempDesktop()
{
    if (FTempDesktopFile.isEmpty() || !QFileInfo(FTempDesktopFile).isFile())
        return;
    LoadDesktop(FTempDesktopFile);
    QFile::remove(FTempDesktopFile);
    FCurrentDesktop.clear();
}

bool TDesktops::SaveCurrentDesktopAtExit()
{
    const QString name = GetCurrentDesktopName();
    if (!FMainForm || !IsValidDesktopName(name))
        return false;
    const QString fileName = DesktopFileName(name);
    // A debug session's layout is on the screen until the session has
    // ended: what the user arranged is the desktop kept when it began.
    if (!FTempDesktopFile.isEmpty() && QFileInfo(FTempDesktopFile).isFile()) {
        TIniFile kept(fileName);
        kept.SetText(TIniFile(FTempDesktopFile).Text());
        return kept.UpdateFile();
    }
    // Started minimized, the IDE would not be seen.
    return writeDesktop(fileName, false);
}

void TDesktops::LoadDebugDesktop()
{
    const QString name = GetDebugDesktopName();
    if (name != FCurrentDesktop)
        LoadNamedDesktop(name);
}

QString TDesktops::GetCurrentDesktopName()
{
    return GetStringOption(QStringLiteral("Desktop"), QStringLiteral("Current"));
}

QString TDesktops::GetDebugDesktopName()
{
    return GetStringOption(QStringLiteral("Desktop"), QStringLiteral("Debug"));
}

void TDesktops::SetCurrentDesktopName(const QString &name)
{
    if (name.trimmed().isEmpty())
        return;
    SetStringOption(QStringLiteral("Desktop"), QStringLiteral("Current"), name);
    GetOptionsManager()->savetoregistry();
}

void TDesktops::SetDebugDesktopName(const QString &name)
{
    SetStringOption(QStringLiteral("Desktop"), QStringLiteral("Debug"), name);
    GetOptionsManager()->savetoregistry();
}

void TDesktops::RefreshDesktopMenu(TActionClientItem *saveDesktopItem)
{
    for (const auto &[item, alive] : std::as_const(FDesktopItems))
        if (!alive.expired())
            item->Free();
    FDesktopItems.clear();
    for (const QPointer<TAction> &action : std::as_const(FDesktopActions))
        if (action)
            action->deleteLater();
    FDesktopActions.clear();
    TActionClientItem *menu = saveDesktopItem ? saveDesktopItem->Parent() : nullptr;
    if (!menu)
        return;
    for (TActionClientItem *item : QList<TActionClientItem *>(menu->Items()))
        if (item->IsSeparator())
            item->Free();
    auto insert = [&] {
        TActionClientItem *item = menu->Insert(saveDesktopItem->Index());
        FDesktopItems.append({item, item->AliveToken()});
        return item;
    };
    for (const QString &name : GetDesktopNames()) {
        auto *action = new TAction(QStringLiteral("DesktopItem"), FActionOwner.data());
        action->SetCaption(EscapeAmpersands(name));
        action->OnExecute = [this, name](TAction *) { LoadNamedDesktop(name); };
        action->OnUpdate = [](TAction *a) { a->setEnabled(true); };
        FDesktopActions.append(action);
        insert()->SetAction(action);
    }
    insert()->SetCaption(QStringLiteral("-"));
}

namespace {

// Copies the files of a folder that match a pattern into another folder,
// never over a file that is already there.
void copyNew(const QString &from, const QString &pattern, const QString &to)
{
    const QDir source(from);
    if (!source.exists())
        return;
    for (const QString &name : source.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::CaseSensitive)) {
        const QString target = PathJoin(to, name);
        if (!QFileInfo::exists(target))
            QFile::copy(source.filePath(name), target);
    }
}

}  // namespace

void TDesktops::PrepareUserFolder(const QString &programDir, const QString &installRoot,
                                  const QString &userDataDir)
{
    QDir().mkpath(userDataDir);
    copyNew(programDir, QStringLiteral("*.dst"), userDataDir);
    const QString keymappings = PathJoin(userDataDir, QStringLiteral("Keymappings"));
    QDir().mkpath(keymappings);
    copyNew(programDir, QStringLiteral("*.kmp"), keymappings);
    const QString templates = PathJoin(userDataDir, QStringLiteral("templates"));
    QDir().mkpath(templates);
    copyNew(PathJoin(programDir, QStringLiteral("templates")), QStringLiteral("*.tpl"), templates);
    copyNew(PathJoin(installRoot, QStringLiteral("ObjRepos")), QStringLiteral("HelpInsight*"), userDataDir);
}
