#include "editor/uRefactoring.h"

#include "editor/php_language_syntax_refac.h"
#include "editor/uDeclareFieldDlg.h"
#include "editor/uRenameElementDlg.h"
#include "editor/php_language_syntax_refac_events.h"
#include "language/dlib.h"
#include "language/uCodeInsight.h"
#include "language/uErrorInsight.h"
#include "language/uPHPFileIncluder.h"
#include "language/uUnitInfo.h"
#include "language/uUnitList.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <map>

namespace {

bool sameFile(const QString &a, const QString &b)
{
    return QFileInfo(a).absoluteFilePath().compare(QFileInfo(b).absoluteFilePath(), Qt::CaseInsensitive) == 0;
}

QString withoutDollar(const QString &name)
{
    return name.startsWith(u'$') ? name.mid(1) : name;
}

QString unquoted(const QString &name)
{
    if (name.size() >= 2 && (name.front() == u'\'' || name.front() == u'"') && name.back() == name.front())
        return name.mid(1, name.size() - 2);
    return name;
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

QStringList TRefactoring::LoadedLines(const QStringList &lines)
{
    QString text = lines.join(u'\n');
    text.replace(QStringLiteral("?>"), QStringLiteral(";?>"));
    return dlibSplitLines(text);
}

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
    FSource = lines;
    FRefacLexer->SetLines(LoadedLines(lines));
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
    if (HasSyntaxErrors(FSource, false))
        return false;
    return element && IsRenameKind(element->elementType);
}

bool TRefactoring::CanDeclareField(int line, int col, const QString &expression)
{
    if (HasSyntaxErrors(FSource, false) || !FCodeInsight)
        return false;
    TClassFuncElementInfo *function = nullptr;
    TClassFuncElementInfo *aClass = nullptr;
    FCodeInsight->FindScopeAt(line + 1, col + 1, function, aClass);
    if (!function || !aClass || function->elementType != etClassFunction)
        return false;
    QStringList parts;
    QString op;
    FCodeInsight->SplitExpression(expression, parts, op);
    if (parts.size() == 2)
        return parts.at(0).compare(QStringLiteral("$this"), Qt::CaseInsensitive) == 0;
    if (parts.size() == 1)
        return parts.at(0).compare(QStringLiteral("$this"), Qt::CaseInsensitive) != 0;
    return false;
}

// ---- Rename ---------------------------------------------------------------------------

std::unique_ptr<TEditorOpList> TRefactoring::Rename(TElementInfo *element, QString &newName, bool &viewReferences)
{
    if (!element)
        return nullptr;
    TRefactoringDialogs *dialogs = FDialogs ? FDialogs : &FDialogBoxes;
    newName = element->display;
    viewReferences = true;
    if (!dialogs->AskRename(element, newName, viewReferences))
        return nullptr;
    return RenameEdits(element, newName);
}

std::unique_ptr<TEditorOpList> TRefactoring::RenameEdits(TElementInfo *element, const QString &newName)
{
    auto ops = std::make_unique<TEditorOpList>();
    if (!element || !IsRenameKind(element->elementType) || newName.isEmpty())
        return ops;
    FindReferences(element, element->line, element->col);
    if (FFound.Count() == 0 || !BeginBusy())
        return ops;

    // The name as it stands in the code and the new one, with the "$" of
    // a variable where the code writes it.
    const TElementType kind = FTarget.Kind;
    const QString oldName = kind == etDefine ? unquoted(FTarget.Name) : FTarget.Name;
    QString newBare = kind == etDefine ? unquoted(newName) : newName;

    // One edit per line; the replacements of a line are made from its right
    // end to its left, so that each keeps its column.
    struct TLineRefs
    {
        QString FileName;
        int Line = 0;
        QString Text;
        QList<std::pair<int, TRefacItem *>> Refs;
    };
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
        std::sort(entry.Refs.begin(), entry.Refs.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        QString text = entry.Text;
        bool changed = false;
        for (const auto &[col, ref] : entry.Refs) {
            const int at = col - 1;
            // What stands at the reference: the name with its "$" or, after
            // "->" or "::", a property's name without it.
            QString from = oldName;
            QString to = newBare;
            if ((kind == etClassField || kind == etGlobalVar || kind == etLocalVar || kind == etParameter) &&
                text.mid(at, from.size()) != from) {
                from = withoutDollar(oldName);
                to = withoutDollar(newBare);
            }
            if (from.isEmpty() || text.mid(at, from.size()) != from)
                continue;  // the line is not what the search read: leave it
            if (to.startsWith(u'$') && at > 0 && text.at(at - 1) == u'$')
                to.remove(0, 1);
            text.replace(at, from.size(), to);
            changed = true;
        }
        if (changed)
            ops->AddElementOp(TEditorOp::ReplaceLine, entry.FileName, entry.Text, text, entry.Line - 1, -1, nullptr);
    }
    EndBusy();
    return ops;
}

// ---- Reference search ---------------------------------------------------------------------

void TRefactoring::ResetSearch()
{
    FFound.ClearItems();
    FTarget = TRefacTarget();
    FCurrentClass.clear();
    FCurrentFunction.clear();
    FExpressionType = nullptr;
    FVisitedFiles.clear();
}

bool TRefactoring::IsTargetClassOrDescendant(const QString &className) const
{
    if (className.isEmpty() || FTarget.ClassName.isEmpty())
        return false;
    if (className.compare(FTarget.ClassName, Qt::CaseInsensitive) == 0)
        return true;
    TUnitList *units = FCodeInsight ? FCodeInsight->UnitList() : nullptr;
    return units && units->IsClassOrDescendant(className, FTarget.ClassName, FSearchUnit);
}

void TRefactoring::AddReference(int line, int col, TElementType kind, bool unresolved, int endLine, int endCol,
                                const QString &extra)
{
    // Columns of the loaded line become columns of the file's own line.
    const QString loaded = FSearchLoadedLines.value(line - 1);
    const int fileCol = FileColumn(loaded, col);
    for (int i = 0; i < FFound.Count(); ++i) {
        const TRefacItem *r = FFound.Item(i);
        if (r->Line == line && r->Col == fileCol && r->FileName == FSearchFileName)
            return;
    }
    FFound.AddRefRange(line, fileCol, FSearchOwnLines.value(line - 1), FSearchFileName, unresolved, kind, endLine,
                       endCol, extra);
}

TUnitInfo *TRefactoring::UnitOfFile(const QString &fileName, const QStringList &lines)
{
    TUnitList *units = FCodeInsight->UnitList();
    if (TUnitInfo *unit = units ? units->FindUnit(fileName) : nullptr)
        return unit;
    // Code insight has not read the file: parse it, then go back to the file
    // it was on.
    const QString previousFile = FCodeInsight->FileName();
    TUnitInfo *previous = FCodeInsight->CurrentUnit();
    const QString previousUnitFile = previous ? previous->fileName : QString();
    FCodeInsight->SetFileName(fileName);
    FCodeInsight->SetSource(lines);
    FCodeInsight->StartParse();
    FCodeInsight->WaitWhileBusy();
    TUnitInfo *unit = units ? units->FindUnit(fileName) : nullptr;
    FCodeInsight->SetFileName(previousFile);
    if (units && !previousUnitFile.isEmpty())
        FCodeInsight->SetCurrentUnit(units->FindUnit(previousUnitFile));
    return unit;
}

void TRefactoring::BindSearchHandlers(TPHPParserRefacEvents &parser, TPHPLexerRefacEvents &lexer,
                                      bool withFunctionBegin)
{
    TCodeInsight *ci = FCodeInsight;
    TUnitList *units = ci->UnitList();

    parser.OnClassBegin = [this](TPHPParserRefacEvents *, const QString &name, int, int) { FCurrentClass = name; };
    parser.OnClassEnd = [this](TPHPParserRefacEvents *, const QString &, int, int) { FCurrentClass.clear(); };
    if (withFunctionBegin)
        parser.OnFunctionBegin = [this](TPHPParserRefacEvents *, const QString &name, int, int) {
            FCurrentFunction = name;
        };
    parser.OnFunctionEnd = [this](TPHPParserRefacEvents *, const QString &, int, int) { FCurrentFunction.clear(); };
    parser.OnFunctionParams = [this](TPHPParserRefacEvents *, const QString &name, int nameLine, int nameCol,
                                     int line, int col) {
        FCurrentFunction = name;
        const int start = nameCol - int(name.size());
        if (FTarget.Kind == etClassFunction && name == FTarget.Name && IsTargetClassOrDescendant(FCurrentClass))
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
        if (!e || e->elementType == etFunction)
            AddReference(nameLine, start, etFunctionCall, !e, line, col, arguments);
    };
    parser.OnVariableRef = [this, ci](TPHPParserRefacEvents *, const QString &name, int line, int col) {
        FExpressionType = ci->FindIdentifierType(line - 1, col - 1 + int(name.size()), name);
    };
    parser.OnStaticClass = [this, ci](TPHPParserRefacEvents *, const QString &name, int line, int col) {
        FExpressionType = ci->FindClassByKeyword(name, line, col);
        if (!FExpressionType && name.compare(QStringLiteral("self"), Qt::CaseInsensitive) != 0 &&
            name.compare(QStringLiteral("parent"), Qt::CaseInsensitive) != 0 &&
            name.compare(QStringLiteral("static"), Qt::CaseInsensitive) != 0) {
            // A class named before "::" is that class, known or not.
            FExpressionType = ci->UnitList() ? ci->UnitList()->FindIdInScope(name, FSearchUnit) : nullptr;
        }
    };
    parser.OnVariableEnd = [this](TPHPParserRefacEvents *, const QString &, int, int) { FExpressionType = nullptr; };
    parser.OnMember = [this](TPHPParserRefacEvents *, const QString &name, int line, int col, int endLine,
                             int endCol, const QString &arguments) {
        TElementInfo *type = FExpressionType;
        const QString typeName = type && (type->elementType == etClass || type->elementType == etInterface)
                                     ? type->display
                                     : (type ? type->stringType : QString());
        const bool known = !typeName.isEmpty() && typeName != QStringLiteral("unknown");
        if (FTarget.Kind == etClassFunction && name == FTarget.Name) {
            if (known && IsTargetClassOrDescendant(typeName))
                AddReference(line, col, etFunctionCall, false, endLine, endCol, arguments);
            else if (!known || FTarget.ClassName.isEmpty())
                AddReference(line, col, etFunctionCall, true, endLine, endCol, arguments);
        } else if (FTarget.Kind == etClassField && withoutDollar(name) == withoutDollar(FTarget.Name)) {
            if (known && IsTargetClassOrDescendant(typeName))
                AddReference(line, col, etClassField, false);
            else if (!known && name == FTarget.Name)
                AddReference(line, col, etClassField, true);
            else if (!known && type == nullptr && withoutDollar(name) == withoutDollar(FTarget.Name) &&
                     FSearchLoadedLines.value(line - 1).mid(col - 8, 7) == QStringLiteral("$this->") &&
                     IsTargetClassOrDescendant(FCurrentClass))
                AddReference(line, col, etClassField, false);
        }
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
            if (FCurrentFunction.isEmpty() && !FCurrentClass.isEmpty() && name == u'$' + withoutDollar(FTarget.Name) &&
                FCurrentClass.compare(FTarget.ClassName, Qt::CaseInsensitive) == 0)
                AddReference(line, col, etClassField, false);
            break;
        case etGlobalVar:
            if (name != FTarget.Name)
                break;
            if (FCurrentFunction.isEmpty()) {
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

    TUnitInfo *previous = FCodeInsight->CurrentUnit();
    TUnitInfo *unit = included ? UnitOfFile(fileName, lines) : previous;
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
    FVisitedFiles.append(resolved);
    SearchFile(resolved, lines, true);
}

TRefacItems &TRefactoring::FindReferences(TElementInfo *element, int, int)
{
    ResetSearch();
    if (!element || !FCodeInsight || !BeginBusy())
        return FFound;
    TUnitInfo *current = FCodeInsight->CurrentUnit();
    const QString searchFile = current ? current->fileName : FFileName;

    FTarget.Name = element->display;
    FTarget.Kind = element->elementType;
    FTarget.FileName = element->parentUnit ? element->parentUnit->fileName : searchFile;
    FTarget.Valid = true;
    TElementInfo *parent = element->parent;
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
        // Project files that include this file use its names too.
        if (FTarget.Kind != etLocalVar && FTarget.Kind != etParameter && FFileIncluder) {
            QStringList projectFiles;
            FFileIncluder->GetProjectFiles(projectFiles);
            const bool inProject = std::any_of(projectFiles.begin(), projectFiles.end(),
                                               [&](const QString &f) { return sameFile(f, searchFile); });
            if (inProject) {
                for (const QString &file : std::as_const(projectFiles)) {
                    if (sameFile(file, searchFile) ||
                        std::any_of(FVisitedFiles.begin(), FVisitedFiles.end(),
                                    [&](const QString &v) { return sameFile(v, file); }))
                        continue;
                    QStringList lines;
                    if (!FFileIncluder->GetFileText(file, lines))
                        continue;
                    TUnitInfo *unit = UnitOfFile(file, lines);
                    if (!unit)
                        continue;
                    const bool includesCurrent =
                        std::any_of(unit->includes.begin(), unit->includes.end(), [&](const TElementInfo *inc) {
                            const QString name = QFileInfo(searchFile).fileName();
                            if (!inc->value.isEmpty() && sameFile(inc->value, searchFile))
                                return true;
                            QString written = inc->display;
                            written.remove(u'(').remove(u')').remove(u'\'').remove(u'"');
                            return QFileInfo(written.trimmed()).fileName().compare(name, Qt::CaseInsensitive) == 0;
                        });
                    if (!includesCurrent)
                        continue;
                    FVisitedFiles.append(file);
                    SearchFile(file, lines, true);
                }
            }
        }
    } catch (...) {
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
    FRefacLexer->Reset();
    FRefacParser->FResult.Clear();
    const int result = FRefacParser->yyparse();
    FRefacParser->FClassName.clear();
    return result;
}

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
    if (p.FBraceCol >= 1)
        indent = QString(width == 0 ? p.FBraceCol + width : p.FBraceCol + width - 1, u' ');
    else
        indent = Indentation(FSource.value(p.FInsertLine - 1));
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
    TRefactoringDialogs *dialogs = FDialogs ? FDialogs : &FDialogBoxes;
    QString fieldName = expression;
    int visibility = 3;
    if (!dialogs->AskDeclareField(aClass->display, fieldName, visibility))
        return nullptr;
    static const char *const words[] = {"var", "private", "protected", "public"};
    const QString word = QString::fromLatin1(words[std::clamp(visibility, 0, 3)]);
    return DeclareFieldEdits(line + 1, col + 1, word, fieldName, expression);
}

std::unique_ptr<TEditorOpList> TRefactoring::DeclareFieldEdits(int line, int col, const QString &visibility,
                                                               const QString &fieldName, const QString &expression)
{
    auto empty = std::make_unique<TEditorOpList>();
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
            if (at <= col - 1 && col - 1 <= at + underCaret.size()) {
                start = int(at);
                break;
            }
        }
        if (start < 0)
            start = int(own.indexOf(use));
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
        QStringList &lines = after[files.indexOf(op->FileName)];
        const QString where = tr("%1, line %2").arg(QFileInfo(op->FileName).fileName()).arg(op->Line + 1);
        bool fits = true;
        switch (op->Kind) {
        case TEditorOp::InsertLine:
            fits = op->Line >= 0 && op->Line <= lines.size();
            break;
        case TEditorOp::DeleteLine:
        case TEditorOp::ReplaceLine:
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
        if (HasSyntaxErrors(after.at(f), false) && !HasSyntaxErrors(before.at(f), false))
            problems << tr("The refactoring would leave a syntax error in %1.").arg(QFileInfo(files.at(f)).fileName());
    }
    if (!problems.isEmpty()) {
        result.Message = tr("Nothing was changed:\n%1").arg(problems.join(u'\n'));
        return result;
    }

    for (int f = 0; f < files.size(); ++f) {
        if (after.at(f) == before.at(f))
            continue;
        TouchedFiles << files.at(f);
        TouchedLines << after.at(f);
        if (TEditorLines *editor = editors.at(f)) {
            editor->SetLines(after.at(f));
            TouchedEditorFiles << files.at(f);
        }
    }
    list.Applied = true;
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
    dialog.etFieldNameChange();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    fieldName = dialog.etFieldName->text();
    visibility = dialog.cbVisib->currentIndex();
    return true;
}
