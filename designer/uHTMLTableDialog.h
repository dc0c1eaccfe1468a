#pragma once
// "Insert Table" / "Table Properties": edits a table of the HTML designer
// live (rows and columns, width in pixels or percent, height, borders,
// spacing, alignment, colours, background picture, summary, class and
// style) and, while the cell group is shown, the colours, wrapping and text
// alignment of every cell.

#include "designer/uHTMLElementDialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class THTMLColorCombo;

class THTMLTableDialog : public THTMLElementDialog
{
    Q_OBJECT
public:
    explicit THTMLTableDialog(QWidget *owner = nullptr);

    // The Properties command edits an existing table: another caption and
    // no cell group.
    void SetPropertiesMode();

    QSpinBox *leRows = nullptr;
    QSpinBox *leColumns = nullptr;
    QSpinBox *leWidth = nullptr;
    QComboBox *cbWidthUnits = nullptr;
    QSpinBox *leHeight = nullptr;
    QSpinBox *leBorderSize = nullptr;
    QSpinBox *leCellSpacing = nullptr;
    QSpinBox *leCellPadding = nullptr;
    QComboBox *cbAlignment = nullptr;
    THTMLColorCombo *cbeBackgroundColor = nullptr;
    THTMLColorCombo *cbeBorderColor = nullptr;
    THTMLColorCombo *cbeHighlightColor = nullptr;
    THTMLColorCombo *cbeShadowColor = nullptr;
    QComboBox *cbBackgroundImage = nullptr;
    QPushButton *btnBrowse = nullptr;
    QLineEdit *edSummary = nullptr;
    QLineEdit *edClass = nullptr;
    QLineEdit *edStyle = nullptr;
    QGroupBox *gbCellAttributes = nullptr;
    THTMLColorCombo *cbeCellBackgroundColor = nullptr;
    THTMLColorCombo *cbeCellBorderColor = nullptr;
    QComboBox *cbTextAlignment = nullptr;
    QCheckBox *chNoWrap = nullptr;

    // The picture filter of the background's browse dialog.
    static QString ImageFilter();

protected:
    void LoadFields() override;
    void WriteFields() override;

private:
    THTMLColorCombo *ColorField(const QString &name);
    void BrowseBackground();
};
