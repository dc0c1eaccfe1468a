#pragma once
// The New Component dialog (Component > New Vorn Component...): a new unit
// with the skeleton of a component class derived from a chosen ancestor,
// and, when asked, a package file that puts the class on a palette page.
//
// The class and ancestor names go into PHP code as they stand, so both must
// be PHP identifiers that are no reserved word; anything else is refused
// with a message and the dialog stays open.

#include <QDialog>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TModule;
class TPHPPersonality;

// Whether the text can name a PHP class, function or property: a letter,
// "_" or a character above 127 first, then also digits; no reserved word.
bool IsPHPIdentifier(const QString &text);
// The message that refuses a text as the name of what ("a PHP class").
QString IdentifierRefusal(const QString &text, const QString &what);

class TNewComponentForm : public QDialog
{
    Q_OBJECT
public:
    explicit TNewComponentForm(TPHPPersonality *personality, QWidget *owner = nullptr);

    QComboBox *cbAncestorType = nullptr;
    QLineEdit *edClassName = nullptr;
    QComboBox *cbPalette = nullptr;
    QCheckBox *cbCreatePackage = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

    // Fills the ancestor list (the packages' classes and the library's base
    // classes, sorted) and the palette pages; runs each time it is shown.
    void FormShow();
    // Creates the unit (and the package when asked) and closes with OK;
    // refuses names that are no identifier with a message and stays open.
    void btnOKClick();

    // The message that refuses the two names; empty when both are fine.
    static QString CheckNames(const QString &className, const QString &ancestor);
    // The library's base classes offered after the packages' classes.
    static const QStringList &BaseClasses();
    // The new unit's lines; unit is the ancestor's unit file (empty: no
    // use_unit line).
    static QStringList UnitLines(const QString &className, const QString &ancestor, const QString &unit);
    // The package template's text with its page, class and unit placeholders
    // replaced (every occurrence, in any letter case).
    static QString FillPackageTemplate(QString text, const QString &page, const QString &className,
                                       const QString &unitFile);

    // The pages of the "Components" palette, in the palette's order; the
    // palette answers it once it exists (none until then: the page is typed).
    static std::function<QStringList()> &PalettePages();

    // The module worked on last (the package, else the unit); null before OK.
    TModule *LastModule() const { return FLastModule; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    TPHPPersonality *FPersonality;
    TModule *FLastModule = nullptr;
};
