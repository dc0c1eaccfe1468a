/*
 * Shows the active project's files in a list that narrows while the user types, and hands back the
 * file of the chosen row. The mode is set first; PopulateFiles then loads FFiles and, for forms,
 * FFormNames at matching positions, and ApplyFilter makes the rows from them. Filtering hides rows
 * instead of leaving them out, so a row number is also an index into these lists. The arrow keys
 * move the focus between filter box and list, and accept stores the result before the dialog
 * closes.
 */
#include "php_personality/uUseUnit.h"

#include "php_personality/uPHPSourceModule.h"
#include "php_personality/uProjectManagement.h"
#include "php_personality/uProjectManager.h"
#include "platform/ImageList.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "shell/hub/uIDEIntf.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Written by done and read by PopulateFiles, so a later dialog object opens at the size of the one
// closed before it.
int GLastWidth = -1;
int GLastHeight = -1;

// What ApplyFilter stores on a row besides its text: the full path for accept, and the gray text
// and image number for the delegate.
enum { FileRole = Qt::UserRole + 1, GrayRole, ImageRole };

// A row: an image, the main text, and a gray text in parentheses.
class TRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws the row entirely by itself without calling the base class, so a new visual state has
    // to be added here to be seen.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const auto *list = qobject_cast<const QListWidget *>(option.widget);
        const bool selected = option.state & QStyle::State_Selected;
        const bool focused = list && list->hasFocus();
        const QPalette &palette = option.palette;
        QColor text = palette.color(QPalette::WindowText);
        if (selected) {
            // A selected row without focus keeps a quieter background, so the choice stays visible
            // while the user types in the filter box.
            painter->fillRect(option.rect, focused ? palette.color(QPalette::Highlight) : palette.color(QPalette::Button));
            if (focused)
                text = palette.color(QPalette::HighlightedText);
        }
        const int image = index.data(ImageRole).toInt();
        // The images belong to the project manager window; without that window the row has text
        // only, at the same indent.
        if (TProjectManager *window = ProjectManager())
            window->imProjectManager->Draw(*painter, option.rect.left() + 5, option.rect.top() + 1, image);
        const QString main = index.data(Qt::DisplayRole).toString();
        const QString gray = index.data(GrayRole).toString();
        painter->setPen(text);
        const QRect area = option.rect.adjusted(25, 2, 0, 0);
        painter->drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, main);
        if (!gray.isEmpty()) {
            // The gray text follows the main text at a gap of 4 pixels: a main text 80 wide puts
            // it 25 + 80 + 4 = 109 from the row's left edge.
            const int width = option.fontMetrics.horizontalAdvance(main);
            painter->setPen(selected && focused ? text : QColor(Qt::gray));
            painter->drawText(area.adjusted(width + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                              QLatin1Char('(') + gray + QLatin1Char(')'));
        }
        if (selected && focused) {
            QStyleOptionFocusRect frame;
            frame.rect = option.rect;
            frame.palette = palette;
            QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, painter);
        }
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // 19 pixels is the least height; a larger font can still make the row taller.
        size.setHeight(qMax(size.height(), 19));
        return size;
    }
};

}  // namespace

int TUseUnitDlg::LastWidth()
{
    return GLastWidth;
}

int TUseUnitDlg::LastHeight()
{
    return GLastHeight;
}

