#pragma once
// The watch properties dialog: expression (with its history in the
// registry, "HistoryLists\WatchProperties"), group, repeat count, digits,
// enabled, and the display format.

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

class TWatchProperties : public QDialog
{
    Q_OBJECT
public:
    explicit TWatchProperties(QWidget *owner = nullptr);

    QComboBox *cbExpression;
    QComboBox *cbGroupName;
    QLineEdit *edRepeatCount;
    QLineEdit *edDigits;
    QCheckBox *cbEnabled;
    QCheckBox *cbVisualizer;
    QCheckBox *cbSideEffects;
    // The display formats 0 to 8 (Default, 7, at the start).
    QButtonGroup *rgFormat;

    int DisplayFormat() const;
    void SetDisplayFormat(int format);
    // OK: the expression goes into its history, which is stored.
    void OKClick();
};
