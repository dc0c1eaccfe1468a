/*
 * Runs the Options dialog from opening to storing. ShowOptionsDialog sets the context, start page
 * and focus name before exec, because the first showEvent builds the tree from them. BuildTree
 * adds nodes for the hub's paths, and selecting a node leads to nodeSelected, which creates the
 * page once, keeps it in FPages under its node and lets FitPage enlarge the dialog. btnOKClick
 * walks the created pages twice, first to validate and then to store. The size is carried to the
 * next dialog in variables of this file, which done fills and showEvent reads.
 */
#include "shell/options/uOptionsDlg.h"
#include "services/uHelpIntf.h"

#include "platform/Prompts.h"
#include "platform/Registry.h"
#include "services/uConfigurationOptions.h"
#include "widgets/uBaseOptionsFrame.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uEditWindowIntf.h"
#include "shell/commands/uBasePersonality.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// Remembered while the IDE runs; -1: not remembered.
int lastWidth = -1;
int lastHeight = -1;
int lastTreeWidth = -1;

}  // namespace

TOptionsDlg::TOptionsDlg(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("OptionsDlg"));
    setWindowTitle(tr("Options"));
    setMinimumSize(684, 454);
    resize(684, 454);

    auto *layout = new QVBoxLayout(this);
    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter, 1);

    pnCategories = new QWidget(splitter);
    pnCategories->setObjectName(QStringLiteral("pnCategories"));
    pnCategories->setMinimumWidth(100);
    auto *left = new QVBoxLayout(pnCategories);
    left->setContentsMargins(0, 0, 0, 0);
    tvCategories = new QTreeWidget(pnCategories);
    tvCategories->setObjectName(QStringLiteral("tvCategories"));
    tvCategories->setHeaderHidden(true);
    tvCategories->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvCategories->setSelectionMode(QAbstractItemView::SingleSelection);
    left->addWidget(tvCategories);

    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(4, 0, 0, 0);
    nbPages = new QStackedWidget(right);
    nbPages->setObjectName(QStringLiteral("nbPages"));
    rightLayout->addWidget(nbPages);
    FNoPage = new QWidget(nbPages);
    FNoPage->setObjectName(QStringLiteral("No page"));
    auto *noPage = new QVBoxLayout(FNoPage);
    lbHeader = new QLabel(FNoPage);
    lbHeader->setObjectName(QStringLiteral("lbHeader"));
    QFont headerFont = lbHeader->font();
    headerFont.setBold(true);
    headerFont.setPixelSize(17);
    lbHeader->setFont(headerFont);
    noPage->addWidget(lbHeader);
    auto *hint = new QLabel(tr("Please, select an option on the left"), FNoPage);
    hint->setObjectName(QStringLiteral("lbSelect"));
    noPage->addWidget(hint);
    noPage->addStretch(1);
    nbPages->addWidget(FNoPage);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 476});

    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    btnOK = new QPushButton(tr("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnHelp = new QPushButton(tr("Help"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    BindHelpButton(btnHelp, QStringLiteral("options"));
    connect(tvCategories, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { nodeSelected(current); });
}

TOptionsDlg::~TOptionsDlg() = default;

void TOptionsDlg::showEvent(QShowEvent *event)
{
    if (!event->spontaneous() && !FBuilt) {
        if (lastWidth != -1 && lastHeight != -1)
            resize(lastWidth, lastHeight);
        if (lastTreeWidth != -1 && pnCategories->isVisibleTo(this))
            splitter->setSizes({lastTreeWidth, std::max(100, width() - lastTreeWidth)});
        // The remembered sizes are restored before the tree is built, since selecting the start
        // page may enlarge the dialog through FitPage and a later resize would undo that.
        BuildTree();
        // A dialog without its tree has a fixed border: the size it shows
        // with, the page fitted, is the only one.
        if (FFixedBorder) {
            if (QLayout *main = layout())
                main->activate();
            setFixedSize(size());
        }
    }
    QDialog::showEvent(event);
}

void TOptionsDlg::HideTree()
{
    pnCategories->hide();
    // The constructor's minimum of 684 by 454 would hold the width above 500, so it is lifted
    // before the resize.
    setMinimumSize(0, 0);
    resize(500, 454);
    FFixedBorder = true;
    setSizeGripEnabled(false);
    // Changing a window flag hides a window that is already on screen, so HideTree belongs before
    // the dialog is shown.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
}

// Both accept and reject end here, so the size is remembered on Cancel too. The width of a hidden
// tree is not recorded, which keeps the earlier one for the next dialog that shows its tree.
void TOptionsDlg::done(int result)
{
    lastWidth = width();
    lastHeight = height();
    if (pnCategories->isVisibleTo(this))
        lastTreeWidth = pnCategories->width();
    QDialog::done(result);
}

void TOptionsDlg::BuildTree()
{
    if (FBuilt)
        return;
    FBuilt = true;
    TIDEIntf *hub = IDEIntf();
    QTreeWidgetItem *selected = nullptr;
    for (const auto &[path, frameClass] : hub->OptionPages()) {
        // Pages whose class is not there yet are not offered.
        if (!frameClass || TBaseOptionsFrame::getContext(frameClass) != context)
            continue;
        QString accumulated;
        QTreeWidgetItem *parent = nullptr;
        // The path "Editor Options|Display" is looked up as "Editor Options|" and then as "Editor
        // Options|Display|". A node found under the accumulated path is reused, so pages with a
        // common parent share it, and a parent that is not there yet is created on the way.
        for (const QString &segment : path.split(QLatin1Char('|'))) {
            accumulated += segment + QLatin1Char('|');
            QTreeWidgetItem *node = NodeOfPath(accumulated);
            if (!node) {
                node = parent ? new QTreeWidgetItem(parent, {segment}) : new QTreeWidgetItem(tvCategories, {segment});
                pathnodes.append({accumulated.toLower(), node});
                // The first node of the start page's caption (or, without
                // one, the first node of all) is selected.
                if (!selected && (startpage.isEmpty() || segment == startpage)) {
                    // This is set at once, so that a later node with the same caption is not
                    // selected as well. SelectNode creates the page while the tree is still being
                    // filled; NodePath works already because the node's parents exist.
                    selected = node;
                    SelectNode(node);
                }
            }
            parent = node;
        }
    }
    tvCategories->expandAll();
    // The tree keeps room for its captions: a wide page makes the dialog
    // wider instead of cutting them.
    int captions = 0;
    // With an indentation of 20, a caption 90 pixels wide at depth 2 needs 2 * 20 + 90 + 8 = 138.
    // The widest result is kept, and the frame and the width of a scroll bar are added after the
    // loop.
    for (QTreeWidgetItemIterator it(tvCategories); *it; ++it) {
        int depth = 1;
        for (QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
            ++depth;
        captions = std::max(captions, depth * tvCategories->indentation() +
                                          tvCategories->fontMetrics().horizontalAdvance((*it)->text(0)) + 8);
    }
    captions += 2 * tvCategories->frameWidth() +
                tvCategories->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tvCategories);
    pnCategories->setMinimumWidth(std::max(100, captions));
    if (!selected)
        nbPages->setCurrentWidget(FNoPage);
}

QTreeWidgetItem *TOptionsDlg::NodeOfPath(const QString &path) const
{
    // The keys in pathnodes are lower case and end in a bar, so "Editor Options|Display" is looked
    // up as "editor options|display|".
    QString key = path.toLower();
    if (!key.endsWith(QLatin1Char('|')))
        key += QLatin1Char('|');
    for (const auto &[p, node] : pathnodes)
        if (p == key)
            return node;
    return nullptr;
}

TBaseOptionsFrame *TOptionsDlg::PageOfNode(QTreeWidgetItem *node) const
{
    return FPages.value(node, nullptr);
}

QList<TBaseOptionsFrame *> TOptionsDlg::Pages() const
{
    // FPages is a hash and has no dependable order, so the walk goes through pathnodes. This fixes
    // the order in which btnOKClick validates and stores the pages.
    QList<TBaseOptionsFrame *> pages;
    for (const auto &[path, node] : pathnodes)
        if (TBaseOptionsFrame *page = FPages.value(node, nullptr))
            pages << page;
    return pages;
}

QString TOptionsDlg::NodePath(const QTreeWidgetItem *node)
{
    QStringList captions;
    for (; node; node = node->parent())
        captions.prepend(node->text(0));
    return captions.join(QLatin1Char('|'));
}

void TOptionsDlg::SelectNode(QTreeWidgetItem *node)
{
    // The tree emits no change for a node that is already current, so its page is brought up
    // directly.
    if (tvCategories->currentItem() == node)
        nodeSelected(node);
    else
        tvCategories->setCurrentItem(node);
}

void TOptionsDlg::nodeSelected(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // A page is created once; coming back to its node shows the same frame with the values the
    // user left in it.
    if (TBaseOptionsFrame *page = FPages.value(node, nullptr)) {
        FHelpContext = page->HelpContext();
        nbPages->setCurrentWidget(page);
        return;
    }
    const QMetaObject *frameClass = IDEIntf()->OptionsPageClass(NodePath(node));
    TBaseOptionsFrame *page = frameClass ? TBaseOptionsFrame::Create(frameClass, nbPages) : nullptr;
    // The path has no class, or no frame was made from it: the node shows its caption only, and
    // FHelpContext keeps the value of the last page.
    if (!page) {
        lbHeader->setText(node->text(0));
        nbPages->setCurrentWidget(FNoPage);
        return;
    }
    page->init();
    page->setProperty("caption", node->text(0));
    nbPages->addWidget(page);
    nbPages->setCurrentWidget(page);
    FPages.insert(node, page);
    // The help context is read after init, because pages such as the key mappings page set theirs
    // there.
    FHelpContext = page->HelpContext();
    FitPage(page);
    if (!focuscontrol.isEmpty()) {
        QWidget *control = page->findChild<QWidget *>(focuscontrol);
        if (control && control->focusPolicy() != Qt::NoFocus && control->isEnabled())
            control->setFocus(Qt::OtherFocusReason);
        // The name serves one page only. It is dropped even if no control took the focus, so pages
        // created later use their own controltofocus.
        focuscontrol.clear();
    } else if (page->controltofocus) {
        page->controltofocus->setFocus(Qt::OtherFocusReason);
    }
}

void TOptionsDlg::FitPage(QWidget *page)
{
    // The dialog's minimum size is its own, so its layout never grows it for
    // a page created later: a page whose captions need more room than the
    // notebook has widens (or heightens) the dialog instead of being cut,
    // within the screen. It never shrinks.
    if (QLayout *main = layout())
        main->activate();
    const QSize need = page->minimumSizeHint().expandedTo(page->minimumSize());
    const QSize room = nbPages->contentsRect().size();
    // A page that needs 520 by 380 in a room of 476 by 400 adds 44 to the width and nothing to the
    // height.
    QSize size = this->size();
    size.rwidth() += std::max(0, need.width() - room.width());
    size.rheight() += std::max(0, need.height() - room.height());
    if (const QScreen *screen = this->screen())
        size = size.boundedTo(screen->availableGeometry().size()).expandedTo(this->size());
    // The splitter gives the added width to the page side (the tree has no
    // stretch).
    if (size != this->size())
        resize(size);
}

bool TOptionsDlg::btnOKClick()
{
    const QList<TBaseOptionsFrame *> pages = Pages();
    // Every page is checked before the first one is stored, so a refusal leaves the options as
    // they were.
    for (TBaseOptionsFrame *page : pages) {
        QString message;
        QWidget *control = nullptr;
        if (page->Validate(message, control))
            continue;
        // FPages is keyed by node, so the page's node is found by its value. The page is brought
        // to the front before the focus is set, since a control on a hidden page cannot show the
        // user where the refused value is.
        for (auto it = FPages.begin(); it != FPages.end(); ++it)
            if (it.value() == page)
                SelectNode(it.key());
        MessageDlg(message, mtError, mbOK);
        if (control)
            control->setFocus(Qt::OtherFocusReason);
        return false;
    }
    {
        // Whatever the pages change reaches the settings file in one locked
        // write, however many values that is.
        TRegistryBatch batch;
        for (TBaseOptionsFrame *page : pages)
            page->store();
        GetOptionsManager()->savetoregistry();
    }
    accept();
    return true;
}

void TOptionsDlg::btnHelpClick()
{
    ShowHelpTopic(QStringLiteral("options"));
}

// The hub's operation, defined beside the dialog it shows so that the hub
// needs nothing of the options dialog.
int TIDEIntf::ShowOptionsDialog(const QString &startPage, bool hideTree, const QString &context,
                                const QString &focusControl, const QString &caption)
{
    QWidget *owner = FMainForm ? FMainForm->Window() : nullptr;
    TOptionsDlg dialog(owner);
    dialog.context = context;
    if (hideTree)
        dialog.HideTree();
    if (!caption.isEmpty())
        dialog.setWindowTitle(caption);
    dialog.startpage = startPage;
    dialog.focuscontrol = focusControl;
    const int result = dialog.exec();
    // Only the node's own caption is kept, "Display" for "Editor Options|Display", which is the
    // form BuildTree compares startpage with. A cancelled dialog leaves the earlier caption. The
    // node is read while the dialog still exists, for the tree is destroyed with it.
    if (result == QDialog::Accepted && ::BasePersonality)
        if (QTreeWidgetItem *node = dialog.tvCategories->currentItem())
            ::BasePersonality->FLastOptionsPage = node->text(0);
    return result;
}
