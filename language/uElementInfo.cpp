/*
 * Models PHP code as nested elements that can be searched by name, tested against a cursor
 * position and written back as declaration text. Doc comments are applied on demand:
 * processDocInfo tidies the attached comment once and puts its types over the inferred ones, so
 * text built before that call shows the inferred types. Elements own their children through unique
 * pointers, and the lookups hand out plain pointers to them. Explode is a separate string helper.
 */
#include "language/uElementInfo.h"

#include <algorithm>

namespace {

// Whether (aLine, aCol) lies in the span from the start to the end; an
// end line of -1 leaves the span open, an end column of -1 leaves the last
// line open. On the start line the end is not looked at.
bool insideSpan(int startLine, int startCol, int endLine, int endCol, int aLine, int aCol)
{
    if (startLine < aLine && (aLine < endLine || endLine == -1))
        return true;
    if (aLine == startLine)
        return aCol >= startCol;
    if (aLine != endLine)
        return false;
    return endCol == -1 || aCol <= endCol;
}

// Only blanks are collapsed; line breaks inside the text stay. One pass turns four blanks into
// two, so the loop runs until no pair is left.
QString collapseBlanks(QString text)
{
    text = text.trimmed();
    while (text.contains(QStringLiteral("  ")))
        text.replace(QStringLiteral("  "), QStringLiteral(" "));
    return text;
}

// The steps every kind shares: the description and the return text are
// tidied, and a documented return type overrides the inferred one.
void processCommonDocInfo(TElementInfo &element)
{
    TDocComment &doc = *element.docInfo;
    doc.desc = collapseBlanks(doc.desc);
    doc.return_ = doc.return_.trimmed();
    if (!doc.return_.isEmpty()) {
        // The type ends at any white space: a tag on the next comment line
        // (an unknown one such as @throws goes on in the return text) must
        // not take a line break and its text into the type.
        const auto white = std::find_if(doc.return_.cbegin(), doc.return_.cend(), [](QChar c) { return c.isSpace(); });
        // For "int the count" the type becomes "int", while return_ keeps the whole text.
        element.stringType = doc.return_.left(white - doc.return_.cbegin());
    }
}

}  // namespace

// Copies from this object into otDoc, the opposite direction to the clone methods of the elements.
// Cloning twice into one target doubles its pars lines.
void TDocComment::clone(TDocComment *otDoc) const
{
    otDoc->desc = desc;
    otDoc->return_ = return_;
    otDoc->pars.append(pars);
}

TElementInfo::TElementInfo() = default;

TElementInfo::~TElementInfo() = default;

bool TElementInfo::inside(int aLine, int aCol) const
{
    return insideSpan(line, col, endLine, endCol, aLine, aCol);
}

// The flag is set only once there was a comment to process, so an early call without one leaves a
// later call free to do the work.
void TElementInfo::processDocInfo()
{
    if (processedDocInfo || !docInfo)
        return;
    processCommonDocInfo(*this);
    processedDocInfo = true;
}

void TElementInfo::copyDeclaration(const TElementInfo *source)
{
    line = source->line;
    col = source->col;
    endLine = source->endLine;
    endCol = source->endCol;
    display = source->display;
    value = source->value;
    elementType = source->elementType;
    visibility = source->visibility;
    stringType = source->stringType;
    extraInfo = source->extraInfo;
}

void TElementInfo::clone(const TElementInfo *source)
{
    copyDeclaration(source);
    parent = source->parent;
    parentUnit = source->parentUnit;
}

QString TElementInfo::elementTypeToString() const
{
    switch (elementType) {
    case etFunction:
        return QStringLiteral("function");
    case etClass:
        return QStringLiteral("class");
    case etClassFunction:
        return QStringLiteral("method");
    case etClassField:
        return QStringLiteral("field");
    case etGlobalVar:
    case etLocalVar:
        return QStringLiteral("variable");
    default:
        return QString();
    }
}

TClassFuncElementInfo::TClassFuncElementInfo() = default;

TClassFuncElementInfo::~TClassFuncElementInfo()
{
    // Children go last first, as they were stacked up.
    while (!FElements.empty())
        FElements.pop_back();
}

// The returned pointer stays valid while FElements grows, since the vector moves the unique
// pointers and not the elements. The child's parent link is not set here.
TElementInfo *TClassFuncElementInfo::Add(std::unique_ptr<TElementInfo> element)
{
    FElements.push_back(std::move(element));
    return FElements.back().get();
}

TElementInfo *TClassFuncElementInfo::findVar(const QString &aVarName) const
{
    return findId(aVarName);
}

// Searches the direct children only, of whatever kind, and returns the first exact match or null,
// so the earlier of two equal names wins.
TElementInfo *TClassFuncElementInfo::findId(const QString &idName) const
{
    for (const auto &e : FElements)
        if (e->display == idName)
            return e.get();
    return nullptr;
}

// PHP ignores case in method names but not in variable names. isField only picks that rule; the
// kind of the child found is not checked.
TElementInfo *TClassFuncElementInfo::findMember(const QString &aName, bool isField) const
{
    const Qt::CaseSensitivity cs = isField ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (const auto &e : FElements)
        if (e->display.compare(aName, cs) == 0)
            return e.get();
    return nullptr;
}

TElementInfo *TClassFuncElementInfo::addLocalVar(const QString &varName, int aLine, int aCol)
{
    auto e = std::make_unique<TElementInfo>();
    e->elementType = etLocalVar;
    e->display = varName;
    e->line = aLine;
    // With "$abc" ending just before column 10 this gives 10 - 4 = 6, the column of the dollar
    // sign.
    e->col = aCol - int(varName.size());
    e->parentUnit = parentUnit;
    return Add(std::move(e));
}

