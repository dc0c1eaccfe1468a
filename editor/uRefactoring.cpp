/*
 * Finds the uses of a PHP element and makes edit lists, without touching any text until
 * ApplyEditOps. FindReferences parses the edited file, its includes and the files that reach it;
 * parser events keep the current class, function and expression type, and matches land in FFound,
 * which RenameEdits turns into line edits. The other edits run FRefacParser in a mode set through
 * FMode and read its results. SetFileName, SetSource and code insight must be in place first,
 * since positions refer to FSource. Lines count from 1 in the parsers and from 0 in the edits.
 */
#include "editor/uRefactoring.h"

#include "editor/php_language_syntax_refac.h"
#include "editor/uCodeFormatter.h"
#include "editor/uDeclareFieldDlg.h"
#include "editor/uRenameElementDlg.h"
#include "editor/uUnchangedPlacesDlg.h"
#include "editor/php_language_syntax_refac_events.h"
#include "language/dlib.h"
#include "language/uCodeInsight.h"
#include "language/uErrorInsight.h"
#include "language/uIncludeReach.h"
#include "language/uPHPFileIncluder.h"
#include "language/uUnitInfo.h"
#include "language/uUnitList.h"
#include "platform/Prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <map>

namespace {

// Compares absolute paths without regard to letter case on every platform, so "A.php" and "a.php"
// count as one file. A relative name is taken from the process's current folder.
bool sameFile(const QString &a, const QString &b)
{
    return QFileInfo(a).absoluteFilePath().compare(QFileInfo(b).absoluteFilePath(), Qt::CaseInsensitive) == 0;
}

// Takes off one "$" only: "$x" gives "x" and "$$x" gives "$x".
QString withoutDollar(const QString &name)
{
    return name.startsWith(u'$') ? name.mid(1) : name;
}

QString unquoted(const QString &name)
{
    // Both ends must carry the same quote, and a lone quote is too short to be a pair: "LIMIT" in
    // quotes gives LIMIT, while a name quoted on one side comes back unchanged.
    if (name.size() >= 2 && (name.front() == u'\'' || name.front() == u'"') && name.back() == name.front())
        return name.mid(1, name.size() - 2);
    return name;
}

// PHP finds functions, methods and classes in any letter case: every
// spelling of such a name is a use. Variables, properties and constants
// keep their case.
bool anyCaseKind(TElementType kind)
{
    return kind == etFunction || kind == etClassFunction || kind == etClass || kind == etInterface;
}

}  // namespace

// ---- Set-up ---------------------------------------------------------------------------

TRefactoring::TRefactoring(QObject *owner)
    : QObject(owner)
    , FRefacLexer(std::make_unique<TPHPLexerRefac>())
    , FRefacParser(std::make_unique<TPHPParserRefac>())
{
    FRefacParser->FLexer = FRefacLexer.get();
}

TRefactoring::~TRefactoring() = default;

void TRefactoring::SetFileName(const QString &fileName)
{
    FFileName = fileName;
    FRefacParser->FFileName = fileName;
}

// Writes a ";" before each "?>", which gives the last statement before a tag its end. No line is
// added, so line numbers stay the same; columns after a tag move right by one, and FileColumn
// takes them back.
QStringList TRefactoring::LoadedLines(const QStringList &lines)
{
    QString text = lines.join(u'\n');
    text.replace(QStringLiteral("?>"), QStringLiteral(";?>"));
    return dlibSplitLines(text);
}

// For example the file line "<?php a() ?> b" is loaded as "<?php a() ;?> b": the b stands in
// column 15 there, one "?>" lies before it, and the answer is column 14. Columns are 1-based on
// both sides.
int TRefactoring::FileColumn(const QString &loadedLine, int col)
{
    // Every "?>" before the column stands one character further right in
    // the loaded line than in the file.
    int shift = 0;
    for (qsizetype at = loadedLine.indexOf(QStringLiteral("?>")); at >= 0 && at < col - 1;
         at = loadedLine.indexOf(QStringLiteral("?>"), at + 2))
        ++shift;
    return col - shift;
}

void TRefactoring::SetSource(const QStringList &lines)
{
    // FSource keeps the file's own lines, which the edits are made for, while the lexer gets the
    // loaded ones. The raised serial makes SourceHasSyntaxErrors parse again at its next call.
    FSource = lines;
    FRefacLexer->SetLines(LoadedLines(lines));
    ++FSourceSerial;
}

QString TRefactoring::Indentation(const QString &line)
{
    qsizetype n = 0;
    while (n < line.size() && line.at(n) == u' ')
        ++n;
    return line.left(n);
}

// ---- Busy bracket and checks ------------------------------------------------------------

bool TRefactoring::BeginBusy()
{
    // Fails when this object or code insight is at work or no unit is current. The bracket does
    // not nest, so a caller that gets true must call EndBusy on every way out, and before it uses
    // another method that begins one; RenameEdits therefore searches first.
    if (FBusy || !FCodeInsight || FCodeInsight->IsBusy() || !FCodeInsight->CurrentUnit())
        return false;
    FBusy = true;
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(Qt::WaitCursor);
    return true;
}

void TRefactoring::EndBusy()
{
    if (!FBusy)
        return;
    FBusy = false;
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::restoreOverrideCursor();
}

bool TRefactoring::HasSyntaxErrors(const QStringList &lines, bool wrap)
{
    QStringList text = lines;
    // A fragment without tags would be read as plain HTML and show no error, so wrap puts it
    // between PHP tags.
    if (wrap) {
        text.prepend(QStringLiteral("<?php"));
        text.append(QStringLiteral("?>"));
    }
    TErrorInsight insight;
    int errors = 0;
    insight.SetOnError([&errors](TErrorInsight *, const QString &, int) { ++errors; });
    insight.SetSource(text);
    const int result = insight.Execute();
    return errors > 0 || result != 0;
}

bool TRefactoring::IsRenameKind(TElementType kind)
{
    // Interfaces and the other kinds not listed cannot be renamed. RenameEdits asks again and
    // answers an empty list for them.
    switch (kind) {
    case etDefine:
    case etFunction:
    case etClass:
    case etClassFunction:
    case etClassField:
    case etGlobalVar:
    case etLocalVar:
    case etClassConstant:
    case etParameter:
        return true;
    default:
        return false;
    }
}

bool TRefactoring::CanRename(TElementInfo *element, int, int)
{
    if (SourceHasSyntaxErrors())
        return false;
    return element && IsRenameKind(element->elementType);
}

bool TRefactoring::CanDeclareField(int line, int col, const QString &expression)
{
    if (SourceHasSyntaxErrors() || !FCodeInsight)
        return false;
    TClassFuncElementInfo *function = nullptr;
    TClassFuncElementInfo *aClass = nullptr;
    // The caret comes 0-based and is looked up 1-based. A field can be declared only from inside a
    // method; a function outside a class fails the test below.
    FCodeInsight->FindScopeAt(line + 1, col + 1, function, aClass);
    if (!function || !aClass || function->elementType != etClassFunction)
        return false;
    // Nothing under the caret: the user names the new field in the dialog.
    if (expression.trimmed().isEmpty())
        return true;
    QStringList parts;
    QString op;
    FCodeInsight->SplitExpression(expression, parts, op);
    // Accepted are "$this->total", with $this as the first of two parts, and a single name such as
    // "$total"; $this alone and longer chains such as "$this->a->b" are refused.
    if (parts.size() == 2)
        return parts.at(0).compare(QStringLiteral("$this"), Qt::CaseInsensitive) == 0;
    if (parts.size() == 1)
        return parts.at(0).compare(QStringLiteral("$this"), Qt::CaseInsensitive) != 0;
    return false;
}

TRefactoringDialogs *TRefactoring::ActiveDialogs()
{
    // Dialogs set from outside win over the built-in boxes. The boxes get the present code insight
    // at each call, since it may have been set after this object was made.
    FDialogBoxes.Insight = FCodeInsight;
    return FDialogs ? FDialogs : &FDialogBoxes;
}

// ---- Rename ---------------------------------------------------------------------------

std::unique_ptr<TEditorOpList> TRefactoring::Rename(TElementInfo *element, QString &newName, bool &viewReferences)
{
    // Asks for the name, makes the edits, then asks about the places they leave out; null means
    // there is no element or the user declined. newName and viewReferences carry the answers back,
    // the name already with its added "$".
    if (!element)
        return nullptr;
    TRefactoringDialogs *dialogs = ActiveDialogs();
    newName = element->display;
    viewReferences = true;
    if (!dialogs->AskRename(element, newName, viewReferences))
        return nullptr;
    // A variable's or a property's name is written with its "$": one typed
    // without it gets it, rather than a rename refused later as a syntax
    // error.
    switch (element->elementType) {
    case etGlobalVar:
    case etLocalVar:
    case etParameter:
    case etClassField:
        if (element->display.startsWith(u'$') && !newName.isEmpty() && !newName.startsWith(u'$'))
            newName.prepend(u'$');
        break;
    default:
        break;
    }
    std::unique_ptr<TEditorOpList> ops = RenameEdits(element, newName);
    // The search reads only files that include the declaring one; callers
    // elsewhere in the project would be left broken without a word.
    const QStringList unchanged = UnsearchedOccurrences();
    // The list was built from what the search inside RenameEdits left in FTarget, FVisitedFiles
    // and FUnreadFiles, so no other search may run in between.
    if (!unchanged.isEmpty() && !dialogs->ConfirmUnchanged(FTarget.Name, unchanged))
        return nullptr;
    return ops;
}

TIncludeReach TRefactoring::IncludeReach()
{
    return TIncludeReach(FFileIncluder,
                         [this](const QString &file, const QStringList &lines) { return UnitOfFile(file, lines); });
}

