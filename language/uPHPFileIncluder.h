#pragma once
// Which file an include statement names, and what the text and date of a
// file are. Included files are looked for next to the including file and
// in the folders of PHP's include_path (read from a php.ini); use_unit
// names are looked for below the component library's root folder first.
// For a file's text and date the owner is asked first, through hooks, so
// that files open in an editor are read from the editor rather than from
// disk.
//
// The background parse of code insight runs on another thread. Its reads
// (LoadFile, GetFileDate) pass no editor-lines slot to OnGetFileText: the
// owner's hook must then fill `lines` with a snapshot of the editor text
// taken on the main thread, never hand out the live buffer. Only
// GetEditableLines (main thread, refactoring) asks for the editor's own
// line list.
//
// Nothing here consults or changes the process's working folder.

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

// The line list of a file open in an editor, as a main-thread caller may
// read and change it.
class TEditorLines {
public:
    virtual ~TEditorLines() = default;
    virtual QStringList Lines() const = 0;
    virtual void SetLines(const QStringList &lines) = 0;
};

class TPHPFileIncluder;

// Text of a file: the hook sets handled when it knows the file, the
// editor's change counter (0 for a file read from disk) and the file's date
// (ms since the epoch, -1 unknown), and either fills lines or, when
// editorLines is not null, may hand out the editor's own line list there.
using TGetFileTextEvent = std::function<void(TPHPFileIncluder *sender, const QString &fileName, bool &handled,
                                             int &ticks, qint64 &date, TEditorLines **editorLines,
                                             QStringList &lines)>;
// Date and editor change counter of a file; either may be left unchanged.
using TGetFileDateEvent =
    std::function<void(TPHPFileIncluder *sender, const QString &fileName, int &ticks, qint64 &date)>;
using TGetProjectFilesEvent = std::function<void(TPHPFileIncluder *sender, QStringList &list)>;
// The files open in an editor (main thread).
using TGetOpenFilesEvent = std::function<void(TPHPFileIncluder *sender, QStringList &list)>;
using TGetFormTextEvent =
    std::function<void(TPHPFileIncluder *sender, const QString &fileName, QStringList &lines)>;

// Raised when the php.ini holding the include_path cannot be found.
class EIncludePathError : public std::runtime_error {
public:
    explicit EIncludePathError(const QString &message)
        : std::runtime_error(message.toStdString()), FMessage(message)
    {
    }
    const QString &Message() const { return FMessage; }

private:
    QString FMessage;
};

class TPHPFileIncluder {
public:
    // A php.ini file or a folder holding one; empty: the program's own
    // php.ini ("php/php.ini" beside the program). Raises EIncludePathError
    // when a location is given and leads to no file.
    explicit TPHPFileIncluder(const QString &phpIniLocation = QString());
    ~TPHPFileIncluder();
    TPHPFileIncluder(const TPHPFileIncluder &) = delete;
    TPHPFileIncluder &operator=(const TPHPFileIncluder &) = delete;

    TGetFileTextEvent OnGetFileText;
    TGetFileDateEvent OnGetFileDate;
    TGetProjectFilesEvent OnGetProjectFiles;
    TGetOpenFilesEvent OnGetOpenFiles;
    TGetFormTextEvent OnGetFormText;

    // The file whose folder relative include names are resolved against.
    QString FCurrentFile;

    const QString &PHPIniLocation() const { return FPHPIniLocation; }
    void SetPHPIniLocation(const QString &location);
    const QString &RootDir() const { return FRootDir; }
    void SetRootDir(const QString &folder);
    const QStringList &IncludePath() const { return FIncludePath; }

    // Reads the include_path of the php.ini (entries separated by ":").
    QString LoadIncludePath();

    QString FindIncludeFile(const QString &name, bool isUseUnit) const;
    // The include's quotes removed and resolved; "" when no file exists.
    QString ResolveInclude(const QString &name, bool isUseUnit) const;
    // The include resolved and its text (the hooks first, else the disk).
    void LoadInclude(const QString &name, bool isUseUnit, QString &resolved, QStringList &lines);

    qint64 GetFileDate(const QString &fileName, int &ticks);
    bool LoadFile(const QString &fileName, QStringList &lines, int &ticks, qint64 &date);
    bool GetFileText(const QString &fileName, QStringList &lines);
    bool GetEditableLines(const QString &fileName, QStringList &lines, TEditorLines *&editorLines);

    void GetProjectFiles(QStringList &list);
    void GetOpenFiles(QStringList &list);
    bool GetFormText(const QString &fileName, QStringList &lines);

    // The file's modification time in ms since the epoch, -1 when it cannot
    // be read.
    static qint64 FileDate(const QString &fileName);
    // Reads a text file into lines (decoded as the editor decodes files).
    static bool ReadLines(const QString &fileName, QStringList &lines);

private:
    QString FPHPIniLocation;
    QString FRootDir;
    QStringList FIncludePath;
};
