/*
 * Feeds arbitrary bytes to the program's readers and aborts the process when a rule they should
 * keep is broken. FuzzSetup has to run first: it makes the private work folder, the application
 * object and the silent prompts that the targets rely on. A driver then takes a target from
 * FuzzTargets or FindFuzzTarget and calls its function with the input. The target hands the bytes
 * over in memory or through a file in the work folder, and many targets then write the result out
 * and read it back to compare. Refusing an input by the reader's own exception type is a normal
 * outcome; a failed FuzzCheck is not.
 */
#include "tests/fuzz/FuzzReaders.h"

#include "Brenvik/uTierlinkErrors.h"
#include "Brenvik/uTierlinkMetadataLoader.h"
#include "dataexplorer/uConnectionsFile.h"
#include "dataexplorer/uKeldaDriver.h"
#include "debugger/uCallStackList.h"
#include "designer/uDesignForm.h"
#include "designer/uDesignServices.h"
#include "designer/uEncodeDecode.h"
#include "designer/uFormFile.h"
#include "designer/uHTMLDTD.h"
#include "debugger/uXDebugProfiler.h"
#include "debugger/uXDebugger.h"
#include "debugger/uXMLTronHelper.h"
#include "editor/Diff.h"
#include "editor/SyntKeyMapping.h"
#include "language/dlib.h"
#include "language/php_language_syntax.h"
#include "language/uErrorInsight.h"
#include "language/uPHPFileIncluder.h"
#include "language/uUnitList.h"
#include "php_personality/uParse.h"
#include "php_personality/uProjectManagement.h"
#include "platform/IniFile.h"
#include "platform/TextEncoding.h"
#include "platform/Prompts.h"
#include "platform/Registry.h"
#include "shell/menus/ActionBands.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/models/uBreakpoints.h"
#include "shell/hub/uComponentText.h"
#include "shell/hub/uSourceCodeSettings.h"
#include "shell/mainwindow/uDesktops.h"
#include "shell/menus/uIDEMenus.h"
#include "widgets/uThemingSupport.h"
#include "shell/models/uWatchGroups.h"
#include "shell/browser/uWelcomePageTools.h"
#include "shell/browser/VirtualSite.h"
#include "services/uRegisteredOptions.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The folder of this process's files (settings, desktops, profiles).
QString &workDir()
{
    // Empty until FuzzSetup stores the path; a file name built from it before that would start at
    // the root of the file system.
    static QString dir;
    return dir;
}

