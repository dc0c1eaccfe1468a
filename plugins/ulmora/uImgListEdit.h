#pragma once
// The "ImageList Editor" dialog: key and file name lines with a preview of
// the current row's picture. File names are kept relative to the page
// being edited (basepath).

#include "plugins/ulmora/uPicEdit.h"
#include "plugins/ulmora/uUlmoraExport.h"
#include "plugins/ulmora/uValueListEditor.h"

#include <QDialog>
#include <QImage>

class QPushButton;

class ULMORA_EXPORT TImageListEditorDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TImageListEditorDlg(QWidget *owner = nullptr);

    QImage Pic;
    // The script file of the page; row file names are relative to its folder.
    QString basepath;
    TValueListEditor *veImages = nullptr;
    TPicturePreview *ImagePaintBox = nullptr;
    QPushButton *btnLoad = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnClear = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *HelpButton = nullptr;

    // Shows the picture of the current row ("(None)" when its file is missing).
    void ShowRowPicture();
    // What "&Load..." does with the chosen files.
    void LoadFiles(const QStringList &files);
    void ClearPicture();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void PictureChanged();
};
