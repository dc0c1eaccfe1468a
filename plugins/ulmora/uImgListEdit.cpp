#include "plugins/ulmora/uImgListEdit.h"

#include "plugins/ulmora/uDialogButtons.h"
#include "plugins/ulmora/uScriptPaths.h"

#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TImageListEditorDlg::TImageListEditorDlg(QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("ImageList Editor"));
    resize(560, 340);
    auto *main = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *listSide = new QVBoxLayout;
    veImages = new TValueListEditor(this);
    veImages->setObjectName(QStringLiteral("veImages"));
    veImages->SetTitles(QStringLiteral("Key/ID"), QStringLiteral("Filename"));
    veImages->SetUniqueKeys(true);
    listSide->addWidget(veImages, 1);
    auto *rowButtons = new QHBoxLayout;
    btnAdd = new QPushButton(QStringLiteral("Add"), this);
    btnDelete = new QPushButton(QStringLiteral("Delete"), this);
    rowButtons->addWidget(btnAdd);
    rowButtons->addWidget(btnDelete);
    rowButtons->addStretch();
    listSide->addLayout(rowButtons);
    top->addLayout(listSide, 1);
    auto *pictureSide = new QVBoxLayout;
    ImagePaintBox = new TPicturePreview(this);
    ImagePaintBox->setAutoFillBackground(true);
    ImagePaintBox->SetPicture(&Pic);
    pictureSide->addWidget(ImagePaintBox, 1);
    auto *pictureButtons = new QHBoxLayout;
    btnLoad = new QPushButton(QStringLiteral("&Load..."), this);
    btnSave = new QPushButton(QStringLiteral("&Save..."), this);
    btnClear = new QPushButton(QStringLiteral("&Clear"), this);
    for (QPushButton *b : {btnLoad, btnSave, btnClear})
        pictureButtons->addWidget(b);
    pictureSide->addLayout(pictureButtons);
    top->addLayout(pictureSide, 1);
    main->addLayout(top, 1);
    lblPlacement = new QLabel(this);
    lblPlacement->setObjectName(QStringLiteral("lblPlacement"));
    lblPlacement->setWordWrap(true);
    main->addWidget(lblPlacement);
    const TDialogButtons closing = AddDialogButtons(this, main, QStringLiteral("imagelist-editor"));
    OKButton = closing.OK;
    CancelButton = closing.Cancel;
    HelpButton = closing.Help;
    btnSave->setEnabled(false);

    connect(btnAdd, &QPushButton::clicked, this, [this] { veImages->AddRow(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { veImages->DeleteCurrentRow(); });
    connect(btnClear, &QPushButton::clicked, this, &TImageListEditorDlg::ClearPicture);
    connect(btnLoad, &QPushButton::clicked, this, [this] {
        const QStringList files =
            QFileDialog::getOpenFileNames(this, QStringLiteral("Open"), QString(), PictureOpenFilter());
        if (!files.isEmpty())
            LoadFiles(files);
    });
    connect(btnSave, &QPushButton::clicked, this, [this] {
        if (Pic.isNull())
            return;
        const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Save"), QString(),
                                                          QStringLiteral("PNG files (*.png);;All files (*)"));
        if (!file.isEmpty())
            Pic.save(file);
    });
    connect(veImages, &QTableWidget::currentCellChanged, this, [this] { ShowRowPicture(); });
    connect(veImages, &TValueListEditor::Changed, this, [this] { ShowRowPicture(); });
}

void TImageListEditorDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    lblPlacement->setText(PicturePlacementNote(basepath));
    btnLoad->setEnabled(!basepath.isEmpty());
    veImages->setFocus();
    if (veImages->rowCount() > 0 && veImages->currentRow() < 0)
        veImages->setCurrentCell(0, 0);
    ShowRowPicture();
}

void TImageListEditorDlg::PictureChanged()
{
    ImagePaintBox->update();
    btnSave->setEnabled(!Pic.isNull());
    btnClear->setEnabled(!Pic.isNull());
}

void TImageListEditorDlg::ShowRowPicture()
{
    const int row = veImages->currentRow();
    const QString file = row >= 0 ? ScriptAbsolutePath(basepath, veImages->Value(row)) : QString();
    QImage image;
    if (!file.isEmpty() && QFileInfo(file).isFile())
        image.load(file);
    Pic = image;
    PictureChanged();
}

void TImageListEditorDlg::ClearPicture()
{
    Pic = QImage();
    PictureChanged();
}

void TImageListEditorDlg::LoadFiles(const QStringList &files)
{
    if (files.size() == 1) {
        const QString &file = files.constFirst();
        QImage image;
        image.load(file);
        Pic = image;
        PictureChanged();
        if (veImages->rowCount() == 0)
            veImages->AddRow();
        int row = veImages->currentRow();
        if (row < 0) {
            row = 0;
            veImages->setCurrentCell(0, 0);
        }
        if (veImages->Key(row).isEmpty())
            veImages->SetKey(row, QString::number(row));
        veImages->SetValue(row, ScriptRelativePath(basepath, file));
        return;
    }
    // Several files: one new row each; the preview stays.
    const QImage kept = Pic;
    for (const QString &file : files) {
        const int row = veImages->AddRow();
        if (veImages->Key(row).isEmpty())
            veImages->SetKey(row, QString::number(row));
        veImages->SetValue(row, ScriptRelativePath(basepath, file));
    }
    Pic = kept;
    PictureChanged();
}

bool TImageListEditorDlg::StoreServedFiles(QString *error)
{
    for (int row = 0; row < veImages->rowCount(); ++row) {
        const QString value = veImages->Value(row).trimmed();
        // A relative name of a page without a folder leads nowhere.
        if (value.isEmpty() || (basepath.isEmpty() && !QDir::isAbsolutePath(QDir::fromNativeSeparators(value))))
            continue;
        const QString file = ScriptAbsolutePath(basepath, value);
        if (!QFileInfo(file).isFile())
            continue;
        const QString served = ScriptServedPath(basepath, file, error);
        if (served.isEmpty())
            return false;
        if (served != veImages->Value(row))
            veImages->SetValue(row, served);
    }
    return true;
}
