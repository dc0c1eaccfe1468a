/*
 * Lets the user pick a file or folder in a tree of the file system, with a combo box listing the
 * folders above the selection and a filter by extension. The tree shows FModel through FFilter, so
 * an index must be mapped before it is used on the other side. Tree and combo follow each other: a
 * new current row refills the combo, and a choice in the combo moves the current row.
 */
#include "shell/toolwindows/uFileBrowser.h"

#include "platform/Prompts.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

// ---- TExActionToolBar ----------------------------------------------------------------

void TExActionToolBar::changeEvent(QEvent *event)
{
    // The look stays as built when the system font or the theme changes.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        return;
    QToolBar::changeEvent(event);
}

// ---- TFileBrowserFilter ------------------------------------------------------------------

void TFileBrowserFilter::SetExtensions(const QStringList &extensions)
{
    FExtensions = extensions;
    invalidateFilter();
}

bool TFileBrowserFilter::filterAcceptsRow(int row, const QModelIndex &parent) const
{
    // The cast relies on the TFileBrowser constructor, which sets a QFileSystemModel as the
    // source.
    auto *model = static_cast<QFileSystemModel *>(sourceModel());
    const QModelIndex index = model->index(row, 0, parent);
    // Folders pass whatever the filter is, or the matching files inside them could not be reached.
    if (FExtensions.isEmpty() || model->isDir(index))
        return true;
    const QString name = model->fileName(index);
    // The extension includes its dot and starts at the last one: "a.tar.gz" gives ".gz".
    // "Makefile" gives an empty extension, which passes only if the list holds an empty entry.
    // Case counts, so ".PHP" does not match ".php".
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    const QString extension = dot >= 0 ? name.mid(dot) : QString();
    return FExtensions.contains(extension, Qt::CaseSensitive);
}

// ---- TFileBrowser ---------------------------------------------------------------------------

TFileBrowser::TFileBrowser(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FileBrowserPanel"));
    FCombo = new QComboBox(this);
    FCombo->setObjectName(QStringLiteral("comboview"));
    FFilterButton = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), FButtonFilterCaption, this);
    FFilterButton->setObjectName(QStringLiteral("btfilter"));
    FTree = new QTreeView(this);
    FTree->setObjectName(QStringLiteral("shtree"));
    FModel = new QFileSystemModel(this);
    FModel->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // The model loads nothing until a root path is set; an empty one stands for the top of the
    // file system.
    FModel->setRootPath(QString());
    FModel->setReadOnly(true);
    FFilter = new TFileBrowserFilter(this);
    FFilter->setSourceModel(FModel);
    FTree->setModel(FFilter);
    for (int column = 1; column < FModel->columnCount(); ++column)
        FTree->hideColumn(column);
    FTree->setHeaderHidden(true);
    FTree->setDragEnabled(true);
    FTree->setDragDropMode(QAbstractItemView::DragOnly);
    FTree->setSelectionMode(QAbstractItemView::SingleSelection);
    FTree->setExpandsOnDoubleClick(true);
    FTree->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 3, 0, 3);
    layout->setSpacing(1);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(3, 0, 3, 0);
    top->addWidget(FCombo, 1);
    top->addWidget(FFilterButton);
    layout->addLayout(top);
    layout->addWidget(FTree, 1);

    connect(FFilterButton, &QPushButton::clicked, this, &TFileBrowser::FilterButtonClick);
    connect(FCombo, &QComboBox::activated, this, &TFileBrowser::ComboPathChange);
    connect(FTree, &QTreeView::doubleClicked, this, [this] { emit TreeDblClick(); });
    // Has to follow setModel, which gives the tree a new selection model.
    connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { fillCombo(); });
    SetSelectedPath(QDir::homePath());
}

void TFileBrowser::SetButtonFilterCaption(const QString &caption)
{
    FButtonFilterCaption = caption;
    FFilterButton->setText(caption);
}

QString TFileBrowser::GetSelectedPath() const
{
    const QModelIndex current = FTree->currentIndex();
    return current.isValid() ? FModel->filePath(FFilter->mapToSource(current)) : QString();
}

