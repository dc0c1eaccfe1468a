/*
 * Builds and drives the options page for the Object Inspector's colours and switches. Every entry
 * of the settings combo has its own settings object: entry 0 is the editable custom one, entries 1
 * to 4 are presets. Choosing an entry copies its values into the colour list and the check boxes.
 * Changing a colour or a box while a preset is chosen first moves the page to entry 0, so the edit
 * lands in the custom copy. The page must be filled and a setting chosen (init) before its values
 * can be stored.
 */
#include "designer/uObjectInspectorOptions.h"

#include "services/uConfigurationOptions.h"
#include "widgets/uColorBox.h"
#include "shell/hub/uIDEIntf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

TObjectInspectorOptions::TObjectInspectorOptions(QWidget *parent)
    : TBaseOptionsFrame(parent)
{
    setObjectName(QStringLiteral("ObjectInspectorOptions"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QFormLayout();
    cbOIColorSettings = new QComboBox(this);
    cbOIColorSettings->setObjectName(QStringLiteral("cbOIColorSettings"));
    top->addRow(tr("&SpeedSettings:"), cbOIColorSettings);
    layout->addLayout(top);

    auto *middle = new QHBoxLayout();
    auto *colors = new QGroupBox(tr(" Colors"), this);
    auto *colorsLayout = new QVBoxLayout(colors);
    cbOIColorScheme = new TColorListBox(colors);
    cbOIColorScheme->setObjectName(QStringLiteral("cbOIColorScheme"));
    cbColor = new TColorBox(TColorBox::cbStandardColors | TColorBox::cbExtendedColors | TColorBox::cbSystemColors
                                | TColorBox::cbCustomColor,
                            colors);
    cbColor->setObjectName(QStringLiteral("cbColor"));
    colorsLayout->addWidget(cbOIColorScheme, 1);
    colorsLayout->addWidget(cbColor);
    middle->addWidget(colors, 1);

    auto *right = new QVBoxLayout();
    auto *options = new QGroupBox(tr(" Options"), this);
    auto *optionsLayout = new QVBoxLayout(options);
    auto *references = new QGroupBox(tr(" References"), this);
    auto *referencesLayout = new QVBoxLayout(references);
    // The box is taken by reference to a pointer, so the call fills the member itself. Connecting
    // to clicked rather than toggled matters: setChecked does not emit it, so loading values into
    // the boxes does not count as a user's change.
    const auto check = [this](QCheckBox *&box, const char *name, const QString &caption, QWidget *group,
                              QVBoxLayout *groupLayout) {
        box = new QCheckBox(caption, group);
        box->setObjectName(QString::fromLatin1(name));
        groupLayout->addWidget(box);
        connect(box, &QCheckBox::clicked, this, [this] { SwitchClick(); });
    };
    check(cbShowInstanceList, "cbShowInstanceList", tr("Show &instance list"), options, optionsLayout);
    check(cbShowClassnameInInstanceList, "cbShowClassnameInInstanceList", tr("Show &classname in instance list"),
          options, optionsLayout);
    check(cbShowStatusBar, "cbShowStatusBar", tr("Show status &bar"), options, optionsLayout);
    check(cbRenderBackgroundGrid, "cbRenderBackgroundGrid", tr("Render background &grid"), options, optionsLayout);
    check(cbShowReadOnlyProperties, "cbShowReadOnlyProperties", tr("Show &read only properties"), options,
          optionsLayout);
    check(cbBoldNonDefaultValues, "cbBoldNonDefaultValues", tr("B&old non default values"), options, optionsLayout);
    check(cbShowGutter, "cbShowGutter", tr("Show g&utter"), options, optionsLayout);
    check(cbExpandInline, "cbExpandInline", tr("E&xpand inline"), references, referencesLayout);
    check(cbShowOnEventsPage, "cbShowOnEventsPage", tr("Show on events &page"), references, referencesLayout);
    // The box is hidden but still belongs to SwitchBoxes, so its switch keeps being loaded and
    // written back with the others.
    cbShowOnEventsPage->hide();
    right->addWidget(options);
    right->addWidget(references);
    right->addStretch(1);
    middle->addLayout(right);
    layout->addLayout(middle, 1);

    connect(cbOIColorSettings, &QComboBox::currentIndexChanged, this, [this] { cbOIColorSettingsChange(); });
    connect(cbOIColorScheme, &QListWidget::currentRowChanged, this, [this] { ElementClick(); });
    connect(cbColor, &TColorBox::ColorChanged, this, [this] { cbColorChange(); });
}

TObjectInspectorOptions::~TObjectInspectorOptions() = default;

// The order is a contract: a box's position here is its index in TOISettings::Switches, for
// example 2 for cbShowStatusBar and 8 for cbShowOnEventsPage. Moving a box would tie it to another
// switch.
QList<QCheckBox *> TObjectInspectorOptions::SwitchBoxes() const
{
    return {cbShowInstanceList,       cbShowClassnameInInstanceList, cbShowStatusBar,
            cbRenderBackgroundGrid,   cbShowReadOnlyProperties,      cbBoldNonDefaultValues,
            cbShowGutter,             cbExpandInline,                cbShowOnEventsPage};
}

// Null when no entry is chosen (index -1) or when the entry's settings have not been created yet,
// so callers have to check.
TOISettings *TObjectInspectorOptions::SelectedSettings() const
{
    const int index = cbOIColorSettings->currentIndex();
    return index >= 0 && index < int(FSettings.size()) ? FSettings[size_t(index)].get() : nullptr;
}

void TObjectInspectorOptions::Fill()
{
    // The flag is saved and put back instead of simply cleared, so that a caller that is itself
    // loading stays in that state.
    const bool loading = FLoading;
    FLoading = true;
    cbOIColorScheme->clear();
    for (const QString &text : TOISettings::ElementTexts())
        cbOIColorScheme->AddElement(text, clBlack);
    {
        // Adding the first entry to an empty combo makes it current; unblocked, that would run the
        // change handler before the entry's settings object has been created.
        const QSignalBlocker blocker(cbOIColorSettings);
        cbOIColorSettings->clear();
        const QStringList entries = {tr("Custom colors and settings"), tr("Default colors and settings"),
                                     tr("Traditional colors and settings"), tr("Classic colors and settings"),
                                     tr("Visual Studio (TM) emulation")};
        for (int i = 0; i < entries.size(); ++i) {
            cbOIColorSettings->addItem(entries[i]);
            FSettings[size_t(i)] = std::make_unique<TOISettings>(i);
        }
    }
    // Selecting a row gives the colour box an element to work on; without a current row colour
    // changes are ignored.
    cbOIColorScheme->setCurrentRow(0);
    FLoading = loading;
}

void TObjectInspectorOptions::init()
{
    SetHelpContext(QStringLiteral("IDH_Object_Inspector_Options"));
    category = QStringLiteral("Object Inspector");
    TBaseOptionsFrame::init();
    Fill();
    FLoading = true;
    const int setting = OptionTextToInt(GetStringOption(category, QStringLiteral("Setting")), 1);
    {
        // Only 0 to 4 match an entry; a stored 7, say, leaves the combo without a selection. The
        // signal is blocked because the custom settings must be loaded before the page shows them,
        // hence the explicit handler call below.
        const QSignalBlocker blocker(cbOIColorSettings);
        cbOIColorSettings->setCurrentIndex(setting >= 0 && setting < cbOIColorSettings->count() ? setting : -1);
    }
    if (cbOIColorSettings->currentIndex() == 0)
        FSettings[0]->LoadFromOptions();
    cbOIColorSettingsChange();
    FLoading = false;
}

// Shows the chosen entry's colours and switches. With no entry chosen the page stays as it is.
void TObjectInspectorOptions::cbOIColorSettingsChange()
{
    TOISettings *selected = SelectedSettings();
    if (!selected)
        return;
    // The custom entry starts from the preset last chosen.
    if (cbOIColorSettings->currentIndex() != 0)
        FSettings[0]->Assign(*selected);
    selected->FillColorList(cbOIColorScheme);
    const bool loading = FLoading;
    FLoading = true;
    const QList<QCheckBox *> boxes = SwitchBoxes();
    for (int i = 0; i < boxes.size(); ++i)
        boxes[i]->setChecked(selected->Switches[size_t(i)]);
    FLoading = loading;
    // The current row may be unchanged while its colour is not, so the colour box is refreshed
    // explicitly.
    ElementClick();
}

void TObjectInspectorOptions::ElementClick()
{
    const int element = cbOIColorScheme->currentRow();
    if (element >= 0)
        cbColor->SetSelected(cbOIColorScheme->ElementColor(element));
}

// Applies the colour box to the current element, always in the custom entry. With preset 2 chosen,
// its settings are copied to entry 0, the combo moves to 0 and only then is the colour written, so
// preset 2 keeps its own.
void TObjectInspectorOptions::cbColorChange()
{
    const int element = cbOIColorScheme->currentRow();
    if (element < 0)
        return;
    if (cbOIColorSettings->currentIndex() != 0) {
        FSettings[0]->Assign(*SelectedSettings());
        // Changing the index runs cbOIColorSettingsChange, which ends by resetting the colour box
        // to the element's old colour. The user's choice is therefore kept here and put back
        // afterwards.
        const TColor chosen = cbColor->Selected();
        cbOIColorSettings->setCurrentIndex(0);
        cbColor->SetSelected(chosen);
    }
    const TColor color = cbColor->Selected();
    cbOIColorScheme->SetElementColor(element, color);
    FSettings[0]->SetColor(element, color);
    cbOIColorScheme->viewport()->update();
}

void TObjectInspectorOptions::SwitchClick()
{
    if (FLoading)
        return;
    // The boxes as the user left them: moving to the custom entry shows
    // that entry's switches first.
    QList<bool> states;
    for (QCheckBox *box : SwitchBoxes())
        states << box->isChecked();
    // Reused for its move to the custom entry, which needs a current row in the colour list. The
    // colour it writes is the one the colour box already shows.
    cbColorChange();
    const QList<QCheckBox *> boxes = SwitchBoxes();
    const bool loading = FLoading;
    FLoading = true;
    for (int i = 0; i < boxes.size(); ++i)
        boxes[i]->setChecked(states[i]);
    FLoading = loading;
    // Looked up only now, because the call above may have changed the chosen entry.
    if (TOISettings *selected = SelectedSettings())
        for (int i = 0; i < boxes.size(); ++i)
            selected->Switches[size_t(i)] = states[i];
}

// Writes the chosen entry's index together with its full settings, then hands them to the running
// inspector if a hub exists and has the hook assigned. Without a value store or a chosen entry
// nothing is written or applied.
void TObjectInspectorOptions::store()
{
    TOISettings *selected = SelectedSettings();
    if (!values || !selected)
        return;
    values->addValue(QStringLiteral("Setting"), cbOIColorSettings->currentIndex());
    selected->SaveToOptions(values);
    if (TIDEIntf *hub = ExistingIDEIntf(); hub && hub->OptionHooks().ApplyInspectorSettings)
        hub->OptionHooks().ApplyInspectorSettings(*selected);
}
