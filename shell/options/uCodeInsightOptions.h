#pragma once
// The "Code Insight" page (category "Code Insight"): the automatic language
// services of the editor (completion, parameter hints, error insight,
// templates, code browsing, tooltips) and their delay. The PHP personality,
// which owns code insight, applies the new values.

#include "widgets/uBaseOptionsFrame.h"

class QCheckBox;
class QSlider;

class TCodeInsightOptions : public TBaseOptionsFrame
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TCodeInsightOptions(QWidget *parent = nullptr);

    QCheckBox *cbCodeCompletion;
    QCheckBox *cbCodeParameters;
    QCheckBox *cbErrorInsight;
    QCheckBox *cbAutoParent;
    QCheckBox *cbCodeTemplateCompletion;
    QCheckBox *cbCodeBrowser;
    QCheckBox *cbExpressionEvaluation;
    QCheckBox *cbSymbolInsight;
    // 0 to 3: none, low, medium, high.
    QSlider *tkDelay;

    void init() override;
    void store() override;

private:
    QList<QPair<QCheckBox *, const char *>> switches() const;
};
