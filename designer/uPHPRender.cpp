/*
 * Writes PHP scripts that create components as the design holds them, print their HTML and hand
 * their property values back, and wraps such HTML in a page. TRenderScript builds the code for one
 * component: creation with its parents, properties, loaded, show, then the read back; its nested
 * calls share the lists of components and variables already written. TBatchRenderScript strings
 * several of these scripts together in compact form behind common helper functions, and its Read
 * splits the output of the run into blocks by a marker. Property names and values enter the code
 * as quoted literals. The temporary folder at the end lasts until the application ends.
 */
#include "designer/uPHPRender.h"

#include "designer/uDesignForm.h"
#include "designer/uDesignServices.h"
#include "designer/uPHPComponent.h"
#include "designer/uStoredValue.h"
#include "services/uCommon.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

// ---- Literals and names ----------------------------------------------------------------

QString PHPStringBody(const QString &value)
{
    // The conversion comes before the escaping, so a backslash, quote or dollar sign that it
    // yields is escaped as well.
    QString text = FromStoredValue(value);
    // The backslash first, or the escapes added after it would be doubled.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('"'), QLatin1String("\\\""));
    // PHP replaces variables inside double quotes, so an unescaped dollar sign would turn part of
    // a text into a variable's value. The text 5$ "net" leaves here as 5\$ \"net\".
    text.replace(QLatin1Char('$'), QLatin1String("\\$"));
    return text;
}

QString PHPStringLiteral(const QString &value)
{
    return QLatin1Char('"') + PHPStringBody(value) + QLatin1Char('"');
}

namespace {

// A member of an object named by a quoted literal: ->{"Caption"}. Whatever
// a name holds (a form file can give a placeholder any name), it stays a
// name and never becomes code.
QString ScriptMember(const QString &name)
{
    return QStringLiteral("->{") + PHPStringLiteral(name) + QLatin1Char('}');
}

// "Font.Color" as the setter path ->{"Font"}->{"setColor"} (and the getter
// path with "get"): each part after the first is a method of the object
// before it.
QString ScriptAccessorPath(const QString &property, const QString &verb)
{
    // A name without a dot gives one part, and so does an empty one, so first() has something to
    // return. The path ends at the method's name; the callers add the parentheses and the
    // argument.
    const QStringList parts = property.split(QLatin1Char('.'));
    QString path = ScriptMember(parts.first());
    for (qsizetype i = 1; i < parts.size(); ++i)
        path += ScriptMember(verb + parts.at(i));
    return path;
}

// A global of any name, as the engine reads it back after the run.
QString ScriptGlobal(const QString &name)
{
    // The array form is needed because the name is built from component and property names, which
    // may hold characters that a plain PHP variable name cannot.
    return QStringLiteral("$GLOBALS[") + PHPStringLiteral(name) + QLatin1Char(']');
}

// Booleans go to PHP as 1 and 0.
QString ScriptValue(TPHPComponent *component, const QString &name, const QString &value)
{
    // The text "false" is true in PHP, as is any non-empty string but "0", so a boolean has to be
    // translated. The check on the property keeps a caption that reads "True" as text, and other
    // values of a boolean pass unchanged.
    if (DesignServices().IsBooleanProperty(component, name)) {
        if (value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("0");
        if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("1");
    }
    return value;
}

// The container a component is made in: its parent, past placeholders
// (a class the library does not have cannot be made, and a component of a
// known class inside one is drawn all the same), the page's root for one
// on the form; null when that is no PHP component.
TPHPComponent *ParentPHPComponent(TPHPComponent *component)
{
    // Walks outwards through the widgets. For a button in a placeholder in a panel the placeholder
    // is passed over and the panel is the answer; if the design form is reached first, the root
    // component is.
    for (QWidget *parent = component->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto *form = qobject_cast<TDesignForm *>(parent))
            return qobject_cast<TPHPComponent *>(form->RootComponent());
        auto *container = qobject_cast<TPHPComponent *>(parent);
        // A widget in between that is no PHP component ends the search. AddCreationCode then
        // writes no parent, no owner and no related components for this one.
        if (!container)
            return nullptr;
        if (!container->IsPlaceholder())
            return container;
    }
    return nullptr;
}

}  // namespace