// Nests brackets round the optional parameters: f($a, $b = 1, $c = 2) comes out as "f($a [, $b = 1
// [, $c = 2]])". The doc comment is not applied here, so processDocInfo has to run first if
// documented types should show.
QString TClassFuncElementInfo::getFuncString(bool withName) const
{
    if (elementType != etFunction && elementType != etClassFunction)
        return QString();
    QString s = withName ? display : QString();
    s += u'(';
    int optional = 0;
    bool first = true;
    for (const auto &e : FElements) {
        if (e->elementType != etParameter)
            continue;
        QString piece;
        if (!e->stringType.isEmpty())
            piece = e->stringType + u' ';
        piece += e->display;
        if (!e->value.isEmpty())
            piece += QStringLiteral(" = ") + e->value;
        if (e->extraInfo == QStringLiteral("&"))
            piece.prepend(u'&');
        if (!e->value.isEmpty()) {
            // Every optional parameter opens a bracket closed at the end.
            s += first ? QStringLiteral("[") : QStringLiteral(" [");
            ++optional;
        }
        if (!first)
            s += QStringLiteral(", ");
        s += piece;
        first = false;
    }
    s += QString(optional, u']');
    s += u')';
    return s;
}

// Applies the doc comment first, unlike getFuncString, and reads only the unbroken run of
// parameters at the front of the children. With no children it returns the text in value.
QString TClassFuncElementInfo::getPars()
{
    processDocInfo();
    if (FElements.empty())
        return value;
    QStringList pieces;
    for (const auto &e : FElements) {
        if (e->elementType != etParameter)
            break;
        QString piece;
        if (!e->stringType.isEmpty())
            piece = e->stringType + u' ';
        if (e->extraInfo == QStringLiteral("&"))
            piece += u'&';
        piece += e->display;
        if (!e->value.isEmpty())
            piece += QStringLiteral(" = ") + e->value;
        pieces << piece;
    }
    return pieces.join(QStringLiteral(", "));
}

void TClassFuncElementInfo::getParsInList(std::vector<TElementInfo *> &aList) const
{
    for (const auto &e : FElements)
        if (e->elementType == etParameter)
            aList.push_back(e.get());
}

// Hides the base clone and copies fewer links: the children, parent, parentUnit and the position
// of the opening brace stay as they are in this object.
void TClassFuncElementInfo::clone(const TClassFuncElementInfo *source)
{
    copyDeclaration(source);
    extends = source->extends;
    implements = source->implements;
    returnInfo = source->returnInfo;
}

bool TClassFuncElementInfo::inside(int aLine, int aCol) const
{
    // A function's scope begins at its opening brace.
    return insideSpan(OKeyLine, OKeyCol, endLine, endCol, aLine, aCol);
}

bool TClassFuncElementInfo::insideWithPars(int aLine, int aCol) const
{
    return insideSpan(line, col, endLine, endCol, aLine, aCol);
}

void TClassFuncElementInfo::processDocInfo()
{
    if (processedDocInfo || !docInfo)
        return;
    processCommonDocInfo(*this);
    // The i-th "@param" line belongs to the i-th child.
    const QStringList &pars = docInfo->pars;
    for (int i = 0; i < pars.size(); ++i) {
        const QString text = pars.at(i).trimmed();
        // The count is tested first because Element reads the vector without a bounds check.
        if (i >= Count() || Element(i)->elementType != etParameter)
            continue;
        TElementInfo *parameter = Element(i);
        const qsizetype blank = text.indexOf(u' ');
        if (blank < 0)
            continue;
        const QString firstWord = text.left(blank);
        if (firstWord.isEmpty())
            continue;
        const QString rest = text.mid(blank + 1);
        // "$a the count" names no type, so the earlier type is cleared and "the count" is the
        // description. "int $a the count" sets the type to "int" and skips "$a" to reach the same
        // description.
        if (firstWord.startsWith(u'$')) {
            parameter->stringType.clear();
            parameter->desc = rest;
        } else {
            parameter->stringType = firstWord;
            const qsizetype second = rest.indexOf(u' ');
            if (second >= 0)
                parameter->desc = rest.mid(second + 1);
        }
    }
    processedDocInfo = true;
}

QString TParameterInfo::getAsString() const
{
    QStringList pieces;
    // Each child is written, whatever its kind, but only a parameter with a known type shows it,
    // as in "(int &$a = 1, $b)".
    for (const auto &e : elements()) {
        QString piece;
        if (e->elementType == etParameter && !e->stringType.isEmpty()
            && e->stringType != QStringLiteral("unknown"))
            piece = e->stringType + u' ';
        piece += e->extraInfo + e->display;
        if (!e->value.isEmpty())
            piece += QStringLiteral(" = ") + e->value;
        pieces << piece;
    }
    return u'(' + pieces.join(QStringLiteral(", ")) + u')';
}

void TNTodoComment::reset()
{
    beginLine = -1;
    beginCol = -1;
    text.clear();
}

void Explode(const QString &text, QStringList &list, const QString &separator)
{
    // An empty separator would be found again and again at the same position, so the loop below
    // would not end; the whole text becomes one part instead.
    if (separator.isEmpty()) {
        if (!text.isEmpty())
            list.append(text);
        return;
    }
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(separator, from);
        if (at < 0)
            break;
        list.append(text.mid(from, at - from));
        from = at + separator.size();
    }
    // "a,,b," split at "," gives "a", "" and "b": inner empty parts stay.
    if (from < text.size())
        list.append(text.mid(from));
}
