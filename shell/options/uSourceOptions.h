#pragma once
// The "Source Options" page: the editor settings of every source file type
// (extensions, highlighter, indentation, tabs and the marks to show), kept
// in category "Source Options" as one settings text per type plus "Sets",
// the type names joined by ",".

#include "widgets/uBaseOptionsFrame.h"
#include "shell/hub/uSourceCodeSettings.h"

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QPushButton;

class TSourceOptions : public TBaseOptionsFrame
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TSourceOptions(QWidget *parent = nullptr);
    ~TSourceOptions() override;

    QComboBox *cbSourceFileType;
    QPushButton *btnNewFileType;
    QPushButton *btnDeleteFileType;
    QComboBox *cbSourceExtensions;
    QComboBox *cbSyntaxHighlighter;
    QComboBox *cbBlockIndent;
    QComboBox *cbTabStops;
    QCheckBox *cbAutoIndentMode;
    QCheckBox *cbUseTabCharacter;
    QCheckBox *cbSmartTab;
    QCheckBox *cbCursorThroughTab;
    QCheckBox *cbOptimalFill;
    QCheckBox *cbBackspaceUnindents;
    QCheckBox *cbKeepTrailingBlanks;
    QCheckBox *cbShowTabCharacter;
    QCheckBox *cbShowSpaceCharacter;
    QCheckBox *cbUseSyntaxHighlight;
    QCheckBox *cbShowLineBreaks;
    QCheckBox *cbHighlightCurrentLine;

    void init() override;
    void store() override;

    // The settings of the selected type (null when none is selected).
    TSourceCodeSettings *Selected() const;
    void cbSourceFileTypeChange();
    void ShowSettings();
    void ApplyToSelected();
    void ReadControls(TSourceCodeSettings &settings) const;
    void cbBlockIndentExit();
    void cbTabStopsExit();
    // Asks for a name; a name that is empty, holds a ",", is already a type
    // or is one of the category's own names is refused with a message.
    void btnNewFileTypeClick();
    void btnDeleteFileTypeClick();
    // Whether a type name can be added (message: why not).
    bool CanAddType(const QString &name, QString &message) const;

private:
    // The check boxes with the switch each edits.
    QList<QPair<QCheckBox *, bool TSourceCodeSettings::*>> switches() const;
    void leaveHistory(QComboBox *combo, const QString &optionName);

    std::vector<std::unique_ptr<TSourceCodeSettings>> FSettings;
    bool FFilling = false;
};