QByteArray bytesOf(const uint8_t *data, size_t size)
{
    // Takes a copy with an explicit length, so NUL bytes inside the input are kept.
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

QString writeWorkFile(const QString &name, const uint8_t *data, size_t size)
{
    // The name is fixed by the caller, so a later input overwrites the file of the one before.
    const QString path = workDir() + QLatin1Char('/') + name;
    QFile file(path);
    // Truncating matters: a shorter input must not be followed by the tail of a longer one. With a
    // size of 0 the result is an empty file.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    // The path is returned even when the file could not be opened. The file object closes, and so
    // flushes, on leaving the function, before the caller lets a reader open the path.
    return path;
}

// Nothing a reader reports may wait for an answer.
class TSilentPrompts : public TPromptService
{
public:
    // A message box counts as answered with OK at once.
    TModalResult MessageDlg(const QString &, TMsgDlgType, TMsgDlgButtons, int) override { return mrOk; }
    // An input box counts as cancelled, and the text passed in stays as it was.
    bool InputQuery(const QString &, const QString &, QString &) override { return false; }
};

// ---- desktop files ----------------------------------------------------------------

void fuzzDesktop(const uint8_t *data, size_t size)
{
    // A fixed rectangle in place of the real screen, so the same input gives the same result on
    // each machine.
    const QRect work(0, 0, 1280, 720);
    QMainWindow window;
    // The window starts inside the work area (it ends at 1010 by 610 of 1280 by 720), so the check
    // below also holds when the file changes nothing.
    window.setGeometry(10, 10, 1000, 600);
    window.setCentralWidget(new QWidget);
    for (const char *name : {"Left", "Right", "BottomA", "BottomB", "Floating"}) {
        auto *dock = new QDockWidget(QString::fromLatin1(name), &window);
        dock->setObjectName(QString::fromLatin1(name));
        dock->setWidget(new QWidget);
        // The first letter of the name picks the side: B goes to the bottom, R to the right, and
        // the rest, including "Floating", to the left.
        window.addDockWidget(name[0] == 'B' ? Qt::BottomDockWidgetArea
                             : name[0] == 'R' ? Qt::RightDockWidgetArea
                                              : Qt::LeftDockWidgetArea,
                             dock);
    }
    TDesktops desktops;
    desktops.FMainForm = &window;
    // The lambdas hold copies of the rectangle, and the desktop code gets its screen sizes from
    // them.
    desktops.WorkArea = [work] { return work; };
    desktops.ScreenSize = [work] { return work.size(); };
    // Problems in the file are expected here and are dropped.
    desktops.OnProblem = [](const QString &) {};
    desktops.LoadDesktop(writeWorkFile(QStringLiteral("fuzz.dst"), data, size));

    // Whatever the file said, the window and its tool windows stay on the
    // screen.
    FuzzCheck(work.contains(window.geometry()), "main window outside the work area");
    // For tool windows only the size is checked, not the position.
    for (QDockWidget *dock : window.findChildren<QDockWidget *>())
        FuzzCheck(dock->width() <= work.width() && dock->height() <= work.height(),
                  "tool window larger than the work area");
}

// ---- settings file ----------------------------------------------------------------

void readKey(TRegistry &reg, const QString &path, int depth)
{
    // The depth limit bounds the recursion for files with very deep nesting; deeper keys are not
    // visited. A key that does not open is passed over.
    if (depth > 64 || !reg.OpenKey(path, false))
        return;
    // Each value is read as text, number and binary whatever its stored type, so the conversions
    // run on values that do not fit them.
    for (const QString &name : reg.GetValueNames()) {
        reg.ReadString(name);
        reg.ReadInteger(name);
        reg.ReadBinaryData(name);
    }
    // The list is taken before the recursion, because the calls below move the same registry
    // object to other keys.
    const QStringList keys = reg.GetKeyNames();
    for (const QString &key : keys)
        readKey(reg, path + QLatin1Char('\\') + key, depth + 1);
}

void fuzzSettings(const uint8_t *data, size_t size)
{
    // A folder of its own for every input: the settings store tells files
    // apart by their names and stamps, and a file written again within one
    // tick of the clock could pass for the one before.
    static int round = 0;
    const QString config = workDir() + QStringLiteral("/config-%1").arg(++round);
    // Has to be set before FileName() is called, so that the settings path follows this round's
    // folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    // Removes the folder of the round before, so no more than one stays behind during a long run;
    // in round 1 there is no config-0 to remove.
    QDir(workDir() + QStringLiteral("/config-%1").arg(round - 1)).removeRecursively();
    const QString file = TRegistry::FileName();
    QDir().mkpath(QFileInfo(file).absolutePath());
    // The document, and after a NUL byte its journal.
    const QByteArray bytes = bytesOf(data, size);
    // For example "ab", NUL, "cd" gives the document "ab" and the journal "cd". Without a NUL the
    // whole input is the document and no journal file is made.
    const qsizetype split = bytes.indexOf('\0');
    QFile out(file);
    if (out.open(QIODevice::WriteOnly))
        out.write(split < 0 ? bytes : bytes.left(split));
    // Closed explicitly so that the bytes are on disk before the registry reads the file; the
    // journal closes at the end of its own block.
    out.close();
    if (split >= 0) {
        QFile journal(file + QStringLiteral(".journal"));
        if (journal.open(QIODevice::WriteOnly))
            journal.write(bytes.mid(split + 1));
    }

    TRegistry reg;
    readKey(reg, QStringLiteral("\\"), 0);
    // Whatever the input left in the store, it must still accept a new key and value.
    FuzzCheck(reg.OpenKey(QStringLiteral("\\Software\\Fuzz"), true), "a key cannot be created");
    FuzzCheck(reg.WriteString(QStringLiteral("Value"), QStringLiteral("1")), "a value cannot be written");
    // A second registry object opens the key with creation off, so the key has to be there already
    // from the write above.
    TRegistry again;
    FuzzCheck(again.OpenKey(QStringLiteral("\\Software\\Fuzz"), false)
                  && again.ReadString(QStringLiteral("Value")) == QLatin1String("1"),
              "a written value is not read back");
    FuzzCheck(TRegistry::PendingChanges() == 0, "a write was not taken by the file");
}

// ---- tool-bar file ----------------------------------------------------------------

class TQuietContext : public TBaseCommandContext
{
public:
    // The answers describe an IDE with nothing open, so the commands get the same state for each
    // input and have no editor to act on.
    bool HasActiveEditor() const override { return false; }
    bool ActiveEditorCanFocus() const override { return false; }
    bool ActiveEditorFocused() const override { return false; }
    bool HasActiveProject() const override { return false; }
    bool HasActiveProjectOrModule() const override { return false; }
    int EditorTabCount() const override { return 0; }
    bool WelcomePageOpen() const override { return false; }
    bool FocusedEditor() const override { return false; }
    bool FocusedEditorHasSelection() const override { return false; }
    bool FocusedEditorCanUndo() const override { return false; }
    bool FocusedEditorCanRedo() const override { return false; }
    bool FocusedEditorCanPaste() const override { return false; }
    void FocusedEditorDo(const QString &) override {}
    bool IsDebugging() const override { return false; }
    bool IsRecordingMacro() const override { return false; }
    bool CanPlayMacro() const override { return false; }
    void RegisterOptionsPage(const QString &, const QMetaObject *) override {}
};

// The main window's bars with the base personality's commands, made once:
// loading a tool-bar file replaces what the bars hold.
struct TToolbarHost
{
    // The order of the members matters: they are destroyed in reverse, so the personality goes
    // before the context and the hub it was given, and the window goes last.
    QMainWindow window;
    TMainFormBands *bands = nullptr;
    TIDEMenus hub;
    TQuietContext context;
    std::unique_ptr<TBasePersonality> personality;

    TToolbarHost()
    {
        window.resize(1000, 700);
        bands = new TMainFormBands(&window);
        // The hub needs its menu host before the personality is made, because the personality is
        // constructed with that hub.
        hub.SetMenuHost(bands);
        personality = std::make_unique<TBasePersonality>(&hub, &context);
    }
};

void fuzzToolbars(const uint8_t *data, size_t size)
{
    // Built on the first call, not at program start, since widgets need the application object
    // that FuzzSetup makes.
    static TToolbarHost *host = new TToolbarHost;  // lives as long as the process
    QString error;
    // The result is ignored: a refused file is fine, but what the bars hold afterwards still has
    // to survive the save and load below.
    host->bands->ActionManager->LoadFromText(QString::fromUtf8(bytesOf(data, size)), &error);
    // What was loaded can be written and read again.
    const QString saved = host->bands->ActionManager->SaveToText();
    FuzzCheck(host->bands->ActionManager->LoadFromText(saved, &error), "a saved tool-bar file does not load");
}

// ---- connections file -------------------------------------------------------------

void fuzzConnections(const uint8_t *data, size_t size)
{
    // New drivers for each input, so connections from one input do not reach the next.
    TKeldaDrivers drivers;
    drivers.RegisterDrivers();
    const QString text = DecodeConnectionsText(bytesOf(data, size));
    // The same text is read twice with different line splitting. This split knows only CR LF, so a
    // text with bare LF arrives as one long line; the second pass then reads on top of what the
    // first one added.
    ReadConnectionsLines(drivers, text.split(QStringLiteral("\r\n")));
    ReadConnectionsLines(drivers, dlibSplitLines(text));
    // Turns the connections back into lines; the result is dropped, so the call only has to
    // finish.
    ConnectionsFileLines(drivers);
}

// ---- serialize() text --------------------------------------------------------------

void fuzzSerialize(const uint8_t *data, size_t size)
{
    // Invalid UTF-8 becomes replacement characters here, so the readers get a valid string
    // whatever the bytes were.
    const QString text = QString::fromUtf8(bytesOf(data, size));
    TEvalList list;
    // The list readers stand outside the try block: only the tree conversion is expected to report
    // bad text by an exception.
    ParseSerialized(QStringLiteral("value"), &list, text);
    TPhpStringList lines;
    PhpArrayToStringList(text, lines);
    TPhpTreeNodes nodes;
    try {
        PhpArrayToTreeView(text, nodes);
    } catch (const EPhpConvertError &) {
    }
}

// ---- form files and their values ----------------------------------------------------

// Every class has the same few properties, so values of any name in a
// damaged file find a line or go to the (absent) page module; but a class
// whose name starts with "X" is one the library does not have (the
// component becomes a placeholder that keeps what it read).
class TFuzzLibrary : public TDesignServices
{
public:
    bool IsBooleanProperty(TDesignComponent *, const QString &name) override
    {
        return name == QLatin1String("Visible");
    }
    int PropertyValueCount(TDesignComponent *, const QString &name) override
    {
        return name == QLatin1String("Link") ? 1 : -1;
    }
    bool IsLayoutManager(const QString &) override { return false; }
    void RealignParentLayout(const QString &, TDesignComponent *) override {}
    void RealignContainerLayout(const QString &, TDesignComponent *, const QRect &) override {}
    // The flag is really stored, not stubbed, so the target can check that loading clears it
    // again.
    bool IsLoadingForm() const override { return FLoading; }
    void SetLoadingForm(bool loading) override { FLoading = loading; }
    QString ComponentUnit(const QString &) override { return QString(); }
    void LoadClassInfo(TDesignComponent *component) override
    {
        // Leaves the component without properties, defaults, events or parents, which is how an
        // unknown class shows.
        if (component->DesignClassName().startsWith(QLatin1Char('X')))
            return;
        component->SetProperties(TStringList(QStringList{"Caption=", "Font.Color=", "Height=25", "Layer=", "Left=0",
                                                         "Link=", "Name=", "Top=0", "Visible=true", "Width=75"}));
        component->SetDefaults(TStringList(QStringList{"Caption=", "Visible=true"}));
        component->SetEvents(TStringList(QStringList{"OnClick="}));
        component->SetJSEvents(TStringList(QStringList{"jsOnClick="}));
        component->SetParents(TStringList(QStringList{"Control", "Component"}));
    }
    TDesignForm *FindIncludedDesignForm(TDesignForm *, const QString &) override { return nullptr; }

private:
    bool FLoading = false;
};

void fuzzFormFile(const uint8_t *data, size_t size)
{
    // Values: whatever the text, encoding and decoding give it back.
    const QString text = QString::fromUtf8(bytesOf(data, size));
    // Each text is encoded with both values of the keep flag, and both have to decode to the same
    // text. For example "a", NUL, "b" has to come back as "ab".
    const TEncodeDecode &coder = EncodeDecode();
    for (const bool keep : {false, true}) {
        // (A NUL character cannot be written: it is left out.)
        FuzzCheck(coder.Decode(coder.Encode(text, keep, false)) == QString(text).remove(QChar(0)),
                  "a value comes back from the entity encoder");
    }

    TFuzzLibrary library;
    // The design services now point to a local object, so both ways out of this function reset
    // them to null.
    SetDesignServices(&library);
    // These handlers are static and stay set after the call; they capture nothing, so they do not
    // depend on this function's locals.
    TFormFile::OnMissingComponent() = [](const QString &) {};
    TFormFile::OnUnknownClasses() = [](const QString &) {};
    TFormFile::OnReadNote() = [](const QString &) {};
    // The same bytes are loaded into a fresh form once as UTF-8 and once not.
    for (const bool utf8 : {true, false}) {
        TDesignForm form;
        form.SetUtf8(utf8);
        auto *root = new TDesignComponent(nullptr);
        library.LoadClassInfo(root);
        root->SetDesignClassName(QStringLiteral("Page1"));
        root->SetBaseClass(QStringLiteral("Page"));
        form.SetRootComponent(root, true);
        root->SetName(QStringLiteral("Page1"));
        // The unit itself is empty; the input goes into the form file beside it, with .xml before
        // the extension. LoadPage gets the path of the unit.
        const QString unit = writeWorkFile(QStringLiteral("unit1.php"), nullptr, 0);
        writeWorkFile(QStringLiteral("unit1.xml.php"), data, size);
        try {
            TFormFile::LoadPage(&form, unit);
        } catch (const EFormFileError &) {
            // A refused file leaves nothing to compare, so the next encoding is tried.
            continue;
        }
        FuzzCheck(!library.IsLoadingForm(), "the loading flag is cleared after a load");
        // Names stay names, and no two components of the page share one.
        QStringList names{root->Name().toLower()};
        for (TDesignComponent *component : form.Components()) {
            FuzzCheck(IsValidComponentName(component->Name()), "a component read has a valid name");
            FuzzCheck(!names.contains(component->Name().toLower()), "no two components share a name");
            names << component->Name().toLower();
        }
        // What was read is written and read again into the same text.
        const QStringList first = TFormFile::GetFormText(&form, QStringLiteral("(default)"));
        QString error;
        FuzzCheck(TFormFile::WriteFormFile(&form, FormFileName(unit), QStringLiteral("(default)"), &error),
                  "a form file is written");
        try {
            // Loads into the same form, which still holds the components of the first read; the
            // load has to replace them, not add to them.
            TFormFile::LoadFormFile(&form, FormFileName(unit), true);
        } catch (const EFormFileError &) {
            // An exception is allowed for the raw input, but not for a file the program has just
            // written itself.
            FuzzCheck(false, "a written form file is read");
        }
        FuzzCheck(TFormFile::GetFormText(&form, QStringLiteral("(default)")) == first,
                  "a written form file reads back into the same text");
    }

    // The same bytes as a translation of a page that holds two buttons.
    TDesignForm form;
    auto *root = new TDesignComponent(nullptr);
    library.LoadClassInfo(root);
    root->SetDesignClassName(QStringLiteral("Page1"));
    form.SetRootComponent(root, true);
    root->SetName(QStringLiteral("Page1"));
    // A well-formed page, so that anything unusual after the load comes from the translation file.
    const QByteArray page = "<?php\r\n<object class=\"Page1\" name=\"Page1\" baseclass=\"Page\">\r\n"
                            "  <object class=\"Button\" name=\"Button1\" >\r\n  </object>\r\n"
                            "  <object class=\"Button\" name=\"B1\" >\r\n  </object>\r\n</object>\r\n?>\r\n";
    const QString unit = writeWorkFile(QStringLiteral("page2.php"), nullptr, 0);
    writeWorkFile(QStringLiteral("page2.xml.php"), reinterpret_cast<const uint8_t *>(page.constData()),
                  size_t(page.size()));
    // The language goes into the file name: page2.es.xml.php beside page2.xml.php.
    writeWorkFile(QStringLiteral("page2.es.xml.php"), data, size);
    try {
        TFormFile::LoadPage(&form, unit);
    } catch (const EFormFileError &) {
        // Has to happen before returning, because the library is destroyed with this function.
        SetDesignServices(nullptr);
        return;
    }
    FuzzCheck(!library.IsLoadingForm(), "the loading flag is cleared after a load");
    FuzzCheck(root->Language() == QLatin1String("(default)"), "a page is in its default language after a load");
    // The count is 2 for the two buttons; the root is not among the components and is checked on
    // its own.
    FuzzCheck(form.ComponentCount() == 2 && form.FindComponent(QStringLiteral("Button1"))
                  && form.FindComponent(QStringLiteral("B1")) && root->Name() == QLatin1String("Page1"),
              "a translation changes no name and adds no component");
    // The text in the translated language, kept to compare with the text after the reload.
    const QStringList es = TFormFile::GetFormText(&form, QStringLiteral("es"));
    QString error;
    FuzzCheck(TFormFile::WriteFormFile(&form, FormFileName(unit, QStringLiteral("es")), QStringLiteral("es"), &error),
              "a translation is written");
    try {
        // Reloads the whole page, so the default form file and the rewritten translation are both
        // read again.
        TFormFile::LoadPage(&form, unit);
    } catch (const EFormFileError &) {
        FuzzCheck(false, "a written translation is read");
    }
    FuzzCheck(TFormFile::GetFormText(&form, QStringLiteral("es")) == es,
              "a written translation reads back into the same text");
    SetDesignServices(nullptr);
}

// ---- profiler files ----------------------------------------------------------------

void fuzzProfiler(const uint8_t *data, size_t size)
{
    TXDebugProfiler profiler;
    try {
        profiler.LoadFromFile(writeWorkFile(QStringLiteral("cachegrind.out"), data, size));
    } catch (const EInvalidProfilerFileFormat &) {
        // A file that is not accepted as a profile has no functions to look at.
        return;
    }
    // The results are dropped; the calls run the percentage arithmetic on whatever costs and
    // totals the file gave, zero included.
    for (const TProfFunc *func : profiler.Functions()) {
        profiler.InclusivePercent(func);
        profiler.SelfPercent(func);
        profiler.AvgInclusivePercent(func);
        profiler.AvgSelfPercent(func);
    }
}

// ---- PHP scanner and parsers --------------------------------------------------------

QStringList phpLines(const uint8_t *data, size_t size)
{
    return dlibSplitLines(QString::fromUtf8(bytesOf(data, size)));
}

void fuzzPhpScanner(const uint8_t *data, size_t size)
{
    TPHPLexer lexer;
    lexer.FFileName = QStringLiteral("/fuzz/input.php");
    // The lines have to be in place before Restart, which starts the scan on them.
    lexer.FLines = phpLines(data, size);
    lexer.Restart();
    // Every call takes at least one character or ends the text.
    const qsizetype limit = qsizetype(size) + 16;
    qsizetype tokens = 0;
    // yylex returns 0 at the end of the text. The count turns an endless loop into a failed check.
    while (lexer.yylex() != 0)
        FuzzCheck(++tokens <= limit, "the scanner does not come to an end");
    lexer.FreeStateStack();
}

void fuzzPhpParser(const uint8_t *data, size_t size)
{
    TUnitList list;
    TPHPFileIncluder includer;
    TPHPLexer lexer;
    TPHPParser parser;
    QStringList includedNames;
    // The parser is given plain pointers to locals of this function; they have to be set before
    // yyparse.
    parser.FScanner = &lexer;
    parser.FUnitList = &list;
    parser.FIncluder = &includer;
    parser.FIncludedNames = &includedNames;
    // Included files are not followed: the input is all there is.
    parser.OnIncludeFile = [](TPHPParser *, const QString &, QString &, bool) {};
    // Variables the scanner comes across are passed on to the parser, which pulls the tokens
    // during yyparse; the captured reference is valid for that time.
    lexer.OnVariable = [&parser](TPHPLexer *sender, const QString &name, int col, int line) {
        parser.LexerVariable(sender, name, col, line);
    };
    list.FCurrentTick = 1;
    parser.FGeneration = 1;
    parser.FFileName = QStringLiteral("/fuzz/input.php");
    parser.FFileTicks = 0;
    lexer.FFileName = parser.FFileName;
    lexer.FLines = phpLines(data, size);
    lexer.Restart();
    // The result is not looked at, since a syntax error is a normal outcome for such input.
    parser.yyparse();
    lexer.FreeStateStack();
}

void fuzzErrorInsight(const uint8_t *data, size_t size)
{
    TErrorInsight insight;
    insight.SetFileName(QStringLiteral("/fuzz/input.php"));
    // Set before Execute, so the errors reported during the run go to an empty handler.
    insight.OnError = [](TErrorInsight *, const QString &, int) {};
    insight.SetSource(phpLines(data, size));
    insight.Execute();
}

// ---- line diff ---------------------------------------------------------------------

// The input is two texts split at the first NUL byte, compared line by line
// through the line hash and byte by byte.
void fuzzLineDiff(const uint8_t *data, size_t size)
{
    const QByteArray bytes = bytesOf(data, size);
    const qsizetype split = bytes.indexOf('\0');
    const QByteArray first = split < 0 ? bytes : bytes.left(split);
    // Without a NUL byte the second text is empty and the input is compared with nothing.
    const QByteArray second = split < 0 ? QByteArray() : bytes.mid(split + 1);
    // Gives one number per line. Splitting an empty text still yields one empty line, so neither
    // list is empty; "x\ny\n" gives three entries, the last for the empty rest.
    const auto hashes = [](const QByteArray &text) {
        QList<quint32> out;
        for (const QByteArray &line : text.split('\n'))
            out << quint32(qHash(line));
        return out;
    };
    const QList<quint32> a = hashes(first), b = hashes(second);
    TDiff diff;
    FuzzCheck(diff.Execute(a.constData(), b.constData(), int(a.size()), int(b.size())), "a diff did not run");
    // The records walk both texts exactly once, in order.
    int next1 = 0, next2 = 0;
    for (int i = 0; i < diff.Count(); ++i) {
        const TCompareRec r = diff.GetCompare(i);
        // Anything but an addition uses up one line of text 1, and anything but a deletion one
        // line of text 2; other kinds use one of each. FuzzCheck is a function, so the increments
        // in its arguments run exactly once.
        if (r.Kind != ckAdd)
            FuzzCheck(r.oldIndex1 == next1++, "a line of text 1 out of order");
        if (r.Kind != ckDelete)
            FuzzCheck(r.oldIndex2 == next2++, "a line of text 2 out of order");
        // Compares the hashes, which are also what the diff compared, so two different lines with
        // the same hash do not fail here.
        if (r.Kind == ckNone)
            FuzzCheck(a[r.oldIndex1] == b[r.oldIndex2], "a match of different lines");
    }
    // Both counters have to end at the line counts, otherwise lines at the end were left out.
    FuzzCheck(next1 == a.size() && next2 == b.size(), "the records do not cover both texts");
    // The same object runs a second time, now on single bytes, so nothing of the first run may
    // disturb it. Here a text can have length 0.
    FuzzCheck(diff.Execute(first.constData(), second.constData(), int(first.size()), int(second.size())),
              "a character diff did not run");
}

// ---- debugger session: framing and replies ---------------------------------------

// The bytes arrive in reads whose sizes the input's own bytes choose; the
// framing never hands out a packet above the limit, keeps no more than one
// unfinished packet, and empties the buffer when it refuses.
void fuzzDbgpFraming(const uint8_t *data, size_t size)
{
    constexpr qsizetype limit = 4096;
    QByteArray buffer;
    size_t at = 0;
    while (at < size) {
        // Gives reads of 1 to 64 bytes, cut to what is left. A byte of 200 gives 200 % 64 + 1 = 9
        // bytes. The added 1 makes sure the loop moves on.
        const size_t chunk = std::min<size_t>(size - at, size_t(data[at] % 64) + 1);
        buffer.append(reinterpret_cast<const char *>(data + at), qsizetype(chunk));
        at += chunk;
        QString error;
        // The buffer is passed in and kept between rounds, so a packet split over several reads
        // comes together here.
        const QList<QByteArray> packets = TXDebuggerInstance::SplitPackets(buffer, limit, &error);
        for (const QByteArray &packet : packets)
            FuzzCheck(packet.size() > 0 && packet.size() <= limit, "a packet beyond the limit");
        if (!error.isEmpty())
            FuzzCheck(buffer.isEmpty(), "a refused buffer was kept");
        // The allowance of 64 is the size of the largest single read, so the buffer may hold at
        // most 4160 bytes after a split.
        FuzzCheck(buffer.size() <= limit + 64, "the buffer grows beyond one packet");
    }
}

// A reply as the session reads it, into every view it feeds.
void fuzzDbgpReply(const uint8_t *data, size_t size)
{
    const TXMLTronHelper reply(bytesOf(data, size));
    // Checks one direction only: a reply can be invalid for other reasons as well.
    if (reply.TooDeep())
        FuzzCheck(!reply.IsValid(), "a reply too deep counts as valid");
    // The calls from here on also run for an invalid reply, so each of them has to cope with one.
    reply.Attribute(QStringLiteral("response"), QStringLiteral("transaction_id"));
    reply.ErrorMessage();
    reply.GetEvalString();
    TWatch watch;
    reply.ReadIntoWatch(&watch);
    watch.GetValueText();
    // Uses the watch that was already filled above, so the error is read over existing content.
    reply.ReadErrorIntoWatch(&watch);
    TWatches context;
    reply.ReadContext(&context);
    context.GetValuesText();
    TCallStackList stack;
    reply.ReadCallStack(&stack, QStringLiteral("/fuzz/index.php"));
    stack.GetText();
}

// ---- project, group and project desktop files ---------------------------------------

void fuzzProject(const uint8_t *data, size_t size)
{
    // The manager outlives the call, so both project targets drop the group at the end and the
    // next input starts without it.
    TProjectManagerIntf &manager = ProjectManagerIntf();
    const QString file = writeWorkFile(QStringLiteral("fuzz.phprj"), data, size);
    TProject *project = manager.createNewProject(&TProject::staticMetaObject);
    // The project is put into the group before it is loaded.
    manager.projectgroup->SetActiveProject(project);
    project->loadfromfile(file);
    project->files.size();
    manager.DropGroup();
}

void fuzzProjectGroup(const uint8_t *data, size_t size)
{
    TProjectManagerIntf &manager = ProjectManagerIntf();
    const QString file = writeWorkFile(QStringLiteral("fuzz.groupproj"), data, size);
    manager.OpenProjectGroup(&TProjectGroup::staticMetaObject, file);
    manager.DropGroup();
}

// Flattens the groups into text with the titles and watches in order, so a lost, added, changed or
// moved entry makes the texts differ.
QString watchGroupsText(const TWatchGroups &groups)
{
    QStringList lines;
    for (int i = 0; i < groups.Count(); ++i) {
        lines << QStringLiteral("group ") + groups.Group(i)->Title;
        for (const TWatch *watch : groups.Group(i)->Watches)
            lines << watch->ToIniString();
    }
    return lines.join(QLatin1Char('\n'));
}

// One stored line per breakpoint, in list order, for the same kind of comparison.
QString breakpointsText(const TBreakpointManager &breakpoints)
{
    QStringList lines;
    for (const TBreakpoint *breakpoint : breakpoints.Breakpoints())
        lines << breakpoint->ToIniString();
    return lines.join(QLatin1Char('\n'));
}

// A project's desktop: whatever counts it claims, the breakpoints and watch
// groups read from it are written and read back the same (from the first
// save on: a save writes each title and line in its stored form), and every
// breakpoint read is on a line from 1 on.
void fuzzProjectDesktop(const uint8_t *data, size_t size)
{
    TIniFile ini;
    ini.SetText(DecodeText(bytesOf(data, size)));
    TWatchGroups groups;
    TBreakpointManager breakpoints;
    groups.LoadFromIni(ini);
    breakpoints.LoadFromIni(ini, QStringLiteral("/fuzz"));
    for (const TBreakpoint *breakpoint : breakpoints.Breakpoints())
        FuzzCheck(breakpoint->LineNumber() >= 1, "a breakpoint is read on a line below 1");
    QString previousGroups, previousBreakpoints;
    // Round 0 only records the stored form; rounds 1 and 2 have to reproduce it. Each round loads
    // into the same objects, so a load that added instead of replacing would show in round 1.
    for (int round = 0; round < 3; ++round) {
        TIniFile saved;
        groups.SaveToIni(saved);
        breakpoints.SaveToIni(saved, {});
        TIniFile read;
        // Goes through the text of the file, so writing and parsing are both covered and not just
        // the values in memory.
        read.SetText(saved.Text());
        groups.LoadFromIni(read);
        breakpoints.LoadFromIni(read, QStringLiteral("/fuzz"));
        const QString groupsNow = watchGroupsText(groups), breakpointsNow = breakpointsText(breakpoints);
        if (round > 0) {
            FuzzCheck(groupsNow == previousGroups, "watch groups change through the desktop file");
            FuzzCheck(breakpointsNow == previousBreakpoints, "breakpoints change through the desktop file");
        }
        previousGroups = groupsNow;
        previousBreakpoints = breakpointsNow;
    }
}

// ---- breakpoint and watch fields ---------------------------------------------------

// One stored watch line: what it reads as is written and read the same. As
// a breakpoint line, it is read on a line from 1 on or not at all.
void fuzzFields(const uint8_t *data, size_t size)
{
    const QString line = QString::fromUtf8(bytesOf(data, size));
    TWatch first(false);
    first.FromIniString(line);
    TWatch second(false);
    // Built from what the first watch writes, not from the raw line, since a damaged line may be
    // stored in a different form.
    second.FromIniString(first.ToIniString());
    FuzzCheck(first.FullName == second.FullName && first.Enabled == second.Enabled
                  && first.RepeatCount == second.RepeatCount && first.Digits == second.Digits
                  && first.DisplayFormat == second.DisplayFormat,
              "a watch line does not read back");
    TIniFile ini;
    ini.WriteString(QStringLiteral("Breakpoints"), QStringLiteral("Breakpoint0"), line);
    TBreakpointManager breakpoints;
    breakpoints.LoadFromIni(ini, QString());
    // The count is tested first, so GetBreakpoint(0) is not called on an empty list.
    FuzzCheck(breakpoints.Count() == 0 || breakpoints.GetBreakpoint(0)->LineNumber() >= 1,
              "a breakpoint is read on a line below 1");
}

// ---- the local URL schemes' paths ----------------------------------------------------

void makeWelcomeFolder()
{
    // The folder is made once and serves all later inputs of the process.
    static bool made = false;
    if (made)
        return;
    made = true;
    const QString folder = workDir() + QStringLiteral("/welcome");
    QDir().mkpath(folder + QStringLiteral("/Deutsch/sub"));
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    };
    write(folder + QStringLiteral("/index.html"), "<p>welcome</p>");
    write(folder + QStringLiteral("/Deutsch/index.html"), "<p>willkommen</p>");
    write(folder + QStringLiteral("/Deutsch/sub/a.css"), "p{}");
    // A marker outside the welcome folder: if its text turns up in a reply, the request got out.
    write(workDir() + QStringLiteral("/secret.txt"), "SECRET");
    // A link inside the folder that points to the marker, so a path can also lead out without any
    // "..".
    QFile::link(workDir() + QStringLiteral("/secret.txt"), folder + QStringLiteral("/link.txt"));
    SetWelcomePageFolder(folder, QStringLiteral("Deutsch"));
}

