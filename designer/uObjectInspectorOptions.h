#pragma once
// The "Object Inspector" page (category "Object Inspector"): one of four
// fixed colour settings or a custom one, the sixteen element colours and
// the nine display switches of the object inspector's property lists.
// Changing a colour or a switch of a preset moves the page to the custom
// entry, which starts as a copy of that preset.

#include "widgets/uBaseOptionsFrame.h"
#include "designer/uOISettings.h"

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class TColorBox;
class TColorListBox;

class TObjectInspectorOptions : public TBaseOptionsFrame
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TObjectInspectorOptions(QWidget *parent = nullptr);
    ~TObjectInspectorOptions() override;

    QComboBox *cbOIColorSettings;
    TColorListBox *cbOIColorScheme;
    TColorBox *cbColor;
    QCheckBox *cbShowInstanceList;
    QCheckBox *cbShowClassnameInInstanceList;
    QCheckBox *cbShowStatusBar;
    QCheckBox *cbRenderBackgroundGrid;
    QCheckBox *cbShowReadOnlyProperties;
    QCheckBox *cbBoldNonDefaultValues;
    QCheckBox *cbShowGutter;
    QCheckBox *cbExpandInline;
    QCheckBox *cbShowOnEventsPage;

    // The settings of each entry (index = setting number).
    std::array<std::unique_ptr<TOISettings>, 5> FSettings;
    bool FLoading = false;

    void init() override;
    void store() override;

    TOISettings *SelectedSettings() const;
    // The nine check boxes in switch order.
    QList<QCheckBox *> SwitchBoxes() const;
    void Fill();
    void cbOIColorSettingsChange();
    void ElementClick();
    void cbColorChange();
    void SwitchClick();
};
