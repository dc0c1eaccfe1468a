/*
 * Turns a parsed code model into indented text and bundles what is needed to build one. A Parse
 * wires its scanner, parser, includer and unit list together in its constructor; each run then
 * loads one text, parses it and leaves the units in list. dumpUnit and dumpList read them back,
 * with dumpElement descending through classes and functions. Paths under root print as <root>, so
 * the text does not depend on where the files lie.
 */
#include "tests/language/ModelDump.h"

#include "language/dlib.h"

namespace modeldump {

namespace {

QString kindName(TElementType t)
{
    // The enum value is the index, so this order has to follow TElementType; a kind added there
    // needs its name at the same position here.
    static const char *const names[] = {"define", "function", "class", "method", "field", "extends", "uses",
                                        "include", "global", "local", "interface", "constant", "parameter",
                                        "call", "implements"};
    return QString::fromLatin1(names[t]);
}

QString visibilityName(TElementVisibility v)
{
    static const char *const names[] = {"private", "protected", "public", "published"};
    return QString::fromLatin1(names[v]);
}

QString shown(QString s, const QString &root)
{
    // Replacing an empty string would insert <root> around every character, so an empty root is
    // skipped.
    if (!root.isEmpty())
        s.replace(root, QStringLiteral("<root>"));
    // An escaped line break keeps each element on one line of the dump.
    s.replace(u'\n', QStringLiteral("\\n"));
    return s;
}

void dumpElement(const TElementInfo &e, int depth, const QString &root, QStringList &out)
{
    QString line = QString(depth * 2, u' ') + kindName(e.elementType) + u' ' + e.display;
    // Empty values leave no trace, so a line shows just the fields that are set.
    auto field = [&](const char *name, const QString &value) {
        if (!value.isEmpty())
            line += QStringLiteral(" %1=%2").arg(QLatin1String(name), shown(value, root));
    };
    field("value", e.value);
    field("type", e.stringType);
    field("extra", e.extraInfo.trimmed());
    if (e.elementType == etClassFunction || e.elementType == etClassField || e.elementType == etClassConstant)
        line += QStringLiteral(" vis=") + visibilityName(e.visibility);
    if (e.isStatic)
        line += QStringLiteral(" static");
    line += QStringLiteral(" @%1:%2").arg(e.line).arg(e.col);
    // An end line of -1 means no end is recorded; otherwise the span reads like @3:5-7:1.
    if (e.endLine != -1)
        line += QStringLiteral("-%1:%2").arg(e.endLine).arg(e.endCol);
    if (const auto *c = dynamic_cast<const TClassFuncElementInfo *>(&e)) {
        field("extends", c->extends);
        field("implements", c->implements);
        if (c->OKeyLine != -1)
            line += QStringLiteral(" brace=%1:%2").arg(c->OKeyLine).arg(c->OKeyCol);
    }
    if (e.itype)
        line += QStringLiteral(" itype=%1").arg(e.itype);
    if (e.docInfo)
        line += QStringLiteral(" doc=\"%1\"").arg(shown(e.docInfo->desc.simplified(), root));
    out << line;
    if (const auto *c = dynamic_cast<const TClassFuncElementInfo *>(&e)) {
        for (const auto &child : c->elements()) {
            // Each child must point back to the element that holds it; local variables are exempt
            // from this check.
            if (child->parent != &e && child->elementType != etLocalVar)
                out << QString((depth + 1) * 2, u' ') + QStringLiteral("! wrong parent");
            dumpElement(*child, depth + 1, root, out);
        }
    }
}

}  // namespace

QString dumpUnit(const TUnitInfo &unit, const QString &root)
{
    QStringList out;
    out << QStringLiteral("unit ") + shown(unit.fileName, root);
    for (const auto &e : unit.items())
        dumpElement(*e, 1, root, out);
    return out.join(u'\n');
}

QString dumpList(const TUnitList &list, const QString &root)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out << dumpUnit(*list.Items(i), root);
    return out.join(u'\n');
}

Parse::Parse()
{
    // The parser keeps addresses of sibling members and both handlers capture this, so a Parse
    // must stay where it was constructed.
    parser.FScanner = &lexer;
    parser.FUnitList = &list;
    parser.FIncluder = &includer;
    parser.FIncludedNames = &includedNames;
    parser.OnIncludeFile = [this](TPHPParser *sender, const QString &file, QString &resolved, bool useUnit) {
        parser.IncludeFile(sender, file, resolved, useUnit);
    };
    lexer.OnVariable = [this](TPHPLexer *sender, const QString &name, int col, int line) {
        parser.LexerVariable(sender, name, col, line);
    };
}

int Parse::run(const QString &fileName, const QString &text)
{
    // The list and the parser get the same generation. run does not advance it, so a caller that
    // wants a later generation sets it beforehand.
    list.FCurrentTick = generation;
    parser.FGeneration = generation;
    parser.FFileName = fileName;
    parser.FFileDate = TPHPFileIncluder::FileDate(fileName);
    parser.FFileTicks = 0;
    lexer.FFileName = fileName;
    lexer.FLines = dlibSplitLines(text);
    lexer.Restart();
    const int result = parser.yyparse();
    lexer.FreeStateStack();
    return result;
}

int Parse::runFile(const QString &fileName)
{
    QStringList lines;
    TPHPFileIncluder::ReadLines(fileName, lines);
    return run(fileName, lines.join(u'\n'));
}

}  // namespace modeldump
