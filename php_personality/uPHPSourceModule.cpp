#include "php_personality/uPHPSourceModule.h"

#include "php_personality/uUnitPaths.h"

#include "editor/MemoLines.h"
#include "editor/SyntaxParser.h"
#include "editor/uCodeEditor.h"
#include "language/uElementInfo.h"
#include "language/uUnitInfo.h"
#include "php_personality/uCodeInsightLink.h"
#include "php_personality/uPHPPageLinks.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "platform/Paths.h"
#include "platform/TextEncoding.h"
#include "services/uCommon.h"
#include "services/uConfigurationOptions.h"
#include "services/uDMLocalization.h"
#include "shell/hub/uHubLinks.h"
#include "shell/hub/uIDEIntf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

TDelayedMethod delayedUpdate()
{
    return static_cast<TDelayedMethod>(&TSourceModule::DelayedUpdate);
}

// The root element's line of a form file (its second line, where the
// class and the name stand); none when the file cannot be read or has no
// such line.
std::optional<QString> formRootLine(const QString &formFileName)
{
    QFile file(formFileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList lines = DecodeText(file.readAll()).split(QLatin1Char('\n'));
    if (lines.size() < 2)
        return std::nullopt;
    return lines.at(1);
}

}  // namespace

TPHPPageModuleClasses &PHPPageModuleClasses()
{
    static TPHPPageModuleClasses classes;
    return classes;
}

namespace {
TPageDesignerQueries *GPageDesignerQueries = nullptr;
}

TPageDesignerQueries *PageDesignerQueries()
{
    return GPageDesignerQueries;
}

void SetPageDesignerQueries(TPageDesignerQueries *queries)
{
    GPageDesignerQueries = queries;
}

namespace {
TPageModuleInfo *GPageModuleInfo = nullptr;
}

TPageModuleInfo *PageModuleInfo()
{
    return GPageModuleInfo;
}

void SetPageModuleInfo(TPageModuleInfo *info)
{
    GPageModuleInfo = info;
}

TPHPSourceModule::TPHPSourceModule(QWidget *owner)
    : TSourceModule(owner)
{
}

TPHPSourceModule::~TPHPSourceModule() = default;

// ---- Choosing the class for a file ------------------------------------------------

QString TPHPSourceModule::GetFormBaseClass(const QString &formFileName)
{
    const std::optional<QString> line = formRootLine(formFileName);
    if (!line)
        return QString();
    const QString root = line->toLower();
    if (root.contains(QLatin1String("baseclass=\"page\"")))
        return QStringLiteral("Page");
    if (root.contains(QLatin1String("baseclass=\"mpage\"")))
        return QStringLiteral("MPage");
    return QStringLiteral("DataModule");
}

QString TPHPSourceModule::GetFormName(const QString &formFileName)
{
    const QString root = formRootLine(formFileName).value_or(QString());
    const QString key = QStringLiteral("name=\"");
    const int start = root.indexOf(key);
    if (start < 0)
        return QString();
    const int end = root.indexOf(QLatin1Char('"'), start + key.size());
    return end < 0 ? QString() : root.mid(start + key.size(), end - start - key.size());
}

TFormPageKind TPHPSourceModule::FormPageKind(const QString &fileName)
{
    const QString formFile = ChangeFileExt(fileName, QStringLiteral(".xml.php"));
    if (!QFileInfo(formFile).isFile())
        return fpkNone;
    QString templateFile;
    if (TPHPPersonality::IsTemplatedFormFile(formFile, templateFile))
        return fpkTemplatedForm;
    const QString base = GetFormBaseClass(formFile);
    if (base.compare(QLatin1String("DataModule"), Qt::CaseInsensitive) == 0)
        return fpkDataModule;
    if (base.compare(QLatin1String("MPage"), Qt::CaseInsensitive) != 0)
        return fpkPage;
    return fpkMobilePage;
}

const TModuleClass *TPHPSourceModule::GetClassForFile(const QString &fileName)
{
    const TPHPPageModuleClasses &classes = PHPPageModuleClasses();
    switch (FormPageKind(fileName)) {
    case fpkPage:
        return classes.PageModule;
    case fpkDataModule:
        return classes.DataModule;
    case fpkTemplatedForm:
        return classes.TemplatedFormModule;
    case fpkMobilePage:
        return classes.MobilePageModule;
    case fpkNone:
        break;
    }
    return nullptr;
}

int TPHPSourceModule::GetViewIndexForNode(int)
{
    return 1;
}

// ---- Structure view and parsing ---------------------------------------------------

qint64 TPHPSourceModule::ChangeStamp() const
{
    return FChangeTime.isValid() ? FChangeTime.toMSecsSinceEpoch() : -1;
}

