/*
 * Edits the list of browsers and the default one, held as "name=path" lines in FBrowsers and a
 * name in FSelectedBrowser. Row i of the list widget shows the name of FBrowsers[i], so each
 * change is made to both at the same position. init loads the two options, the button handlers
 * change the copies held here, and store hands them over. FUpdating marks changes made by code, so
 * that the itemChanged handler acts on the user's ticks only.
 */
#include "php_personality/uBrowserOptions.h"

#include "services/uConfigurationOptions.h"
#include "php_personality/uBrowserForm.h"
#include "shell/hub/uIDEIntf.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Cuts at the first equals sign. A line without one is all name, and linePath then gives an empty
// path.
QString lineName(const QString &line)
{
    const int eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? line : line.left(eq);
}

QString linePath(const QString &line)
{
    const int eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(eq + 1);
}

}  // namespace

TBrowserOptionsFrame::TBrowserOptionsFrame(QWidget *parent)
    : TBaseOptionsFrame(parent)
{
    setObjectName(QStringLiteral("BrowserOptionsFrame"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(tr("Browsers (check the browser you want to use by default)"), this);
    auto *groupLayout = new QHBoxLayout(group);
    chkBrowsers = new QListWidget(group);
    chkBrowsers->setObjectName(QStringLiteral("chkBrowsers"));
    groupLayout->addWidget(chkBrowsers, 1);
    auto *buttons = new QVBoxLayout();
    btnAddBrowser = new QPushButton(tr("&Add.."), group);
    btnAddBrowser->setObjectName(QStringLiteral("btnAddBrowser"));
    btnRemoveBrowser = new QPushButton(tr("&Remove"), group);
    btnRemoveBrowser->setObjectName(QStringLiteral("btnRemoveBrowser"));
    btnEditBrowser = new QPushButton(tr("&Edit..."), group);
    btnEditBrowser->setObjectName(QStringLiteral("btnEditBrowser"));
    buttons->addWidget(btnAddBrowser);
    buttons->addWidget(btnRemoveBrowser);
    buttons->addWidget(btnEditBrowser);
    buttons->addStretch(1);
    groupLayout->addLayout(buttons);
    layout->addWidget(group, 1);

    // Add and Edit both ask through this function object. An empty caption keeps the form's own
    // title, and name and path change only when the form is accepted.
    OnAskBrowser = [this](const QString &caption, QString &name, QString &path) {
        TBrowserForm form(this);
        if (!caption.isEmpty())
            form.setWindowTitle(caption);
        form.edBrowser->setText(name);
        form.edLocation->setText(path);
        if (form.exec() != QDialog::Accepted)
            return false;
        name = form.edBrowser->text();
        path = form.edLocation->text();
        return true;
    };
    connect(btnAddBrowser, &QPushButton::clicked, this, [this] { btnAddBrowserClick(); });
    connect(btnEditBrowser, &QPushButton::clicked, this, [this] { btnEditBrowserClick(); });
    connect(btnRemoveBrowser, &QPushButton::clicked, this, [this] { btnRemoveBrowserClick(); });
    connect(chkBrowsers, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    // itemChanged also comes from setText and setCheckState in code. Without the guard, renaming a
    // row would tick it, and tickOnly would call itself again through chkBrowsersClickCheck.
    connect(chkBrowsers, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!FUpdating)
            chkBrowsersClickCheck(chkBrowsers->row(item));
    });
}

void TBrowserOptionsFrame::init()
{
    SetHelpContext(QStringLiteral("IDH_Browser_Options"));
    category = QStringLiteral("Browsers");
    TBaseOptionsFrame::init();
    FBrowsers.clear();
    const QString text = GetStringOption(category, QStringLiteral("Browsers"));
    // Takes both "\r\n" and "\n" line ends: the split leaves a "\r" at the end of a line, which is
    // cut off. A line that is empty after that is dropped, so every entry kept gets its row.
    for (QString line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.isEmpty())
            FBrowsers << line;
    }
    FSelectedBrowser = GetStringOption(category, QStringLiteral("SelectedBrowser"));
    FUpdating = true;
    chkBrowsers->clear();
    for (const QString &line : FBrowsers) {
        auto *item = new QListWidgetItem(lineName(line), chkBrowsers);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Only the name is stored, so with two entries of the same name the first one is ticked; the
    // break keeps it to one tick.
    for (int i = 0; i < chkBrowsers->count(); ++i)
        if (chkBrowsers->item(i)->text() == FSelectedBrowser) {
            chkBrowsers->item(i)->setCheckState(Qt::Checked);
            break;
        }
    FUpdating = false;
    UpdateButtons();
}

// Does nothing when there is no values object to write to.
void TBrowserOptionsFrame::store()
{
    if (!values)
        return;
    values->addValue(QStringLiteral("Browsers"), FBrowsers.join(QStringLiteral("\r\n")));
    values->addValue(QStringLiteral("SelectedBrowser"), FSelectedBrowser);
    // Comes after both values are handed over. The hub or its hook may be absent, and the menus
    // are then left alone.
    if (TIDEIntf *hub = ExistingIDEIntf(); hub && hub->BuildBrowserMenusHook())
        hub->BuildBrowserMenusHook()();
}

void TBrowserOptionsFrame::UpdateButtons()
{
    const bool selected = chkBrowsers->currentRow() >= 0;
    btnEditBrowser->setEnabled(selected);
    btnRemoveBrowser->setEnabled(selected);
}

// Moves the single tick to the given row and takes that row's name as the default. A row out of
// range, such as -1, unticks all rows and clears the default.
void TBrowserOptionsFrame::tickOnly(int row)
{
    FUpdating = true;
    for (int i = 0; i < chkBrowsers->count(); ++i)
        chkBrowsers->item(i)->setCheckState(i == row ? Qt::Checked : Qt::Unchecked);
    FUpdating = false;
    FSelectedBrowser = row >= 0 && row < chkBrowsers->count() ? chkBrowsers->item(row)->text() : QString();
}

void TBrowserOptionsFrame::btnAddBrowserClick()
{
    QString name, path;
    if (!OnAskBrowser || !OnAskBrowser(QString(), name, path))
        return;
    // Appended here and at the end of the widget, which keeps line and row at the same index.
    FBrowsers << name + QLatin1Char('=') + path;
    FUpdating = true;
    auto *item = new QListWidgetItem(name, chkBrowsers);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    FUpdating = false;
    // The first browser entered becomes the default at once; later ones are added unticked.
    if (chkBrowsers->count() == 1)
        tickOnly(0);
    UpdateButtons();
}

// Changes the line in place, so the entry keeps its position and its tick.
void TBrowserOptionsFrame::btnEditBrowserClick()
{
    const int row = chkBrowsers->currentRow();
    if (row < 0 || row >= FBrowsers.size())
        return;
    // The selected entry itself, also when another has the same name.
    QString name = lineName(FBrowsers[row]);
    QString path = linePath(FBrowsers[row]);
    if (!OnAskBrowser || !OnAskBrowser(tr("Edit Browser"), name, path))
        return;
    FBrowsers[row] = name + QLatin1Char('=') + path;
    FUpdating = true;
    chkBrowsers->item(row)->setText(name);
    FUpdating = false;
    // The default is known by name, so it has to follow when the ticked entry is renamed.
    if (chkBrowsers->item(row)->checkState() == Qt::Checked)
        FSelectedBrowser = name;
}

void TBrowserOptionsFrame::btnRemoveBrowserClick()
{
    const int row = chkBrowsers->currentRow();
    if (row < 0 || row >= FBrowsers.size())
        return;
    // Read before the item is deleted below.
    const bool ticked = chkBrowsers->item(row)->checkState() == Qt::Checked;
    FBrowsers.removeAt(row);
    FUpdating = true;
    // takeItem gives the item up to the caller, so it must be deleted here.
    delete chkBrowsers->takeItem(row);
    FUpdating = false;
    // Removing the default passes it to the first row left: with A, B and C and B ticked, removing
    // B ticks A. Removing the last entry leaves no default, and removing an unticked one changes
    // nothing here.
    if (ticked) {
        FSelectedBrowser.clear();
        if (chkBrowsers->count() > 0)
            tickOnly(0);
    }
    UpdateButtons();
}

// Unticking the default also comes here and ticks it again, so a user can move the tick but not
// take it away. The row is made current too, so Edit and Remove act on the entry just ticked.
void TBrowserOptionsFrame::chkBrowsersClickCheck(int row)
{
    if (row < 0)
        return;
    chkBrowsers->setCurrentRow(row);
    tickOnly(row);
    UpdateButtons();
}
