#pragma once
// The dialog that modifies a connection: one page of edits per driver
// (server, user, password, database, and the port for PostgreSQL), a
// connection test and the way to the advanced parameters. All edits act on
// a working copy; OK hands back the parameter lines the edited connection
// accepts.

#include <QDialog>
#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;
class QStackedWidget;
class TKldSQLConnection;
class TSQLConnection;

class TModifyConnection : public QDialog {
    Q_OBJECT
public:
    explicit TModifyConnection(QWidget *parent = nullptr);
    ~TModifyConnection() override;

    QStackedWidget *PageControlConn = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnTest = nullptr;
    QPushButton *btnAdvanced = nullptr;

    // Runs the dialogs this one opens (tests replace it).
    std::function<int(QDialog *)> ExecDialog;

    // The caller sets the page (the driver's index) first.
    void SetConnection(TKldSQLConnection *connection);
    TSQLConnection *WorkingConnection() const { return FWorking.get(); }
    // After OK: the parameter lines for the edited connection.
    QStringList ResultParams() const { return FResultParams; }

    // The edit of a parameter on the current page (null when it has none).
    QLineEdit *Edit(const QString &paramName) const;

    void ControlsToParams();
    void ParamsToControls();
    void TestConnectionClick();
    void AdvancedClick();
    void OkClick();

    // The framework's default parameter lines of a driver name.
    static QStringList DefaultParams(const QString &driverName);

private:
    struct TPageEdit {
        QString Param;
        QLineEdit *Edit;
    };
    QList<QList<TPageEdit>> FPages;
    std::unique_ptr<TSQLConnection> FWorking;
    TKldSQLConnection *FEdited = nullptr;
    QStringList FResultParams;
    int RunDialog(QDialog *dialog);
};
