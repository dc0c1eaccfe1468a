#pragma once
// The colour property editor without the drop-down of colour names: the
// colour square and the colour picker.

#include "plugins/ostwen/uSamplePropertyEditor.h"

class OSTWEN_EXPORT TColorPropertyEditor : public TSamplePropertyEditor
{
    Q_OBJECT
public:
    using TSamplePropertyEditor::TSamplePropertyEditor;
    TOstraPropertyEditorStyles getStyle() override;
};

OSTWEN_EXPORT const TOstraPropertyEditorClass &ColorPropertyEditorClass();