QString RenderOutputVariable(const QString &componentName, const QString &propertyName)
{
    if (!propertyName.contains(QLatin1Char('.')))
        return componentName + QLatin1Char('_') + propertyName;
    // Font.Color of Button1 becomes Button1_Font_setColor. The read back stores under this same
    // name although it calls getColor, so both sides must build the name here.
    QString path = propertyName;
    path.replace(QLatin1Char('.'), QLatin1String("_set"));
    return componentName + QLatin1Char('_') + path;
}

// ---- The script ------------------------------------------------------------------------

QString TRenderScript::CreationScript(TPHPComponent *component, bool header, bool noParents)
{
    // AddCreationCode calls back into this method for the parents, so their code lies inside the
    // component's own. For a button in a panel on the page the objects are made in the order
    // button, panel, page, but get their properties and loaded() in the order page, panel, button.
    QStringList lines;
    AddCreationCode(component, lines, true, noParents);
    AddLoadedCode(component, lines, header);
    return lines.join(QLatin1Char('\n'));
}

QString TRenderScript::RenderScript(TPHPComponent *component, bool openingTag)
{
    // The read back comes after show(), so it sees values that the component's PHP code changed
    // while loading or printing. A caller that puts the script inside a larger one leaves the
    // opening tag out, as the batch does.
    QStringList lines;
    if (openingTag)
        lines << QStringLiteral("<?php");
    lines << CreationScript(component, true, false);
    AddShowCode(component, lines);
    AddReadBackCode(component, lines);
    return lines.join(QLatin1Char('\n'));
}

void TRenderScript::AddCreationCode(TPHPComponent *component, QStringList &lines, bool design, bool noParents)
{
    const QString name = component->Name();
    lines << QStringLiteral("require_once (\"vorn/vorn.inc.php\");")
          << QStringLiteral("use_unit (") + PHPStringLiteral(component->Requires()) + QStringLiteral(");")
          << QStringLiteral("global $exceptions_enabled;") << QStringLiteral("$exceptions_enabled=false;");
    // A base class, where there is one, is created in place of the component's own class, while
    // the variable keeps the component's name.
    const QString className = component->BaseClass().isEmpty() ? component->DesignClassName() : component->BaseClass();
    lines << QLatin1Char('$') + name + QStringLiteral("=new ") + className + QStringLiteral("();");
    // Set before the first property, so setters and loaded() already run in the design state.
    if (design)
        lines << QLatin1Char('$') + name + QStringLiteral("->ControlState=csDesigning;") << QString();

    // FWritten is filled before the recursion below. A parent or related component that asks for
    // this one's class then finds it written; otherwise the two could write each other without
    // end, or a second "new" would replace the object. With noParents nothing is noted, so
    // CreatedVariables does not name the component.
    if (!noParents) {
        FWritten << component;
        if (TPHPComponent *parent = ParentPHPComponent(component)) {
            lines << CreationScript(parent, false, false);
            FWritten << parent;
            TDesignForm *form = component->Owner();
            TDesignComponent *root = form ? form->RootComponent() : nullptr;
            // Inserting into the root is written just for components that ask for their owner or
            // for related components; the others do with their parent's code.
            const bool withOwner = component->RenderOwner() || !component->RenderAlso().isEmpty();
            if (withOwner && form && root) {
                // When the parent is the root, its code was written just above and its variable
                // can be used at once.
                if (parent == root) {
                    lines << QLatin1Char('$') + parent->Name() + QStringLiteral("->insertComponent($") + name
                            + QStringLiteral(");");
                } else if (auto *phpRoot = qobject_cast<TPHPComponent *>(root)) {
                    lines << CreationScript(phpRoot, false, false);
                    FWritten << phpRoot;
                    lines << QLatin1Char('$') + root->Name() + QStringLiteral("->insertComponent($") + name
                            + QStringLiteral(");");
                }
            }
            if (form) {
                // Related components follow the order of the class list, then that of the form.
                // One that matches two of the classes is written once, because FWritten holds it
                // after the first match.
                for (const QString &alsoClass : component->RenderAlso()) {
                    for (TDesignComponent *c : form->Components()) {
                        auto *other = qobject_cast<TPHPComponent *>(c);
                        if (!other || other->IsPlaceholder() || FWritten.contains(other))
                            continue;
                        // A component matches by its own class or by an ancestor in its Parents
                        // list, so naming a base class brings in its descendants too.
                        if (other->DesignClassName() != alsoClass && other->Parents().IndexOf(alsoClass) < 0)
                            continue;
                        FWritten << other;
                        lines << CreationScript(other, true, false);
                        lines << QLatin1Char('$') + form->Name() + QStringLiteral("->insertComponent($")
                                + other->Name() + QStringLiteral(");");
                    }
                }
            }
        }
    }
    // The properties come last, when the parents and related components exist in the script and
    // have their own values.
    addPropertyCode(component, lines);
}

