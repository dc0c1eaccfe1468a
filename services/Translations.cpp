/*
 * Turns translation text into a numbered list of languages with their texts, and answers what a
 * form's key reads in the active one. LoadFromText gathers sections by language name and at the
 * end files them under the numbers that SetActiveLanguage and Translation use. A form's table asks
 * the dispatcher first and falls back to its own English text. A change of the active language
 * travels from the dispatcher through its linked tables, so a form can listen to its own table
 * alone.
 */
#include "services/Translations.h"

#include "platform/TextEncoding.h"

#include <QFile>

namespace {

// Storing and looking up both go through this, so form names match in any case while keys stay
// case-sensitive: "DmLocalization" and "IDS_9" give "dmlocalization", a line feed, "IDS_9".
QString textKey(const QString &form, const QString &key)
{
    return form.toLower() + QLatin1Char('\n') + key;
}

// One pass from left to right, each escape consumed whole: two backslashes followed by "n" give a
// backslash and an "n", not a line feed. A lone backslash at the end stays.
QString unescape(QStringView raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c == QLatin1Char('\\') && i + 1 < raw.size()) {
            const QChar n = raw.at(i + 1);
            if (n == QLatin1Char('n')) { out += QLatin1Char('\n'); ++i; continue; }
            if (n == QLatin1Char('r')) { out += QLatin1Char('\r'); ++i; continue; }
            if (n == QLatin1Char('t')) { out += QLatin1Char('\t'); ++i; continue; }
            if (n == QLatin1Char('\\')) { out += QLatin1Char('\\'); ++i; continue; }
        }
        out += c;
    }
    return out;
}

}  // namespace

TLanguageDispatcher::TLanguageDispatcher(QObject *owner) : QObject(owner) {}

bool TLanguageDispatcher::LoadFromFile(QString *error)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        LoadFromText(QString());
        return false;
    }
    LoadFromText(DecodeText(file.readAll()));
    return true;
}

void TLanguageDispatcher::LoadFromText(const QString &text)
{
    FLanguages = QStringList{QStringLiteral("English")};
    FTexts.clear();
    // Every load ends with English active, so the caller must select another language again.
    // Listeners are told while the texts are already cleared, and therefore read English.
    if (FActiveLanguage != 1)
        SetActiveLanguage(1);

    // Texts are gathered by language name first: a language's sections may
    // come before or after the list that numbers the languages.
    QHash<QString, QHash<QString, QString>> byLanguage;
    QHash<QString, QString> *current = nullptr;  // the open text section
    QString currentForm;
    bool inLanguageList = false;

    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed();
            const qsizetype bar = name.indexOf(QLatin1Char('|'));
            inLanguageList = bar < 0 && name.compare(QLatin1String("Languages"), Qt::CaseInsensitive) == 0;
            current = nullptr;
            if (bar > 0) {
                // The pointer is good only until the next insertion into byLanguage, which is why
                // each header resets it first. A repeated section adds to the earlier one, and a
                // repeated key replaces its text.
                current = &byLanguage[name.left(bar).trimmed().toLower()];
                currentForm = name.mid(bar + 1).trimmed();
            }
            continue;
        }
        if (inLanguageList) {
            const bool english = trimmed.compare(QLatin1String("English"), Qt::CaseInsensitive) == 0;
            // English is language 1 whatever the file says; other names once.
            if (!english && !FLanguages.contains(trimmed, Qt::CaseInsensitive))
                FLanguages.append(trimmed);
        } else if (current) {
            // The untrimmed line is split here, so that blanks around the text survive.
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq <= 0)
                continue;
            const QString key = line.left(eq).trimmed();
            current->insert(textKey(currentForm, key), unescape(QStringView(line).mid(eq + 1)));
        }
    }

    // Index 0 is English, so with "Deutsch" at index 1 its texts go under number 2. Sections of
    // languages missing from the list are dropped.
    for (int i = 1; i < FLanguages.size(); ++i) {
        const auto it = byLanguage.constFind(FLanguages.at(i).toLower());
        if (it != byLanguage.constEnd())
            FTexts.insert(i + 1, *it);
    }
}

void TLanguageDispatcher::SetActiveLanguage(int language)
{
    if (language < 1 || language > NumOfLanguages() || language == FActiveLanguage)
        return;
    FActiveLanguage = language;
    emit LanguageChanged();
}

QString TLanguageDispatcher::Translation(int language, const QString &form, const QString &key) const
{
    const auto lang = FTexts.constFind(language);
    if (lang == FTexts.constEnd())
        return QString();
    return lang->value(textKey(form, key));
}

TLanguageTexts::TLanguageTexts(const QString &formName, QObject *owner)
    : QObject(owner), FFormName(formName)
{
}

void TLanguageTexts::SetDispatcher(TLanguageDispatcher *dispatcher)
{
    // Without this, the table would go on passing on the signals of its former dispatcher.
    if (FDispatcher)
        disconnect(FDispatcher, nullptr, this, nullptr);
    FDispatcher = dispatcher;
    if (FDispatcher)
        connect(FDispatcher, &TLanguageDispatcher::LanguageChanged, this, &TLanguageTexts::ChangeLanguage);
}

void TLanguageTexts::SetEnglishText(const QString &key, const QString &text)
{
    FEnglish.insert(key, text);
}

QString TLanguageTexts::GetText(const QString &key) const
{
    if (FDispatcher && FDispatcher->ActiveLanguage() > 1) {
        const QString t = FDispatcher->Translation(FDispatcher->ActiveLanguage(), FFormName, key);
        if (!t.isNull())
            return t;
    }
    return FEnglish.value(key);
}
