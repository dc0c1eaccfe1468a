#pragma once
// The "Color" page: the display styles of the syntax analyzers the code
// editor uses (foreground and background colour, bold, italic and
// underline of each element), with a live preview, and five built-in
// colour schemes. The page works on copies of the analyzers; OK writes them
// back, stores every analyzer's scheme in the settings key "Syntax" and
// refreshes the open editors. The options store keeps only the number of
// the scheme chosen ("Color"/"Scheme").

#include "editor/SyntaxAnalyzer.h"
#include "widgets/uBaseOptionsFrame.h"

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QTabBar;
class TCodeEditor;
class TColorBox;

enum TColorScheme { csDefaults = 0, csClassic, csTwilight, csOcean, csVisualStudio, ColorSchemeCount };

// The 30 styles of a built-in scheme, in the analyzers' element order, in
// "Courier New" at 10 points.
QList<TSyntaxStyle> ColorSchemeStyles(int scheme);

class TSyntaxHighlightingOptions : public TBaseOptionsFrame
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TSyntaxHighlightingOptions(QWidget *parent = nullptr);
    ~TSyntaxHighlightingOptions() override;

    QComboBox *cbColorScheme;
    QComboBox *cbElement;
    TColorBox *cbForegroundColor;
    TColorBox *cbBackgroundColor;
    QCheckBox *cbBold;
    QCheckBox *cbItalic;
    QCheckBox *cbUnderline;
    QCheckBox *cbDefaultForeground;
    QCheckBox *cbDefaultBackground;
    QWidget *pnEditor;
    QTabBar *tbSyntax;
    TCodeEditor *FPreview = nullptr;

    // The working copies, each with the IDE analyzer it was copied from.
    struct TCopy
    {
        std::unique_ptr<TSyntaxAnalyzer> Analyzer;
        TSyntaxAnalyzer *Source = nullptr;
    };
    std::vector<TCopy> smCopy;
    // The styles of the five schemes (index = scheme number).
    QList<QList<TSyntaxStyle>> SchemeStyles;

    void init() override;
    void store() override;

    void ShowSelectedAnalyzer();
    void ShowElement();
    void ApplyElement();
    void ApplyScheme();

    // The sample shown for an analyzer without a sample text of its own.
    static QString DefaultSampleText();

private:
    bool FApply = true;
};
