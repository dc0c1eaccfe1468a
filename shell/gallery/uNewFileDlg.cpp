/*
 * Lets the user pick a stored file extension, or type another, for a new file. The constructor
 * only builds the widgets; the first show runs FormShow, which fills the list from a "|"-separated
 * option. Selecting a row copies its text to the edit field, and that field alone is what OK
 * reads. After OK the field still holds the text as typed, while a new extension goes into the
 * option in lower case with a leading dot.
 */
#include "shell/gallery/uNewFileDlg.h"

#include "services/uConfigurationOptions.h"
#include "services/uGetSystemIcon.h"
#include "shell/hub/uIDEIntf.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString category = QStringLiteral("Extensions");

// "txt" becomes ".txt" and ".txt" stays as it is. Empty text stays empty, so callers can still
// test the result for a missing extension.
QString withDot(const QString &text)
{
    return text.isEmpty() || text.startsWith(QLatin1Char('.')) ? text : QLatin1Char('.') + text;
}

}  // namespace

TNewFileDlg::TNewFileDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NewFileDlg"));
    setWindowTitle(QStringLiteral("New file"));
    auto *layout = new QVBoxLayout(this);
    lvExtensions = new QTreeWidget(this);
    lvExtensions->setObjectName(QStringLiteral("lvExtensions"));
    lvExtensions->setHeaderLabels({QStringLiteral("Extension"), QStringLiteral("Type")});
    lvExtensions->setRootIsDecorated(false);
    lvExtensions->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvExtensions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvExtensions->setIconSize(QSize(16, 16));
    lvExtensions->header()->resizeSection(0, 120);
    layout->addWidget(lvExtensions);
    auto *label = new QLabel(QStringLiteral("Or enter &any extension:"), this);
    edExtension = new QLineEdit(this);
    edExtension->setObjectName(QStringLiteral("edExtension"));
    label->setBuddy(edExtension);
    layout->addWidget(label);
    layout->addWidget(edExtension);
    chAddToCurrentProject = new QCheckBox(QStringLiteral("A&dd new file to current project"), this);
    chAddToCurrentProject->setObjectName(QStringLiteral("chAddToCurrentProject"));
    chAddToCurrentProject->setChecked(true);
    layout->addWidget(chAddToCurrentProject);
    auto *buttons = new QHBoxLayout;
    btnRemove = new QPushButton(QStringLiteral("&Remove"), this);
    btnRemove->setEnabled(false);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(btnRemove);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    resize(420, 400);

    // Only a row the user selects is copied: the list makes its first row
    // current (unselected) when it is filled or takes the focus, and the
    // field must stay empty until a choice is made.
    connect(lvExtensions, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Deselecting a row emits the signal too, with an empty list on which first() must not be
        // called.
        const QList<QTreeWidgetItem *> selected = lvExtensions->selectedItems();
        if (!selected.isEmpty())
            edExtension->setText(selected.first()->text(0));
    });
    connect(lvExtensions, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        edExtension->setText(item->text(0));
        btnOKClick();
    });
    connect(btnOK, &QPushButton::clicked, this, &TNewFileDlg::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TNewFileDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can be shown again after being hidden; FormShow would then wipe the typed
    // extension, so it runs for the first show only.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

QIcon TNewFileDlg::ExtensionIcon(const QString &extension)
{
    // " TXT " becomes ".txt", and the icon is then looked up for the name "new.txt".
    const QString text = withDot(extension.toLower().trimmed());
    if (text.isEmpty())
        return QIcon();
    // Only the name counts for the type's icon; no file is made.
    return GetAssociatedIcon(QStringLiteral("new") + text);
}

void TNewFileDlg::FormShow()
{
    TIDEIntf *hub = ExistingIDEIntf();
    TProjectManagerLink *projects = hub ? hub->ProjectManager() : nullptr;
    // Without a hub there is no project manager and the box is disabled. Its check mark is not
    // touched here, so a disabled box can still read as checked.
    chAddToCurrentProject->setEnabled(projects && projects->HasProjectGroup() && projects->HasActiveProject());
    lvExtensions->clear();
    for (const QString &extension : GetStringOption(category, category).split(QLatin1Char('|'))) {
        // Splitting an empty option gives one empty string, which would otherwise show as a blank
        // row.
        if (extension.isEmpty())
            continue;
        // The list passed as parent appends the row and owns it.
        auto *row = new QTreeWidgetItem(lvExtensions, {extension, GetFileTypeName(QStringLiteral("new") + withDot(extension))});
        row->setIcon(0, ExtensionIcon(extension));
    }
    edExtension->clear();
}

// With the option ".txt|.sql", the input "LOG " is stored as ".log" and gives ".txt|.sql|.log",
// while ".SQL" counts as known and changes nothing. An empty field adds nothing but still closes
// the dialog as accepted.
void TNewFileDlg::btnOKClick()
{
    const QString text = withDot(edExtension->text().toLower().trimmed());
    if (!text.isEmpty()) {
        QStringList list = GetStringOption(category, category).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        if (!list.contains(text, Qt::CaseInsensitive)) {
            list << text;
            SetStringOption(category, category, list.join(QLatin1Char('|')));
            GetOptionsManager()->savetoregistry();
        }
    }
    accept();
}