TUseUnitDlg::TUseUnitDlg(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("UseUnitDlg"));
    setWindowTitle(QStringLiteral("Use Unit"));
    auto *layout = new QVBoxLayout(this);
    beFilter = new QLineEdit(this);
    beFilter->setClearButtonEnabled(true);
    beFilter->addAction(QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView),
                        QLineEdit::LeadingPosition);
    vtFiles = new QListWidget(this);
    // The view does not take ownership of a delegate, so the list is made its parent to have it
    // deleted along with the list.
    vtFiles->setItemDelegate(new TRowDelegate(vtFiles));
    vtFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets the view measure one row and use the result for the others, so the delegate must not
    // give rows different heights.
    vtFiles->setUniformItemSizes(true);
    cbAllFiles = new QCheckBox(QStringLiteral("&All files in project group"), this);
    cbAllFiles->setEnabled(false);
    cbAllFiles->hide();
    auto *buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btnOK->setDefault(true);
    btnCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    layout->addWidget(beFilter);
    layout->addWidget(vtFiles, 1);
    layout->addWidget(cbAllFiles);
    layout->addWidget(buttons);
    tmFilter = new QTimer(this);
    tmFilter->setInterval(100);
    tmFilter->setSingleShot(true);
    setMinimumSize(260, 260);
    resize(499, 388);

    connect(buttons, &QDialogButtonBox::accepted, this, &TUseUnitDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Starting a running timer begins its interval anew, so a quick run of keys leads to a single
    // rebuild.
    connect(beFilter, &QLineEdit::textChanged, this, [this] { tmFilter->start(); });
    connect(tmFilter, &QTimer::timeout, this, [this] { ApplyFilter(); });
    connect(vtFiles, &QListWidget::currentRowChanged, this, [this] { rowChanged(); });
    connect(vtFiles, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    beFilter->installEventFilter(this);
    vtFiles->installEventFilter(this);
    // No row signal has come yet, so this call is what disables OK for the empty list.
    rowChanged();
}

TUseUnitDlg::~TUseUnitDlg() = default;

bool TUseUnitDlg::PopulateFiles()
{
    if (GLastWidth > 0 && GLastHeight > 0)
        resize(GLastWidth, GLastHeight);
    vtFiles->clear();
    FFiles.clear();
    FFormNames.clear();
    TProject *project = ActiveProject();
    // The dialog may still be shown without a project; its list is simply empty.
    if (!project)
        return true;
    FFiles = project->files;
    if (FMode == ModeForms) {
        // Runs backwards so that removeAt does not shift entries still to be visited, and prepends
        // so that the names keep the order of the files. With files a, b, c and no form for b, c's
        // name goes in, b is dropped and a's name goes in front: two names beside a and c.
        for (int i = FFiles.size() - 1; i >= 0; --i) {
            const int index = project->IndexOfFile(FFiles[i]);
            if (project->getFileAdditionalFileCount(index) != 0)
                FFormNames.prepend(project->getFormNameForFile(index));
            else
                FFiles.removeAt(i);
        }
    } else if (FMode == ModeUseUnit) {
        TIDEIntf *hub = ExistingIDEIntf();
        if (auto *active = qobject_cast<TSourceModule *>(hub ? hub->GetActiveModule() : nullptr)) {
            // The active unit is no candidate for itself, so it goes first; for a PHP module the
            // files it already includes follow. With no active source module the project's files
            // stay as they are.
            for (int i = FFiles.size() - 1; i >= 0; --i)
                if (SameFileName(FFiles[i], active->FFileName))
                    FFiles.removeAt(i);
            if (auto *php = qobject_cast<TPHPSourceModule *>(active))
                for (int n = 0; n < php->FIncludedFiles.Count(); ++n)
                    for (int i = FFiles.size() - 1; i >= 0; --i)
                        if (SameFileName(FFiles[i], php->FIncludedFiles[n]))
                            FFiles.removeAt(i);
            if (FFiles.isEmpty()) {
                MessageDlg(QStringLiteral("Unit '%1' already uses all units in the project.")
                               .arg(QFileInfo(active->FFileName).completeBaseName()),
                           mtInformation, mbOK, 0);
                return false;
            }
        }
    }
    // Text already in the filter box takes effect on the new files at once.
    ApplyFilter();
    return true;
}

QString TUseUnitDlg::rowText(int index) const
{
    return FMode == ModeForms ? FFormNames.value(index) : FFiles.value(index);
}

void TUseUnitDlg::ApplyFilter()
{
    // A rebuild called directly makes a pending timed one needless.
    tmFilter->stop();
    vtFiles->clear();
    TProject *project = ActiveProject();
    const QString filter = beFilter->text().toLower();
    for (int i = 0; i < FFiles.size(); ++i) {
        const QString &file = FFiles[i];
        // An item made with the list as its parent appends itself, which keeps row i in step with
        // FFiles[i].
        auto *row = new QListWidgetItem(vtFiles);
        row->setData(FileRole, file);
        if (FMode == ModeForms) {
            row->setText(FFormNames.value(i));
            row->setData(GrayRole, ExtractFileName(file));
            row->setData(ImageRole, 3);
        } else {
            row->setText(ExtractFileName(file));
            row->setData(GrayRole, ExtractFileDir(file));
            const bool form = project && project->getFileAdditionalFileCount(project->IndexOfFile(file)) != 0;
            row->setData(ImageRole, form ? 2 : 4);
        }
        // Outside forms mode a folder name matches too: "sub" finds "/p/Sub/x.php", as both sides
        // are lowered.
        row->setHidden(!filter.isEmpty() && !rowText(i).toLower().contains(filter));
    }
    if (!filter.isEmpty()) {
        const int first = firstVisible();
        // With no match this is -1, which leaves no current row and so disables OK.
        vtFiles->setCurrentRow(first);
    }
    // Called directly because clearing the list or hiding a row need not send currentRowChanged,
    // yet the state of OK depends on both.
    rowChanged();
}

QStringList TUseUnitDlg::VisibleRows() const
{
    QStringList rows;
    for (int i = 0; i < vtFiles->count(); ++i)
        if (!vtFiles->item(i)->isHidden())
            rows << vtFiles->item(i)->text();
    return rows;
}

int TUseUnitDlg::CurrentRow() const
{
    return vtFiles->currentRow();
}

int TUseUnitDlg::firstVisible() const
{
    for (int i = 0; i < vtFiles->count(); ++i)
        if (!vtFiles->item(i)->isHidden())
            return i;
    return -1;
}

int TUseUnitDlg::lastVisible() const
{
    for (int i = vtFiles->count() - 1; i >= 0; --i)
        if (!vtFiles->item(i)->isHidden())
            return i;
    return -1;
}

void TUseUnitDlg::rowChanged()
{
    const int row = vtFiles->currentRow();
    btnOK->setEnabled(row >= 0 && !vtFiles->item(row)->isHidden());
}

void TUseUnitDlg::accept()
{
    const QList<QListWidgetItem *> selected = vtFiles->selectedItems();
    QListWidgetItem *row = selected.isEmpty() ? vtFiles->currentItem() : selected.first();
    // A hidden row is never taken. The dialog closes as accepted even without a usable row, so a
    // caller has to test for an empty FSelectedFile besides the result.
    FSelectedFile = row && !row->isHidden() ? row->data(FileRole).toString() : QString();
    QDialog::accept();
}

// OK and Cancel both end here, so the size is remembered whichever way the dialog is closed.
void TUseUnitDlg::done(int result)
{
    GLastWidth = width();
    GLastHeight = height();
    QDialog::done(result);
}

bool TUseUnitDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == beFilter && (key == Qt::Key_Down || key == Qt::Key_Up)) {
            // Down enters the list at its first visible row and Up at its last. The key is
            // consumed even when no row is visible, and the focus then stays in the filter box.
            const int row = key == Qt::Key_Down ? firstVisible() : lastVisible();
            if (row >= 0) {
                vtFiles->setCurrentRow(row);
                vtFiles->setFocus();
            }
            return true;
        }
        // Going past either end of the visible rows returns to the filter box, so the arrows run
        // in a circle. In an empty list the current row and both ends are -1, so either key leaves
        // it.
        if (watched == vtFiles && ((key == Qt::Key_Up && vtFiles->currentRow() == firstVisible())
                                   || (key == Qt::Key_Down && vtFiles->currentRow() == lastVisible()))) {
            beFilter->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
