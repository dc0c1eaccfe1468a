#pragma once
// The designer manager: what every form designer of the IDE shares. It
// holds the palette entry chosen for placing (the class name of the
// component the next click on a design surface creates); the palettes set
// it and the designers read it, so a choice in one palette serves every
// designer.

#include <QObject>
#include <QString>

class TDesignerManager : public QObject
{
    Q_OBJECT
public:
    // The class chosen for placing; empty when none (the designers select).
    QString ChosenClass() const { return FChosenClass; }
    void SetChosenClass(const QString &className);
    // Back to selecting.
    void ClearChosenClass() { SetChosenClass(QString()); }
    // Every palette rebuilds (after the shown contexts changed).
    void RefreshPalettes() { emit PalettesRefresh(); }
    // The drag format of a palette entry dragged onto a page: the class
    // name, as UTF-8.
    static QString PaletteClassMimeType() { return QStringLiteral("application/x-tessaly-palette-class"); }

signals:
    void ChosenClassChanged(const QString &className);
    void PalettesRefresh();

private:
    QString FChosenClass;
};

// The IDE's one manager.
TDesignerManager &DesignerManager();
