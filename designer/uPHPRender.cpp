#include "designer/uPHPRender.h"

#include "designer/uDesignForm.h"
#include "designer/uDesignServices.h"
#include "designer/uPHPComponent.h"
#include "shell/services/uCommon.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

// ---- Literals and names ----------------------------------------------------------------

QString PHPStringBody(const QString &value)
{
    QString text = value;
    text.replace(QLatin1String("\\n"), QLatin1String("\n"));
    // The backslash first, or the escapes added after it would be doubled.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('"'), QLatin1String("\\\""));
    text.replace(QLatin1Char('$'), QLatin1String("\\$"));
    return text;
}

QString PHPStringLiteral(const QString &value)
{
    return QLatin1Char('"') + PHPStringBody(value) + QLatin1Char('"');
}

namespace {

// "Font.Color" as the setter path "Font->setColor".
QString SetterPath(const QString &property)
{
    QString path = property;
    path.replace(QLatin1Char('.'), QLatin1String("->set"));
    return path;
}

QString GetterPath(const QString &property)
{
    QString path = property;
    path.replace(QLatin1Char('.'), QLatin1String("->get"));
    return path;
}

// Booleans go to PHP as 1 and 0.
QString ScriptValue(TPHPComponent *component, const QString &name, const QString &value)
{
    if (DesignServices().IsBooleanProperty(component, name)) {
        if (value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("0");
        if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("1");
    }
    return value;
}

TPHPComponent *ParentPHPComponent(TPHPComponent *component)
{
    QWidget *parent = component->parentWidget();
    if (auto *form = qobject_cast<TDesignForm *>(parent))
        return qobject_cast<TPHPComponent *>(form->RootComponent());
    return qobject_cast<TPHPComponent *>(parent);
}

}  // namespace

QString RenderOutputVariable(const QString &componentName, const QString &propertyName)
{
    if (!propertyName.contains(QLatin1Char('.')))
        return componentName + QLatin1Char('_') + propertyName;
    QString path = SetterPath(propertyName);
    path.replace(QLatin1String("->"), QLatin1String("_"));
    return componentName + QLatin1Char('_') + path;
}

// ---- The script ------------------------------------------------------------------------

QString TRenderScript::CreationScript(TPHPComponent *component, bool header, bool noParents)
{
    QStringList lines;
    AddCreationCode(component, lines, true, noParents);
    AddLoadedCode(component, lines, header);
    return lines.join(QLatin1Char('\n'));
}

QString TRenderScript::RenderScript(TPHPComponent *component, bool openingTag)
{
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
    const QString className = component->BaseClass().isEmpty() ? component->DesignClassName() : component->BaseClass();
    lines << QLatin1Char('$') + name + QStringLiteral("=new ") + className + QStringLiteral("();");
    if (design)
        lines << QLatin1Char('$') + name + QStringLiteral("->ControlState=csDesigning;") << QString();

    if (!noParents) {
        FWritten << component;
        if (TPHPComponent *parent = ParentPHPComponent(component)) {
            lines << CreationScript(parent, false, false);
            FWritten << parent;
            TDesignForm *form = component->Owner();
            TDesignComponent *root = form ? form->RootComponent() : nullptr;
            const bool withOwner = component->RenderOwner() || !component->RenderAlso().isEmpty();
            if (withOwner && form && root) {
                if (qobject_cast<TDesignForm *>(component->parentWidget())) {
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
                for (const QString &alsoClass : component->RenderAlso()) {
                    for (TDesignComponent *c : form->Components()) {
                        auto *other = qobject_cast<TPHPComponent *>(c);
                        if (!other || FWritten.contains(other))
                            continue;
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
    addPropertyCode(component, lines);
}

void TRenderScript::addPropertyCode(TPHPComponent *component, QStringList &lines)
{
    const QString name = component->Name();
    const QString underEdit = component->PropertyUnderEdit();
    const TStringList &props = component->Properties();
    QStringList held;
    for (int i = 0; i < props.Count(); ++i) {
        const QString property = props.Names(i);
        if (property.isEmpty())
            continue;
        const QString literal = PHPStringLiteral(ScriptValue(component, property, props.ValueFromIndex(i)));
        QStringList code;
        if (property.contains(QLatin1Char('.'))) {
            code << QLatin1Char('$') + name + QStringLiteral("->") + SetterPath(property) + QLatin1Char('(') + literal
                    + QStringLiteral(");");
        } else {
            code << QStringLiteral("$value=") + literal + QLatin1Char(';')
                 << QStringLiteral("if (is_array($") + name + QStringLiteral("->") + property
                        + QStringLiteral(")) $value=unserialize($value);")
                 << QLatin1Char('$') + name + QStringLiteral("->") + property + QStringLiteral("=$value;");
        }
        const QString variable = RenderOutputVariable(name, property);
        if (!FVariables.contains(variable))
            FVariables << variable;
        // The value being set right now is assigned after all others.
        if (!underEdit.isEmpty() && property == underEdit)
            held << code;
        else
            lines << code;
    }
    lines << held;
}

void TRenderScript::AddLoadedCode(TPHPComponent *component, QStringList &lines, bool header)
{
    const QString name = component->Name();
    lines << QString() << QLatin1Char('$') + name + QStringLiteral("->loaded();");
    if (header)
        lines << QLatin1Char('$') + name + QStringLiteral("->dumpHeaderCode();");
}

void TRenderScript::AddShowCode(TPHPComponent *component, QStringList &lines)
{
    if (!component->IsIconic())
        lines << QLatin1Char('$') + component->Name() + QStringLiteral("->show();");
}

void TRenderScript::AddReadBackCode(TPHPComponent *component, QStringList &lines)
{
    const QString name = component->Name();
    const TStringList &props = component->Properties();
    lines << QString();
    for (int i = 0; i < props.Count(); ++i) {
        const QString property = props.Names(i);
        if (property.isEmpty())
            continue;
        const QString variable = QLatin1Char('$') + RenderOutputVariable(name, property);
        if (property.contains(QLatin1Char('.'))) {
            lines << variable + QStringLiteral("=$") + name + QStringLiteral("->") + GetterPath(property)
                    + QStringLiteral("();");
        } else {
            lines << variable + QStringLiteral("=$") + name + QStringLiteral("->") + property + QLatin1Char(';')
                  << QStringLiteral("if (is_array(") + variable + QStringLiteral(")) ") + variable
                         + QStringLiteral("=serialize(") + variable + QStringLiteral(");");
        }
    }
    lines << QString();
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
    return {};
}

QString BuildRenderPage(const QString &html, const QString &docType, const QString &charset)
{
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
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>(GetTempDirectory() + QStringLiteral("render-XXXXXX"));
        if (QCoreApplication::instance())
            qAddPostRoutine([] { folder.reset(); });
    }
    return folder->isValid() ? folder->path() + QLatin1Char('/') : QString();
}

QString NewRenderTempFile(const QString &extension)
{
    const QString folder = RenderTempFolder();
    if (folder.isEmpty())
        return QString();
    try {
        return GetTempFileNameIn(folder, extension);
    } catch (const std::exception &) {
        return QString();
    }
}