void TRenderScript::addPropertyCode(TPHPComponent *component, QStringList &lines)
{
    const QString name = component->Name();
    const QString underEdit = component->PropertyUnderEdit();
    const TStringList &props = component->Properties();
    QStringList code, held;
    for (int i = 0; i < props.Count(); ++i) {
        const QString property = props.Names(i);
        if (property.isEmpty())
            continue;
        // Numbers and booleans are quoted like text; PHP converts them where a number is needed.
        const QString literal = PHPStringLiteral(ScriptValue(component, property, props.ValueFromIndex(i)));
        QStringList steps;
        // Compact code is a flat list of name and value pairs, such as
        // "Caption","OK","Width","75", which tessaly_render_set walks in steps of two. An entry
        // must therefore add exactly two items, or the later pairs would shift.
        if (FCompact) {
            steps << PHPStringLiteral(property) + QLatin1Char(',') + literal;
        } else if (property.contains(QLatin1Char('.'))) {
            steps << QLatin1Char('$') + name + ScriptAccessorPath(property, QStringLiteral("set")) + QLatin1Char('(')
                    + literal + QStringLiteral(");");
        } else {
            // The test looks at what the live object holds at that moment: if it is an array, the
            // text is taken as a serialized one and unpacked before the assignment.
            steps << QStringLiteral("$value=") + literal + QLatin1Char(';')
                  << QStringLiteral("if (is_array($") + name + ScriptMember(property)
                         + QStringLiteral(")) $value=unserialize($value);")
                  << QLatin1Char('$') + name + ScriptMember(property) + QStringLiteral("=$value;");
        }
        // The list grows over the nested calls, so it also names the properties of parents and
        // related components.
        const QString variable = RenderOutputVariable(name, property);
        if (!FVariables.contains(variable))
            FVariables << variable;
        // The value being set right now is assigned after all others.
        if (!underEdit.isEmpty() && property == underEdit)
            held << steps;
        else
            code << steps;
    }
    // With Width under edit, the order Left, Width, Height becomes Left, Height, Width. A setter
    // of another property that adjusts the width then cannot override the value being set.
    code << held;
    // Both arguments go into one arg call, which fills the places in a single pass. With two
    // chained calls a "%2" inside the first text would be replaced as well. A component without
    // properties gives an empty array, and the helper's loop does nothing.
    if (FCompact)
        lines << QStringLiteral("tessaly_render_set($%1, array(%2));").arg(name, code.join(QLatin1Char(',')));
    else
        lines << code;
}

