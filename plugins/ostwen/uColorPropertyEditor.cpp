#include "plugins/ostwen/uColorPropertyEditor.h"

const TOstraPropertyEditorClass ColorPropertyEditorClass{
    QStringLiteral("TColorPropertyEditor"), [](QObject *owner) { return new TColorPropertyEditor(owner); }};

TOstraPropertyEditorStyles TColorPropertyEditor::getStyle()
{
    return 0;
}
