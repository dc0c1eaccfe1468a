/*
 * Offers a file dialog with an added panel that shows the chosen file as a URL. The constructor
 * takes the document folder from the active source module, adds a type list and a preview below
 * Qt's own controls, and connects both the list and the file selection to UpdatePreview. The URL
 * is computed afresh from the selection, the folder and the type each time it is asked for, so the
 * preview line is display only. PreviewURL does the path work without any dialog state.
 */
#include "designer/uSelectURLDialog.h"

#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uSourceModule.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// The path below the folder ("img/logo.png"), or a null text when the path
// does not lie below it.
QString PathBelow(const QString &fileName, const QString &folder)
{
    if (folder.isEmpty())
        return QString();
    // cleanPath drops a trailing separator except on a root folder, so one is added only where
    // missing. With "/site/shop/" as the prefix, "/site/shop2/a.png" does not count as lying below
    // "/site/shop".
    QString prefix = QDir::cleanPath(folder);
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    const QString file = QDir::cleanPath(fileName);
    if (!file.startsWith(prefix))
        return QString();
    return file.mid(prefix.size());
}

}  // namespace

TSelectURLDialog::TSelectURLDialog(QWidget *owner)
    : QFileDialog(owner)
{
    setObjectName(QStringLiteral("SelectURLDialog"));
    setWindowTitle(tr("Select URL"));
    // Must come before layout() is used below: the panel is added to the grid of Qt's own dialog,
    // which a native dialog does not offer.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::ExistingFile);
    setNameFilters({tr("All Files (*)"),
                    tr("Web Documents (*.htm *.html *.asp *.aspx *.xml)"),
                    tr("Image Files (*.gif *.jpg *.jpeg *.bmp *.png)"),
                    tr("Image Maps (*.map)")});

    TModule *active = ExistingIDEIntf() ? ExistingIDEIntf()->GetActiveModule() : nullptr;
    if (auto *source = qobject_cast<TSourceModule *>(active)) {
        const QString fileName = source->GetFileName();
        if (!fileName.isEmpty()) {
            FDocumentFolder = QFileInfo(fileName).absolutePath();
            setDirectory(FDocumentFolder);
        }
    }

    cbURLType = new QComboBox(this);
    cbURLType->setObjectName(QStringLiteral("cbURLType"));
    edPreview = new QLineEdit(this);
    edPreview->setObjectName(QStringLiteral("edPreview"));
    edPreview->setReadOnly(true);
    // Below the file-type row, in the same columns, so the panel follows
    // the dialog's width.
    if (auto *grid = qobject_cast<QGridLayout *>(layout())) {
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(tr("URL Type:"), this), row, 0);
        grid->addWidget(cbURLType, row, 1);
        grid->addWidget(new QLabel(tr("Preview:"), this), row + 1, 0);
        grid->addWidget(edPreview, row + 1, 1);
    }
    SetRootRelativeOffered(ExistingIDEIntf() && ExistingIDEIntf()->HasActiveProject());

    connect(cbURLType, &QComboBox::currentIndexChanged, this, &TSelectURLDialog::UpdatePreview);
    connect(this, &QFileDialog::currentChanged, this, &TSelectURLDialog::UpdatePreview);
    connect(this, &QFileDialog::filesSelected, this, &TSelectURLDialog::UpdatePreview);
}

void TSelectURLDialog::SetRootRelativeOffered(bool offered)
{
    // Clearing and filling the list would each change the current index and fire the preview;
    // blocked, it is updated once at the end. A rebuild also resets the user's choice to "Document
    // Relative", index 1, which is present with or without the root entry.
    const QSignalBlocker block(cbURLType);
    cbURLType->clear();
    cbURLType->addItem(tr("User specified"), UserSpecified);
    cbURLType->addItem(tr("Document Relative"), DocumentRelative);
    if (offered)
        cbURLType->addItem(tr("Root Relative"), RootRelative);
    cbURLType->setCurrentIndex(1);
    UpdatePreview();
}

bool TSelectURLDialog::Execute()
{
    return exec() == QDialog::Accepted && !selectedFiles().isEmpty();
}

QString TSelectURLDialog::ChosenFile() const
{
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

QString TSelectURLDialog::GetPreviewURL() const
{
    const QString file = ChosenFile();
    if (file.isEmpty())
        return QString();
    return PreviewURL(file, FDocumentFolder, TURLType(cbURLType->currentData().toInt()));
}

void TSelectURLDialog::UpdatePreview()
{
    if (edPreview)
        edPreview->setText(GetPreviewURL());
}

QString TSelectURLDialog::PreviewURL(const QString &fileName, const QString &documentFolder, TURLType type)
{
    switch (type) {
    case UserSpecified:
        return fileName;
    case DocumentRelative: {
        const QString below = PathBelow(fileName, documentFolder);
        return below.isNull() ? fileName : below;
    }
    case RootRelative: {
        if (documentFolder.isEmpty())
            return fileName;
        // The root is the parent of the document's folder: for "/www/site/pages" it is
        // "/www/site", so "/www/site/img/logo.png" becomes "/img/logo.png". A file outside the
        // root keeps its full path.
        const QString root = QFileInfo(QDir::cleanPath(documentFolder)).path();
        const QString below = PathBelow(fileName, root);
        return below.isNull() ? fileName : QLatin1Char('/') + below;
    }
    }
    return fileName;
}
