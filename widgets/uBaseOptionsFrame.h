#pragma once
// The base of every option page of every subsystem. The Options dialog
// creates a page the first time its node is selected, lets it fill its
// controls from the options store (init), and on OK lets every page it
// created write its controls back (store) before the whole store is saved.
// Cancel calls no store.
//
// A page class is registered with the hub under a path of captions
// (TIDEIntf::RegisterOptionsPage); it needs a constructor that the dialog
// can call through the meta-object system:
//     Q_INVOKABLE explicit TMyPage(QWidget *parent = nullptr);
// and names the dialog context it belongs to ("IDE" unless the class says
// Q_CLASSINFO("OptionsContext", "Project")).

#include <QFrame>
#include <QPointer>
#include <QString>

class QComboBox;
class QMetaObject;
class TOptionValues;
class TOptionsManager;

class TBaseOptionsFrame : public QFrame
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TBaseOptionsFrame(QWidget *parent = nullptr);

    // The category of the page (null for pages without one).
    TOptionValues *values = nullptr;
    TOptionsManager *manager = nullptr;
    // Set by each page before the base init runs.
    QString category;
    // Gets the focus when the page is first shown (null: none).
    QPointer<QWidget> controltofocus;

    // Fill the page. The base clears controltofocus, takes the store and
    // the category named `category`.
    virtual void init();
    // Write the page back to the store (memory only) and apply the new
    // settings to the running IDE. The base does nothing.
    virtual void store();
    // Asked by OK before any page is stored: false refuses the values,
    // with the message to show and the control to focus.
    virtual bool Validate(QString &message, QWidget *&control);

    int HelpContext() const { return FHelpContext; }
    // The help context of a topic name ("IDH_Editor_Options").
    void SetHelpContext(const QString &topic);

    // The dialog context of a page class: its class info "OptionsContext",
    // "IDE" when it names none.
    static QString getContext(const QMetaObject *frameClass);
    // Combo-box histories in the settings key "HistoryLists" below the
    // product key, one value per history (lines of text).
    static void LoadHistory(QComboBox *combo, const QString &valueName);
    // Adds the combo's text to its items when missing, then saves them.
    static void SaveHistory(QComboBox *combo, const QString &valueName);
    static QString HistoryKey();

    // Creates a page of the class; null when the class is no page class.
    static TBaseOptionsFrame *Create(const QMetaObject *frameClass, QWidget *parent);

private:
    int FHelpContext = 0;
};
