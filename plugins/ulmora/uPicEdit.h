#pragma once
// The "Picture Editor" dialog and its preview box (shared with the image
// list editor), and a component that runs the dialog on a picture.

#include "plugins/ulmora/uUlmoraExport.h"

#include <QDialog>
#include <QImage>

class QLabel;
class QPushButton;

// Shows a picture: centred at its size when it fits, else scaled from the
// top-left corner keeping its proportions; "(None)" without a picture.
class ULMORA_EXPORT TPicturePreview : public QWidget
{
    Q_OBJECT
public:
    explicit TPicturePreview(QWidget *parent = nullptr);
    void SetPicture(const QImage *picture);
    // Where the picture is drawn (empty without one).
    QRect PictureRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QImage *FPicture = nullptr;
};

// The filter of the picture open dialogs.
ULMORA_EXPORT QString PictureOpenFilter();
// What the picture dialogs of a page say before a picture is chosen: that
// a picture is stored relative to the page and one from outside its folder
// is copied into it; for a page not saved yet ("" for its file), that it
// must be saved first.
ULMORA_EXPORT QString PicturePlacementNote(const QString &pageFile);

class ULMORA_EXPORT TPictureEditorDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TPictureEditorDlg(QWidget *owner = nullptr);

    QImage Pic;
    // The file last loaded through "&Load...", empty when none was.
    QString LoadedFileName;
    TPicturePreview *ImagePaintBox = nullptr;
    QPushButton *btnLoad = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnClear = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *HelpButton = nullptr;
    // Under the preview, for a page's picture: where a chosen picture will
    // be stored (a picture from outside the page's folder is copied into
    // it); for a page not saved yet, that it must be saved first (Load is
    // then disabled).
    QLabel *lblPlacement = nullptr;

    // The dialog edits a picture of this page ("" for a page not saved yet).
    void SetPageFile(const QString &pageFile);
    bool LoadFromFile(const QString &fileName);
    bool SaveToFile(const QString &fileName);
    void ClearPicture();
    // Repaints the preview and enables Save and Clear when there is a picture.
    void PictureChanged();

private:
    void updatePlacement();
    bool FForPage = false;
    QString FPageFile;
};

// Runs the picture dialog on a picture of its own.
class ULMORA_EXPORT TPictureEditor : public QObject
{
    Q_OBJECT
public:
    explicit TPictureEditor(QObject *owner = nullptr);
    ~TPictureEditor() override;
    const QImage &Picture() const { return FPicture; }
    void SetPicture(const QImage &picture) { FPicture = picture; }
    TPictureEditorDlg *Dialog() const { return FDialog; }
    // True when the dialog ended with OK; the dialog's picture is then copied back.
    bool Execute();

private:
    QImage FPicture;
    TPictureEditorDlg *FDialog = nullptr;
};