// A request of the welcome page's scheme and a path below a folder never
// reach a file outside the folder.
void fuzzLocalUrl(const uint8_t *data, size_t size)
{
    makeWelcomeFolder();
    const QByteArray bytes = bytesOf(data, size);
    // The bytes are tried as an encoded URL here and as a decoded string below, because Qt builds
    // the URL through a different entry each time.
    const TLocalSchemeReply reply = ServeWelcomePage(QUrl::fromEncoded("qvx:" + bytes));
    FuzzCheck(!reply.Data.contains("SECRET"), "a welcome page request left its folder");
    const TLocalSchemeReply plain = ServeWelcomePage(QUrl(QStringLiteral("qvx:") + QString::fromUtf8(bytes)));
    FuzzCheck(!plain.Data.contains("SECRET"), "a welcome page request left its folder");
    // The canonical path has links resolved, so the prefix test also works when the temporary
    // folder is itself reached through one.
    const QString folder = QDir(workDir() + QStringLiteral("/welcome")).canonicalPath();
    const QString file = SafePathBelow(folder, QString::fromUtf8(bytes));
    // An empty result means refused. The slash at the end of the prefix matters: without it a
    // sibling such as "welcome2" would pass.
    FuzzCheck(file.isEmpty() || file.startsWith(folder + QLatin1Char('/')), "a path left its folder");
}

