#pragma once
// "Insert Image" / "Image Properties": edits an image of the HTML designer
// live: its source (chosen through the Select URL dialog), alignment, size,
// border, spacing, alternate text, image map, class and style.

#include "designer/uHTMLElementDialog.h"

class QCheckBox;
class QComboBox;
class QPushButton;

class THTMLImageDialog : public THTMLElementDialog
{
    Q_OBJECT
public:
    explicit THTMLImageDialog(QWidget *owner = nullptr);

    void SetPropertiesMode();
    // "<default>" and the alignments of images and image inputs.
    static QStringList Alignments();

    QComboBox *cbImageSource = nullptr;
    QPushButton *btnBrowseSource = nullptr;
    QComboBox *cbAlignment = nullptr;
    QSpinBox *leWidth = nullptr;
    QSpinBox *leHeight = nullptr;
    QSpinBox *leBorderSize = nullptr;
    QSpinBox *leHorizontalSpacing = nullptr;
    QSpinBox *leVerticalSpacing = nullptr;
    QLineEdit *leAlternateText = nullptr;
    QComboBox *cbImageMap = nullptr;
    QPushButton *btnBrowseMap = nullptr;
    QCheckBox *chInformationOnServer = nullptr;
    QLineEdit *edClass = nullptr;
    QLineEdit *edStyle = nullptr;

protected:
    void LoadFields() override;
    void WriteFields() override;

private:
    void BrowseSource();
    void BrowseMap();
};
