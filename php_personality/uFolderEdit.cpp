/*
 * Puts a line edit and a browse button side by side and passes the edit's text changes on as its
 * own signal. The line edit holds the only copy of the path, so typing, SetText and a picked
 * folder all reach listeners the same way.
 */
#include "php_personality/uFolderEdit.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TFolderEdit::TFolderEdit(QWidget *owner) : QWidget(owner)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FEdit = new QLineEdit(this);
    FBrowse = new QToolButton(this);
    FBrowse->setText(QStringLiteral("..."));
    FBrowse->setToolTip(QStringLiteral("Browse"));
    layout->addWidget(FEdit, 1);
    layout->addWidget(FBrowse);
    setFocusProxy(FEdit);
    connect(FBrowse, &QToolButton::clicked, this, [this] { browse(); });
    connect(FEdit, &QLineEdit::textChanged, this, &TFolderEdit::TextChanged);
}

QString TFolderEdit::Text() const
{
    return FEdit->text();
}

void TFolderEdit::SetText(const QString &text)
{
    FEdit->setText(text);
}

void TFolderEdit::browse()
{
    const QString start = Text().trimmed().isEmpty() ? QDir::homePath() : Text().trimmed();
    const QString folder = QFileDialog::getExistingDirectory(this, DialogTitle, start);
    // A cancelled dialog gives an empty string; the text typed before then stays.
    if (!folder.isEmpty())
        SetText(folder);
}