void TPHPSourceModule::UpdateStructureView()
{
    TSourceModule::UpdateStructureView();
    if (ActiveViewName() != strsCode)
        return;
    TPHPPersonality *php = PHPPersonality();
    if (php && php->CompletionPopups() && FEditor)
        php->CompletionPopups()->Attach(FEditor);
    FParsedChangeTime = 0;
    if (Hub())
        Hub()->StartDelayedCall(this, delayedUpdate());
}

void TPHPSourceModule::DelayedUpdate()
{
    TSourceModule::DelayedUpdate();
    // Code insight and the Structure window follow the active PHP editor.
    // The pause after a change of another open PHP file (a refactoring
    // rewriting several) parses the active one if it changed too; the other
    // file is parsed when its tab becomes active. While no PHP editor is
    // active (a file being opened, the welcome page) this one is parsed.
    TModule *active = Hub() ? Hub()->GetActiveModule() : nullptr;
    if (auto *shown = qobject_cast<TPHPSourceModule *>(active); shown && shown != this) {
        shown->ParseIfChanged();
        return;
    }
    ParseIfChanged();
}

bool TPHPSourceModule::ParseIfChanged()
{
    TPHPPersonality *php = PHPPersonality();
    if (!php || !FEditor)
        return false;
    const qint64 stamp = ChangeStamp();
    if (php->FLastParsedFile == FFileName && FParsedChangeTime == stamp)
        return false;
    if (php->FCodeInsight && php->FCodeInsight->IsBusy()) {
        // The pause came while another parse ran: try again after the next.
        if (Hub())
            Hub()->StartDelayedCall(this, delayedUpdate());
        return false;
    }
    php->FLastParsedFile = FFileName;
    FStructureMarkCount = 0;
    AttachCodeInsight();
    FParsedChangeTime = stamp;
    return true;
}

void TPHPSourceModule::AttachCodeInsight()
{
    TPHPPersonality *php = PHPPersonality();
    if (!FEditor || !php)
        return;
    if (php->CompletionPopups() && php->CompletionPopups()->IsShowing())
        return;
    TStructureViewLink *structure = Hub() ? Hub()->StructureView() : nullptr;
    if (structure) {
        structure->ShowCodeExplorer([this](TStructureNodeData *node) { StructureDoubleClick(node); });
        structure->SetCodeExplorerImages(php->treeImages,
                                         [php](const TExplorerNode *node) { return php->StructureGetImageIndex(node); });
        php->ConnectStructureTree(structure->CodeExplorerTree());
    }
    if (TCodeInsightLink *insight = php->FCodeInsight.get()) {
        const QString explorer = QStringLiteral("Code Explorer");
        TCodeExplorerSettings settings;
        settings.SortMode = GetIntegerOption(explorer, QStringLiteral("Sorting"));
        settings.DeclarationSyntax = GetBooleanOption(explorer, QStringLiteral("DeclSyntax"));
        int filter = 0;
        const char *const bits[] = {"ecFields", "ecMethods", "ecClasses", "ecInterfaces",
                                    "ecProcedures", "ecVarConstants", "ecUses"};
        for (int i = 0; i < 7; ++i)
            if (GetBooleanOption(explorer, QString::fromLatin1(bits[i])))
                filter |= 1 << i;
        settings.Filter = filter;
        settings.Enabled = !GetBooleanOption(explorer, QStringLiteral("Disabled"));
        insight->SetExplorerSettings(settings);
    }
    // The parse reads a copy of the text taken here, on the main thread.
    php->StartParse(this, FEditor->GetLines()->ToStringList());
}

// ---- Includes and event methods ------------------------------------------------------

void TPHPSourceModule::RefreshIncludesAndEvents()
{
    TPHPPersonality *php = PHPPersonality();
    TUnitInfo *unit = php && php->FCodeInsight ? php->FCodeInsight->CurrentUnit() : nullptr;
    if (!unit || unit->fileName != FFileName)
        return;
    FIncludedFiles.Clear();
    FMethodNames.clear();
    const QString folder = QFileInfo(FFileName).path();
    const bool hasFolder = FFileName.contains(QLatin1Char('/'));
    for (const auto &element : unit->items()) {
        if (element->elementType == etUses || element->elementType == etRequires) {
            QString written = element->display.mid(1, element->display.size() - 2);
            written.replace(QLatin1Char('\\'), QLatin1Char('/'));
            if (!element->value.isEmpty())
                FIncludedFiles.Add(element->value);
            else if (hasFolder)
                FIncludedFiles.Add(QDir::cleanPath(QDir(folder).absoluteFilePath(written)));
            else
                FIncludedFiles.Add(written);
        } else if (element->elementType == etClass) {
            const auto *aClass = dynamic_cast<const TClassFuncElementInfo *>(element.get());
            if (!aClass)
                continue;
            for (const auto &member : aClass->elements())
                if (member->elementType == etClassFunction && member->value.contains(QLatin1String("$sender"))
                    && member->value.contains(QLatin1String("$params")))
                    FMethodNames << member->display;
        }
    }
    LinkIncludedPages();
}

