/*
 * Edits a connection's parameters through a property grid that works on a separate
 * TConnectionProperties object. EditAdvancedProperties copies the connection into that object,
 * Show hands both to the dialog, and the grid calls back to ask which rows to show and to report
 * changes. The connection is read for filtering while the dialog is open and is written only after
 * OK.
 */
#include "dataexplorer/uAdvancedProperties.h"

#include "dataexplorer/uSQLConnection.h"
#include "widgets/uVirtualPropTree.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TfrmAdvancedProperties::TfrmAdvancedProperties(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmAdvancedProperties"));
    setWindowTitle(QStringLiteral("Advanced Properties"));
    vtProps = new TVirtualPropTree(this);
    vtProps->setObjectName(QStringLiteral("vtProps"));
    vtProps->setHeaderLabels({QStringLiteral("Parameter"), QStringLiteral("Value")});
    vtProps->setHeaderHidden(false);
    btnCategorized = new QToolButton(this);
    btnCategorized->setText(QStringLiteral("Cat"));
    btnCategorized->setToolTip(QStringLiteral("Categorized"));
    btnCategorized->setCheckable(true);
    btnCategorized->setChecked(true);
    btnAlphabetical = new QToolButton(this);
    btnAlphabetical->setText(QStringLiteral("A-Z"));
    btnAlphabetical->setToolTip(QStringLiteral("Alphabetical"));
    btnAlphabetical->setCheckable(true);
    auto *group = new QButtonGroup(this);
    group->addButton(btnCategorized);
    group->addButton(btnAlphabetical);
    group->setExclusive(true);
    // One connection serves both buttons: the group is exclusive, so checking A-Z unchecks this
    // button, which fires toggled(false) and switches the categories off.
    connect(btnCategorized, &QToolButton::toggled, this, [this](bool on) { vtProps->SetshowCategories(on); });
    lbParameter = new QLabel(this);
    lbParameter->setObjectName(QStringLiteral("lbParameter"));
    QFont bold = lbParameter->font();
    bold.setBold(true);
    lbParameter->setFont(bold);
    lbDSN = new QLabel(this);
    lbDSN->setObjectName(QStringLiteral("lbDSN"));
    lbDSN->setWordWrap(true);
    lbDSN->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmAdvancedProperties::OkClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *tools = new QHBoxLayout;
    tools->addWidget(btnCategorized);
    tools->addWidget(btnAlphabetical);
    tools->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(vtProps, 1);
    layout->addWidget(lbParameter);
    layout->addWidget(lbDSN);
    layout->addWidget(buttons);
    resize(440, 520);

    // Both callbacks use the pointers that Show stores, and they do so without a null check, so
    // the grid must not be given an object by any way that bypasses Show.
    vtProps->OnItemChanged = [this](TVirtualPropTree *, QTreeWidgetItem *) { vtPropsItemChanged(); };
    vtProps->OnAllowProperty = [this](TVirtualPropTree *, const QString &name) { return vtPropsAllowProperty(name); };
    // Passwords are neither shown in the grid nor while they are typed.
    vtProps->SetSecretProperty(QStringLiteral("Password"));
    vtProps->SetSecretProperty(QStringLiteral("VqAuthenticationPassword"));
}

// Tells the grid whether a property has a matching line among the connection's parameters.
// SchemaOverride is let through without such a line.
bool TfrmAdvancedProperties::vtPropsAllowProperty(const QString &propName) const
{
    if (propName == QLatin1String("SchemaOverride"))
        return true;
    // The mapped parameter name comes first. Without one, the name is derived from the property: a
    // double underscore stands for a blank, so "Some__Name" is looked up as "Some Name". The
    // replacement runs on a copy because replace() changes the string in place.
    QString param = TConnectionProperties::ParamNameOf(propName);
    if (param.isEmpty())
        param = QString(propName).replace(QStringLiteral("__"), QStringLiteral(" "));
    for (const QString &line : FConnection->Params()) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Only the part before the first "=" is compared, so "Key=a=b" counts as "Key". A line
        // with no "=" is taken whole as a name.
        if (KeldaSameText(eq < 0 ? line : line.left(eq), param))
            return true;
    }
    return false;
}

// Refreshes both labels from the current row. The connection string is rebuilt from the whole
// properties object each time, so it also reflects edits made in other rows.
void TfrmAdvancedProperties::vtPropsItemChanged()
{
    QTreeWidgetItem *row = vtProps->currentItem();
    TPropRow *data = row ? vtProps->RowData(row) : nullptr;
    QString name = data ? data->PropName : QString();
    // Category rows carry a "cat_" prefix, which is cut before underscores become blanks:
    // "cat_My_Group" is shown as "My Group". With no current row the name is empty and the label
    // is cleared.
    if (name.startsWith(QLatin1String("cat_")))
        name = name.mid(4);
    lbParameter->setText(name.replace(QLatin1Char('_'), QLatin1Char(' ')));
    lbDSN->setText(BuildConnectionString(*FProperties));
}

void TfrmAdvancedProperties::Show(TSQLConnection *connection, TConnectionProperties *properties)
{
    // Neither pointer is owned. Both are set before the grid gets its object, since the filter and
    // the preview dereference them.
    FConnection = connection;
    FProperties = properties;
    // indexOfProperty also counts inherited properties. Subtracting the offset gives the position
    // among the class's own: with an offset of 1, index 5 becomes 4.
    vtProps->SetFilterStart(properties->metaObject()->indexOfProperty("blobsize")
                            - properties->metaObject()->propertyOffset());
    vtProps->SetshowCategories(true);
    vtProps->SetInspectedObject(properties);
    if (vtProps->topLevelItemCount() > 0) {
        vtProps->scrollToItem(vtProps->topLevelItem(0));
        vtProps->setCurrentItem(vtProps->topLevelItem(0));
    }
    // Called directly so the labels are filled even when the grid has no rows and nothing could be
    // selected.
    vtPropsItemChanged();
}

void TfrmAdvancedProperties::OkClick()
{
    // Ends an edit in progress so its text is taken.
    vtProps->EndEditNode();
    accept();
}

bool EditAdvancedProperties(TSQLConnection *connection, QWidget *parent,
                            const std::function<int(QDialog *)> &execDialog)
{
    TfrmAdvancedProperties dialog(parent);
    TConnectionProperties properties;
    ConnectionToProperties(*connection, properties);
    dialog.Show(connection, &properties);
    // A supplied execDialog replaces exec() and must return QDialog::Accepted for the edits to be
    // kept. With any other result the local properties are dropped and the connection stays as it
    // was.
    const int result = execDialog ? execDialog(&dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return false;
    PropertiesToConnection(properties, *connection);
    return true;
}