QStringList TRefactoring::UnsearchedOccurrences()
{
    // Places the search found but could not change come first.
    QStringList places = FUnchangedPlaces;
    if (!FTarget.Valid || !FFileIncluder || FTarget.Kind == etLocalVar || FTarget.Kind == etParameter)
        return places;
    QString bare = FTarget.Kind == etDefine ? unquoted(FTarget.Name) : FTarget.Name;
    if (bare.startsWith(u'$'))
        bare.remove(0, 1);
    if (bare.isEmpty())
        return places;
    // Functions, methods and classes are found in any case, variables,
    // properties and constants only as written.
    const bool anyCase = anyCaseKind(FTarget.Kind);
    // A variable's name may follow its "$"; any other name never does.
    const bool variable = FTarget.Kind == etGlobalVar || FTarget.Kind == etClassField;
    // The text is matched as it stands, so comments and strings count too. The name must be a
    // whole word: for the constant LIMIT, "LIMIT" is found but "LIMITS" and "$LIMIT" are not,
    // while for the variable "$total" both "$total" and "->total" are.
    const QRegularExpression word(QString::fromLatin1(variable ? "(?<![\\w])" : "(?<![\\w$])") +
                                      QRegularExpression::escape(bare) +
                                      QStringLiteral("(?![\\w])"),
                                  anyCase ? QRegularExpression::CaseInsensitiveOption
                                          : QRegularExpression::NoPatternOption);
    // The project's files and the files open in an editor that the search
    // did not read; a file that could not be read is named as such.
    TIncludeReach reach = IncludeReach();
    for (const QString &file : FUnreadFiles)
        places << tr("%1: the file cannot be read").arg(PlaceFileName(file));
    const QStringList candidates = reach.Candidates();
    for (const QString &file : candidates) {
        if (sameFile(file, FTarget.FileName) ||
            std::any_of(FVisitedFiles.begin(), FVisitedFiles.end(), [&](const QString &v) { return sameFile(v, file); }) ||
            std::any_of(FUnreadFiles.begin(), FUnreadFiles.end(), [&](const QString &v) { return sameFile(v, file); }))
            continue;
        QStringList lines;
        if (!reach.ReadLines(file, lines))
            continue;
        for (int i = 0; i < lines.size(); ++i)
            if (lines.at(i).contains(word))
                places << QStringLiteral("%1:%2: %3").arg(PlaceFileName(file)).arg(i + 1).arg(lines.at(i).trimmed());
    }
    return places;
}

bool TRefactoringDialogs::ConfirmUnchanged(const QString &oldName, const QStringList &places)
{
    // Accepting the dialog lets the rename go on with these places unchanged; any other way out
    // makes Rename answer null.
    TUnchangedPlacesDlg dialog(QApplication::activeWindow());
    dialog.Fill(oldName, places);
    return dialog.exec() == QDialog::Accepted;
}

