/*
 * Builds the options frame of the form designer and moves its values between the controls and the
 * option store. The constructor creates the controls, init fills them from the stored options, and
 * store writes them back and then lets the hub's hook apply them. Both directions walk the same
 * table of check boxes and option names, so a switch added there is loaded and saved alike.
 */
#include "designer/uDesignerOptions.h"

#include "services/uConfigurationOptions.h"
#include "shell/hub/uIDEIntf.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

TDesignerOptions::TDesignerOptions(QWidget *parent)
    : TBaseOptionsFrame(parent)
{
    setObjectName(QStringLiteral("DesignerOptions"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Note: Some of these options apply to HTML designer"), this));
    auto *grid = new QGroupBox(tr(" Grid options"), this);
    auto *gridLayout = new QGridLayout(grid);
    cbDisplayGrid = new QCheckBox(tr("Display &grid"), grid);
    cbDisplayGrid->setObjectName(QStringLiteral("cbDisplayGrid"));
    cbUseDesignerGuidelines = new QCheckBox(tr("Use &designer guidelines"), grid);
    cbUseDesignerGuidelines->setObjectName(QStringLiteral("cbUseDesignerGuidelines"));
    cbSnapToGrid = new QCheckBox(tr("Sna&p to grid"), grid);
    cbSnapToGrid->setObjectName(QStringLiteral("cbSnapToGrid"));
    gridLayout->addWidget(cbDisplayGrid, 0, 0);
    gridLayout->addWidget(cbUseDesignerGuidelines, 1, 0);
    gridLayout->addWidget(cbSnapToGrid, 2, 0);
    gridLayout->addWidget(new QLabel(tr("Grid size/Snap tolerance"), grid), 0, 1, 1, 2);
    const auto spin = [&](QSpinBox *&box, const char *name, const QString &caption, int row) {
        box = new QSpinBox(grid);
        box->setObjectName(QString::fromLatin1(name));
        // The spin box clamps what it is given to this range: a value of 200 shows as 128, and 128
        // is what store then writes.
        box->setRange(2, 128);
        auto *label = new QLabel(caption, grid);
        label->setBuddy(box);
        gridLayout->addWidget(label, row, 1);
        gridLayout->addWidget(box, row, 2);
    };
    spin(seSnapX, "seSnapX", tr("&X"), 1);
    spin(seSnapY, "seSnapY", tr("&Y"), 2);
    layout->addWidget(grid);

    auto *options = new QGroupBox(tr(" Options"), this);
    auto *optionsLayout = new QVBoxLayout(options);
    const auto check = [&](QCheckBox *&box, const char *name, const QString &caption) {
        box = new QCheckBox(caption, options);
        box->setObjectName(QString::fromLatin1(name));
        optionsLayout->addWidget(box);
    };
    check(cbShowComponentCaptions, "cbShowComponentCaptions", tr("Sho&w component captions"));
    check(cbShowDesignerHints, "cbShowDesignerHints", tr("Show designer h&ints"));
    check(cbShowExtendedHints, "cbShowExtendedHints", tr("Show &extended control hints"));
    check(cbShowTagEditor, "cbShowTagEditor", tr("Show &Tag Editor"));
    // The box is hidden but stays in the table of switches, so its stored value is loaded and
    // written back unchanged.
    cbShowTagEditor->hide();
    layout->addWidget(options);
    layout->addStretch(1);

    // Extended hints can be set only while designer hints are on; switching those off greys the
    // box but keeps its check mark, which is still stored.
    connect(cbShowDesignerHints, &QCheckBox::toggled, cbShowExtendedHints, &QWidget::setEnabled);
}

QList<QPair<QCheckBox *, const char *>> TDesignerOptions::switches() const
{
    // The names are the keys in the option store and differ from some control names, so changing
    // one here loses the setting saved under the old key.
    return {{cbDisplayGrid, "DisplayGrid"},
            {cbShowTagEditor, "ShowTagEditor"},
            {cbUseDesignerGuidelines, "GuideLines"},
            {cbSnapToGrid, "SnapToGrid"},
            {cbShowComponentCaptions, "ComponentCaptions"},
            {cbShowDesignerHints, "ShowHints"},
            {cbShowExtendedHints, "ExtendedHints"}};
}

void TDesignerOptions::init()
{
    SetHelpContext(QStringLiteral("IDH_Page_Designer_Options"));
    // The category must be set before the options are read below, since each read passes it on.
    category = QStringLiteral("Form Designer");
    TBaseOptionsFrame::init();
    for (const auto &[box, name] : switches())
        box->setChecked(GetBooleanOption(category, QString::fromLatin1(name)));
    // The 8 is handed over as the fallback for a text that gives no number.
    seSnapX->setValue(OptionTextToInt(GetStringOption(category, QStringLiteral("SnapX")), 8));
    seSnapY->setValue(OptionTextToInt(GetStringOption(category, QStringLiteral("SnapY")), 8));
    // The toggled signal fires only on a change. If the hints box was unchecked and stays so, no
    // signal comes, and the dependent box would remain enabled without this line.
    cbShowExtendedHints->setEnabled(cbShowDesignerHints->isChecked());
}

void TDesignerOptions::store()
{
    TBaseOptionsFrame::store();
    // With no values object to write to, nothing is saved and the hook is not called either.
    if (!values)
        return;
    for (const auto &[box, name] : switches())
        values->addValue(QString::fromLatin1(name), box->isChecked());
    values->addValue(QStringLiteral("SnapX"), seSnapX->value());
    values->addValue(QStringLiteral("SnapY"), seSnapY->value());
    // The hook comes last, once every value has been added. Both the hub and the hook may be
    // absent, and then the values are stored without being applied here.
    if (TIDEIntf *hub = ExistingIDEIntf(); hub && hub->OptionHooks().ApplyDesignerOptions)
        hub->OptionHooks().ApplyDesignerOptions();
}