void TRenderScript::AddLoadedCode(TPHPComponent *component, QStringList &lines, bool header)
{
    const QString name = component->Name();
    // loaded() follows the last property, so it finds the values complete. The header code is
    // asked for the rendered component alone: the calls for parents and related components pass
    // false.
    lines << QString() << QLatin1Char('$') + name + QStringLiteral("->loaded();");
    if (header)
        lines << QLatin1Char('$') + name + QStringLiteral("->dumpHeaderCode();");
}

void TRenderScript::AddShowCode(TPHPComponent *component, QStringList &lines)
{
    // An iconic component has no show() call; what its script prints comes from the creation and
    // header code.
    if (!component->IsIconic())
        lines << QLatin1Char('$') + component->Name() + QStringLiteral("->show();");
}

void TRenderScript::AddReadBackCode(TPHPComponent *component, QStringList &lines)
{
    const QString name = component->Name();
    const TStringList &props = component->Properties();
    // The compact form collects the values in one array keyed by property name, which the block in
    // TBatchRenderScript::Add prints. The long form below leaves one global per property instead.
    if (FCompact) {
        QStringList names;
        for (int i = 0; i < props.Count(); ++i)
            if (!props.Names(i).isEmpty())
                names << PHPStringLiteral(props.Names(i));
        lines << QStringLiteral("$tessaly_values=tessaly_render_get($%1, array(%2));").arg(name, names.join(QLatin1Char(',')));
        return;
    }
    lines << QString();
    for (int i = 0; i < props.Count(); ++i) {
        const QString property = props.Names(i);
        if (property.isEmpty())
            continue;
        const QString variable = ScriptGlobal(RenderOutputVariable(name, property));
        // For Font.Color of Button1 the line reads the result of getColor() into the global
        // Button1_Font_setColor. Plain properties are read directly, and an array is serialized so
        // that the global holds text.
        if (property.contains(QLatin1Char('.'))) {
            lines << variable + QStringLiteral("=$") + name + ScriptAccessorPath(property, QStringLiteral("get"))
                    + QStringLiteral("();");
        } else {
            lines << variable + QStringLiteral("=$") + name + ScriptMember(property) + QLatin1Char(';')
                  << QStringLiteral("if (is_array(") + variable + QStringLiteral(")) ") + variable
                         + QStringLiteral("=serialize(") + variable + QStringLiteral(");");
        }
    }
    lines << QString();
}

QStringList TRenderScript::CreatedVariables() const
{
    QStringList names;
    // A parent notes itself while it is written and is noted again by its child, so the names are
    // filtered to appear once.
    for (TPHPComponent *component : FWritten)
        if (component && !names.contains(component->Name()))
            names << component->Name();
    return names;
}

// ---- Several components in one run -------------------------------------------------------

