#pragma once
// The "Display" page (category "Display"): the code editor's right margin,
// gutter and line numbers, and the editor font. The font is no option of
// the store: it is the font of the first style of the default syntax
// analyzer, which the hub copies to every analyzer and keeps with the
// analyzers in the settings key "Syntax".

#include "widgets/uBaseOptionsFrame.h"

class QCheckBox;
class QComboBox;
class QLabel;

class TDisplayOptions : public TBaseOptionsFrame
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDisplayOptions(QWidget *parent = nullptr);

    QComboBox *cbFontName;
    QComboBox *cbFontSize;
    QLabel *pnFont;
    QCheckBox *chVisibleRightMargin;
    QCheckBox *chVisibleGutter;
    QCheckBox *chShowLineNumbers;
    QCheckBox *chNumberAllLines;
    QComboBox *cbRightMargin;
    QComboBox *cbGutterWidth;

    void init() override;
    void store() override;

    void FillFonts();
    void cbFontNameChange();
    void cbFontSizeChange();
    // Selects a font name, adding it when the list lacks it.
    void SelectFontName(const QString &name);

    // The sizes offered for a scalable font.
    static const QStringList &StandardSizes();
    // Point size of a style's pixel height and back (at 96 pixels per inch).
    static int PixelsToPoints(int pixels);
    static int PointsToPixels(int points);
};
