#include "plugins/ulmora/uPicEdit.h"

#include "plugins/ulmora/uDialogButtons.h"
#include "plugins/ulmora/uScriptPaths.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

TPicturePreview::TPicturePreview(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(160, 120);
    setBackgroundRole(QPalette::Base);
}

void TPicturePreview::SetPicture(const QImage *picture)
{
    FPicture = picture;
    update();
}

QRect TPicturePreview::PictureRect() const
{
    if (!FPicture || FPicture->isNull())
        return QRect();
    const QSize size = FPicture->size();
    if (size.width() <= width() && size.height() <= height())
        return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    if (size.width() > size.height())
        return QRect(0, 0, width(), qRound(double(size.height()) * width() / size.width()));
    return QRect(0, 0, qRound(double(size.width()) * height() / size.height()), height());
}

void TPicturePreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(backgroundRole()));
    if (!FPicture || FPicture->isNull()) {
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("(None)"));
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(PictureRect(), *FPicture);
}

QString PictureOpenFilter()
{
    return QStringLiteral("All (*.jpg *.jpeg *.gif *.png *.bmp);;JPEG files (*.jpg *.jpeg);;GIF files (*.gif);;"
                          "PNG files (*.png);;All files (*)");
}

QString PicturePlacementNote(const QString &pageFile)
{
    if (pageFile.isEmpty())
        return QStringLiteral("Save the page first: a picture is stored beside its page, and a new page has no "
                              "folder yet.");
    return QStringLiteral("A picture is stored relative to the page. One from outside the page's folder (%1) is "
                          "copied into it, so that the page finds it when it is served.")
        .arg(QDir::toNativeSeparators(QFileInfo(pageFile).absolutePath()));
}

TPictureEditorDlg::TPictureEditorDlg(QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Picture Editor"));
    resize(420, 300);
    auto *main = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    ImagePaintBox = new TPicturePreview(this);
    ImagePaintBox->setAutoFillBackground(true);
    ImagePaintBox->SetPicture(&Pic);
    top->addWidget(ImagePaintBox, 1);
    auto *side = new QVBoxLayout;
    btnLoad = new QPushButton(QStringLiteral("&Load..."), this);
    btnSave = new QPushButton(QStringLiteral("&Save..."), this);
    btnClear = new QPushButton(QStringLiteral("&Clear"), this);
    for (QPushButton *b : {btnLoad, btnSave, btnClear})
        side->addWidget(b);
    side->addStretch();
    top->addLayout(side);
    main->addLayout(top, 1);
    lblPlacement = new QLabel(this);
    lblPlacement->setObjectName(QStringLiteral("lblPlacement"));
    lblPlacement->setWordWrap(true);
    lblPlacement->hide();
    main->addWidget(lblPlacement);
    const TDialogButtons closing = AddDialogButtons(this, main, QStringLiteral("picture-editor"));
    OKButton = closing.OK;
    CancelButton = closing.Cancel;
    HelpButton = closing.Help;
    btnSave->setEnabled(false);
    btnClear->setEnabled(false);

    connect(btnLoad, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Open"), QString(), PictureOpenFilter());
        if (!file.isEmpty())
            LoadFromFile(file);
    });
    connect(btnSave, &QPushButton::clicked, this, [this] {
        if (Pic.isNull())
            return;
        const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Save"), QString(),
                                                          QStringLiteral("PNG files (*.png);;All files (*)"));
        if (!file.isEmpty())
            SaveToFile(file);
    });
    connect(btnClear, &QPushButton::clicked, this, &TPictureEditorDlg::ClearPicture);
}

void TPictureEditorDlg::SetPageFile(const QString &pageFile)
{
    FForPage = true;
    FPageFile = pageFile;
    updatePlacement();
}

void TPictureEditorDlg::updatePlacement()
{
    if (!FForPage)
        return;
    lblPlacement->show();
    btnLoad->setEnabled(!FPageFile.isEmpty());
    if (FPageFile.isEmpty() || LoadedFileName.isEmpty()) {
        lblPlacement->setText(PicturePlacementNote(FPageFile));
        return;
    }
    const QString folder = QDir::toNativeSeparators(QFileInfo(FPageFile).absolutePath());
    if (IsInScriptFolder(FPageFile, LoadedFileName))
        lblPlacement->setText(QStringLiteral("Stored as \"%1\", relative to the page.")
                                  .arg(ScriptRelativePath(FPageFile, LoadedFileName)));
    else
        lblPlacement->setText(QStringLiteral("This picture is outside the page's folder, where the server cannot "
                                             "reach it: OK copies it into %1 as \"%2\".")
                                  .arg(folder, ServedCopyName(FPageFile, LoadedFileName)));
}

bool TPictureEditorDlg::LoadFromFile(const QString &fileName)
{
    QImage image;
    if (!image.load(fileName))
        return false;
    Pic = image;
    LoadedFileName = fileName;
    PictureChanged();
    updatePlacement();
    return true;
}

bool TPictureEditorDlg::SaveToFile(const QString &fileName)
{
    return !Pic.isNull() && Pic.save(fileName);
}

void TPictureEditorDlg::ClearPicture()
{
    Pic = QImage();
    PictureChanged();
}

void TPictureEditorDlg::PictureChanged()
{
    ImagePaintBox->update();
    btnSave->setEnabled(!Pic.isNull());
    btnClear->setEnabled(!Pic.isNull());
}

TPictureEditor::TPictureEditor(QObject *owner)
    : QObject(owner)
    , FDialog(new TPictureEditorDlg)
{
}

TPictureEditor::~TPictureEditor()
{
    delete FDialog;
}

bool TPictureEditor::Execute()
{
    FDialog->Pic = FPicture;
    FDialog->PictureChanged();
    if (FDialog->exec() != QDialog::Accepted)
        return false;
    FPicture = FDialog->Pic;
    return true;
}