TBatchRenderScript::TBatchRenderScript(const QByteArray &marker)
    : FMarker(marker)
{
    // What every block uses: the error handler that notes a failure and
    // lets the engine report the error as in a run of its own, the value
    // as the engine reads a global back, and the frame's fields.
    FLines << QStringLiteral("<?php")
           << QStringLiteral("function tessaly_render_error($number, $text) {")
           << QStringLiteral("    global $tessaly_failed;")
           << QStringLiteral("    if ((error_reporting() & $number) && !($number & (E_USER_WARNING | E_USER_NOTICE)))")
           << QStringLiteral("        $tessaly_failed = true;")
           << QStringLiteral("    return false;")
           << QStringLiteral("}")
           << QStringLiteral("function tessaly_render_text($value) {")
           << QStringLiteral("    if ($value === false) return '0';")
           << QStringLiteral("    if (in_array(gettype($value), array('NULL', 'array', 'object', 'resource', 'resource (closed)'), true)) return '';")
           << QStringLiteral("    return (string) $value;")
           << QStringLiteral("}")
           << QStringLiteral("function tessaly_render_field($text) {")
           << QStringLiteral("    $text = (string) $text;")
           << QStringLiteral("    return strlen($text) . ':' . $text . ',';")
           << QStringLiteral("}")
           // What a run of its own does line by line: "Font.Color" is set
           // by $c->Font->setColor(...) and read by $c->Font->getColor(),
           // any other value is unserialized for an array property and
           // serialized when it reads back as an array.
           << QStringLiteral("function tessaly_render_set($object, $pairs) {")
           << QStringLiteral("    for ($i = 0, $n = count($pairs); $i < $n; $i += 2) {")
           << QStringLiteral("        $path = explode('.', $pairs[$i]);")
           << QStringLiteral("        $value = $pairs[$i + 1];")
           << QStringLiteral("        $last = count($path) - 1;")
           << QStringLiteral("        if ($last == 0) {")
           << QStringLiteral("            $name = $path[0];")
           << QStringLiteral("            if (is_array($object->$name)) $value = unserialize($value);")
           << QStringLiteral("            $object->$name = $value;")
           << QStringLiteral("        } else {")
           << QStringLiteral("            $target = $object->{$path[0]};")
           << QStringLiteral("            for ($j = 1; $j < $last; $j++) $target = $target->{'set' . $path[$j]};")
           << QStringLiteral("            $target->{'set' . $path[$last]}($value);")
           << QStringLiteral("        }")
           << QStringLiteral("    }")
           << QStringLiteral("}")
           << QStringLiteral("function tessaly_render_get($object, $names) {")
           << QStringLiteral("    $values = array();")
           << QStringLiteral("    foreach ($names as $property) {")
           << QStringLiteral("        $path = explode('.', $property);")
           << QStringLiteral("        $last = count($path) - 1;")
           << QStringLiteral("        if ($last == 0) {")
           << QStringLiteral("            $value = $object->$property;")
           << QStringLiteral("            if (is_array($value)) $value = serialize($value);")
           << QStringLiteral("        } else {")
           << QStringLiteral("            $target = $object->{$path[0]};")
           << QStringLiteral("            for ($j = 1; $j < $last; $j++) $target = $target->{'get' . $path[$j]};")
           << QStringLiteral("            $value = $target->{'get' . $path[$last]}();")
           << QStringLiteral("        }")
           << QStringLiteral("        $values[$property] = tessaly_render_text($value);")
           << QStringLiteral("    }")
           << QStringLiteral("    return $values;")
           << QStringLiteral("}");
}

