#include "plugins/ulmora/uItemsEditor.h"

#include <QMessageBox>

TItemsEditorDlg::TItemsEditorDlg(QWidget *owner)
    : TTreeEditDlg(owner)
{
}

bool TItemsEditorDlg::ReadIndex(const QString &text, int &value)
{
    bool ok = false;
    const int read = text.trimmed().toInt(&ok);
    if (!ok) {
        QMessageBox::critical(this, windowTitle(), QStringLiteral("'%1' is not a valid integer value").arg(text));
        return false;
    }
    value = read;
    return true;
}
