#pragma once
// The "ImageList Editor" dialog: key and file name lines with a preview of
// the current row's picture. File names are kept relative to the page
// being edited (basepath). The page is served from its folder, so a picture
// from outside it is copied into it on OK (StoreServedFiles), as the
// Picture Editor does; on a page not saved yet Load is disabled and the
// dialog says why.

#include "plugins/ulmora/uPicEdit.h"
#include "plugins/ulmora/uUlmoraExport.h"
#include "plugins/ulmora/uValueListEditor.h"

#include <QDialog>
#include <QImage>

class QLabel;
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
    // Under the list: where a chosen picture is stored.
    QLabel *lblPlacement = nullptr;

    // Shows the picture of the current row ("(None)" when its file is missing).
    void ShowRowPicture();
    // What "&Load..." does with the chosen files.
    void LoadFiles(const QStringList &files);
    void ClearPicture();
    // Makes every row's file one the page can serve: a file outside the
    // page's folder is copied into it (ScriptServedPath) and the row names
    // the copy, relative to the page; a row whose file does not exist
    // stays as it is. False, with the reason, when a file could not be
    // stored (a copy failed, or the page has no file yet).
    bool StoreServedFiles(QString *error = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void PictureChanged();
};