// ---- Editor events ---------------------------------------------------------------

void TPHPSourceModule::Rename(const QString &newFileName)
{
    const QString before = FFileName;
    TSourceModule::Rename(newFileName);
    TPHPPersonality *php = PHPPersonality();
    if (php && FFileName != before && php->FLastParsedFile == before)
        ParseIfChanged();
}

void TPHPSourceModule::SaveAs()
{
    const QString before = FFileName;
    FMovedFrom = ExtractFilePath(FFileName);
    try {
        TSourceModule::SaveAs();
    } catch (...) {
        FMovedFrom.clear();
        throw;
    }
    FMovedFrom.clear();
    // The Structure window and code insight name the file by its path: when
    // they show this file, it is read again under its new name at once, not
    // at the next edit.
    TPHPPersonality *php = PHPPersonality();
    if (php && FFileName != before && php->FLastParsedFile == before)
        ParseIfChanged();
}

void TPHPSourceModule::SaveFile()
{
    // The new name is set, the text not yet written: the unit paths follow
    // the file to its folder.
    if (!FMovedFrom.isEmpty() && FEditor) {
        const QString from = FMovedFrom;
        FMovedFrom.clear();
        TSyntaxMemoLines *lines = FEditor->GetLines();
        const QStringList before = lines->ToStringList();
        const QStringList after =
            RebasedUseUnits(before, from, ExtractFilePath(FFileName), GetInstallRoot() + QStringLiteral("/vorn"));
        for (int i = 0; i < before.size() && i < after.size(); ++i)
            if (before.at(i) != after.at(i))
                lines->SetStrings(i, after.at(i));
    }
    TSourceModule::SaveFile();
}

void TPHPSourceModule::QuerySave()
{
    TSourceModule::QuerySave();
    FIncludedFiles.Clear();
}

namespace {

// The status line's and the hint's text for a name whose declaration is
// not reachable: the last link of an expression is the name.
QString noDeclarationText(const QString &word)
{
    QString name = word.trimmed();
    for (const QString &op : {QStringLiteral("->"), QStringLiteral("::")})
        if (const qsizetype at = name.lastIndexOf(op); at >= 0)
            name = name.mid(at + op.size());
    return name.isEmpty() ? QString() : TPHPSourceModule::tr("No declaration of %1 was found").arg(name);
}

}  // namespace

void TPHPSourceModule::HookEditorEvents()
{
    TSourceModule::HookEditorEvents();
    if (!FEditor)
        return;
    FEditor->SetOnCodeBrowse(
        [this](TCodeEditor *, QPoint caret, const QString &identifier) { GoToDeclaration(caret, identifier); });
    FEditor->OnTokenHint = [this](int token, QString &hint) {
        TSyntaxParser *parser = FEditor ? FEditor->Parser() : nullptr;
        if (!parser || token < 0 || token >= parser->TokenCount())
            return;
        // The error underline tells what is wrong, as plain text: the HTML
        // hint window shows pages, not a message.
        const QString error = FEditor->ErrorMessageOfToken(token);
        if (!error.isEmpty()) {
            FEditor->UsePlainHintWindow();
            hint = error;
            return;
        }
        const QPoint at = FEditor->StrPosToCaretPos(parser->Token(token).Start);
        // Ctrl held over the name: the hint says what a click does there.
        if (FEditor->HoveredToken() == token) {
            const QString missing = DeclarationNotFoundText(at, FEditor->GetIdentifierAtPos(at, false).trimmed());
            if (!missing.isEmpty()) {
                FEditor->UsePlainHintWindow();
                hint = missing;
                return;
            }
        }
        hint = GetTokenHint(at);
    };
    FEditor->OnHelpInsightLink = [this](QObject *, const QString &fileName, QPoint pos, const QString &) {
        OpenIncludeLink(fileName, pos);
    };
}

void TPHPSourceModule::GoToDeclaration(QPoint caret, const QString &word)
{
    TPHPPersonality *php = PHPPersonality();
    if (!php || !php->FCodeInsight)
        return;
    QString file;
    int column = 0;
    int line = 0;
    if (php->FCodeInsight->FindDeclaration(caret.y(), caret.x(), word, file, column, line)) {
        OpenDeclaration(file, caret, QPoint(column - 1, line));
        return;
    }
    // Nothing to open: the user learns why the click did nothing.
    if (const QString text = noDeclarationText(word); !text.isEmpty())
        php->ShowStatusMessage(text);
}

