#pragma once
// A second tree items dialog, exported for packages that want its strict
// reading of the index fields: text that is no number is refused with a
// message and the node keeps its index.

#include "plugins/ulmora/uTreeEdit.h"

class ULMORA_EXPORT TItemsEditorDlg : public TTreeEditDlg
{
    Q_OBJECT
public:
    explicit TItemsEditorDlg(QWidget *owner = nullptr);

protected:
    bool ReadIndex(const QString &text, int &value) override;
};
