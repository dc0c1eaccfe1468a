#pragma once
// Routines that every part of the IDE shares: folders, temporary files,
// strings, settings-backed histories, process runs and windows, plus the
// TCommon object and the IDE's own exception class.
//
// All of it runs on the main thread. Paths use "/" and never depend on the
// process's working folder.

#include <QObject>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

class QComboBox;
class QTabWidget;
class QWidget;
class TStringList;

// A failure reported to the user by its message alone.
class ESilentException : public std::exception
{
public:
    explicit ESilentException(const QString &message);
    const QString &Message() const { return FMessage; }
    const char *what() const noexcept override { return FWhat.constData(); }

private:
    QString FMessage;
    QByteArray FWhat;
};

// ---- Folders and files ---------------------------------------------------

// The installation root: the folder above the program's folder, absolute,
// without a trailing "/".
QString GetInstallRoot();
// GetInstallRoot followed by "/scripts".
QString GetScriptsDir();
// The per-user base folder: the settings value "userdir" of the key
// "\Software\Maravel\Corvane\4.0\userdir" when it names an existing folder
// (as stored), else the user's data folder ($XDG_DATA_HOME). Raises
// "Could not determine User dir path" when neither can be had.
QString GetUserDir();
// GetUserDir followed by "/Maravel/Corvane/4.0/", created when missing; ends
// with "/".
QString GetUserDataDir();
// The user's documents folder without a trailing "/"; raises "Could not
// determine My Documents path".
QString GetMyDocumentsDir();
// This user's own temporary folder (mode 0700, below the system temporary
// folder), with a trailing "/".
QString GetTempDirectory();
// Creates a new empty file (mode 0600) in GetTempDirectory named "~", eight
// upper-case hexadecimal digits of a random number and Extension (given with
// its dot, may be empty), and returns its name. The file is created in the
// same step that chooses the name, so no other process can take the name in
// between; the caller writes over it. Raises ESilentException when no file
// can be created there.
QString GetUniqueTempFileName(const QString &Extension);
// The same kind of name, created as a new empty file in Folder (normal file
// permissions): Folder, "~", eight hexadecimal digits and Extension. Raises
// ESilentException with the system's reason when Folder takes no new file.
QString GetTempFileNameIn(const QString &Folder, const QString &Extension);
// FileName expanded against Dir to an absolute, cleaned path (an absolute
// FileName stays as it is, cleaned). Stored "\" separators are accepted.
QString ExpandFileNameFrom(const QString &Dir, const QString &FileName);
// True when Name is not empty and holds none of  " * / : < > ? \ |  so that
// the name is valid on every platform the IDE's files travel to.
bool IsValidFileName(const QString &Name);
inline constexpr const char InvalidFileNameChars[] = "\"*/:<>?\\|";

// ---- Strings -------------------------------------------------------------

// An identifier from a text: for a path, its file name without extension;
// every character outside 0-9, A-Z, a-z becomes "_".
QString MakeIdentifier(const QString &Text);
// MakeIdentifier of the trimmed text, "Component" for an empty text, and a
// leading "_" replaced by "C".
QString MakeValidIdentifier(const QString &Text);
QString ReverseString(const QString &S);
// 1-based position of the last occurrence of SubStr in S, 0 when absent.
int LastPos(const QString &SubStr, const QString &S);
// S without its first and last character ("" for fewer than two).
QString StripFirstAndLastChar(const QString &S);
// Clears List and fills it from Text split at Delimiter: only the delimiter
// splits (blanks do not), and a field in double quotes is taken without them.
void SplitDelimited(QChar Delimiter, const QString &Text, TStringList *List);
// Clears Target and adds the name part (before the first "=") of every line
// of Source.
void CopyValueNames(const TStringList &Source, TStringList &Target);
// Every character outside 7-bit ASCII becomes "?".
void ConvertStringsToASCII(TStringList &List);
// Deletes, depth first, every string list held as an object of List's
// lines (each object must be a TStringList or none); List itself stays.
void FreeNestedStringLists(TStringList &List);

