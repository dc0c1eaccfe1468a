#include "designer/uHTMLDTD.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// Parameter entities may refer to others this deep, a declaration may grow
// to this many characters by their expansion, and the expansions of a
// whole file may make this many in all, every pass counted (the XHTML DTD
// needs a few levels, 1.5 K for its largest declaration and 135 K in all).
// A declaration past any of them is refused: a few hundred bytes of
// entities referring to each other four times over would otherwise grow
// to gigabytes, and a declaration each kept below its own bound would
// still cost its full bound, as many times as a file repeats it.
constexpr int kMaxEntityDepth = 16;
constexpr qsizetype kMaxExpandedSize = 64 * 1024;
constexpr qsizetype kMaxFileExpansion = 512 * 1024;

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
    FDeclared.clear();
    readEditors(text);
}

void THTMLDTD::Clear()
{
    FExpanded = 0;
    FFileBoundLine = 0;
    FFirstSkipped.clear();
    FSkipped = 0;
    FEntities.clear();
    FAttributes.clear();
    FDeclared.clear();
    FValues.clear();
    FEditors.clear();
}

void THTMLDTD::readDeclarations(const QString &text)
{
    // Comments go first: they may hold anything, declarations included.
    // Their line breaks stay, so a declaration's line is its line in the
    // file.
    QString body;
    static const QRegularExpression comments(QStringLiteral("<!--.*?-->"),
                                             QRegularExpression::DotMatchesEverythingOption);
    qsizetype kept = 0;
    for (auto it = comments.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        body += QStringView(text).mid(kept, m.capturedStart() - kept);
        body += QString(m.capturedView().count(u'\n'), u'\n');
        kept = m.capturedEnd();
    }
    body += QStringView(text).mid(kept);
    // Parameter entities with a literal value (external ones are skipped).
    static const QRegularExpression entity(QStringLiteral("<!ENTITY\\s+%\\s+([\\w.-]+)\\s+(\"([^\"]*)\"|'([^']*)')\\s*>"));
    for (auto it = entity.globalMatch(body); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString value = m.captured(3).isNull() ? m.captured(4) : m.captured(3);
        if (!FEntities.contains(m.captured(1)))  // the first declaration wins
            FEntities.insert(m.captured(1), value);
    }
    static const QRegularExpression attlist(QStringLiteral("<!ATTLIST\\s+([^>]*)>"));
    // The line of a declaration, counted on from the one before: the
    // matches come in order, so the text is counted once however many
    // declarations are refused.
    qsizetype counted = 0, line = 1;
    for (auto it = attlist.globalMatch(body); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString declaration = m.captured(1);
        const TExpansion expansion = expand(declaration);
        if (expansion == TExpansion::Done) {
            readAttributeList(declaration);
            continue;
        }
        line += QStringView(body).mid(counted, m.capturedStart() - counted).count(u'\n');
        counted = m.capturedStart();
        if (expansion == TExpansion::FileTooLarge && FFileBoundLine == 0)
            FFileBoundLine = line;
        if (FSkipped++ > 0)
            continue;
        QString reason;
        switch (expansion) {
        case TExpansion::TooDeep:
            reason = QStringLiteral("its parameter entities refer to each other deeper than %1 levels")
                         .arg(kMaxEntityDepth);
            break;
        case TExpansion::TooLarge:
            reason = QStringLiteral("its parameter entities expand past %1 characters").arg(kMaxExpandedSize);
            break;
        default:
            reason = QStringLiteral("the parameter entities of the file expand past %1 characters in all")
                         .arg(kMaxFileExpansion);
            break;
        }
        const QString element = declaration.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0,
                                                    QString::SectionSkipEmpty);
        FFirstSkipped = QStringLiteral("The attribute list of \"%1\" (line %2) was skipped: %3.")
                            .arg(element)
                            .arg(line)
                            .arg(reason);
    }
}

QString THTMLDTD::Error() const
{
    QString error = FFirstSkipped;
    if (FSkipped > 1)
        error += QStringLiteral(" %1 attribute lists were skipped in all.").arg(FSkipped);
    if (FFileBoundLine > 0 && !FFirstSkipped.contains(QLatin1String("in all")))
        error += QStringLiteral(" From line %1 on, the parameter entities of the file had expanded past %2 "
                                "characters in all.")
                     .arg(FFileBoundLine)
                     .arg(kMaxFileExpansion);
    return error;
}

THTMLDTD::TExpansion THTMLDTD::expand(QString &text)
{
    static const QRegularExpression reference(QStringLiteral("%([\\w.-]+);"));
    // What a pass makes counts against the file's bound as it grows, and
    // stays counted when the declaration is refused.
    const auto bound = [this](const QString &made) {
        if (FExpanded + made.size() > kMaxFileExpansion) {
            FExpanded = kMaxFileExpansion + 1;
            return TExpansion::FileTooLarge;
        }
        if (made.size() > kMaxExpandedSize) {
            FExpanded += made.size();
            return TExpansion::TooLarge;
        }
        return TExpansion::Done;
    };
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
            if (const TExpansion refused = bound(result); refused != TExpansion::Done)
                return refused;
        }
        if (!replaced)
            return TExpansion::Done;
        if (depth == kMaxEntityDepth)
            return TExpansion::TooDeep;
        result += QStringView(text).mid(last);
        if (const TExpansion refused = bound(result); refused != TExpansion::Done)
            return refused;
        FExpanded += result.size();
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
    QSet<QString> &declared = FDeclared[element];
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
        if (!declared.contains(name)) {
            declared.insert(name);
            names << name;
        }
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
