#pragma once
// The warning a rename gives before it goes on: where the old name also
// stands in files the rename does not reach. However many places there
// are, they scroll in a list of their own, so the dialog keeps an ordinary
// size and its Yes and No stay on the screen.

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

class TUnchangedPlacesDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TUnchangedPlacesDlg(QWidget *parent = nullptr);

    // The old name and the places ("file:line: text").
    void Fill(const QString &oldName, const QStringList &places);

    QLabel *lbMessage = nullptr;
    QListWidget *lbPlaces = nullptr;
    QLabel *lbQuestion = nullptr;
    QPushButton *btYes = nullptr;
    QPushButton *btNo = nullptr;
};
