#include "designer/uHTMLDTD.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// Parameter entities may refer to others this deep, and a declaration may
// grow to this many characters by their expansion (the XHTML DTD's largest
// needs a few levels and a few thousand). A declaration past either is
// refused: a few hundred bytes of entities referring to each other four
// times over would otherwise grow to gigabytes.
constexpr int kMaxEntityDepth = 16;
constexpr qsizetype kMaxExpandedSize = 64 * 1024;

}  // namespace

bool THTMLDTD::LoadFromFile(const QString &fileName)
{
    Clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The DTD is written in ISO-8859-1 (its comments only).
    LoadFromText(QString::fromLatin1(file.readAll()));
    return true;
}

void THTMLDTD::LoadFromText(const QString &text)
{
    Clear();
    readDeclarations(text);
    readEditors(text);
}

void THTMLDTD::Clear()
{
    FEntities.clear();
    FAttributes.clear();
    FValues.clear();
    FEditors.clear();
}

void THTMLDTD::readDeclarations(const QString &text)
{
    // Comments go first: they may hold anything, declarations included.
    QString body = text;
    static const QRegularExpression comments(QStringLiteral("<!--.*?-->"),
                                             QRegularExpression::DotMatchesEverythingOption);
    body.remove(comments);
    // Parameter entities with a literal value (external ones are skipped).
    static const QRegularExpression entity(QStringLiteral("<!ENTITY\\s+%\\s+([\\w.-]+)\\s+(\"([^\"]*)\"|'([^']*)')\\s*>"));
    for (auto it = entity.globalMatch(body); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString value = m.captured(3).isNull() ? m.captured(4) : m.captured(3);
        if (!FEntities.contains(m.captured(1)))  // the first declaration wins
            FEntities.insert(m.captured(1), value);
    }
    static const QRegularExpression attlist(QStringLiteral("<!ATTLIST\\s+([^>]*)>"));
    for (auto it = attlist.globalMatch(body); it.hasNext();) {
        QString declaration = it.next().captured(1);
        if (expand(declaration))
            readAttributeList(declaration);
    }
}

bool THTMLDTD::expand(QString &text) const
{
    static const QRegularExpression reference(QStringLiteral("%([\\w.-]+);"));
    // One level of references per pass; a pass that replaces nothing ends.
    for (int depth = 0;; ++depth) {
        QString result;
        qsizetype last = 0;
        bool replaced = false;
        for (auto it = reference.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            result += QStringView(text).mid(last, m.capturedStart() - last);
            result += u' ' + FEntities.value(m.captured(1)) + u' ';
            last = m.capturedEnd();
            replaced = true;
            if (result.size() > kMaxExpandedSize)
                return false;
        }
        if (!replaced)
            return true;
        if (depth == kMaxEntityDepth)
            return false;
        result += QStringView(text).mid(last);
        if (result.size() > kMaxExpandedSize)
            return false;
        text = result;
    }
}

void THTMLDTD::readAttributeList(const QString &body)
{
    // element, then triples: name, type (a word or an enumeration), default.
    static const QRegularExpression token(QStringLiteral("\\([^)]*\\)|\"[^\"]*\"|'[^']*'|[^\\s()\"']+"));
    QStringList tokens;
    for (auto it = token.globalMatch(body); it.hasNext();)
        tokens << it.next().captured(0);
    if (tokens.isEmpty())
        return;
    const QString element = tokens.takeFirst().toLower();
    QStringList &names = FAttributes[element];
    int i = 0;
    while (i + 1 < tokens.size()) {
        const QString name = tokens.at(i);
        const QString type = tokens.at(i + 1);
        i += 2;
        // The default: #REQUIRED, #IMPLIED, a value, or #FIXED and a value.
        if (i < tokens.size()) {
            if (tokens.at(i) == QLatin1String("#FIXED"))
                i += 2;
            else
                ++i;
        }
        if (!names.contains(name))
            names << name;
        if (type.startsWith(u'(')) {
            QStringList values;
            for (const QString &v : type.mid(1, type.size() - 2).split(u'|', Qt::SkipEmptyParts))
                values << v.trimmed();
            values.sort();
            FValues.insert(element + u'.' + name.toLower(), values);
        }
    }
}

void THTMLDTD::readEditors(const QString &text)
{
    bool inside = false;
    for (const QString &line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (!inside) {
            inside = trimmed == QLatin1String("<!--AttributeEditors");
            continue;
        }
        if (trimmed == QLatin1String("-->"))
            break;
        if (!trimmed.isEmpty())
            FEditors << trimmed;
    }
}

QStringList THTMLDTD::ElementAttributes(const QString &element) const
{
    return FAttributes.value(element.toLower());
}

QStringList THTMLDTD::AttributeValues(const QString &element, const QString &attribute) const
{
    return FValues.value(element.toLower() + u'.' + attribute.toLower());
}

QString THTMLDTD::AttributeEditor(const QString &element, const QString &attribute) const
{
    const QString name = (element + u'.' + attribute).toLower();
    for (const QString &line : FEditors) {
        const int eq = line.indexOf(u'=');
        if (eq > 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}