// ---- code templates (the component text they are written in) ------------------------

void fuzzCodeTemplates(const uint8_t *data, size_t size)
{
    const QString text = DecodeText(bytesOf(data, size));
    try {
        // Raw input may be refused; the reads of text the program wrote itself, further down,
        // stand outside such a block.
        TComponentTextReader(text).Read();
    } catch (const EComponentTextError &) {
    }
    // Any text is written so that it reads back.
    TComponentTextWriter writer(QStringLiteral("TTemplatePopup"));
    writer.WriteText(QStringLiteral("Name"), text);
    writer.WriteTextList(QStringLiteral("Code.Strings"), text.split(QLatin1Char('\n')));
    const TComponentTextObject read = TComponentTextReader(writer.Text()).Read();
    // The size is tested first, so at(0) is valid; the first property is the name written above.
    FuzzCheck(read.Properties.size() == 2 && read.Properties.at(0).Value.TextValue == text,
              "a template text does not read back");
    // The editor settings of a file type in the same form: what was read is
    // written so that it reads back the same (an emptied value too).
    TSourceCodeSettings settings;
    try {
        // Even when this throws, the settings are used afterwards: whatever state they are in has
        // to survive writing and reading.
        settings.setAsString(text);
    } catch (const EComponentTextError &) {
    }
    TSourceCodeSettings again;
    // The comparison is between two written forms, so it does not depend on how the input spelled
    // its values.
    again.setAsString(settings.getAsString());
    FuzzCheck(again.getAsString() == settings.getAsString(), "source code settings do not read back");
}

