#pragma once
// A folder field: the path as text and a button that picks it in the
// folder dialog, starting at the folder typed.

#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

class TFolderEdit : public QWidget
{
    Q_OBJECT
public:
    explicit TFolderEdit(QWidget *owner = nullptr);

    QString Text() const;
    void SetText(const QString &text);
    QLineEdit *Edit() const { return FEdit; }
    QToolButton *BrowseButton() const { return FBrowse; }
    // The dialog's caption.
    QString DialogTitle;

signals:
    void TextChanged(const QString &text);

private:
    void browse();

    QLineEdit *FEdit;
    QToolButton *FBrowse;
};
