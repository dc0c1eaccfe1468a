/*
 * Moves the formatter's general layout flags between an options category and a property object,
 * and builds the page widget that both formatter pages derive from. One table drives the loading
 * and the saving of the boolean flags; the brace mode and the comment position are numbers and are
 * handled beside it. On the page, init() fetches the category, fills the object and only then
 * hands it to the property tree, and store() writes the object back to the category that init()
 * fetched.
 */
#include "editor/uCodefOptions.h"

#include "services/uConfigurationOptions.h"
#include "services/uRegisteredOptions.h"
#include "widgets/uVirtualPropTree.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Pairs a flag with the option name it is kept under. The pointer to member lets one loop read or
// write each flag on whichever object it runs for.
struct TFlagOption
{
    bool TCodefOptions::*member;
    const char *option;
};

// A new flag needs a row here as well as its Q_PROPERTY; without the row it would keep its initial
// value on loading and be left out on saving.
const TFlagOption FlagOptions[] = {
    {&TCodefOptions::Extra__indent__on__open__brace, "codefExtraOnOpenBrace"},
    {&TCodefOptions::Extra__indent__on__switch, "codefExtraOnSwitch"},
    {&TCodefOptions::Remove__double__lines, "codefRemoveDoubleLines"},
    {&TCodefOptions::Indent__brace, "codefIndentBrace"},
    {&TCodefOptions::Break__single__IfElse, "codefBreakSingleIfElse"},
    {&TCodefOptions::Indent__comments, "codefIndentComments"},
    {&TCodefOptions::Initial__spacing, "codefInitSpacing"},
    {&TCodefOptions::Break__single__line__functions, "codefBreakSingleLineFuncs"},
    {&TCodefOptions::Break__close__brace__before__else, "codefBreakCloseBrace"},
};

}  // namespace

// Overwrites the whole object from the category. A null category changes nothing, so the initial
// values of the class stay in place.
void TCodefOptions::LoadFrom(const TOptionValues *category)
{
    if (!category)
        return;
    for (const TFlagOption &f : FlagOptions)
        this->*f.member = category->getBooleanValue(QString::fromLatin1(f.option));
    const int mode = OptionTextToInt(category->getStringValue(QStringLiteral("codefOpenBraceMode")), 0);
    // Only 1 selects obSameLine. Any other number, 5 for example, becomes obNewLine, so the enum
    // cannot end up with a value that has no name.
    Open__brace__mode = mode == obSameLine ? obSameLine : obNewLine;
    Comment__position = OptionTextToInt(category->getStringValue(QStringLiteral("codefCommentsPos")), 81);
}

void TCodefOptions::StoreTo(TOptionValues *category) const
{
    if (!category)
        return;
    for (const TFlagOption &f : FlagOptions)
        category->addValue(QString::fromLatin1(f.option), this->*f.member);
    // Written as 0 or 1, the form LoadFrom parses; the enumerator's name would not read back as a
    // number.
    category->addValue(QStringLiteral("codefOpenBraceMode"), int(Open__brace__mode));
    category->addValue(QStringLiteral("codefCommentsPos"), Comment__position);
}

// ---- TCodefOptionsPage ------------------------------------------------------

TCodefOptionsPage::TCodefOptionsPage(const QString &treeName, QWidget *parent)
    : TBaseOptionsFrame(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout();
    // Creates one view button, stores it in the member passed by reference and appends it to the
    // bar. Checkable, auto-exclusive buttons of one parent act as a group, so checking one
    // releases the other.
    const auto button = [this, bar](QToolButton *&b, const char *name, const QString &tip, QStyle::StandardPixmap icon) {
        b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoRaise(true);
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setToolTip(tip);
        b->setIcon(style()->standardIcon(icon));
        bar->addWidget(b);
    };
    button(sbCats, "sbCats", tr("By category"), QStyle::SP_FileDialogDetailedView);
    button(sbAlpha, "sbAlpha", tr("Alphabetical"), QStyle::SP_FileDialogListView);
    sbCats->setText(tr("Categories"));
    sbAlpha->setText(tr("A-Z"));
    sbCats->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    sbAlpha->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // setChecked does not emit clicked, so this marks the button without running sbCatsClick().
    sbCats->setChecked(true);
    bar->addStretch(1);
    layout->addLayout(bar);
    // Must exist before the derived constructors run, because they copy this pointer into
    // vtGeneral or vtSpacing.
    Tree = new TVirtualPropTree(this);
    Tree->setObjectName(treeName);
    layout->addWidget(Tree, 1);
    gbDescription = new QGroupBox(this);
    auto *description = new QVBoxLayout(gbDescription);
    lbTitle = new QLabel(gbDescription);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    QFont bold = lbTitle->font();
    bold.setBold(true);
    lbTitle->setFont(bold);
    lbDesc = new QLabel(gbDescription);
    lbDesc->setObjectName(QStringLiteral("lbDesc"));
    lbDesc->setWordWrap(true);
    description->addWidget(lbTitle);
    description->addWidget(lbDesc);
    layout->addWidget(gbDescription);

    connect(sbCats, &QToolButton::clicked, this, [this] { sbCatsClick(); });
    connect(sbAlpha, &QToolButton::clicked, this, [this] { sbAlphaClick(); });
    Tree->OnItemChanged = [this](TVirtualPropTree *, QTreeWidgetItem *row) { lbTitle->setText(RowCaption(row)); };
}

// Tells category markers from real properties by the "cat_" prefix: cat_General goes to
// CategoryCaption, Comment__position to PropertyCaption. A row without data gives an empty string,
// which clears the title.
QString TCodefOptionsPage::RowCaption(QTreeWidgetItem *row) const
{
    const TPropRow *data = Tree->RowData(row);
    if (!data)
        return QString();
    return data->PropName.startsWith(QLatin1String("cat_")) ? TVirtualPropTree::CategoryCaption(data->PropName)
                                                            : TVirtualPropTree::PropertyCaption(data->PropName);
}

void TCodefOptionsPage::sbCatsClick()
{
    // A user's click has already checked the button; this keeps button and tree in step when the
    // method is called directly.
    sbCats->setChecked(true);
    Tree->SetshowCategories(true);
}

void TCodefOptionsPage::sbAlphaClick()
{
    sbAlpha->setChecked(true);
    Tree->SetshowCategories(false);
}

// ---- TcodefOptionsFrame -----------------------------------------------------

TcodefOptionsFrame::TcodefOptionsFrame(QWidget *parent)
    : TCodefOptionsPage(QStringLiteral("vtGeneral"), parent)
{
    setObjectName(QStringLiteral("codefOptionsFrame"));
    vtGeneral = Tree;
    // A child of the page, so it is deleted with it.
    Options = new TCodefOptions(this);
}

void TcodefOptionsFrame::init()
{
    TBaseOptionsFrame::init();
    FFormatterValues = FormatterFlagsOptionValues();
    Options->LoadFrom(FFormatterValues);
    // Comes after LoadFrom so that the tree receives an object that already holds the stored
    // values.
    vtGeneral->SetInspectedObject(Options);
    vtGeneral->FitNameColumn();
}

void TcodefOptionsFrame::store()
{
    TBaseOptionsFrame::store();
    // If init() has not run, the category is still null and StoreTo returns without writing.
    Options->StoreTo(FFormatterValues);
}