// ---- key mappings and themes ----------------------------------------------------------

void fuzzKeyMapping(const uint8_t *data, size_t size)
{
    TSyntKeyMapping mapping = DefaultKeyMapping();
    try {
        // A refused file may leave the mapping as it was or partly changed; either has to be saved
        // and read back equal.
        mapping.LoadFromBytes(bytesOf(data, size));
    } catch (const EKeyMappingError &) {
    }
    // What was applied is written and read back the same.
    TSyntKeyMapping again = DefaultKeyMapping();
    // Starts from the same defaults as the first mapping and stands outside the try block, as
    // saved bytes have to load.
    again.LoadFromBytes(mapping.SaveToBytes());
    FuzzCheck(again == mapping, "a key mapping does not read back");
}

void fuzzTheme(const uint8_t *data, size_t size)
{
    TThemeSupport theme;
    // There is no check of the result; the load only has to finish, whatever the file holds.
    theme.loadfromfile(writeWorkFile(QStringLiteral("fuzz.theme"), data, size));
}

// ---- Brenvik's reading of server answers -------------------------------------------

// The three lists of a server's metadata as one JSON object
// {"ListClasses": [...], "ListMethods": [...], "ListMethodParameters": [...]}.
void fuzzBrenvik(const uint8_t *data, size_t size)
{
    // Input that is not JSON gives an empty object, and a missing or wrongly typed member an empty
    // array, so FromLists still runs, with nothing in its lists.
    const QJsonObject answer = QJsonDocument::fromJson(bytesOf(data, size)).object();
    try {
        const TVqProxyMetadata metadata = TVqRestMetaDataLoader::FromLists(
            answer.value(QLatin1String("ListClasses")).toArray(), answer.value(QLatin1String("ListMethods")).toArray(),
            answer.value(QLatin1String("ListMethodParameters")).toArray());
        // Walks down to the parameters, whose types have to fit into 16 bits without a sign.
        for (const TVqClassMetadata &cls : metadata.Classes)
            for (const TVqMethodMetadata &method : cls.Methods)
                for (const TVqParameterMetadata &parameter : method.Parameters)
                    FuzzCheck(parameter.DataType >= 0 && parameter.DataType <= 0xFFFF, "a data type out of range");
    } catch (const ETierlinkError &) {
    }
}

