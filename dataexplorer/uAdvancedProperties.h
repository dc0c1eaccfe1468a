#pragma once
// The advanced properties dialog: every framework parameter of a connection
// in the property grid, by category or by name, with the selected
// parameter's name and a live preview of the connection string.

#include "dataexplorer/uConnectionProperties.h"

#include <QDialog>

#include <functional>

class QLabel;
class QToolButton;
class TSQLConnection;
class TVirtualPropTree;

class TfrmAdvancedProperties : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAdvancedProperties(QWidget *parent = nullptr);

    TVirtualPropTree *vtProps = nullptr;
    QToolButton *btnCategorized = nullptr;
    QToolButton *btnAlphabetical = nullptr;
    QLabel *lbParameter = nullptr;
    QLabel *lbDSN = nullptr;

    // The connection whose parameter lines decide which Misc rows show.
    void Show(TSQLConnection *connection, TConnectionProperties *properties);

private:
    void vtPropsItemChanged();
    bool vtPropsAllowProperty(const QString &propName) const;
    void OkClick();

    TSQLConnection *FConnection = nullptr;
    TConnectionProperties *FProperties = nullptr;
};

// Shows the dialog for a connection; true after OK, when the connection's
// parameters hold the grid's values. execDialog runs the dialog modally.
bool EditAdvancedProperties(TSQLConnection *connection, QWidget *parent,
                            const std::function<int(QDialog *)> &execDialog = {});
