#pragma once
// The "Explorer" page (category "Code Explorer"): whether the code explorer
// (the Structure window's tree of the edited PHP file) runs, how it sorts
// and which kinds of items it lists.

#include "widgets/uBaseOptionsFrame.h"

class QCheckBox;
class QListWidget;
class QRadioButton;
class QGroupBox;

class TCodeExplorerOptions : public TBaseOptionsFrame
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TCodeExplorerOptions(QWidget *parent = nullptr);

    QCheckBox *cbEnableCodeExplorer;
    QCheckBox *cbExplorerShowDeclarationSyntax;
    QCheckBox *cbDisableCodeFolding;
    QGroupBox *rgExplorerSorting;
    QRadioButton *rbAlphabetical;
    QRadioButton *rbSource;
    QListWidget *clbExplorerItems;

    // The sorting radio group's item index (-1 when none is chosen).
    int SortingIndex() const;
    void SetSortingIndex(int index);

    void init() override;
    void store() override;

    // The item options in list order.
    static const QStringList &ItemOptions();
};