void fuzzDtd(const uint8_t *data, size_t size)
{
    // The HTML designer's DTD is read as ISO-8859-1, as the file is.
    THTMLDTD dtd;
    // Latin-1 maps each byte to one character, so no input is changed or rejected by the decoding.
    dtd.LoadFromText(QString::fromLatin1(bytesOf(data, size)));
    for (const QString &element : {QStringLiteral("e"), QStringLiteral("body"), QStringLiteral("td")}) {
        const QStringList attributes = dtd.ElementAttributes(element);
        // A set drops duplicates, so equal sizes mean none were there: three names with one
        // repeated give 3 against 2. An empty list passes.
        FuzzCheck(attributes.size() == QSet<QString>(attributes.cbegin(), attributes.cend()).size(),
                  "an attribute is listed once");
        for (const QString &attribute : attributes)
            dtd.AttributeValues(element, attribute);
    }
}

}  // namespace

const QList<TFuzzTarget> &FuzzTargets()
{
    // Made on the first call and kept until the process ends, so the pointers from FindFuzzTarget
    // stay valid.
    static const QList<TFuzzTarget> targets = {
        {"desktop", fuzzDesktop},         {"settings", fuzzSettings},
        {"toolbars", fuzzToolbars},       {"connections", fuzzConnections},
        {"serialize", fuzzSerialize},     {"profiler", fuzzProfiler},
        {"phpscanner", fuzzPhpScanner},   {"phpparser", fuzzPhpParser},
        {"errorinsight", fuzzErrorInsight}, {"linediff", fuzzLineDiff},
        {"dbgpframing", fuzzDbgpFraming}, {"dbgpreply", fuzzDbgpReply},
        {"project", fuzzProject},         {"projectgroup", fuzzProjectGroup},
        {"projectdesktop", fuzzProjectDesktop}, {"fields", fuzzFields},
        {"localurl", fuzzLocalUrl},       {"codetemplates", fuzzCodeTemplates},
        {"keymapping", fuzzKeyMapping},   {"theme", fuzzTheme},
        {"brenvik", fuzzBrenvik},         {"formfile", fuzzFormFile},
        {"dtd", fuzzDtd},
    };
    return targets;
}

