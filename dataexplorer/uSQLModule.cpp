/*
 * Keeps one SQL script in step across a text editor, a visual builder and a result grid. Showing
 * the Design page feeds the editor's text to the builder, whose later changes come back through
 * OnSQLUpdated to BuilderSQLUpdated(); showing the Data page strips the comment lines and runs the
 * rest. The grid reads through the builder's connection, so the two are created together and
 * released in a fixed order. FBuilderText holds the last text both sides agreed on, which tells
 * typed SQL from generated SQL. The connection name travels in the script's first line and is
 * bound again on load.
 */
#include "dataexplorer/uSQLModule.h"

#include "dataexplorer/uDataManagementFrame.h"
#include "dataexplorer/uDatabaseExplorer.h"
#include "dataexplorer/uKeldaWait.h"
#include "dataexplorer/uKldSQLConnection.h"
#include "dataexplorer/uVisualQueryBuilder.h"
#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "platform/Prompts.h"
#include "services/uCommon.h"
#include "services/uDMLocalization.h"
#include "shell/hub/uHubLinks.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/toolwindows/uStructure.h"

#include <QFileInfo>
#include <QTreeWidget>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// The layout is made on the first call and reused later. Qt hides a widget when it gets a new
// parent, so show() has to follow.
void fill(QWidget *view, QWidget *content)
{
    if (!view->layout()) {
        auto *layout = new QVBoxLayout(view);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    content->setParent(view);
    view->layout()->addWidget(content);
    content->show();
}

}  // namespace

TSQLModule::TSQLModule(QWidget *owner) : TSourceModule(owner) {}

TSQLModule::~TSQLModule()
{
    freeFrames();
}

void TSQLModule::freeFrames()
{
    // The grid reads through the builder's connection: it goes first.
    delete FDataFrame;
    // Nulling the pointers makes a second call harmless, such as the destructor's after
    // QuerySave(), and lets the null checks in the other methods work once the frames are gone.
    FDataFrame = nullptr;
    delete FBuilder;
    FBuilder = nullptr;
}

