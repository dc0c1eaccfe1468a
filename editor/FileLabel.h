#pragma once
// A label that shows a path in the width it has: when the path does not
// fit, middle folders give way to "..." (the folders nearest the file stay
// with drFromLeft, those nearest the drive with drFromRight).

#include <QLabel>
#include <QStringList>

enum TDirection { drFromLeft, drFromRight };

class TFileLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TFileLabel(QWidget *parent = nullptr);

    QString FileName() const { return FFileName; }
    void SetFileName(const QString &fileName);
    TDirection Direction() const { return FDirection; }
    void SetDirection(TDirection direction);
    QString Separator() const { return FSeparator; }
    void SetSeparator(const QString &separator);

    // The caption for a width in pixels.
    QString CaptionFor(int width) const;

    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void recompute();
    int textWidth(const QString &text) const;

    QString FFileName;
    TDirection FDirection = drFromLeft;
    QString FSeparator = QStringLiteral("/");
    QStringList FParts;
    bool FHasDrive = false;
};