void TBatchRenderScript::Add(TPHPComponent *component)
{
    // Blocks are numbered from 0 in the order of the Add calls. This number is the key in Read's
    // result, so the caller must remember which component it added when.
    const int block = FBlocks++;
    // A fresh builder for each block starts with nothing written, so the block creates its own
    // parents even if an earlier one made the same. It has to, because each block unsets its
    // objects at the end.
    TRenderScript builder;
    builder.SetCompact(true);
    const QString script = builder.RenderScript(component, false);
    QStringList unset;
    for (const QString &name : builder.CreatedVariables())
        unset << QLatin1Char('$') + name;
    // The helper variables go too, so a block starts without the previous one's values. The
    // failure flag and the buffer level need no unset, as each block sets them anew.
    unset << QStringLiteral("$tessaly_values") << QStringLiteral("$tessaly_html") << QStringLiteral("$tessaly_error")
          << QStringLiteral("$tessaly_name") << QStringLiteral("$tessaly_value");
    // The component prints into a buffer of its own, and a Throwable marks just this block as
    // failed, so the next ones still run. Buffers left open are flushed into that buffer; if the
    // component closed it, the HTML is empty, and both cases count as a failure. The buffer is
    // closed before the echo, so the result goes out behind the marker. Block 2 printing Hello
    // without properties gives, after the marker, 1:2,1:0,5:Hello,1:0, for number, failure flag,
    // HTML and value count.
    FLines << QStringLiteral("// %1").arg(component->Name())
           << QStringLiteral("$tessaly_failed = false; $tessaly_values = array();")
           << QStringLiteral("set_error_handler('tessaly_render_error');")
           << QStringLiteral("$tessaly_level = ob_get_level(); ob_start();") << QStringLiteral("try {") << script
           << QStringLiteral("} catch (Throwable $tessaly_error) { $tessaly_failed = true; }")
           << QStringLiteral("if (ob_get_level() != $tessaly_level + 1) $tessaly_failed = true;")
           << QStringLiteral("while (ob_get_level() > $tessaly_level + 1) ob_end_flush();")
           << QStringLiteral("$tessaly_html = ob_get_level() > $tessaly_level ? ob_get_clean() : '';")
           << QStringLiteral("restore_error_handler();")
           << QStringLiteral("echo %1, tessaly_render_field(%2), tessaly_render_field($tessaly_failed ? '1' : '0'), "
                             "tessaly_render_field($tessaly_html), tessaly_render_field(count($tessaly_values));")
                  .arg(PHPStringLiteral(QString::fromLatin1(FMarker)))
                  .arg(block)
           << QStringLiteral("foreach ($tessaly_values as $tessaly_name => $tessaly_value) "
                             "echo tessaly_render_field($tessaly_name), tessaly_render_field($tessaly_value);")
           << QStringLiteral("unset(%1);").arg(unset.join(QStringLiteral(", ")));
}

