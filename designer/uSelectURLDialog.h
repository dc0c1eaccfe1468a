#pragma once
// "Select URL": an open-file dialog that turns the chosen file into the URL
// a page uses: the path as chosen ("User specified"), relative to the
// folder of the page being edited ("Document Relative"), or relative to the
// folder above it, written from the site root ("Root Relative", offered
// while a project is open). A panel below the file-type controls holds the
// URL type list and a read-only preview of the URL.

#include <QFileDialog>

class QComboBox;
class QLineEdit;

class TSelectURLDialog : public QFileDialog
{
    Q_OBJECT
public:
    enum TURLType { UserSpecified, DocumentRelative, RootRelative };

    // The document's folder is the folder of the active module's file;
    // without one, relative URLs are the chosen path itself.
    explicit TSelectURLDialog(QWidget *owner = nullptr);

    // Shows the dialog; whether the user chose a file.
    bool Execute();
    // The URL of the chosen file for the chosen URL type.
    QString GetPreviewURL() const;

    // The URL of a file for a URL type and the folder of the document.
    // Folders compare exactly, at a separator boundary.
    static QString PreviewURL(const QString &fileName, const QString &documentFolder, TURLType type);

    void SetDocumentFolder(const QString &folder) { FDocumentFolder = folder; }
    QString DocumentFolder() const { return FDocumentFolder; }
    // Rebuilds the URL type list ("Root Relative" only with a project).
    void SetRootRelativeOffered(bool offered);

    QComboBox *cbURLType = nullptr;
    QLineEdit *edPreview = nullptr;

private:
    void UpdatePreview();
    QString ChosenFile() const;
    QString FDocumentFolder;
};