QString TSQLModule::ConnectionNameOfLine(const QString &line)
{
    // The lazy group leaves trailing blanks to the last \s*, so "-- connection: Sales  " gives
    // "Sales". A line with nothing after the colon gives an empty name and counts as unbound.
    static const QRegularExpression binding(QStringLiteral("^\\s*--\\s*Connection:\\s*(.*?)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = binding.match(line);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString TSQLModule::RemoveCommentLines(const QString &sql)
{
    QStringList lines = sql.split(QLatin1Char('\n'));
    // Runs backwards so that removing a line does not shift the indexes still to visit.
    for (int i = lines.size() - 1; i >= 0; --i) {
        const QString line = lines.at(i);
        if (!line.isEmpty() && line.startsWith(QLatin1String("--")))
            lines.removeAt(i);
    }
    return lines.join(QLatin1Char('\n'));
}

void TSQLModule::CreateViews(bool isNew)
{
    TSourceModule::CreateViews(isNew);
    InsertView(1, strsDesign);
    InsertView(2, strsData);
    FBuilder = new TfrmVisualQueryBuilder;
    FBuilder->Editor = FEditor;
    FBuilder->OnSQLUpdated = [this](const QString &sql) { BuilderSQLUpdated(sql); };
    FDataFrame = new TDataManagementFrame;
    if (QWidget *view = GetView(1))
        fill(view, FBuilder);
    if (QWidget *view = GetView(2))
        fill(view, FDataFrame);
    FDataFrame->SetUseQuery(true);
    FDataFrame->SetConnection(FBuilder->SQLConnection());
    if (FNotebook)
        FNotebook->SetPageIndex(0);
}

QString TSQLModule::ConnectionName() const
{
    return FBuilder ? FBuilder->SQLConnection()->ConnectionName() : QString();
}

void TSQLModule::BuilderSQLUpdated(const QString &sql)
{
    if (!FEditor || !FBuilder)
        return;
    // An empty query gets no connection line, so against an empty editor it compares equal below
    // and nothing happens.
    QString text = sql;
    if (!text.isEmpty())
        text = QStringLiteral("-- Connection: %1 ").arg(ConnectionName()) + QLatin1Char('\n') + text;
    const QString current = FEditor->Lines()->Text();
    if (current == text)
        return;
    // SQL typed in the editor is replaced only when the user agrees, and
    // never by an empty query (a builder without tables, as after binding).
    const bool typed = !RemoveCommentLines(current).trimmed().isEmpty() && current != FBuilderText;
    if (typed && (sql.isEmpty() ||
                  MessageDlg(QStringLiteral("The SQL text was typed in the editor. Replace it with the query of "
                                            "the builder?"),
                             mtConfirmation, mbYesNo) != mrYes))
        return;
    FEditor->Lines()->SetText(text);
    // Read back from the editor instead of copied from text, so that the next comparison uses the
    // form the editor itself returns.
    FBuilderText = FEditor->Lines()->Text();
}

void TSQLModule::LoadFromFile(const QString &fileName)
{
    TSourceModule::LoadFromFile(fileName);
    if (!FEditor || FEditor->Lines()->Count() == 0)
        return;
    const QString name = ConnectionNameOfLine(FEditor->Lines()->Strings(0));
    if (name.isEmpty())
        return;
    TDatabaseExplorer *explorer = DataExplorer();
    if (explorer)
        explorer->LoadOnce();
    const TKldSQLConnection *connection = explorer ? explorer->FindConnection(name) : nullptr;
    if (!connection) {
        MessageDlg(QStringLiteral("Cannot find connection '%1' on Data Explorer").arg(name), mtError, mbOK);
        return;
    }
    // Kept so that the script can be put back as loaded if binding leaves other text in the
    // editor.
    const QString text = FEditor->Lines()->Text();
    try {
        BindConnection(connection);
    } catch (const EKeldaError &e) {
        // The file stays usable as text.
        MessageDlg(e.Message(), mtError, mbOK);
    }
    if (FEditor->Lines()->Text() != text)
        FEditor->Lines()->SetText(text);
    FEditor->SetTopLine(0);
    FEditor->SetCaretPos(QPoint(0, 0));
    // Set a second time because the caption includes the connection name, which is known only
    // after BindConnection().
    SetFileName(FFileName);
}

void TSQLModule::BindConnection(const TKldSQLConnection *connection)
{
    if (!FBuilder)
        return;
    TSQLConnection *own = FBuilder->SQLConnection();
    own->Close();
    // The settings are in place before the open, so after a failed open the builder's connection
    // keeps them and RunSQL() can try it again.
    own->SetDriverName(connection->DriverName());
    own->SetConnectionName(connection->ConnectionName());
    own->SetParams(connection->Params());
    KeldaOpenInForeground(this, own);
    RefreshQueryBuilder();
}

void TSQLModule::RefreshQueryBuilder()
{
    if (FBuilder && FBuilder->SQLConnection()->Connected())
        FBuilder->RefreshMetadata();
}

void TSQLModule::SQLToQueryBuilder()
{
    // SQL the builder read back is its own from now on: its next change
    // replaces the text without asking.
    if (FBuilder && FEditor && FBuilder->SetSQL(FEditor->Lines()->Text()))
        FBuilderText = FEditor->Lines()->Text();
}

void TSQLModule::RunSQL()
{
    if (!FDataFrame || !FEditor)
        return;
    // Closed before the text is checked, so an emptied script leaves no old rows in the grid.
    FDataFrame->Close();
    const QString sql = RemoveCommentLines(FEditor->Lines()->Text());
    if (sql.trimmed().isEmpty())
        return;
    try {
        // The connection may still be closed after a failed open in BindConnection(). FBuilder
        // needs no check of its own here, because it is created and freed together with
        // FDataFrame.
        if (!FBuilder->SQLConnection()->Connected())
            KeldaOpenInForeground(this, FBuilder->SQLConnection());
        FDataFrame->OpenQuery(sql);
    } catch (const EKeldaError &e) {
        MessageDlg(e.Message(), mtError, mbOK);
    }
}

bool TSQLModule::RunInIDE()
{
    if (FNotebook) {
        const int data = FNotebook->IndexOfPage(strsData);
        if (data >= 0)
            FNotebook->SetPageIndex(data);
    }
    return true;
}

void TSQLModule::NotebookPageChanged()
{
    TSourceModule::NotebookPageChanged();
    // Both branches start from the current editor text, so coming back to a page picks up edits
    // made in between, and coming back to Data runs the query again.
    const QString view = ActiveViewName();
    if (view == strsDesign)
        SQLToQueryBuilder();
    else if (view == strsData)
        RunSQL();
}

void TSQLModule::UpdateStructureView()
{
    if (ActiveViewName() == strsCode) {
        // The tables the script reads and their aliases.
        TIDEIntf *hub = Hub();
        if (TStructureViewLink *structure = hub ? hub->StructureView() : nullptr; structure && FEditor)
            structure->ShowSyntaxTree(FEditor);
        else if (hub && hub->ToolWindows())
            hub->ToolWindows()->ShowStructureTree(true);
        return;
    }
    if (ActiveViewName() == strsDesign && FBuilder && FBuilder->QueryTree) {
        // The query builder's structure moves into the Structure window.
        if (auto *structure = dynamic_cast<TStructure *>(Hub() ? Hub()->StructureView() : nullptr)) {
            structure->ShowForeignTree(FBuilder->QueryTree);
            return;
        }
    }
    TSourceModule::UpdateStructureView();
}

void TSQLModule::SetFileName(const QString &fileName)
{
    TSourceModule::SetFileName(fileName);
    // An unbound script keeps the caption the base class gave it; a bound one reads, for example,
    // "sql1.sql [Sales]".
    const QString name = ConnectionName();
    if (FBuilder && !name.isEmpty()) {
        const QString caption = QFileInfo(fileName).fileName() + QStringLiteral(" [%1]").arg(name);
        SetCaption(caption);
        FDisplayName = caption;
    }
}

void TSQLModule::EnsureConnectionLine()
{
    const QString name = ConnectionName();
    if (!FEditor || name.isEmpty())
        return;
    if (FEditor->Lines()->Count() > 0 && !ConnectionNameOfLine(FEditor->Lines()->Strings(0)).isEmpty())
        return;
    // Follows the editor's line-end mode, so that the added line does not bring mixed line ends
    // into the file.
    const QString eol = FEditor->eolMode() == QsciScintilla::EolWindows ? QStringLiteral("\r\n")
                        : FEditor->eolMode() == QsciScintilla::EolMac   ? QStringLiteral("\r")
                                                                         : QStringLiteral("\n");
    const QByteArray line = (QStringLiteral("-- Connection: %1 ").arg(name) + eol).toUtf8();
    // Inserting at position 0 leaves the rest of the document and its undo history in place.
    // Scintilla takes bytes here, hence the UTF-8 conversion above.
    FEditor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, std::uintptr_t(0), line.constData());
}

void TSQLModule::SaveFile()
{
    EnsureConnectionLine();
    TSourceModule::SaveFile();
}

void TSQLModule::QuerySave()
{
    // The base class goes first, while the builder still exists: a save made there needs
    // ConnectionName() for the connection line, and an exception leaves the frames alive.
    TSourceModule::QuerySave();
    freeFrames();
}

TSQLModule *OpenSQLWindow(const TKldSQLConnection *connection, QWidget *parent)
{
    Q_UNUSED(parent);
    TIDEIntf *hub = ExistingIDEIntf();
    if (!hub || !connection)
        return nullptr;
    const QString folder = GetMyDocumentsDir() + QLatin1Char('/');
    QString name;
    // Open modules are checked as well as files, since a new module may not be on disk yet: with
    // sql1.sql saved and sql2.sql only open, the result is sql3.sql.
    for (int n = 1;; ++n) {
        name = folder + QStringLiteral("sql%1.sql").arg(n);
        if (!QFileInfo::exists(name) && !hub->FindModule(name))
            break;
    }
    auto *module = qobject_cast<TSQLModule *>(hub->CreateModule(name, ModuleClass<TSQLModule>(), true));
    if (!module)
        return nullptr;
    hub->ActivateModule(module);
    try {
        module->BindConnection(connection);
    } catch (const EKeldaError &e) {
        MessageDlg(e.Message(), mtError, mbOK);
    }
    // Repeated after binding, so that the caption gains the connection name.
    module->SetFileName(name);
    // The window opens on the query builder, its tab and its page alike.
    if (hub->GetActiveModule() == module)
        hub->SetActiveViewIndex(1);
    else if (module->FNotebook)
        module->FNotebook->SetPageIndex(1);
    return module;
}
