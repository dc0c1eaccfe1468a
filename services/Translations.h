#pragma once
// The IDE's translation machinery: one dispatcher that reads the translation
// file and knows the languages and the active one, and one text table per
// form (its `lang`) that answers the text of a key in the active language.
//
// Language 1 is always English, the texts built into the program; the
// translation file only adds further languages. The file is UTF-8 text (a
// file that is not valid UTF-8 is read as Windows-1252):
//
//   ; comment (also "#")
//   [Languages]
//   English
//   Deutsch
//
//   [Deutsch|dmlocalization]
//   strsCode=Quelltext
//   IDS_9=Änderungen an der Projektgruppe %s speichern?
//
// "[Languages]" lists the language names in order, one per line; English is
// put first when the file does not start with it. A section "[<language>|
// <form>]" holds that form's texts in that language, one "key=text" per line:
// the key is trimmed, the text is everything after the first "=" (blanks
// kept), with the escapes "\n" (line feed), "\r" (carriage return), "\t"
// (tab) and "\\" (backslash); any other backslash stays as written. Keys are
// per form: "IDS_0" of one form is unrelated to "IDS_0" of another.

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class TLanguageDispatcher : public QObject
{
    Q_OBJECT
public:
    explicit TLanguageDispatcher(QObject *owner = nullptr);

    QString FileName;

    // Reads FileName, replacing what an earlier load gave. False (and only
    // English) when the file cannot be read; `error` then says why.
    bool LoadFromFile(QString *error = nullptr);
    // Reads translation text from memory (the same format).
    void LoadFromText(const QString &text);

    // Language names, English first.
    QStringList LangNames() const { return FLanguages; }
    int NumOfLanguages() const { return int(FLanguages.size()); }

    // The active language, numbered from 1 (1 is English). Changing it tells
    // every linked text table.
    int ActiveLanguage() const { return FActiveLanguage; }
    void SetActiveLanguage(int language);

    // The text of (form, key) in a language; null when the file has none.
    QString Translation(int language, const QString &form, const QString &key) const;

signals:
    void LanguageChanged();

private:
    QStringList FLanguages{QStringLiteral("English")};
    int FActiveLanguage = 1;
    // language number -> "form\nkey" (form in lower case) -> text
    QHash<int, QHash<QString, QString>> FTexts;
};

// The texts of one form: the built-in English texts by key, and the active
// language's texts through the dispatcher.
class TLanguageTexts : public QObject
{
    Q_OBJECT
public:
    TLanguageTexts(const QString &formName, QObject *owner = nullptr);

    QString FormName() const { return FFormName; }

    // The dispatcher whose active language this table follows (none: only
    // English).
    void SetDispatcher(TLanguageDispatcher *dispatcher);
    TLanguageDispatcher *Dispatcher() const { return FDispatcher; }

    // Sets the built-in (English) text of a key.
    void SetEnglishText(const QString &key, const QString &text);

    // The text of a key in the active language; the English text when the
    // active language has no text for it; empty when the key is unknown.
    QString GetText(const QString &key) const;

signals:
    // The dispatcher's active language changed.
    void ChangeLanguage();

private:
    QString FFormName;
    TLanguageDispatcher *FDispatcher = nullptr;
    QHash<QString, QString> FEnglish;
};
