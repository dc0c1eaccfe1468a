#pragma once
// The "Templates" option page: the code templates of each source file type
// ("Source Options"/"Sets"), added, renamed, edited and deleted here and
// written to their ".tpl" files only when the Options dialog's OK stores
// the page.

#include "widgets/uBaseOptionsFrame.h"

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QDialog;
class QPushButton;
class QTreeWidget;
class QWidget;
class TCodeEditor;
class TTemplatePopup;

class TTemplatesOptions : public TBaseOptionsFrame
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TTemplatesOptions(QWidget *parent = nullptr);
    ~TTemplatesOptions() override;

    QComboBox *cbSourceFileType;
    QTreeWidget *lvTemplates;
    QPushButton *btnAdd;
    QPushButton *btnEdit;
    QPushButton *btnDelete;
    QWidget *codePanel;
    TCodeEditor *FCodeEditor;

    void init() override;
    void store() override;
    // The set of the selected type (null when none).
    TTemplatePopup *SelectedSet() const;
    void FillTemplateList();
    void lvTemplatesChange();
    void CodeChanged();
    void UpdateButtons();
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    // Shows the add/edit dialog modally; tests replace it to answer it.
    static std::function<int(QDialog *dialog)> &ShowDialog();

private:
    std::vector<std::unique_ptr<TTemplatePopup>> FSets;
    bool FSettingCode = false;
};