std::unique_ptr<TEditorOpList> TRefactoring::RenameEdits(TElementInfo *element, const QString &newName)
{
    auto ops = std::make_unique<TEditorOpList>();
    if (!element || !IsRenameKind(element->elementType) || newName.isEmpty())
        return ops;
    // The search needs the busy bracket for itself, so it runs before BeginBusy here. Its results
    // stay in FFound and FTarget, and an empty list is the answer when nothing was found.
    FindReferences(element, element->line, element->col);
    if (FFound.Count() == 0 || !BeginBusy())
        return ops;

    // The name as it stands in the code and the new one, with the "$" of
    // a variable where the code writes it.
    const TElementType kind = FTarget.Kind;
    const QString oldName = kind == etDefine ? unquoted(FTarget.Name) : FTarget.Name;
    QString newBare = kind == etDefine ? unquoted(newName) : newName;
    const Qt::CaseSensitivity nameCase = anyCaseKind(kind) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // Checks the text before a replacement, so that a column that does not fit the line changes
    // nothing; functions, methods and classes match in any case.
    auto standsAt = [nameCase](const QString &text, int at, const QString &name) {
        return text.mid(at, name.size()).compare(name, nameCase) == 0;
    };

    // One edit per line; the replacements of a line are made from its right
    // end to its left, so that each keeps its column.
    struct TLineRefs
    {
        QString FileName;
        int Line = 0;
        QString Text;
        QList<std::pair<int, TRefacItem *>> Refs;
    };
    // References are gathered per file and line because a ReplaceLine edit carries the whole old
    // and new line: of two edits for one line the second would no longer find its old text.
    std::map<std::pair<QString, int>, TLineRefs> lines;
    QList<std::pair<QString, int>> order;
    for (int i = 0; i < FFound.Count(); ++i) {
        TRefacItem *ref = FFound.Item(i);
        const auto key = std::make_pair(ref->FileName, ref->Line);
        auto it = lines.find(key);
        if (it == lines.end()) {
            it = lines.emplace(key, TLineRefs{ref->FileName, ref->Line, ref->Text, {}}).first;
            order.append(key);
        }
        if (std::none_of(it->second.Refs.begin(), it->second.Refs.end(),
                         [ref](const auto &r) { return r.first == ref->Col; }))
            it->second.Refs.append({ref->Col, ref});
    }
    std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
    for (const auto &key : order) {
        TLineRefs &entry = lines[key];
        // Renaming $a to $total in "$a = $a + 1;" replaces column 6 first and column 1 after it;
        // the other way round the first change would move the second use to column 10.
        std::sort(entry.Refs.begin(), entry.Refs.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        QString text = entry.Text;
        bool changed = false;
        for (const auto &[col, ref] : entry.Refs) {
            const int at = col - 1;
            // What stands at the reference: the name with its "$" or, after
            // "->" or "::", a property's name without it.
            QString from = oldName;
            QString to = newBare;
            // In "$this->total" the reference stands at "total" without the "$", so both names
            // lose theirs; in "public $total" the "$" is there and both keep it.
            if ((kind == etClassField || kind == etGlobalVar || kind == etLocalVar || kind == etParameter) &&
                !standsAt(text, at, from)) {
                from = withoutDollar(oldName);
                to = withoutDollar(newBare);
            }
            // A "$" before the name belongs to the code ("$$x" reads the
            // variable named by $x) and stays.
            if (from.isEmpty() || !standsAt(text, at, from)) {
                // The line is not what the search read: it is left alone,
                // and the warning names it.
                NoteUnchanged(entry.FileName, entry.Line, entry.Text);
                continue;
            }
            text.replace(at, from.size(), to);
            changed = true;
        }
        // The edit holds the whole old line, by which ApplyEditOps sees that the file still is
        // what the search read.
        if (changed)
            ops->AddElementOp(TEditorOp::ReplaceLine, entry.FileName, entry.Text, text, entry.Line - 1, -1, nullptr);
    }
    EndBusy();
    return ops;
}

// ---- Reference search ---------------------------------------------------------------------

void TRefactoring::ResetSearch()
{
    // A search starts from nothing: a file left in FVisitedFiles would be skipped by the next one.
    // FFound is the list FindReferences gives out by reference, so results still held from an
    // earlier search are emptied here, also by CollectVariables and DeclareFieldEdits.
    FFound.ClearItems();
    FTarget = TRefacTarget();
    FCurrentClass.clear();
    FCurrentFunction.clear();
    FExpressionType = nullptr;
    FVisitedFiles.clear();
    FUnreadFiles.clear();
    FUnchangedPlaces.clear();
}

void TRefactoring::NoteUnchanged(const QString &fileName, int line, const QString &text)
{
    const QString place = QStringLiteral("%1:%2: %3").arg(PlaceFileName(fileName)).arg(line).arg(text.trimmed());
    if (!FUnchangedPlaces.contains(place))
        FUnchangedPlaces << place;
}

QString TRefactoring::PlaceFileName(const QString &fileName) const
{
    const QString path = QFileInfo(fileName).absoluteFilePath();
    for (const QString &base : {FProjectFolder, FFileName.isEmpty() ? QString() : QFileInfo(FFileName).absolutePath()}) {
        if (base.isEmpty())
            continue;
        const QString relative = QDir(base).relativeFilePath(path);
        // A path that climbs out with "../" lies outside the folder, and on Windows a file on
        // another drive comes back absolute; both move on to the next base and in the end to the
        // full path.
        if (!relative.startsWith(QLatin1String("../")) && !QDir::isAbsolutePath(relative))
            return relative;
    }
    return QDir::toNativeSeparators(path);
}

bool TRefactoring::IsTargetClassOrDescendant(const QString &className) const
{
    // An empty name on either side is no match, so a use of unknown class is not taken for a sure
    // one. Parents of the target class do not match, only the class and those below it.
    if (className.isEmpty() || FTarget.ClassName.isEmpty())
        return false;
    if (className.compare(FTarget.ClassName, Qt::CaseInsensitive) == 0)
        return true;
    TUnitList *units = FCodeInsight ? FCodeInsight->UnitList() : nullptr;
    return units && units->IsClassOrDescendant(className, FTarget.ClassName, FSearchUnit);
}

// Takes 1-based positions of the loaded line and records them for the file's own line, together
// with its text. Answers null when the place is in the list already, as when two events report the
// same use, so callers must test the result before they set TypeName.
TRefacItem *TRefactoring::AddReference(int line, int col, TElementType kind, bool unresolved, int endLine,
                                       int endCol, const QString &extra)
{
    // Columns of the loaded line become columns of the file's own line.
    const QString loaded = FSearchLoadedLines.value(line - 1);
    const int fileCol = FileColumn(loaded, col);
    for (int i = 0; i < FFound.Count(); ++i) {
        const TRefacItem *r = FFound.Item(i);
        if (r->Line == line && r->Col == fileCol && r->FileName == FSearchFileName)
            return nullptr;
    }
    return FFound.AddRefRange(line, fileCol, FSearchOwnLines.value(line - 1), FSearchFileName, unresolved, kind,
                              endLine, endCol, extra);
}

TUnitInfo *TRefactoring::UnitOfFile(const QString &fileName, const QStringList &lines)
{
    TUnitList *units = FCodeInsight->UnitList();
    if (TUnitInfo *unit = units ? units->FindUnit(fileName) : nullptr) {
        // A model of older text than the file holds now (an earlier
        // refactoring changed it, in its editor or on disk) would miss what
        // changed: such a file is parsed again, as one never read.
        int ticks = 0;
        const qint64 date = FFileIncluder ? FFileIncluder->GetFileDate(fileName, ticks) : TUnitInfo::DateUnknown;
        // Without an includer, or when no date can be had, nothing shows that the text is newer
        // and the model is used as it is. Otherwise date and ticks must both agree.
        if (date == TUnitInfo::DateUnknown || (date == unit->unitDate && ticks == unit->ticks))
            return unit;
    }
    // Code insight has not read the file (or read older text): it is parsed
    // aside, so that the edited file stays code insight's (and the Structure
    // window's) own.
    return FCodeInsight->ParseAside(fileName, lines);
}

// Connects the parser and lexer of one file to this object. The class, function and type events
// keep the state; the use events compare the name, check who it belongs to and call AddReference.
// Elements are looked up in code insight's current unit, so SearchFile must have set it to the
// parsed file.
void TRefactoring::BindSearchHandlers(TPHPParserRefacEvents &parser, TPHPLexerRefacEvents &lexer,
                                      bool withFunctionBegin)
{
    TCodeInsight *ci = FCodeInsight;
    TUnitList *units = ci->UnitList();

    parser.OnClassBegin = [this](TPHPParserRefacEvents *, const QString &name, int, int) { FCurrentClass = name; };
    parser.OnClassEnd = [this](TPHPParserRefacEvents *, const QString &, int, int) { FCurrentClass.clear(); };
    // For an included file the function becomes known only at OnFunctionParams, which sets the
    // name for both sorts of file.
    if (withFunctionBegin)
        parser.OnFunctionBegin = [this](TPHPParserRefacEvents *, const QString &name, int, int) {
            FCurrentFunction = name;
        };
    parser.OnFunctionEnd = [this](TPHPParserRefacEvents *, const QString &, int, int) { FCurrentFunction.clear(); };
    parser.OnFunctionParams = [this](TPHPParserRefacEvents *, const QString &name, int nameLine, int nameCol,
                                     int line, int col) {
        FCurrentFunction = name;
        // The column given lies just behind the name: a name of 4 characters reported at column 14
        // starts at column 10.
        const int start = nameCol - int(name.size());
        // A method of that name counts when it is declared in the target class or below it, so
        // overriding methods are renamed along; a plain function counts only outside classes.
        if (FTarget.Kind == etClassFunction && name.compare(FTarget.Name, Qt::CaseInsensitive) == 0 &&
            IsTargetClassOrDescendant(FCurrentClass))
            AddReference(nameLine, start, etClassFunction, false, line, col);
        else if (FTarget.Kind == etFunction && FCurrentClass.isEmpty() &&
                 name.compare(FTarget.Name, Qt::CaseInsensitive) == 0)
            AddReference(nameLine, start, etFunction, false, line, col);
    };
    parser.OnCall = [this, ci](TPHPParserRefacEvents *, const QString &name, int nameLine, int nameCol, int line,
                               int col, const QString &arguments) {
        if (FTarget.Kind != etFunction || name.compare(FTarget.Name, Qt::CaseInsensitive) != 0)
            return;
        const int start = nameCol - int(name.size());
        TElementInfo *e = ci->FindIdentifierElement(nameLine - 1, start - 1, name);
        // A call that cannot be resolved is kept and marked so; one that resolves to something
        // other than a function is left out.
        if (!e || e->elementType == etFunction)
            AddReference(nameLine, start, etFunctionCall, !e, line, col, arguments);
    };
    parser.OnVariableRef = [this, ci](TPHPParserRefacEvents *, const QString &name, int line, int col) {
        // The type of the variable is kept until OnVariableEnd, for the "->" that may follow. The
        // position asked for is the one just after the name, 0-based.
        FExpressionType = ci->FindIdentifierType(line - 1, col - 1 + int(name.size()), name);
    };
    parser.OnStaticClass = [this, ci](TPHPParserRefacEvents *, const QString &name, int line, int col) {
        // self, parent and static depend on the place in the code and are left to
        // FindClassByKeyword; the scope search that follows takes over only for other names, so
        // that an unresolved keyword stays without a type.
        FExpressionType = ci->FindClassByKeyword(name, line, col);
        if (!FExpressionType && name.compare(QStringLiteral("self"), Qt::CaseInsensitive) != 0 &&
            name.compare(QStringLiteral("parent"), Qt::CaseInsensitive) != 0 &&
            name.compare(QStringLiteral("static"), Qt::CaseInsensitive) != 0) {
            // A class named before "::" is that class, known or not.
            FExpressionType = ci->UnitList() ? ci->UnitList()->FindIdInScope(name, FSearchUnit) : nullptr;
        }
    };
    parser.OnVariableEnd = [this](TPHPParserRefacEvents *, const QString &, int, int) { FExpressionType = nullptr; };
    // The object's type at each "->": the expressions inside a call's
    // arguments end before the call's member is reported, and leave the
    // expression type as they end it.
    auto memberTypes = std::make_shared<QList<TElementInfo *>>();
    parser.OnMemberStart = [this, memberTypes](TPHPParserRefacEvents *, const QString &, int, int) {
        memberTypes->append(FExpressionType);
    };
    parser.OnMember = [this, memberTypes](TPHPParserRefacEvents *sender, const QString &name, int line, int col,
                                          int endLine, int endCol, const QString &arguments) {
        // Types are taken from the end, as calls nest: in "$a->f($b->g())" the types of $a and $b
        // are put on in this order, g is reported first and takes that of $b, then f takes that of
        // $a.
        if (sender->MemberAfterArrow() && !memberTypes->isEmpty())
            FExpressionType = memberTypes->takeLast();
        // A member after "->" is reported where its name starts; one after
        // "::" (a static call or variable) with the column after its name.
        {
            const QString loaded = FSearchLoadedLines.value(line - 1);
            // In "Foo::bar()" bar starts at column 6 and is reported at 9: start is 9 - 3 = 6, the
            // two characters before it are "::" and the name stands there, so the column becomes
            // 6. Without these signs the column stays as given.
            const int start = col - int(name.size());
            int before = start - 2;  // zero-based, just before the name
            while (before >= 0 && loaded.at(before).isSpace())
                --before;
            if (start >= 1 && before >= 1 && loaded.mid(before - 1, 2) == QStringLiteral("::")
                && loaded.mid(start - 1, name.size()).compare(name, Qt::CaseInsensitive) == 0)
                col = start;
        }
        TElementInfo *type = FExpressionType;
        // A class or interface element names itself; any other element gives the type it carries
        // in stringType. An empty name or "unknown" means that the class of the object is not
        // known.
        const QString typeName = type && (type->elementType == etClass || type->elementType == etInterface)
                                     ? type->display
                                     : (type ? type->stringType : QString());
        const bool known = !typeName.isEmpty() && typeName != QStringLiteral("unknown");
        // Each use keeps the class of its object, when known.
        TRefacItem *use = nullptr;
        if (FTarget.Kind == etClassFunction && name.compare(FTarget.Name, Qt::CaseInsensitive) == 0) {
            // A known class decides: within the target's family the call is sure, in another it is
            // dropped. If the class is not known, or the target has none, the call is kept as
            // unresolved.
            if (known && IsTargetClassOrDescendant(typeName))
                use = AddReference(line, col, etFunctionCall, false, endLine, endCol, arguments);
            else if (!known || FTarget.ClassName.isEmpty())
                use = AddReference(line, col, etFunctionCall, true, endLine, endCol, arguments);
        } else if (FTarget.Kind == etClassField && withoutDollar(name) == withoutDollar(FTarget.Name)) {
            // Fields follow the same rule, but an unresolved one must be written like the target,
            // with or without the "$". The last branch takes "$this->name" without a known type:
            // for a name at column 8 the seven characters from column 1 are compared, and the
            // class around the code stands in for the type.
            if (known && IsTargetClassOrDescendant(typeName))
                use = AddReference(line, col, etClassField, false);
            else if (!known && name == FTarget.Name)
                use = AddReference(line, col, etClassField, true);
            else if (!known && type == nullptr && withoutDollar(name) == withoutDollar(FTarget.Name) &&
                     FSearchLoadedLines.value(line - 1).mid(col - 8, 7) == QStringLiteral("$this->") &&
                     IsTargetClassOrDescendant(FCurrentClass)) {
                use = AddReference(line, col, etClassField, false);
                if (use)
                    use->TypeName = FCurrentClass;
                return;
            }
        }
        if (use && known)
            use->TypeName = typeName;
    };
    parser.OnClassRef = [this, ci](TPHPParserRefacEvents *, const QString &name, int line, int col) {
        if (FTarget.Kind != etClass || name.compare(FTarget.Name, Qt::CaseInsensitive) != 0)
            return;
        const int start = col - int(name.size());
        TElementInfo *e = ci->FindIdentifierElement(line - 1, start - 1, name);
        if (!e || e->elementType == etClass)
            AddReference(line, start, etClass, !e);
    };
    parser.OnConstant = [this, ci, units](TPHPParserRefacEvents *, const QString &written, int line, int col) {
        const bool quoted = written.startsWith(u'\'') || written.startsWith(u'"');
        const QString name = unquoted(written);
        const int start = quoted ? col : col - int(name.size());
        if (FTarget.Kind == etDefine && name == unquoted(FTarget.Name)) {
            TElementInfo *e = ci->FindIdentifierElement(line - 1, start - 1, name);
            if (!e || e->elementType == etDefine)
                AddReference(line, start, etDefine, !e);
        } else if (FTarget.Kind == etClassConstant && name == FTarget.Name) {
            // After a "::" the expression type gives the owner; without one the constant is taken
            // as belonging to the class being parsed, which covers its declaration.
            const QString owner = FExpressionType ? FExpressionType->display : FCurrentClass;
            if (IsTargetClassOrDescendant(owner))
                AddReference(line, start, etClassConstant, false);
        }
        Q_UNUSED(units);
    };
    parser.OnInclude = [this](TPHPParserRefacEvents *, const QString &text, bool isUseUnit) {
        FindReferencesInIncludes(text, isUseUnit);
    };
    lexer.OnVariable = [this, ci](TPHPLexerRefacEvents *, const QString &name, int line, int col) {
        switch (FTarget.Kind) {
        case etClassField:
            // Only the declaration is looked for here, in the target class itself and outside its
            // methods; uses through an object arrive at OnMember.
            if (FCurrentFunction.isEmpty() && !FCurrentClass.isEmpty() && name == u'$' + withoutDollar(FTarget.Name) &&
                FCurrentClass.compare(FTarget.ClassName, Qt::CaseInsensitive) == 0)
                AddReference(line, col, etClassField, false);
            break;
        case etGlobalVar:
            if (name != FTarget.Name)
                break;
            if (FCurrentFunction.isEmpty()) {
                // In a class but outside its methods a variable is a
                // property's declaration, never a use of the global.
                if (FCurrentClass.isEmpty())
                    AddReference(line, col, etGlobalVar, false);
            } else {
                TElementInfo *e = ci->FindIdentifierElement(line - 1, col - 1 + int(name.size()), name);
                if (e && e->elementType == etGlobalVar)
                    AddReference(line, col, etDefine, false);
            }
            break;
        case etLocalVar:
        case etParameter: {
            if (name != FTarget.Name || FIncludedFile)
                break;
            TElementInfo *e = ci->FindIdentifierElement(line - 1, col - 1 + int(name.size()), name);
            if (!e || (e->elementType != etLocalVar && e->elementType != etParameter))
                break;
            // The same name in another function is another variable: both the function and the
            // class of the found element must be the target's. An included file cannot hold such a
            // use and is passed over above.
            const QString function = e->parent ? e->parent->display : QString();
            const QString aClass = e->parent && e->parent->parent ? e->parent->parent->display : QString();
            if (function == FTarget.FunctionName && aClass == FTarget.ClassName)
                AddReference(line, col, etLocalVar, false);
            break;
        }
        default:
            break;
        }
    };
}

// Parses one file with handlers of its own and then puts the outer file's search state back. It
// calls itself through FindReferencesInIncludes when the parser meets an include, in the middle of
// the outer file, which afterwards goes on with its own class, function, lines and unit.
void TRefactoring::SearchFile(const QString &fileName, const QStringList &lines, bool included)
{
    // The state of the file being searched is put aside while another is.
    const QString savedFile = FSearchFileName;
    const QStringList savedOwn = FSearchOwnLines;
    const QStringList savedLoaded = FSearchLoadedLines;
    TUnitInfo *savedUnit = FSearchUnit;
    const QString savedClass = FCurrentClass;
    const QString savedFunction = FCurrentFunction;
    TElementInfo *savedType = FExpressionType;
    const bool savedIncluded = FIncludedFile;

    FSearchFileName = fileName;
    FSearchOwnLines = lines;
    FSearchLoadedLines = LoadedLines(lines);
    FCurrentClass.clear();
    FCurrentFunction.clear();
    FExpressionType = nullptr;
    FIncludedFile = included;

    // The file's own unit: the positions of its lines are looked up there.
    TUnitInfo *previous = FCodeInsight->CurrentUnit();
    // Elements are found by position, so the current unit must belong to the lines parsed here; it
    // is switched for the parse and put back for the outer file.
    TUnitInfo *unit = previous && sameFile(previous->fileName, fileName) ? previous : UnitOfFile(fileName, lines);
    if (unit) {
        FSearchUnit = unit;
        FCodeInsight->SetCurrentUnit(unit);
        TPHPLexerRefacEvents lexer;
        TPHPParserRefacEvents parser;
        parser.FLexer = &lexer;
        BindSearchHandlers(parser, lexer, !included);
        lexer.SetLines(FSearchLoadedLines);
        lexer.Reset();
        parser.yyparse();
        FCodeInsight->SetCurrentUnit(previous);
    }

    FSearchFileName = savedFile;
    FSearchOwnLines = savedOwn;
    FSearchLoadedLines = savedLoaded;
    FSearchUnit = savedUnit;
    FCurrentClass = savedClass;
    FCurrentFunction = savedFunction;
    FExpressionType = savedType;
    FIncludedFile = savedIncluded;
}

void TRefactoring::FindReferencesInIncludes(const QString &name, bool isUseUnit)
{
    // The includer is required even when the target is local, because it is tested first.
    // FindReferences catches the exception, ends the busy state and throws it on.
    if (!FFileIncluder)
        throw std::runtime_error("phpFileIncluder object not assigned");
    if (FTarget.Kind == etLocalVar || FTarget.Kind == etParameter)
        return;
    FFileIncluder->FCurrentFile = FSearchFileName;
    QString resolved;
    QStringList lines;
    FFileIncluder->LoadInclude(name, isUseUnit, resolved, lines);
    if (resolved.isEmpty() || !QFileInfo::exists(resolved))
        return;
    for (const QString &visited : std::as_const(FVisitedFiles))
        if (sameFile(visited, resolved))
            return;
    // Marked as visited before it is parsed, so that files including each other end the recursion
    // instead of repeating it.
    FVisitedFiles.append(resolved);
    SearchFile(resolved, lines, true);
}

TRefacItems &TRefactoring::FindReferences(TElementInfo *element, int, int)
{
    ResetSearch();
    // The answer is FFound, empty when there is no element or the busy state cannot begin. FTarget
    // keeps what was searched for; RenameEdits and UnsearchedOccurrences rely on it afterwards.
    if (!element || !FCodeInsight || !BeginBusy())
        return FFound;
    // The search reads the loaded lines as the loaded file's: code insight
    // may stand in another file meanwhile (the last one it parsed), and
    // its lines must never be taken for this file's.
    TUnitInfo *current = FCodeInsight->CurrentUnit();
    const QString searchFile = !FFileName.isEmpty() ? FFileName : current ? current->fileName : QString();

    FTarget.Name = element->display;
    FTarget.Kind = element->elementType;
    FTarget.FileName = element->parentUnit ? element->parentUnit->fileName : searchFile;
    FTarget.Valid = true;
    TElementInfo *parent = element->parent;
    // Which owner matters depends on the kind: for a member the parent is the class, for a
    // variable the parent is the function and its parent the class. A name stays empty where there
    // is no such parent.
    switch (element->elementType) {
    case etClassFunction:
    case etClassField:
    case etClassConstant:
        FTarget.ClassName = parent ? parent->display : QString();
        break;
    case etLocalVar:
    case etParameter:
    case etGlobalVar:
        FTarget.FunctionName = parent ? parent->display : QString();
        FTarget.ClassName = parent && parent->parent ? parent->parent->display : QString();
        break;
    default:
        break;
    }

    try {
        FVisitedFiles.append(searchFile);
        SearchFile(searchFile, FSource, false);
        // Every other file that sees the element: its declaring file, and
        // each project or open file whose includes lead to the declaring
        // file or to this one, through any number of files. Files these
        // include are searched as their includes are met.
        if (FTarget.Kind != etLocalVar && FTarget.Kind != etParameter && FFileIncluder) {
            TIncludeReach reach = IncludeReach();
            QStringList roots{searchFile};
            if (!FTarget.FileName.isEmpty() && !sameFile(FTarget.FileName, searchFile))
                roots << FTarget.FileName;
            QStringList files = roots.mid(1);
            files << reach.Reaching(roots, reach.Candidates());
            for (const QString &file : std::as_const(files)) {
                if (std::any_of(FVisitedFiles.begin(), FVisitedFiles.end(),
                                [&](const QString &v) { return sameFile(v, file); }))
                    continue;
                QStringList lines;
                if (!reach.ReadLines(file, lines)) {
                    FUnreadFiles << file;
                    continue;
                }
                FVisitedFiles.append(file);
                SearchFile(file, lines, true);
            }
        }
    } catch (...) {
        // The wait cursor and the busy flag must go also when a handler throws, or every later
        // search would be refused.
        EndBusy();
        throw;
    }
    EndBusy();
    return FFound;
}

void TRefactoring::CollectVariables(QStringList &list)
{
    ResetSearch();
    if (!BeginBusy())
        return;
    // Collects the variable names as the lexer reports them, a name as often as it occurs. The
    // list is cleared only once the busy state holds, so a refused call leaves the caller's list
    // as it was.
    list.clear();
    TPHPLexerRefacEvents lexer;
    TPHPParserRefacEvents parser;
    parser.FLexer = &lexer;
    lexer.OnVariable = [&list](TPHPLexerRefacEvents *, const QString &name, int, int) { list.append(name); };
    lexer.SetLines(LoadedLines(FSource));
    lexer.Reset();
    parser.yyparse();
    EndBusy();
}

// ---- Declare Field ------------------------------------------------------------------------

int TRefactoring::RunRefacParser()
{
    // Runs the refactoring parser once over the loaded lines. The mode, the names and the class
    // must be set before the run, and the class again for each one, as it is cleared at the end.
    // The results are read from the parser's fields before the next run.
    FRefacLexer->Reset();
    FRefacParser->FResult.Clear();
    const int result = FRefacParser->yyparse();
    FRefacParser->FClassName.clear();
    return result;
}

// Makes one InsertLine for each name at the place the parser finds in the class. Null means no
// such place was found; an empty list, that a name checked for exists already.
std::unique_ptr<TEditorOpList> TRefactoring::InsertClassLines(const QString &className, const QStringList &names,
                                                              bool checkExisting, const QString &suffix,
                                                              const QString &prefix, int width)
{
    FRefacParser->FMode = 2;
    FRefacParser->FClassName = className;
    FRefacParser->SetNames(checkExisting ? names : QStringList());
    FRefacParser->FSeenMethod = false;
    RunRefacParser();
    TPHPParserRefac &p = *FRefacParser;
    if (p.FInsertLine < 1)
        return nullptr;
    auto ops = std::make_unique<TEditorOpList>();
    if (checkExisting && p.FExists)
        return ops;
    QString indent;
    // FBraceCol is a 1-based column: a brace in column 1 gives 4 spaces with width 4 (1 + 4 - 1)
    // and 1 space with width 0. Without a brace column the indentation of the insert line is
    // copied.
    if (p.FBraceCol >= 1)
        indent = QString(width == 0 ? p.FBraceCol + width : p.FBraceCol + width - 1, u' ');
    else
        indent = Indentation(FSource.value(p.FInsertLine - 1));
    // FInsertLine counts from 1 and edits from 0, so the same number means the line after it: for
    // 3 and two names the new lines go in at indexes 3 and 4, in the order of the names.
    for (int i = 0; i < names.size(); ++i)
        ops->AddOp(TEditorOp::InsertLine, FFileName, QString(), indent + prefix + names.at(i) + suffix,
                   p.FInsertLine + i, -1);
    return ops;
}

std::unique_ptr<TEditorOpList> TRefactoring::DeclareField(int line, int col, const QString &expression)
{
    if (!FCodeInsight)
        return nullptr;
    TClassFuncElementInfo *function = nullptr;
    TClassFuncElementInfo *aClass = nullptr;
    FCodeInsight->FindScopeAt(line + 1, col + 1, function, aClass);
    if (!aClass)
        return nullptr;
    TRefactoringDialogs *dialogs = ActiveDialogs();
    QString fieldName = expression;
    int visibility = 3;
    if (!dialogs->AskDeclareField(aClass->display, fieldName, visibility))
        return nullptr;
    // The position in this list is the index of the dialog's visibility box, with public preset as
    // 3; changing the order of one needs the same change in the other.
    static const char *const words[] = {"var", "private", "protected", "public"};
    const QString word = QString::fromLatin1(words[std::clamp(visibility, 0, 3)]);
    return DeclareFieldEdits(line + 1, col + 1, word, fieldName, expression);
}

std::unique_ptr<TEditorOpList> TRefactoring::DeclareFieldEdits(int line, int col, const QString &visibility,
                                                               const QString &fieldName, const QString &expression)
{
    auto empty = std::make_unique<TEditorOpList>();
    // Positions are 1-based here. Null means that the caret is outside a method; an empty list,
    // that the busy state was refused or nothing could be declared.
    if (!BeginBusy())
        return empty;
    ResetSearch();
    TClassFuncElementInfo *function = nullptr;
    TClassFuncElementInfo *aClass = nullptr;
    FCodeInsight->FindScopeAt(line, col, function, aClass);
    if (!function || !aClass || function->elementType != etClassFunction) {
        EndBusy();
        return nullptr;
    }
    QStringList parts;
    QString op;
    FCodeInsight->SplitExpression(fieldName.trimmed(), parts, op);
    std::unique_ptr<TEditorOpList> ops;
    QString use;  // the text under the caret and what it becomes
    QString replacement;
    // A name given as "$this->total" is only declared. A single name such as "$total" is declared
    // and its use at the caret becomes "$this->total".
    if (parts.size() == 2 && parts.at(0).compare(QStringLiteral("$this"), Qt::CaseInsensitive) == 0) {
        ops = InsertClassLines(aClass->display, {withoutDollar(parts.at(1))}, false, QStringLiteral(";"),
                               visibility + QStringLiteral(" $"), 0);
    } else if (parts.size() == 1) {
        const QString part = parts.at(0);
        ops = InsertClassLines(aClass->display, {withoutDollar(part)}, false, QStringLiteral(";"),
                               visibility + QStringLiteral(" $"), 0);
        use = part;
        replacement = QStringLiteral("$this->") + withoutDollar(part);
    }
    if (ops && !use.isEmpty()) {
        // Rewrites the occurrence under the caret: the search starts where
        // the expression under the caret begins.
        const QString own = FSource.value(line - 1);
        const QString underCaret = expression.isEmpty() ? use : expression.trimmed();
        int start = -1;
        for (qsizetype at = own.indexOf(underCaret); at >= 0; at = own.indexOf(underCaret, at + 1)) {
            // The occurrence must touch the caret, its end included: in "$a = $a;" a caret at
            // index 6 lies in the second one (5 to 7), not in the first (0 to 2).
            if (at <= col - 1 && col - 1 <= at + underCaret.size()) {
                start = int(at);
                break;
            }
        }
        if (start < 0)
            start = int(own.indexOf(use));
        // A use that already follows "$this->" (7 characters) stays, and if the line does not hold
        // the chosen name from there on, only the declaration is made.
        if (start >= 0 && own.mid(start).contains(use) && !(start >= 7 && own.mid(start - 7, 7) == QStringLiteral("$this->")))
        {
            // The caret's line is rewritten before the property line goes
            // in above it, while its index still holds.
            TEditorOpList front;
            front.AddReplaceOp(TEditorOp::ReplaceText, FFileName, own, use, line - 1, start, replacement);
            ops->InsertOps(front, true);
        }
    }
    EndBusy();
    return ops ? std::move(ops) : std::move(empty);
}

// ---- Application ------------------------------------------------------------------------------

bool TRefactoring::ReadFileLines(const QString &fileName, QStringList &lines, TEditorLines **editorLines)
{
    *editorLines = nullptr;
    TEditorLines *open = nullptr;
    // An open editor goes before the file on disk, because its text may not be saved yet.
    // editorLines stays null for text that came from disk, which is how the callers know that
    // there is no editor to change.
    if (FFileIncluder && FFileIncluder->GetEditableLines(fileName, lines, open)) {
        *editorLines = open;
        if (open)
            lines = open->Lines();
        return true;
    }
    if (!QFileInfo::exists(fileName))
        return false;
    return TPHPFileIncluder::ReadLines(fileName, lines);
}

// Works in four steps: read every file, make the edits on copies, parse the results, and only then
// hand them over. A problem in an earlier step leaves all files untouched. Open editors are
// changed here; TouchedFiles and TouchedLines tell the caller the new content, and
// TouchedEditorFiles which files an editor already has.
TApplyResult TRefactoring::ApplyEditOps(TEditorOpList &list)
{
    TouchedFiles.clear();
    TouchedLines.clear();
    TouchedEditorFiles.clear();
    TApplyResult result;
    if (list.Applied) {
        result.Message = tr("The refactoring has been applied already.");
        return result;
    }

    // Each file's lines as they are now, and copies the edits go to.
    QStringList files;
    QList<QStringList> before;
    QList<QStringList> after;
    QList<TEditorLines *> editors;
    QStringList problems;
    for (int i = 0; i < list.Count(); ++i) {
        const QString file = list.Op(i)->FileName;
        if (files.contains(file))
            continue;
        QStringList lines;
        TEditorLines *editor = nullptr;
        if (!ReadFileLines(file, lines, &editor)) {
            problems << tr("The file %1 cannot be read (it was deleted or moved).").arg(file);
            continue;
        }
        files << file;
        before << lines;
        after << lines;
        editors << editor;
    }
    if (!problems.isEmpty()) {
        result.Message = problems.join(u'\n');
        return result;
    }

    // Every edit must find the text it was made for.
    for (int i = 0; i < list.Count(); ++i) {
        const TEditorOp *op = list.Op(i);
        // The edits run in list order on one copy per file, so the line number and old text of
        // each must fit what the edits before it have left. That is why lines to delete are listed
        // from the bottom upwards.
        QStringList &lines = after[files.indexOf(op->FileName)];
        const QString where = tr("%1, line %2").arg(QFileInfo(op->FileName).fileName()).arg(op->Line + 1);
        bool fits = true;
        switch (op->Kind) {
        case TEditorOp::InsertLine:
            fits = op->Line >= 0 && op->Line <= lines.size();
            break;
        case TEditorOp::DeleteLine:
        case TEditorOp::ReplaceLine:
            // A null old text is not compared; an old text that is given must equal the line
            // exactly.
            fits = op->Line >= 0 && op->Line < lines.size() &&
                   (op->OldText.isNull() || lines.at(op->Line) == op->OldText);
            break;
        case TEditorOp::ReplaceText:
            fits = op->Line >= 0 && op->Line < lines.size() &&
                   (op->OldText.isNull() || lines.at(op->Line) == op->OldText) &&
                   lines.at(op->Line).indexOf(op->Text, std::max(0, op->Col)) >= 0;
            break;
        default:
            fits = false;
        }
        if (!fits) {
            problems << tr("%1 has changed since the refactoring was made.").arg(where);
            continue;
        }
        TStringListLines target(lines);
        ApplyEditorOp(target, *op);
    }
    if (!problems.isEmpty()) {
        result.Message = tr("Nothing was changed:\n%1").arg(problems.join(u'\n'));
        return result;
    }

    // The result must parse wherever the file parsed before.
    for (int f = 0; f < files.size(); ++f) {
        // The old text is parsed only when the new one has an error, and a file that was broken
        // before does not hold the edit back.
        if (HasSyntaxErrors(after.at(f), false) && !HasSyntaxErrors(before.at(f), false))
            problems << tr("The refactoring would leave a syntax error in %1.").arg(QFileInfo(files.at(f)).fileName());
    }
    if (!problems.isEmpty()) {
        result.Message = tr("Nothing was changed:\n%1").arg(problems.join(u'\n'));
        return result;
    }

    list.AppliedFiles.clear();
    for (int f = 0; f < files.size(); ++f) {
        // Only files that really change are recorded; their old and new lines are what UndoEditOps
        // compares and puts back.
        if (after.at(f) == before.at(f))
            continue;
        TouchedFiles << files.at(f);
        TouchedLines << after.at(f);
        list.AppliedFiles.append({files.at(f), before.at(f), after.at(f)});
        if (TEditorLines *editor = editors.at(f)) {
            editor->SetLines(after.at(f));
            TouchedEditorFiles << files.at(f);
        }
    }
    list.Applied = true;
    list.Undone = false;
    result.Ok = true;
    return result;
}

TApplyResult TRefactoring::UndoEditOps(TEditorOpList &list)
{
    TouchedFiles.clear();
    TouchedLines.clear();
    TouchedEditorFiles.clear();
    TApplyResult result;
    // Puts the recorded lines back, all files or none. Edits the user made since then would be
    // lost, so each file must still equal the recorded result. Afterwards the list counts as not
    // applied and ApplyEditOps accepts it again.
    if (!list.Applied || list.AppliedFiles.isEmpty()) {
        result.Message = tr("The refactoring has not been applied.");
        return result;
    }
    // Every file must still be what the refactoring made of it.
    QList<TEditorLines *> editors;
    QStringList problems;
    for (const TEditorOpList::TAppliedFile &file : std::as_const(list.AppliedFiles)) {
        QStringList lines;
        TEditorLines *editor = nullptr;
        if (!ReadFileLines(file.FileName, lines, &editor))
            problems << tr("The file %1 cannot be read (it was deleted or moved).").arg(file.FileName);
        else if (lines != file.After)
            problems << tr("%1 has changed since the refactoring was applied.").arg(QFileInfo(file.FileName).fileName());
        editors << editor;
    }
    if (!problems.isEmpty()) {
        result.Message = tr("Nothing was undone:\n%1").arg(problems.join(u'\n'));
        return result;
    }
    for (int f = 0; f < list.AppliedFiles.size(); ++f) {
        const TEditorOpList::TAppliedFile &file = list.AppliedFiles.at(f);
        TouchedFiles << file.FileName;
        TouchedLines << file.Before;
        if (TEditorLines *editor = editors.at(f)) {
            editor->SetLines(file.Before);
            TouchedEditorFiles << file.FileName;
        }
    }
    list.AppliedFiles.clear();
    list.Applied = false;
    list.Undone = true;
    result.Ok = true;
    return result;
}

// ---- The dialogs ------------------------------------------------------------------------------

bool TRefactoringDialogBoxes::AskRename(TElementInfo *element, QString &newName, bool &viewReferences)
{
    TfmRenameElementDlg dialog;
    dialog.FillFrom(element);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    newName = dialog.etNewName->text();
    viewReferences = dialog.cbViewRefs->isChecked();
    return true;
}

bool TRefactoringDialogBoxes::AskDeclareField(const QString &className, QString &fieldName, int &visibility)
{
    TfmDeclareFieldDlg dialog;
    dialog.etCurrentClass->setText(className);
    dialog.etFieldName->setText(fieldName);
    // The preset name is selected: what the user types replaces it.
    dialog.etFieldName->selectAll();
    dialog.etFieldName->setFocus();
    dialog.etFieldNameChange();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    fieldName = dialog.etFieldName->text();
    visibility = dialog.cbVisib->currentIndex();
    return true;
}

// ---- Edits the page designer asks for -----------------------------------------------------

void TRefactoring::CheckCurrentUnit() const
{
    if (FFileName.isEmpty())
        throw std::runtime_error("IDECurrentUnit refactoring property not assigned");
}

int TRefactoring::OwnColumn(int line, int loadedCol) const
{
    // Turns a 1-based column of the loaded line into a 0-based index of the file's own line.
    return FileColumn(FRefacLexer->FLines.value(line - 1), loadedCol) - 1;
}

bool TRefactoring::LineEndsOutsidePHP(int line) const
{
    // The last tag of the line decides: a "?>" after the last "<?" leaves
    // the rest of the line, and what follows it, outside PHP code.
    const QString own = FSource.value(line - 1);
    // For example "<?php f(); ?>" ends outside and "?> <?php" inside. A line without tags counts
    // as inside, whatever the lines above it say.
    const qsizetype open = own.lastIndexOf(QStringLiteral("<?"));
    const qsizetype close = own.lastIndexOf(QStringLiteral("?>"));
    return close >= 0 && close > open;
}

// Turns changes at 0-based places of FSource into whole-line edits: changes are sorted, gathered
// into blocks that share lines, made in each block's text and split into lines again. A new text
// must hold no line break, as a block gets at most as many lines as it had. No changes give null.
std::unique_ptr<TEditorOpList> TRefactoring::TextChangesToEdits(QList<TTextChange> changes, bool removeBlank) const
{
    if (changes.isEmpty())
        return nullptr;
    std::sort(changes.begin(), changes.end(), [](const TTextChange &a, const TTextChange &b) {
        return a.Line != b.Line ? a.Line < b.Line : a.Col < b.Col;
    });
    // Blocks of lines that the changes touch; a change that overlaps the
    // one before it is dropped (nothing is ever changed twice).
    struct TBlock
    {
        int First;
        int Last;
        QList<TTextChange> Changes;
    };
    QList<TBlock> blocks;
    for (const TTextChange &c : std::as_const(changes)) {
        if (!blocks.isEmpty()) {
            TBlock &b = blocks.last();
            const TTextChange &prev = b.Changes.last();
            // A change may begin exactly where the one before ends: removing $b and $c from
            // "public $a, $b, $c;" gives 9 to 13 and 13 to 17, and both are made.
            if (c.Line < prev.EndLine || (c.Line == prev.EndLine && c.Col < prev.EndCol))
                continue;
            if (c.Line <= b.Last) {
                b.Last = std::max(b.Last, c.EndLine);
                b.Changes.append(c);
                continue;
            }
        }
        blocks.append(TBlock{c.Line, c.EndLine, {c}});
    }
    auto ops = std::make_unique<TEditorOpList>();
    // The last block goes first, so that lines it deletes do not move the blocks above it.
    for (int bi = int(blocks.size()) - 1; bi >= 0; --bi) {
        const TBlock &b = blocks.at(bi);
        // The block's text with its changes made from the right end.
        QStringList own;
        for (int l = b.First; l <= b.Last; ++l)
            own << FSource.value(l);
        QString text = own.join(u'\n');
        // Each line counts its length and one line feed: with the lines "ab" and "cdef", column 1
        // of the second is 3 + 1 = 4. A column behind the end of its line is taken as the end.
        auto offset = [&](int line, int col) {
            int at = 0;
            for (int l = b.First; l < line; ++l)
                at += int(own.at(l - b.First).size()) + 1;
            return at + std::min(col, int(own.value(line - b.First).size()));
        };
        for (int ci = int(b.Changes.size()) - 1; ci >= 0; --ci) {
            const TTextChange &c = b.Changes.at(ci);
            const int from = offset(c.Line, c.Col);
            const int to = offset(c.EndLine, c.EndCol);
            text.replace(from, to - from, c.NewText);
        }
        const QStringList result = text.split(u'\n');
        // Lines of the block that are left: the first lines are replaced,
        // the rest deleted (bottom-up, so the indexes above stay valid).
        QStringList kept = result;
        // Every blank line of the block goes, those that were blank before included.
        if (removeBlank)
            kept.removeIf([](const QString &l) { return l.trimmed().isEmpty(); });
        if (removeBlank && kept.size() == result.size())
            kept = result;  // nothing was emptied: keep the lines as they are
        for (int l = b.Last; l >= b.First; --l) {
            const int index = l - b.First;
            if (index < kept.size()) {
                if (kept.at(index) != own.at(index))
                    ops->AddOp(TEditorOp::ReplaceLine, FFileName, own.at(index), kept.at(index), l, -1);
            } else {
                ops->AddOp(TEditorOp::DeleteLine, FFileName, own.at(index), own.at(index), l, -1);
            }
        }
    }
    return ops;
}

QList<TRefactoring::TTextChange> TRefactoring::ReplacementsToChanges(const TEditorOpList &ops) const
{
    QList<TTextChange> changes;
    for (int i = 0; i < ops.Count(); ++i) {
        const TEditorOp *op = ops.Op(i);
        if (op->Kind != TEditorOp::ReplaceText)
            continue;
        // The parser's edits hold columns of the loaded lines. Each is moved to the file's own
        // column and dropped unless its text stands there, in any letter case.
        const int line = op->Line + 1;
        const int col = OwnColumn(line, op->Col + 1);
        const QString own = FSource.value(op->Line);
        if (col < 0 || own.mid(col, op->Text.size()).compare(op->Text, Qt::CaseInsensitive) != 0)
            continue;
        changes.append(TTextChange{op->Line, col, op->Line, col + int(op->Text.size()), op->NewText});
    }
    return changes;
}

std::unique_ptr<TEditorOpList> TRefactoring::AddIncludeLine(const QString &fileName, bool requireOnce)
{
    // Adds a require_once or use_unit statement after the last one of its kind, else after the
    // last of the other kind, else after the first open tag. Null means that the file is included
    // already, in any letter case, or that there is no line to put it after.
    CheckCurrentUnit();
    FRefacParser->FMode = requireOnce ? 1 : 0;
    RunRefacParser();
    const TPHPParserRefac &p = *FRefacParser;
    if (p.FIncludes.contains(fileName, Qt::CaseInsensitive))
        return nullptr;
    const int preferred = requireOnce ? p.FIncludeLastLine : p.FUseUnitLastLine;
    const int other = requireOnce ? p.FUseUnitLastLine : p.FIncludeLastLine;
    int reference = preferred >= 1 ? preferred : other;
    if (reference < 1)
        reference = p.FFirstOpenTagLine;
    if (reference < 1)
        return nullptr;
    QString statement = QStringLiteral("%1(\"%2\");")
                            .arg(requireOnce ? QStringLiteral("require_once") : QStringLiteral("use_unit"), fileName);
    // After a line that closes PHP code the new statement brings its tags.
    if (LineEndsOutsidePHP(reference))
        statement = QStringLiteral("<?php ") + statement + QStringLiteral(" ?>");
    auto ops = std::make_unique<TEditorOpList>();
    ops->AddOp(TEditorOp::InsertLine, FFileName, QString(), Indentation(FSource.value(reference - 1)) + statement,
               reference, -1);
    return ops;
}

std::unique_ptr<TEditorOpList> TRefactoring::AddUseUnit(const QString &fileName)
{
    return AddIncludeLine(fileName, false);
}

std::unique_ptr<TEditorOpList> TRefactoring::AddRequireOnce(const QString &fileName)
{
    return AddIncludeLine(fileName, true);
}

void TRefactoring::ParseClassStatements(const QString &className)
{
    // Leaves the statements of the class in the parser's FStatements, to be read before the next
    // run. Names and target class of an earlier run are cleared so that they do not take part.
    TPHPParserRefac &p = *FRefacParser;
    p.FMode = 13;
    p.FClassName = className;
    p.SetNames({});
    p.FTargetClass = nullptr;
    RunRefacParser();
}

std::unique_ptr<TEditorOpList> TRefactoring::AddComponentField(const QString &className, const QString &fieldName,
                                                               int width)
{
    return AddComponentFields(className, {fieldName}, width);
}

std::unique_ptr<TEditorOpList> TRefactoring::AddComponentFields(const QString &className, const QStringList &names,
                                                                int width)
{
    // The names the class declares already are left out, the others go in.
    ParseClassStatements(className);
    QStringList declared;
    for (const auto &statement : FRefacParser->FStatements)
        for (const auto &child : statement->elements())
            if (child->elementType == etClassField)
                declared << child->display;
    QStringList wanted;
    // Names are compared in any letter case, and a name given twice goes in once.
    for (const QString &name : names)
        if (!declared.contains(name, Qt::CaseInsensitive) && !wanted.contains(name, Qt::CaseInsensitive))
            wanted << name;
    if (wanted.isEmpty())
        return std::make_unique<TEditorOpList>();
    // The prefix holds no "$" here, so the names must bring theirs: "$Button1" becomes "public
    // $Button1 = null;".
    std::unique_ptr<TEditorOpList> ops =
        InsertClassLines(className, wanted, true, QStringLiteral(" = null;"), QStringLiteral("public "), width);
    return ops ? std::move(ops) : std::make_unique<TEditorOpList>();
}

std::unique_ptr<TEditorOpList> TRefactoring::DeleteComponentField(const QString &className, const QString &fieldName)
{
    return DeleteComponentFields(className, {fieldName});
}

std::unique_ptr<TEditorOpList> TRefactoring::DeleteComponentFields(const QString &className, const QStringList &names)
{
    // Removes fields from the class's declaration statements and shortens those that declare
    // others as well. Null means that nothing was there to remove.
    CheckCurrentUnit();
    ParseClassStatements(className);
    QList<TTextChange> changes;
    for (const auto &statement : FRefacParser->FStatements) {
        // The statement's fields, each with the separator after it.
        struct TField
        {
            int Line, Col;          // where the variable starts
            int SepLine, SepCol;    // the "," or ";" after it
            bool Removed;
        };
        QList<TField> fields;
        const auto &children = statement->elements();
        for (std::size_t i = 0; i < children.size(); ++i) {
            const TElementInfo *child = children[i].get();
            // Separators come as children of kind etClassConstant: the first one after a field is
            // its "," or ";". A field whose SepLine is still -1 waits for it.
            if (child->elementType == etClassField) {
                fields.append(TField{child->line, OwnColumn(child->line, child->col), -1, -1,
                                     names.contains(child->display, Qt::CaseInsensitive)});
            } else if (child->elementType == etClassConstant && !fields.isEmpty() && fields.last().SepLine < 0) {
                // A "," is recorded at its own column, the closing ";" one
                // column further.
                const bool atEnd = i + 1 == children.size();
                fields.last().SepLine = child->line;
                fields.last().SepCol = OwnColumn(child->line, atEnd ? child->col - 1 : child->col);
            }
        }
        // Without the closing separator the end of the last field is not known, and the statement
        // is left alone.
        if (fields.isEmpty() || fields.last().SepLine < 0)
            continue;
        const int removed = int(std::count_if(fields.begin(), fields.end(), [](const TField &f) { return f.Removed; }));
        if (removed == 0)
            continue;
        if (removed == fields.size()) {
            // The whole statement goes, with the blanks after it.
            const int endLine = fields.last().SepLine - 1;
            int endCol = fields.last().SepCol + 1;
            const QString own = FSource.value(endLine);
            while (endCol < own.size() && (own.at(endCol) == u' ' || own.at(endCol) == u'\t'))
                ++endCol;
            changes.append(TTextChange{statement->line - 1, OwnColumn(statement->line, statement->col), endLine,
                                       endCol, QString()});
            continue;
        }
        // Some fields stay: the leading removed ones go up to the first
        // field kept, each later one from the "," before it.
        int first = 0;
        // This ends inside the list, because at least one field is kept. Removing $a from "public
        // $a, $b;" deletes from "$a" up to "$b" and leaves "public $b;".
        while (fields.at(first).Removed)
            ++first;
        if (first > 0)
            changes.append(TTextChange{fields.at(0).Line - 1, fields.at(0).Col, fields.at(first).Line - 1,
                                       fields.at(first).Col, QString()});
        for (int k = first + 1; k < fields.size(); ++k) {
            if (!fields.at(k).Removed)
                continue;
            // Removing $b from "public $a, $b, $c;" deletes from the "," after $a up to the ","
            // after $b, which leaves "public $a, $c;".
            const TField &before = fields.at(k - 1);
            changes.append(TTextChange{before.SepLine - 1, before.SepCol, fields.at(k).SepLine - 1,
                                       fields.at(k).SepCol, QString()});
        }
    }
    std::unique_ptr<TEditorOpList> ops = TextChangesToEdits(changes, true);
    return ops && ops->Count() > 0 ? std::move(ops) : nullptr;
}

std::unique_ptr<TEditorOpList> TRefactoring::AddEventHandler(const QString &body, const QString &className, int width,
                                                             int &col, int &line, const QString &handlerName)
{
    // Makes the edit for a new handler, or only finds the place when the handler exists; null
    // means there is nothing to insert. line and col tell where the handler is in both cases, and
    // keep the caller's values when no place is known.
    CheckCurrentUnit();
    TPHPParserRefac &p = *FRefacParser;
    p.FMode = 4;
    p.FClassName = className;
    p.FName = handlerName;
    const int result = RunRefacParser();
    bool exists = p.FExists;
    int handlerLine = p.FHandlerLine;
    int handlerCol = p.FHandlerCol;
    bool parserPosition = exists && handlerLine >= 1;
    if (result == 1 && !exists && FCodeInsight && FCodeInsight->UnitList()) {
        // The parse stopped early: code insight's model of the file may
        // know the handler.
        if (TUnitInfo *unit = FCodeInsight->UnitList()->FindUnit(FFileName)) {
            for (const auto &item : unit->items()) {
                if (item->elementType != etClass || item->display != className)
                    continue;
                auto *aClass = static_cast<TClassFuncElementInfo *>(item.get());
                for (const auto &member : aClass->elements())
                    if (member->display == handlerName)
                        exists = true;
            }
        }
        if (exists) {
            const QString pattern = QStringLiteral("function ") + handlerName;
            for (int i = 0; i < FSource.size(); ++i) {
                if (FSource.at(i).contains(pattern)) {
                    // The handler's head is at index i, its "{" is taken to be on the next line
                    // and its first statement at i + 2.
                    line = i + 2;
                    col = line < FSource.size() ? int(Indentation(FSource.at(line)).size()) : 4;
                    return nullptr;
                }
            }
        }
    }
    if (p.FInsertLine < 1 || exists) {
        if (parserPosition) {
            line = handlerLine;
            col = std::max(0, handlerCol - 2);
        } else if (p.FLastMemberLine >= 1) {
            line = p.FLastMemberLine + 1;
            col = line < FSource.size() ? int(Indentation(FSource.at(line)).size()) : 4;
        }
        return nullptr;
    }
    QString indent;
    if (p.FBraceCol >= 1)
        indent = QString(width == 0 ? p.FBraceCol : p.FBraceCol + width - 1, u' ');
    else if (p.FLastMemberLine >= 1)
        indent = Indentation(FSource.value(p.FLastMemberLine - 1));
    const QString step(width, u' ');
    const QString crlf = QStringLiteral("\r\n");
    QString prepared = body;
    // The body's lines come separated by a bare "\r"; each of them gets the handler's indentation
    // and one step more.
    prepared.replace(QStringLiteral("\r"), crlf + indent + step);
    // The handler and an empty line that sets it off from what follows.
    const QString text = indent + QStringLiteral("function ") + handlerName + QStringLiteral("($sender, $params)") +
                         crlf + indent + QStringLiteral("{") + crlf + indent + step + prepared + crlf + indent +
                         QStringLiteral("}");
    auto ops = std::make_unique<TEditorOpList>();
    // Both inserts go to the same index, so the handler, inserted second, pushes the empty line
    // below itself.
    ops->AddOp(TEditorOp::InsertLine, FFileName, QString(), QString(), p.FInsertLine, -1);
    ops->AddOp(TEditorOp::InsertLine, FFileName, QString(), text, p.FInsertLine, -1);
    // Counted from 0: the head goes in at FInsertLine, the "{" below it and the body at + 2.
    line = p.FInsertLine + 2;
    col = int(indent.size());
    return ops;
}

std::unique_ptr<TEditorOpList> TRefactoring::RenameEventHandler(const QString &className, const QString &oldName,
                                                                const QString &newName)
{
    CheckCurrentUnit();
    TPHPParserRefac &p = *FRefacParser;
    p.FMode = 5;
    p.FClassName = className;
    p.FName = oldName;
    RunRefacParser();
    if (p.FInsertLine < 1)
        return nullptr;
    // The name after "function" (the line may hold other words like it).
    const QString own = FSource.value(p.FInsertLine - 1);
    // Only the name directly after "function", with or without "&", is replaced: for Click,
    // "function Click($Click)" changes in one place.
    const QRegularExpression head(QStringLiteral("\\bfunction\\s*&?\\s*(%1)\\b").arg(QRegularExpression::escape(oldName)),
                                  QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(own);
    if (!m.hasMatch())
        return nullptr;
    QString text = own;
    text.replace(m.capturedStart(1), m.capturedLength(1), newName);
    auto ops = std::make_unique<TEditorOpList>();
    ops->AddOp(TEditorOp::ReplaceLine, FFileName, own, text, p.FInsertLine - 1, -1);
    return ops;
}

std::unique_ptr<TEditorOpList> TRefactoring::DeleteEmptyHandlers(const QString &className,
                                                                 const QStringList &handlerNames,
                                                                 QStringList &deleted, bool javaScript)
{
    CheckCurrentUnit();
    TPHPParserRefac &p = *FRefacParser;
    p.FMode = javaScript ? 8 : 7;
    p.FClassName = className;
    p.SetNames(handlerNames);
    QStringList found;
    p.FDeletedNames = &found;
    RunRefacParser();
    // The list is a local one, so the parser must not keep its address after the run.
    p.FDeletedNames = nullptr;
    // Whole lines go: only a handler that has its lines to itself is removed.
    static const QRegularExpression head(
        QStringLiteral("^\\s*((public|private|protected|static|final)\\s+)*function\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QList<std::pair<int, int>> ranges;
    for (int i = 0; i < p.FDeletedRanges.size() && i < found.size(); ++i) {
        const QStringList parts = p.FDeletedRanges.at(i).split(u'-');
        const int first = parts.value(0).toInt();
        const int last = parts.value(1).toInt();
        if (first < 1 || last < first || last > FSource.size())
            continue;
        if (!head.match(FSource.at(first - 1)).hasMatch() || !FSource.at(last - 1).trimmed().endsWith(u'}'))
            continue;
        ranges.append({first, last});
        deleted.append(found.at(i));
    }
    if (ranges.isEmpty())
        return nullptr;
    auto ops = std::make_unique<TEditorOpList>();
    // Deleted from the last line up, so that the indexes of the edits still to come hold; this
    // needs the parser's ranges in source order.
    for (int r = int(ranges.size()) - 1; r >= 0; --r)
        for (int l = ranges.at(r).second; l >= ranges.at(r).first; --l)
            ops->AddOp(TEditorOp::DeleteLine, FFileName, FSource.at(l - 1), FSource.at(l - 1), l - 1, -1);
    return ops;
}

std::unique_ptr<TEditorOpList> TRefactoring::DeleteEmptyEvents(const QString &className,
                                                               const QStringList &handlerNames, QStringList &deleted)
{
    return DeleteEmptyHandlers(className, handlerNames, deleted, false);
}

std::unique_ptr<TEditorOpList> TRefactoring::DeleteEmptyJSEvents(const QString &className,
                                                                 const QStringList &handlerNames, QStringList &deleted)
{
    return DeleteEmptyHandlers(className, handlerNames, deleted, true);
}

std::unique_ptr<TEditorOpList> TRefactoring::ChangeClassName(const QString &oldName, const QString &newName)
{
    CheckCurrentUnit();
    TPHPParserRefac &p = *FRefacParser;
    p.FMode = 6;
    p.FClassName = oldName;
    p.FName = newName;
    RunRefacParser();
    // The parser's replacements are remade below as whole-line edits on the file's own lines. Null
    // means that the class was not renamed or no replacement fitted.
    if (!p.FRenamed)
        return nullptr;
    std::unique_ptr<TEditorOpList> ops = TextChangesToEdits(ReplacementsToChanges(p.FOps), false);
    return ops && ops->Count() > 0 ? std::move(ops) : nullptr;
}

std::unique_ptr<TEditorOpList> TRefactoring::RenameComponent(const QString &className, const QString &oldName,
                                                             const QString &newName)
{
    // Takes the places the parser reports, then adds the uses through $this. When the parser
    // reports none, the uses stay as they are too and the list is empty.
    CheckCurrentUnit();
    TPHPParserRefac &p = *FRefacParser;
    p.FMode = 10;
    p.FClassName = className;
    p.FName = oldName;
    p.FNewName = newName;
    RunRefacParser();
    QList<TTextChange> changes = ReplacementsToChanges(p.FOps);
    if (changes.isEmpty())
        return std::make_unique<TEditorOpList>();

    // The uses "$this->Name" inside the class (not a call of a method of
    // that name), also inside double-quoted strings.
    int classFirst = -1;
    int classLast = -1;
    {
        // A second parse finds the class's first and last line. Without a reported end no use is
        // changed, as the search would not know where to stop.
        TPHPLexerRefacEvents lexer;
        TPHPParserRefacEvents parser;
        parser.FLexer = &lexer;
        parser.OnClassBegin = [&](TPHPParserRefacEvents *, const QString &name, int line, int) {
            if (name.compare(className, Qt::CaseInsensitive) == 0)
                classFirst = line;
        };
        parser.OnClassEnd = [&](TPHPParserRefacEvents *, const QString &name, int line, int) {
            if (name.compare(className, Qt::CaseInsensitive) == 0 && classFirst >= 1 && classLast < 0)
                classLast = line;
        };
        lexer.SetLines(FRefacLexer->FLines);
        lexer.Reset();
        parser.yyparse();
    }
    if (classFirst >= 1 && classLast >= classFirst) {
        // For Button1 this finds "$this->Button1->Caption" but not "$this->Button10" or the call
        // "$this->Button1()". A place the parser has reported already overlaps and is dropped by
        // TextChangesToEdits.
        const QRegularExpression use(QStringLiteral("\\$this\\s*->\\s*(%1)\\b(?!\\s*\\()")
                                         .arg(QRegularExpression::escape(withoutDollar(oldName))),
                                     QRegularExpression::CaseInsensitiveOption);
        for (int l = classFirst - 1; l < classLast && l < FSource.size(); ++l) {
            QRegularExpressionMatchIterator it = use.globalMatch(FSource.at(l));
            while (it.hasNext()) {
                const QRegularExpressionMatch m = it.next();
                changes.append(TTextChange{l, int(m.capturedStart(1)), l, int(m.capturedEnd(1)), withoutDollar(newName)});
            }
        }
    }
    std::unique_ptr<TEditorOpList> ops = TextChangesToEdits(changes, false);
    return ops ? std::move(ops) : std::make_unique<TEditorOpList>();
}

bool TRefactoring::FormatCode(const QStringList &lines, QStringList &out, const QString &indent)
{
    // The lines are formatted between PHP tags, which are taken off again. On failure out gets the
    // lines unchanged and the answer is false, so out can be used in both cases.
    QStringList wrapped = lines;
    wrapped.prepend(QStringLiteral("<?php"));
    wrapped.append(QStringLiteral("?>"));
    TCodeFormatter formatter;
    formatter.ShowErrors = false;
    formatter.SetLineBreak(QStringLiteral("\n"));
    formatter.SetSourceLines(wrapped);
    formatter.SetStartIndent(indent);
    if (formatter.Format() != 0) {
        out = lines;
        return false;
    }
    QStringList result = formatter.FFormattedText.split(u'\n');
    // A line feed at the end leaves an empty last entry after the split, which would be taken for
    // the closing tag's line below.
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    if (result.size() < 2) {
        out = lines;
        return false;
    }
    result.removeFirst();
    result.removeLast();
    out = result;
    return true;
}

std::unique_ptr<TEditorOpList> TRefactoring::InsertFunction(const QString &className, const QStringList &lines,
                                                            bool format, int width)
{
    // Inserts a function into a class, or with an empty class name after the last include, else
    // after the last use_unit, else after the first open tag. Null means there is no such place.
    CheckCurrentUnit();
    TPHPParserRefac &p = *FRefacParser;
    int at = -1;
    QString indent;
    QStringList text = lines;
    if (!className.isEmpty()) {
        p.FMode = 4;
        p.FClassName = className;
        p.FName.clear();
        RunRefacParser();
        if (p.FInsertLine < 1)
            return nullptr;
        at = p.FInsertLine;
        if (p.FBraceCol >= 1)
            indent = QString(width == 0 ? p.FBraceCol : p.FBraceCol + width - 1, u' ');
        else if (p.FLastMemberLine >= 1)
            indent = Indentation(FSource.value(p.FLastMemberLine - 1));
    } else {
        p.FMode = 9;
        RunRefacParser();
        int reference = p.FIncludeLastLine >= 1 ? p.FIncludeLastLine
                                                : (p.FUseUnitLastLine >= 1 ? p.FUseUnitLastLine : p.FFirstOpenTagLine);
        if (reference < 1)
            return nullptr;
        at = reference;
        indent = Indentation(FSource.value(reference - 1));
    }
    // The copy keeps input and output apart. A failed format leaves the lines as they are; without
    // formatting the indentation found above is not used.
    if (format)
        FormatCode(QStringList(text), text, indent);
    // After a line that closes PHP code the function brings its tags.
    if (className.isEmpty() && LineEndsOutsidePHP(at)) {
        text.prepend(QStringLiteral("<?php"));
        text.append(QStringLiteral("?>"));
    }
    auto ops = std::make_unique<TEditorOpList>();
    // All lines go in at one index, last line first, so that each pushes the ones after it down
    // and the order comes out right.
    for (int i = int(text.size()) - 1; i >= 0; --i)
        ops->AddOp(TEditorOp::InsertLine, FFileName, QString(), text.at(i), at, -1);
    return ops;
}

bool TRefactoring::SourceHasSyntaxErrors()
{
    // The check parses the whole source, so its answer is kept until SetSource raises the serial.
    if (FCheckedSerial != FSourceSerial) {
        FCheckedErrors = HasSyntaxErrors(FSource, false);
        FCheckedSerial = FSourceSerial;
    }
    return FCheckedErrors;
}