QString TBatchRenderScript::Script() const
{
    // The helper functions stand first because the constructor added them. The text is joined anew
    // at each call, so more components may be added afterwards.
    return FLines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

namespace {

// One "length:bytes," field at pos; false when the text holds none there.
bool ReadField(const QByteArray &text, qsizetype &pos, QByteArray &field)
{
    // For "5:Hello," at position 0 the colon is at 1, the closing comma is expected at 7 and the
    // next field starts at 8. The length counts bytes, as strlen does in PHP, so the content may
    // itself hold colons, commas or line breaks.
    const qsizetype colon = text.indexOf(':', pos);
    // Covers a missing colon (-1) and an empty length. The limit of ten characters keeps the
    // number far from overflowing and rejects a colon that belongs to later text.
    if (colon <= pos || colon - pos > 10)
        return false;
    bool ok = false;
    const qlonglong length = text.mid(pos, colon - pos).toLongLong(&ok);
    // The end is checked against the size before the comma is read, so a field cut off by an
    // aborted run is refused and pos stays where it was.
    if (!ok || length < 0 || colon + 1 + length >= text.size() || text.at(colon + 1 + length) != ',')
        return false;
    field = text.mid(colon + 1, length);
    pos = colon + 2 + length;
    return true;
}

}  // namespace

QHash<int, TBatchRenderScript::TBlock> TBatchRenderScript::Read(const QByteArray &output, const QByteArray &marker)
{
    QHash<int, TBlock> blocks;
    qsizetype start = 0;
    while ((start = output.indexOf(marker, start)) >= 0) {
        qsizetype pos = start + marker.size();
        // The search goes on right behind the marker unless the block turns out whole. A damaged
        // block thus cannot hide a good one whose marker follows inside the length it claimed.
        start = pos;
        QByteArray number, failed, html, count;
        if (!ReadField(output, pos, number) || !ReadField(output, pos, failed) || !ReadField(output, pos, html)
            || !ReadField(output, pos, count))
            continue;
        bool ok = false, countOk = false;
        const int index = number.toInt(&ok);
        const int values = count.toInt(&countOk);
        if (!ok || !countOk || values < 0)
            continue;
        TBlock block;
        // Whatever is not exactly "0" counts as a failure.
        block.Failed = failed != "0";
        block.Output = html;
        bool whole = true;
        for (int i = 0; i < values && whole; ++i) {
            QByteArray name, value;
            whole = ReadField(output, pos, name) && ReadField(output, pos, value);
            if (whole)
                block.Values << qMakePair(QString::fromUtf8(name), value);
        }
        // A block with a missing value is dropped entirely, so its number is absent from the
        // result; the caller has to expect gaps.
        if (!whole)
            continue;
        blocks.insert(index, block);
        // Skips the whole block, so a marker text inside its HTML or values is not taken for the
        // start of another. Output between blocks is passed over in the same way.
        start = pos;
    }
    return blocks;
}

// ---- The page ----------------------------------------------------------------------------

TDocType DocTypeOf(const QString &docType)
{
    struct TEntry
    {
        const char *Value;
        const char *Declaration;
        bool Xhtml;
    };
    static const TEntry table[] = {
        {"dtXHTML_1_0_Strict",
         "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
         "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">",
         true},
        {"dtXHTML_1_0_Transitional",
         "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
         "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">",
         true},
        {"dtXHTML_1_0_Frameset",
         "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Frameset//EN\" "
         "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-frameset.dtd\">",
         true},
        {"dtHTML_4_01_Strict",
         "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">", false},
        {"dtHTML_4_01_Transitional",
         "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
         "\"http://www.w3.org/TR/html4/loose.dtd\">",
         false},
        {"dtHTML_4_01_Frameset",
         "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\" "
         "\"http://www.w3.org/TR/html4/frameset.dtd\">",
         false},
        {"dtXHTML_1_1",
         "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">",
         true},
    };
    for (const TEntry &entry : table)
        if (docType == QLatin1String(entry.Value))
            return {QString::fromLatin1(entry.Declaration), entry.Xhtml};
    // The comparison is exact, including case. An unknown or empty name gives an empty
    // declaration, and BuildRenderPage then starts the page without one.
    return {};
}

QString BuildRenderPage(const QString &html, const QString &docType, const QString &charset)
{
    // The charset is merely declared in the page, UTF-8 when none is given; the text returned is
    // not encoded yet, so it must be stored in that same charset. The HTML is added as a line of
    // its own and not through arg, so percent signs in it stay as they are. The zero margins put
    // the content at the page's top left corner.
    const TDocType type = DocTypeOf(docType);
    QStringList lines;
    if (!type.Declaration.isEmpty())
        lines << type.Declaration;
    lines << (type.Xhtml ? QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\">") : QStringLiteral("<html>"))
          << QStringLiteral("<head>")
          << QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=%1\" />")
                 .arg(charset.isEmpty() ? QStringLiteral("UTF-8") : charset)
          << QStringLiteral("</head>") << QString()
          << QStringLiteral("<body leftmargin=\"0\" topmargin=\"0\" marginwidth=\"0\" marginheight=\"0\">") << html
          << QStringLiteral("</body>") << QStringLiteral("</html>");
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// ---- The private folder --------------------------------------------------------------

QString RenderTempFolder()
{
    static std::unique_ptr<QTemporaryDir> folder;
    // The folder is made at the first call and shared by later ones. The post routine removes it
    // with its files while the application object is being destroyed; without an application the
    // static pointer does so at the end of the process.
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>(GetTempDirectory() + QStringLiteral("render-XXXXXX"));
        if (QCoreApplication::instance())
            qAddPostRoutine([] { folder.reset(); });
    }
    // When the folder could not be created, its object is kept all the same, so later calls also
    // answer an empty string and do not try again.
    return folder->isValid() ? folder->path() + QLatin1Char('/') : QString();
}

QString NewRenderTempFile(const QString &extension)
{
    // An empty answer means that no file could be made, whether the folder is missing or the name
    // could not be reserved, so callers must test for it before writing.
    const QString folder = RenderTempFolder();
    if (folder.isEmpty())
        return QString();
    try {
        return GetTempFileNameIn(folder, extension);
    } catch (const std::exception &) {
        return QString();
    }
}
