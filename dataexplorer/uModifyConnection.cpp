/*
 * Builds the connection dialog and moves settings between its edits and a working connection; the
 * edited connection itself is not changed here. SetConnection merges the driver's default lines
 * with the connection's own and fills the current page. Test, Advanced and OK each start with
 * ControlsToParams, so they act on what is typed now. The page must be selected before
 * SetConnection, because the transfers in both directions go by the current page.
 */
#include "dataexplorer/uModifyConnection.h"

#include "dataexplorer/uAdvancedProperties.h"
#include "dataexplorer/uConnectionProperties.h"
#include "dataexplorer/uExceptionDialog.h"
#include "dataexplorer/uKeldaWait.h"
#include "dataexplorer/uKldSQLConnection.h"
#include "platform/Prompts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QString paramName(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? line : line.left(eq);
}

// Cuts at the first "=" only, so "Password=a=b" yields "a=b". A line without "=" and one with
// nothing after it both read as empty, and SetConnection treats them alike.
QString paramValue(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(eq + 1);
}

// Position of the first line with that name, ASCII case ignored, or -1. Later duplicates are not
// seen, so callers change or remove just the first.
int indexOfParam(const QStringList &params, const QString &name)
{
    for (int i = 0; i < params.size(); ++i)
        if (KeldaSameText(paramName(params.at(i)), name))
            return i;
    return -1;
}

}  // namespace

// Driver names are compared without ASCII case, and an unknown name gets just the six common
// lines. For "MYSQL" the result is those six plus Port=3306 and compressed=False, eight in all.
QStringList TModifyConnection::DefaultParams(const QString &driverName)
{
    // A SQLite database is a file: nothing but its name.
    if (KeldaSameText(driverName, QStringLiteral("Sqlite")))
        return {QStringLiteral("database=")};
    QStringList params = {QStringLiteral("hostname="), QStringLiteral("database="),
                          QStringLiteral("user_name="), QStringLiteral("Password="),
                          QStringLiteral("blobsize=-1"), QStringLiteral("connecttimeout=30")};
    if (KeldaSameText(driverName, QStringLiteral("DevartPostgreSQL")))
        params << QStringLiteral("Port=5432");
    else if (KeldaSameText(driverName, QStringLiteral("MYSQL")))
        params << QStringLiteral("Port=3306") << QStringLiteral("compressed=False");
    else if (KeldaSameText(driverName, QStringLiteral("FIREBIRD"))
             || KeldaSameText(driverName, QStringLiteral("AMBRION")))
        params << QStringLiteral("sqldialect=3") << QStringLiteral("waitonlocks=True")
               << QStringLiteral("commitretain=False");
    else if (KeldaSameText(driverName, QStringLiteral("ASA"))
             || KeldaSameText(driverName, QStringLiteral("ASE")))
        params << QStringLiteral("prepare sql=False") << QStringLiteral("rowsetsize=20");
    return params;
}

TModifyConnection::TModifyConnection(QWidget *parent)
    : QDialog(parent), FWorking(std::make_unique<TSQLConnection>())
{
    setObjectName(QStringLiteral("TModifyConnection"));
    setWindowTitle(QStringLiteral("Modify Connection"));
    FWorking->SetLoginPrompt(false);
    PageControlConn = new QStackedWidget(this);
    PageControlConn->setObjectName(QStringLiteral("PageControlConn"));

    // Which edits each driver's page has, in driver order.
    const bool server[10] = {true, true, false, false, true, false, true, true, false, true};
    for (int page = 0; page < 10; ++page) {
        auto *widget = new QWidget(PageControlConn);
        auto *form = new QFormLayout(widget);
        QList<TPageEdit> edits;
        auto add = [&](const char *label, const char *param, bool password) {
            auto *edit = new QLineEdit(widget);
            edit->setObjectName(QString::fromLatin1(param));
            if (password)
                edit->setEchoMode(QLineEdit::Password);
            form->addRow(QString::fromLatin1(label), edit);
            edits.append({QString::fromLatin1(param), edit});
        };
        if (server[page])
            add("Server Name:", "hostname", false);
        add("User Name:", "user_name", false);
        add("Password:", "Password", true);
        add("Database Name:", "database", false);
        if (page == 9)
            add("Port:", "Port", false);
        // FPages and the stack grow together: the current stack index is also the index into
        // FPages, so a page added to one must be added to the other at the same place.
        FPages.append(edits);
        PageControlConn->addWidget(widget);
    }
    // SQLite (the driver after the ten servers): the database file.
    {
        auto *widget = new QWidget(PageControlConn);
        auto *form = new QFormLayout(widget);
        auto *edit = new QLineEdit(widget);
        edit->setObjectName(QStringLiteral("database"));
        form->addRow(QStringLiteral("Database File:"), edit);
        FPages.append({TPageEdit{QStringLiteral("database"), edit}});
        PageControlConn->addWidget(widget);
    }

    auto *buttons = new QDialogButtonBox(this);
    btnTest = buttons->addButton(QStringLiteral("&Test Connection"), QDialogButtonBox::ActionRole);
    btnAdvanced = buttons->addButton(QStringLiteral("Ad&vanced..."), QDialogButtonBox::ActionRole);
    btnOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btnCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    btnOK->setDefault(true);
    connect(btnTest, &QPushButton::clicked, this, &TModifyConnection::TestConnectionClick);
    connect(btnAdvanced, &QPushButton::clicked, this, &TModifyConnection::AdvancedClick);
    // Goes to OkClick and not straight to accept(), because FResultParams is filled there.
    connect(btnOK, &QPushButton::clicked, this, &TModifyConnection::OkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControlConn);
    layout->addWidget(buttons);
    resize(460, 230);
}