// ---- Settings-backed histories of combo boxes ----------------------------

// Writes List's text (lines joined by line breaks) as one string value of
// Key, creating the key when missing.
void SaveStringsToRegistry(const QString &Key, const QString &ValueName, const TStringList &List);
// When Key exists, List's text becomes the value (empty when the value is
// missing); when the key is missing List stays as it is.
void LoadStringsFromRegistry(const QString &Key, const QString &ValueName, TStringList &List);
// Adds the combo box's text to its items unless they hold it already
// (compared without regard to case).
void AddComboTextToItems(QComboBox *Combo);

// ---- Processes -----------------------------------------------------------

enum class TRunOutcome {
    Finished,    // the program ran to its end (whatever its exit code)
    NotStarted,  // the program could not be started
    TimedOut,    // the time limit passed; the program was killed
    Cancelled,   // the caller cancelled or the application is quitting
};

struct TRunOptions
{
    // Time limit in milliseconds; 0 waits without limit.
    int timeoutMs = 60000;
    // Polled while waiting; returning true ends the run (the program is
    // killed).
    std::function<bool()> cancelled;
    // Folder the program starts in; empty for the IDE's own.
    QString workingDirectory;
};

// Runs Program with Arguments (no shell is involved), waits for it while the
// event loop keeps running, and appends what it wrote to standard output and
// standard error, as lines, to Output (lines are never cut where the
// program's writes happened to break). Text that is not valid UTF-8 is read
// as Windows-1252. Output is left unchanged when the program cannot start;
// after a time-out or cancellation it gets what was written until then.
TRunOutcome RunAndCaptureOutput(const QString &Program, const QStringList &Arguments,
                                TStringList &Output, const TRunOptions &Options = TRunOptions());
// Starts FileName with Parameters (no shell is involved; its output goes to
// the IDE's own) and waits, keeping the event loop running, until it ends,
// the time limit passes, the caller cancels or the application quits.
TRunOutcome ShellExecuteAndWait(const QString &FileName, const QStringList &Parameters,
                                const TRunOptions &Options = TRunOptions{0, {}, {}});

// Shows a window normally (restoring it when minimized), raises and
// activates it; true when it is the active window afterwards.
bool ForceForegroundWindow(QWidget *Window);
// Modifier flags of PostKeyToWindow.
enum TPostKeyFlags { pkShift = 1, pkAlt = 2, pkCtrl = 4 };
// Posts a key press and release (a Qt key code, with the modifiers given by
// Flags) to the window's focused widget (the window itself when nothing has
// the focus) and processes the pending events. Nothing for a null window.
void PostKeyToWindow(QWidget *Window, int Key, int Flags);

// The face names of the screen fonts, sorted; each line's object is the
// font type (1 bitmap, 4 scalable). Filled once, on first use.
TStringList &ScreenFonts();
void FillScreenFonts();
// Style names of the page being edited in the HTML designer; empty until it
// fills them.
TStringList &StyleNames();

// ---- TCommon -------------------------------------------------------------

class TCommon : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // " major.minor.release.build" of a program or library: the IDE's own
    // version for the running program, the version in a shared library's
    // file name ("libx.so.1.2.3" gives " 1.2.3.0"); empty when there is none.
    QString getAppVersionInfo(const QString &path);
    // The account that owns a file: Username is the owner's name, Domain the
    // name of this machine (owners are local accounts). False, with both
    // unchanged, when the file or its owner cannot be found.
    bool getFileOwner(const QString &FileName, QString &Domain, QString &Username);
    // Hides the tab bar and the frame of a tab widget, so that its pages fill
    // it and another control selects them.
    void RemovePageControlBorder(QTabWidget *pagecontrol);
};

// The one TCommon of the IDE.
TCommon &Common();
