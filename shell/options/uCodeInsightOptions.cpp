/*
 * Builds the options page for the editor's automatic features, a set of check boxes and a delay
 * slider, and moves their states to and from the stored options. The constructor creates the
 * controls, init loads them and store saves them; the last two go through the same table,
 * switches(), which ties each box to its option name. After saving, store has the IDE put the new
 * values into effect.
 */
#include "shell/options/uCodeInsightOptions.h"

#include "services/uConfigurationOptions.h"
#include "shell/hub/uIDEIntf.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

TCodeInsightOptions::TCodeInsightOptions(QWidget *parent)
    : TBaseOptionsFrame(parent)
{
    setObjectName(QStringLiteral("CodeInsightOptions"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(tr(" Automatic features "), this);
    auto *grid = new QGridLayout(group);
    // Takes the member pointer by reference, so each call both creates the box and fills the field
    // that switches() later hands out.
    const auto check = [&](QCheckBox *&box, const char *name, const QString &caption, int row, int column) {
        box = new QCheckBox(caption, group);
        box->setObjectName(QString::fromLatin1(name));
        grid->addWidget(box, row, column);
    };
    check(cbCodeCompletion, "cbCodeCompletion", tr("&Code completion"), 0, 0);
    check(cbCodeParameters, "cbCodeParameters", tr("Code para&meters"), 1, 0);
    check(cbErrorInsight, "cbErrorInsight", tr("&Error Insight"), 2, 0);
    check(cbAutoParent, "cbAutoParent", tr("C&ode completion auto parenthesis"), 3, 0);
    check(cbCodeTemplateCompletion, "cbCodeTemplateCompletion", tr("Code &Template completion"), 0, 1);
    check(cbCodeBrowser, "cbCodeBrowser", tr("Code &Browser"), 1, 1);
    check(cbExpressionEvaluation, "cbExpressionEvaluation", tr("Tooltip e&xpression evaluation"), 2, 1);
    check(cbSymbolInsight, "cbSymbolInsight", tr("Tooltip Symbol &Insight"), 3, 1);
    auto *delayLabel = new QLabel(tr("&Delay:"), group);
    grid->addWidget(delayLabel, 4, 0);
    tkDelay = new QSlider(Qt::Horizontal, group);
    tkDelay->setObjectName(QStringLiteral("tkDelay"));
    tkDelay->setRange(0, 3);
    tkDelay->setPageStep(1);
    tkDelay->setTickPosition(QSlider::TicksBelow);
    tkDelay->setTickInterval(1);
    delayLabel->setBuddy(tkDelay);
    grid->addWidget(tkDelay, 5, 0, 1, 2);
    // Six equal columns put the two middle marks under the ticks at one
    // and two thirds.
    auto *marks = new QGridLayout();
    const QStringList names = {tr("None"), tr("Low"), tr("Medium"), tr("High")};
    // Low covers columns 1 and 2 and is centred at 2/6 of the width, Medium covers 3 and 4 and is
    // centred at 4/6; None and High take the single columns at the ends.
    const int columns[] = {0, 1, 3, 5};
    const int spans[] = {1, 2, 2, 1};
    for (int i = 0; i < names.size(); ++i) {
        auto *mark = new QLabel(names[i], group);
        mark->setAlignment(i == 0 ? Qt::AlignLeft : i == names.size() - 1 ? Qt::AlignRight : Qt::AlignHCenter);
        marks->addWidget(mark, 0, columns[i], 1, spans[i]);
    }
    for (int c = 0; c < 6; ++c)
        marks->setColumnStretch(c, 1);
    grid->addLayout(marks, 6, 0, 1, 2);
    layout->addWidget(group);
    layout->addStretch(1);
}

// Serves both init and store, so a pair added here is loaded and saved without further code. The
// names are storage keys: after a change of name, a value saved under the old one is no longer
// found.
QList<QPair<QCheckBox *, const char *>> TCodeInsightOptions::switches() const
{
    return {{cbCodeCompletion, "CodeCompletion"},
            {cbCodeParameters, "CodeParameters"},
            {cbErrorInsight, "ErrorInsight"},
            {cbAutoParent, "AutoParent"},
            {cbCodeTemplateCompletion, "CodeTemplateCompletion"},
            {cbCodeBrowser, "CodeBrowser"},
            {cbExpressionEvaluation, "ExpressionEvaluation"},
            {cbSymbolInsight, "SymbolInsight"}};
}

void TCodeInsightOptions::init()
{
    SetHelpContext(QStringLiteral("IDH_Creating_and_Using_Code_Templates"));
    category = QStringLiteral("Code Insight");
    TBaseOptionsFrame::init();
    for (const auto &[box, name] : switches())
        box->setChecked(GetBooleanOption(category, QString::fromLatin1(name)));
    // The slider keeps its value within the range 0 to 3, so a stored 7 ends up as 3.
    tkDelay->setValue(OptionTextToInt(GetStringOption(category, QStringLiteral("Delay")), 2));
}

void TCodeInsightOptions::store()
{
    TBaseOptionsFrame::store();
    if (!values)
        return;
    for (const auto &[box, name] : switches())
        values->addValue(QString::fromLatin1(name), box->isChecked());
    values->addValue(QStringLiteral("Delay"), tkDelay->value());
    TIDEIntf *hub = ExistingIDEIntf();
    if (!hub)
        return;
    // The hook, when set, is called in place of ApplyEditorOptions, not in addition to it, and
    // after the values above have been added.
    if (hub->OptionHooks().ApplyCodeInsightOptions)
        hub->OptionHooks().ApplyCodeInsightOptions();
    else
        // Template completion and code browsing are the editors' own.
        hub->ApplyEditorOptions();
}