// Defined here, where TSQLConnection is a complete type; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
TModifyConnection::~TModifyConnection() = default;

int TModifyConnection::RunDialog(QDialog *dialog)
{
    return ExecDialog ? ExecDialog(dialog) : dialog->exec();
}

// Searches the current page alone: on a page without a server edit, "hostname" gives null although
// other pages have one.
QLineEdit *TModifyConnection::Edit(const QString &param) const
{
    const int page = PageControlConn->currentIndex();
    if (page < 0 || page >= FPages.size())
        return nullptr;
    for (const TPageEdit &e : FPages.at(page))
        if (KeldaSameText(e.Param, param))
            return e.Edit;
    return nullptr;
}

void TModifyConnection::SetConnection(TKldSQLConnection *c)
{
    // Setting the same connection again does nothing: text already typed is kept, and changed
    // parameters of that connection are not read again.
    if (!c || c == FEdited)
        return;
    FEdited = c;
    FWorking->SetDriverName(c->DriverName());
    // The driver's defaults, each name and each whole line once.
    QStringList working;
    for (const QString &line : DefaultParams(c->DriverName()))
        if (indexOfParam(working, paramName(line)) < 0 && !working.contains(line))
            working << line;
    // The connection's own lines win over the defaults. "ConnectTimeout=5" turns the default
    // "connecttimeout=30" into "connecttimeout=5", keeping its place and spelling. "Port="
    // replaces "Port=5432" as a whole, so an empty value also overrides a default. A name without
    // a default is added at the end.
    for (const QString &line : c->Params()) {
        const int at = indexOfParam(working, paramName(line));
        if (at < 0)
            working << line;
        else if (!paramValue(line).isEmpty())
            working[at] = paramName(working.at(at)) + QLatin1Char('=') + paramValue(line);
        else
            working[at] = line;
    }
    FWorking->SetParams(working);
    ParamsToControls();
}

// Touches only the parameters that have an edit on the current page; the others, such as blobsize,
// stay in the working copy as they are.
void TModifyConnection::ControlsToParams()
{
    const int page = PageControlConn->currentIndex();
    if (page < 0 || page >= FPages.size())
        return;
    QStringList params = FWorking->Params();
    for (const TPageEdit &e : FPages.at(page)) {
        const int at = indexOfParam(params, e.Param);
        const QString value = e.Edit->text();
        // An emptied edit removes its line instead of leaving "hostname="; a value typed later is
        // appended at the end under the edit's own parameter name.
        if (value.isEmpty()) {
            if (at >= 0)
                params.removeAt(at);
        } else if (at >= 0) {
            params[at] = paramName(params.at(at)) + QLatin1Char('=') + value;
        } else {
            params << e.Param + QLatin1Char('=') + value;
        }
    }
    FWorking->SetParams(params);
}

void TModifyConnection::ParamsToControls()
{
    const int page = PageControlConn->currentIndex();
    if (page < 0 || page >= FPages.size())
        return;
    // A parameter without a line reads as empty and so clears its edit.
    for (const TPageEdit &e : FPages.at(page))
        e.Edit->setText(FWorking->ParamValue(e.Param));
}

void TModifyConnection::TestConnectionClick()
{
    ControlsToParams();
    QString error;
    // The test connects on a thread of its own: the dialog stays alive and
    // can be cancelled while a server does not answer.
    if (KeldaProbeConnection(this, FWorking->DriverName(), FWorking->Params(), &error))
        MessageDlg(QStringLiteral("Test connection succeeded."), mtInformation, mbOK);
    else
        ShowExceptionDialog(error, this, ExecDialog);
}

void TModifyConnection::AdvancedClick()
{
    ControlsToParams();
    // The edits are reloaded only on a true result. Otherwise they keep their text, which
    // ControlsToParams has just stored in the working copy.
    if (EditAdvancedProperties(FWorking.get(), this, ExecDialog))
        ParamsToControls();
}

void TModifyConnection::OkClick()
{
    ControlsToParams();
    FResultParams.clear();
    // The edited connection is asked about the name, not the whole line, and must still exist at
    // this point. With no connection set, every line is passed on.
    for (const QString &line : FWorking->Params())
        if (!FEdited || FEdited->IsParamSupported(paramName(line)))
            FResultParams << line;
    accept();
}
