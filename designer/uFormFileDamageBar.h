#pragma once
// The bar above a page's design when its form file could not be read: why,
// that the design is read-only (the code stays editable), and the one way
// on, starting a new design (the damaged file is kept as a backup).

#include <QFrame>

class QLabel;
class QPushButton;

class TFormFileDamageBar : public QFrame
{
    Q_OBJECT
public:
    explicit TFormFileDamageBar(QWidget *parent = nullptr);

    // The reader's message (file and fault).
    void SetReason(const QString &reason);
    QString Text() const;

    QLabel *Message = nullptr;
    QPushButton *StartNewDesignButton = nullptr;

signals:
    void StartNewDesign();
};