void TFileBrowser::SetSelectedPath(const QString &path)
{
    const QModelIndex source = FModel->index(path);
    if (!source.isValid())
        return;
    const QModelIndex index = FFilter->mapFromSource(source);
    FTree->expand(index.parent());
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        FTree->expand(up);
    FTree->setCurrentIndex(index);
    FTree->scrollTo(index);
    // Needed when the path is already the current one, as currentChanged is not emitted then.
    fillCombo();
}

QStringList TFileBrowser::PathLevels() const
{
    QStringList levels;
    QString path = GetSelectedPath();
    if (path.isEmpty())
        return levels;
    QFileInfo info(path);
    if (!info.isDir())
        path = info.absolutePath();
    // For /srv/www/x.php the walk starts at /srv/www and climbs until cdUp fails at the root;
    // prepending gives "/", "/srv", "/srv/www".
    for (QDir dir(path);;) {
        levels.prepend(dir.absolutePath());
        if (!dir.cdUp())
            break;
    }
    return levels;
}

void TFileBrowser::fillCombo()
{
    const QStringList levels = PathLevels();
    FCombo->blockSignals(true);
    FCombo->clear();
    for (const QString &level : levels) {
        // The root has no file name, so its full path is shown. The item's data holds the full
        // path for ComboPathChange.
        const QString name = QFileInfo(level).fileName();
        FCombo->addItem(FModel->fileIcon(FModel->index(level)), name.isEmpty() ? level : name, level);
    }
    FCombo->setCurrentIndex(FCombo->count() - 1);
    FCombo->blockSignals(false);
}

void TFileBrowser::ComboPathChange(int index)
{
    // Every level can be chosen, the selected folder's own included.
    const QString path = FCombo->itemData(index).toString();
    if (path.isEmpty())
        return;
    const QModelIndex folder = FFilter->mapFromSource(FModel->index(path));
    if (!folder.isValid())
        return;
    FTree->expand(folder);
    // This leads to fillCombo, which clears the combo's items; the path was copied out before
    // that.
    FTree->setCurrentIndex(folder);
    FTree->scrollTo(folder);
}

void TFileBrowser::SetFilterText(const QString &masks)
{
    FFilterText = masks;
    QStringList extensions;
    // "*.php; *.inc" becomes ".php" and ".inc". A mask without a dot adds an empty extension,
    // which lets files without a dot through. Blank text leaves the list empty, and that turns the
    // filter off.
    if (!masks.trimmed().isEmpty())
        for (const QString &mask : masks.split(QLatin1Char(';'))) {
            const int dot = int(mask.lastIndexOf(QLatin1Char('.')));
            extensions << (dot >= 0 ? mask.mid(dot).trimmed() : QString());
        }
    // Read before the filter changes, because hiding the current row would lose the selection.
    const QString selected = GetSelectedPath();
    FFilter->SetExtensions(extensions);
    // A file hidden by the new filter has no index in FFilter and is not selected again.
    if (!selected.isEmpty() && FFilter->mapFromSource(FModel->index(selected)).isValid())
        SetSelectedPath(selected);
}

void TFileBrowser::FilterButtonClick()
{
    QString text = FFilterText;
    if (InputQuery(FilterDialogCaption, FilterDialogText, text))
        SetFilterText(text);
}

bool TFileBrowser::DeleteSelected()
{
    const QString path = GetSelectedPath();
    // The entry may have gone from the disk since the tree read it.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    const QString question = QStringLiteral("Move \"%1\" to the trash?").arg(QDir::toNativeSeparators(path));
    if (MessageDlg(question, mtConfirmation, mbYesNo) != mrYes)
        return false;
    QFile entry(path);
    if (!entry.moveToTrash()) {
        MessageDlg(QStringLiteral("Could not move \"%1\" to the trash.").arg(QDir::toNativeSeparators(path)), mtError,
                   mbOK);
        return false;
    }
    return true;
}

bool TFileBrowser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FTree && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        // The key counts as handled even when the user answers no, so the tree itself does not get
        // it.
        DeleteSelected();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
