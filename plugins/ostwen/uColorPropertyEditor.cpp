/*
 * Supplies a colour editor whose style of 0 requests neither the dialog nor the list of values.
 */
#include "plugins/ostwen/uColorPropertyEditor.h"

const TOstraPropertyEditorClass &ColorPropertyEditorClass()
{
    static const TOstraPropertyEditorClass editorClass{
    QStringLiteral("TColorPropertyEditor"), [](QObject *owner) { return new TColorPropertyEditor(owner); }};
    return editorClass;
}

TOstraPropertyEditorStyles TColorPropertyEditor::getStyle()
{
    return 0;
}