QString TPHPSourceModule::DeclarationNotFoundText(QPoint caret, const QString &word)
{
    TPHPPersonality *php = PHPPersonality();
    // A hint never waits for a parse: while code insight is busy the
    // ordinary hint shows.
    if (!php || !php->FCodeInsight || php->FCodeInsight->IsBusy() || word.trimmed().isEmpty())
        return QString();
    QString file;
    int column = 0;
    int line = 0;
    if (php->FCodeInsight->FindDeclaration(caret.y(), caret.x(), word, file, column, line))
        return QString();
    return noDeclarationText(word);
}

void TPHPSourceModule::OpenIncludeLink(const QString &fileName, QPoint target)
{
    QString name = fileName;
    name.replace(QLatin1String("%20"), QLatin1String(" "));
    // The link's position counts lines from 0; a declaration's target line
    // counts from 1.
    OpenDeclaration(name, FEditor ? FEditor->CaretPos() : QPoint(), QPoint(target.x(), target.y() + 1));
}

void TPHPSourceModule::OpenDeclaration(const QString &fileName, QPoint caret, QPoint target)
{
    if (fileName.isEmpty() || !Hub())
        return;
    TIDEIntf *hub = Hub();
    hub->AddBrowseHistoryEntry(FFileName, caret.x() + 1, caret.y() + 1);
    QString name = fileName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    TModule *module = hub->OpenFile(name, true);
    auto *source = qobject_cast<TSourceModule *>(module);
    if (!source)
        return;
    hub->ActivateModule(source);
    if (TCodeEditor *editor = source->FEditor) {
        editor->SetCaretPos(QPoint(qMax(0, target.x()), qMax(0, target.y() - 1)));
        hub->AddBrowseHistoryEntry(source->FFileName, qMax(0, target.x()) + 1, qMax(1, target.y()));
        editor->ScrollCaretIntoView();
    }
}

void TPHPSourceModule::StructureDoubleClick(TStructureNodeData *node)
{
    if (node)
        GotoStructureNode(node);
}

// ---- Hints -------------------------------------------------------------------

void TPHPSourceModule::EvaluateResult(bool hasValue, const QString &value)
{
    // The value as the watch windows show it (the conversion options).
    TPHPPersonality *php = PHPPersonality();
    FHintValue = hasValue ? (php ? php->ConvertWatchValue(value) : value) : QString();
    FHintEvaluated = true;
}

QString TPHPSourceModule::GetTokenHint(QPoint position)
{
    TPHPPersonality *php = PHPPersonality();
    if (!FEditor || !php)
        return QString();
    try {
        const QString text = FEditor->GetIdentifierAtPos(position, false).trimmed();
        // A number literal (or a part of one, as "25" of 2.25) is no name:
        // it has neither a value to ask for nor help.
        if (text.isEmpty() || text.at(0).isDigit())
            return QString();
        if (php->FDebugging) {
            TDebugEvaluatorLink *evaluator = Hub() ? Hub()->DebugEvaluator() : nullptr;
            if (!evaluator || !GetBooleanOption(QStringLiteral("Code Insight"), QStringLiteral("ExpressionEvaluation")))
                return QString();
            // One question at a time, and never an endless wait: a session
            // that died gives no answer.
            // The guard outlives any module: a module closed during the
            // wait never has it written into after.
            static TWaitGuard hintWait;
            if (hintWait.Busy())
                return QString();
            FEditor->UsePlainHintWindow();
            FHintEvaluated = false;
            FHintValue.clear();
            QPointer<TPHPSourceModule> self(this);
            evaluator->Evaluate(php->FDebugScript, text, [self](bool hasValue, const QString &value) {
                if (self)
                    self->EvaluateResult(hasValue, value);
            });
            // The user's input is held meanwhile; the module may still go
            // (events run), and then nothing of it is read.
            WaitUntil([self] { return !self || self->FHintEvaluated; }, HintEvaluationTimeout, &hintWait,
                      TWaitInput::Held);
            if (!self)
                return QString();
            return FHintEvaluated ? FHintValue : QString();
        }
        if (!GetBooleanOption(QStringLiteral("Code Insight"), QStringLiteral("SymbolInsight")) || !php->FCodeInsight)
            return QString();
        FEditor->UseHTMLHintWindow();
        TElementInfo *element = php->FCodeInsight->FindExpressionType(position.y(), position.x(), text);
        // An empty text answers no hint.
        const QString xml = php->GetHelpInsightXML(text, element);
        if (xml.isEmpty() || !php->HelpInsightHint)
            return QString();
        return php->HelpInsightHint(FEditor, xml);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}
