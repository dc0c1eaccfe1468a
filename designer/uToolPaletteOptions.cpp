/*
 * Builds a page of radio buttons and check boxes and moves their values to and from the options of
 * one category. The constructor only creates the widgets and registers the page; init() fills them
 * from the options, and store() writes them back and then asks the hub to apply the result. Both
 * walk the table from checks(), so a check box is read and written under the same name. The three
 * size buttons stay outside that table because they share one number, "ButtonSize".
 */
#include "designer/uToolPaletteOptions.h"

#include "shell/hub/uIDEIntf.h"
#include "services/uConfigurationOptions.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString category = QStringLiteral("Tool Palette");

// Holds the registered page in a function-local static, built on first use. The reference lets the
// constructor and destructor assign through it, and the QPointer turns null by itself if the page
// is destroyed.
QPointer<TToolPaletteOptionsFrame> &current()
{
    static QPointer<TToolPaletteOptionsFrame> page;
    return page;
}

}  // namespace

TToolPaletteOptionsFrame::TToolPaletteOptionsFrame(QWidget *parent) : TBaseOptionsFrame(parent)
{
    setObjectName(QStringLiteral("ToolPaletteOptionsFrame"));
    SetHelpContext(QStringLiteral("IDH_Tool_Palette_Options"));
    auto *layout = new QVBoxLayout(this);
    auto *appearance = new QGroupBox(tr(" Appearance "), this);
    auto *a = new QVBoxLayout(appearance);
    auto *sizes = new QHBoxLayout();
    sizes->addWidget(new QLabel(tr("Button size:"), appearance));
    // The buttons share the group box as parent, which is what makes Qt treat them as one
    // exclusive set.
    const auto radio = [appearance, sizes](const QString &text, const char *name) {
        auto *r = new QRadioButton(text, appearance);
        r->setObjectName(QString::fromLatin1(name));
        sizes->addWidget(r);
        return r;
    };
    rbSmall = radio(tr("&Small"), "rbSmall");
    rbMedium = radio(tr("&Medium"), "rbMedium");
    rbLarge = radio(tr("&Large"), "rbLarge");
    sizes->addStretch(1);
    a->addLayout(sizes);
    const auto check = [](QGroupBox *box, QVBoxLayout *to, const QString &text, const char *name) {
        auto *c = new QCheckBox(text, box);
        c->setObjectName(QString::fromLatin1(name));
        to->addWidget(c);
        return c;
    };
    cbShowButtonCaptions = check(appearance, a, tr("Show button &captions"), "cbShowButtonCaptions");
    cbVerticalFlowLayout = check(appearance, a, tr("V&ertical flow layout"), "cbVerticalFlowLayout");
    cbVerticalCategoryCaptions =
        check(appearance, a, tr("&Vertical category captions"), "cbVerticalCategoryCaptions");
    cbBoldCaptions = check(appearance, a, tr("Bold ca&ptions *"), "cbBoldCaptions");
    cbCaptionOnlyBorder = check(appearance, a, tr("Caption only b&order *"), "cbCaptionOnlyBorder");
    cbUsePlusMinusIcons = check(appearance, a, tr("&Use +/- icons *"), "cbUsePlusMinusIcons");
    a->addWidget(new QLabel(tr("* These options may be reset when switching color schemes."), appearance));
    layout->addWidget(appearance);

    auto *behavior = new QGroupBox(tr(" Behavior "), this);
    auto *b = new QVBoxLayout(behavior);
    cbAutoCollapseCategories = check(behavior, b, tr("&Auto collapse categories"), "cbAutoCollapseCategories");
    cbShowButtonHints = check(behavior, b, tr("Show button &hints"), "cbShowButtonHints");
    cbPersistentSearchFilter = check(behavior, b, tr("Persistent search &filter"), "cbPersistentSearchFilter");
    cbAlwaysShowDesignerItems = check(behavior, b, tr("Always show &designer items"), "cbAlwaysShowDesignerItems");
    cbShowPaletteWizards = check(behavior, b, tr("Show palette &wizards"), "cbShowPaletteWizards");
    cbLockPaletteReordering = check(behavior, b, tr("Lock palette &reordering"), "cbLockPaletteReordering");
    layout->addWidget(behavior);
    layout->addStretch(1);
    // The page created last wins: a second page replaces the first here.
    current() = this;
}

TToolPaletteOptionsFrame::~TToolPaletteOptionsFrame()
{
    // If page B was created after page A, destroying A must leave B registered, so the entry is
    // cleared only when it is still this page.
    if (current() == this)
        current() = nullptr;
}

TToolPaletteOptionsFrame *TToolPaletteOptionsFrame::Current()
{
    return current();
}

// A new check box needs a row here, or it is neither loaded nor saved.
QList<QPair<QCheckBox *, QString>> TToolPaletteOptionsFrame::checks() const
{
    return {{cbShowButtonCaptions, QStringLiteral("ShowButtonCaptions")},
            {cbVerticalFlowLayout, QStringLiteral("VerticalFlowLayout")},
            {cbVerticalCategoryCaptions, QStringLiteral("VerticalCategoryCaptions")},
            {cbBoldCaptions, QStringLiteral("BoldCaptions")},
            {cbCaptionOnlyBorder, QStringLiteral("CaptionOnlyBorder")},
            {cbUsePlusMinusIcons, QStringLiteral("UsePlusMinusIcons")},
            {cbAutoCollapseCategories, QStringLiteral("AutoCollapseCategories")},
            {cbShowButtonHints, QStringLiteral("ShowButtonHints")},
            {cbPersistentSearchFilter, QStringLiteral("PersistentSearchFilter")},
            {cbAlwaysShowDesignerItems, QStringLiteral("AlwaysShowDesignerItems")},
            {cbShowPaletteWizards, QStringLiteral("ShowPaletteWizards")},
            {cbLockPaletteReordering, QStringLiteral("LockPaletteReordering")}};
}

void TToolPaletteOptionsFrame::init()
{
    // Inside the class the inherited member hides the constant of the same name, hence the :: here
    // and below.
    this->category = ::category;
    TBaseOptionsFrame::init();
    const int size = GetIntegerOption(::category, QStringLiteral("ButtonSize"));
    // Qt refuses to uncheck the checked button of an exclusive set, so exclusivity is off while
    // each one is cleared. Otherwise a second init() could keep showing the old choice.
    for (QRadioButton *r : {rbSmall, rbMedium, rbLarge}) {
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
    }
    // A stored 1 checks Medium. A value outside 0 to 2, such as 5, leaves all three unchecked, and
    // store() would then save 0.
    if (size == 0)
        rbSmall->setChecked(true);
    else if (size == 1)
        rbMedium->setChecked(true);
    else if (size == 2)
        rbLarge->setChecked(true);
    for (const auto &[box, name] : checks())
        box->setChecked(GetBooleanOption(::category, name));
}

void TToolPaletteOptionsFrame::store()
{
    const int size = rbMedium->isChecked() ? 1 : rbLarge->isChecked() ? 2 : 0;
    SetStringOption(::category, QStringLiteral("ButtonSize"), QString::number(size));
    for (const auto &[box, name] : checks())
        SetStringOption(::category, name, box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // Comes after the last option is written, so the hook finds the new values. Without a hub or a
    // hook the options are still stored, just not applied from here.
    if (TIDEIntf *hub = ExistingIDEIntf(); hub && hub->OptionHooks().ApplyToolPaletteSettings)
        hub->OptionHooks().ApplyToolPaletteSettings(false);
}
