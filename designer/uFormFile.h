#pragma once
// The form file of a page: the one format, its writer and its reader.
//
// Beside the unit U.php lies U.xml.php (the default language) and one
// U.L.xml.php per further language L. A file is "<?php", one XML tree of
// object and property elements, and "?>", lines ending with CR LF. The
// root object's class attribute is the page's class (its root component's
// DesignClassName), its name the page's name and baseclass the PHP base
// class ("Page", "MPage", "DataModule"): the project model reads the name
// and base class from the second line, code insight matches the root's
// class against the page's class, and the library's loader fills the page
// object itself. A page kept as UTF-8 (its ".bom" marker) has UTF-8 form
// files without a byte-order mark; otherwise they are Windows-1252.
//
// Values are encoded with TEncodeDecode; a translation file holds no Name,
// no events and no value equal to the default language's.

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

class TDesignComponent;
class TDesignForm;
class QWidget;

// The form file of a unit for a language ("(default)" or empty: the main
// file): only the unit's last extension is replaced.
QString FormFileName(const QString &unitFileName, const QString &language = QString());
// The language of a form file name: "(default)" for U.xml.php, L for
// U.L.xml.php (trimmed).
QString FormFileLanguage(const QString &formFileName);
// The translation form files beside the unit, in directory order.
QStringList TranslationFormFiles(const QString &unitFileName);
// The render cache file of a component of a page in a language, in the
// user's temporary folder: the page's name, the component's name and the
// language joined with "_", then a hash of the page's file path and of the
// component's property values in that language (its place and size among
// them), ending in ".bmp". Another page of the same name, or another value,
// never finds this picture.
QString RenderCacheFileName(TDesignForm *form, TDesignComponent *component, const QString &language);

// A form file that cannot be read: the file name and the parser's message
// with its line.
class EFormFileError : public std::runtime_error
{
public:
    EFormFileError(const QString &fileName, const QString &message);
    const QString &FileName() const { return FFileName; }
    const QString &Message() const { return FMessage; }

private:
    QString FFileName;
    QString FMessage;
};

class TFormFile
{
public:
    // The lines of the file for a language: "<?php", the root component's
    // element, "?>" (empty when the form has no root).
    static QStringList GetFormText(TDesignForm *form, const QString &language);
    // The bytes of those lines as written: CR LF line ends, UTF-8 or
    // Windows-1252 as the form says.
    static QByteArray FormBytes(TDesignForm *form, const QStringList &lines);
    // Writes the language's file; false (with the reason) when it cannot be
    // written.
    static bool WriteFormFile(TDesignForm *form, const QString &fileName, const QString &language,
                              QString *error = nullptr);
    // Saves the render cache of every component of the form for a language.
    static void SaveRenderCache(TDesignForm *form, const QString &language);

    // Reads a form file into the form. The main file (isMain) empties the
    // form first and creates the components it names; a language file sets
    // the values of the components the page has, in the language the root
    // is switched to. Raises EFormFileError for a file that cannot be read
    // or parsed, that nests its elements deeper than 512 levels, or whose
    // main file names a class that is not a PHP identifier. A component of
    // a class the library does not have becomes a placeholder
    // (TDesignComponent::IsPlaceholder, OnUnknownClasses) that keeps its
    // property elements as read; a place or size beyond what the surface
    // shows is read as the nearest one it shows (OnReadNote), except a
    // placeholder's, which is only shown so.
    static void LoadFormFile(TDesignForm *form, const QString &fileName, bool isMain);
    // The text of a form file as the reader decodes it.
    static QString ReadFormText(TDesignForm *form, const QString &fileName);
    // Empties a page's design: no components, the root's values back to
    // their class defaults, its handlers cleared, only the default language.
    static void ClearPage(TDesignForm *form);
    // Loads a page: its main file, then every translation file beside the
    // unit (switching the root to each language), then back to the default
    // language; the loading flag is set throughout.
    static void LoadPage(TDesignForm *form, const QString &unitFileName);
    // Writes every language's form file of the page (the root's languages,
    // in order), with the render cache; the first failure is raised as
    // EFormFileError.
    static void SavePage(TDesignForm *form, const QString &unitFileName);

    // The text of components as the form file writes them (the default
    // language): the designer's clipboard text, readable in any editor.
    static QString ComponentsText(const QList<TDesignComponent *> &components);
    // Reads such a text into the form: every top-level object becomes a
    // component of the parent (the form when null), its children inside
    // it, named as nameFor says (class and written name in, the name to
    // give out); the written names are not read back. Returns the
    // top-level components, and every component read in all when given.
    // Raises ESilentException for a text that is not such objects.
    using TComponentNamer = std::function<QString(const QString &className, const QString &writtenName)>;
    static QList<TDesignComponent *> ReadComponents(TDesignForm *form, const QString &text, QWidget *parent,
                                                    const TComponentNamer &nameFor,
                                                    QList<TDesignComponent *> *all = nullptr);

    // Before a page's files are written: every PHP event (or, with
    // javaScript, every JavaScript event) of the root and of each component
    // whose handler is among the removed ones is cleared, and so is every
    // PHP event entry of an item of an array property (an action's
    // "OnExecute", a validation rule's "OnValidate") that names one, in
    // either pass (a method removed is gone, whichever kind it was taken
    // for).
    static void ClearRemovedHandlers(TDesignForm *form, const QStringList &removed, bool javaScript);
    // Asks about every PHP event whose handler is none of the page's
    // methods (ignoring case): Yes clears the event, No keeps it, Cancel
    // raises the silent abort. The event entries of array items (an
    // action's "OnExecute") are asked about as events of their property
    // (ActionList1.Actions), each handler once.
    static void CheckEventHandlers(TDesignForm *form, const QStringList &methods);
    // After a component of the page was renamed: the entries of array
    // items that name it (a validation rule's "Control" and "Equals") name
    // it by its new name.
    static void RenameArrayReferences(TDesignForm *form, const QString &oldName, const QString &newName);
    static QString MissingHandlerQuestion();

    // Reported once per object of a language file whose component the page
    // does not hold; shows the message by default.
    static std::function<void(const QString &message)> &OnMissingComponent();
    static QString MissingComponentMessage();
    // A value the reader changed (a place or size beyond what the surface
    // shows, brought within it), with the file's name: a red Event Log
    // line by default.
    static std::function<void(const QString &note)> &OnReadNote();
    // Once per main file that holds components of classes the library
    // does not have (shown as placeholders): a warning by default.
    static std::function<void(const QString &message)> &OnUnknownClasses();
    static QString UnknownClassesMessage(const QString &fileName, const QStringList &components,
                                         const QString &searchPlaces);
};