const TFuzzTarget *FindFuzzTarget(const QString &name)
{
    // The name has to match exactly, including its case; an unknown name gives null, which the
    // caller has to test.
    for (const TFuzzTarget &target : FuzzTargets())
        if (name == QLatin1String(target.name))
            return &target;
    return nullptr;
}

void FuzzCheck(bool condition, const char *what)
{
    // A plain function and not an assert, so the checks also run in builds with NDEBUG defined.
    if (condition)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    // Ends the process by a signal, so a driver can tell a broken rule from a refused input.
    std::abort();
}

void FuzzSetup(int &argc, char **argv)
{
    static QTemporaryDir *folder = nullptr;
    // Further calls return here, so it can be called again without a second folder or application
    // object.
    if (folder)
        return;
    // Set only when the variable is empty, so another platform can still be chosen from outside.
    // It has to come before the application object, which reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    folder = new QTemporaryDir;
    workDir() = folder->path();
    // Settings and user data below the private folder, never the user's.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder->path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder->path() + QStringLiteral("/data")));
    // QApplication keeps references to argc and argv, which is why argc comes in by reference;
    // both have to live as long as the application.
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
    // Static because the prompt service is set by pointer and is used long after this function has
    // returned.
    static TSilentPrompts prompts;
    SetPromptService(&prompts);
    // Damaged settings files are the usual input here, so the report about them is dropped.
    TRegistry::SetDamageHandler([](const QString &) {});
    RegisterOptionCategories();
}
