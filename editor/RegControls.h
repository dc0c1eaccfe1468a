#pragma once
// A check box and a radio button that remember their state in the current
// user's settings: one Boolean value named after the control (its object
// name) under RegKey. They load when the form is loaded (LoadState) and
// store at every change once RegKey is set; before that (while the form is
// still being built) nothing is written.

#include <QCheckBox>
#include <QRadioButton>
#include <QString>

// The key a remembered control uses when its form gives it none.
QString DefaultRegControlKey(const QString &componentName);

class TRegCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    TRegCheckBox(const QString &name, const QString &caption, QWidget *parent = nullptr);

    QString RegKey() const { return FRegKey; }
    void SetRegKey(const QString &key) { FRegKey = key; }
    void LoadState();
    void SaveState();

private:
    QString FRegKey;
};

class TRegRadioButton : public QRadioButton
{
    Q_OBJECT
public:
    TRegRadioButton(const QString &name, const QString &caption, QWidget *parent = nullptr);

    QString RegKey() const { return FRegKey; }
    void SetRegKey(const QString &key) { FRegKey = key; }
    void LoadState();
    void SaveState();

private:
    QString FRegKey;
};
