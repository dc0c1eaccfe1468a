#pragma once
// The colour property editor: a colour square before the value, a
// drop-down of the named web colours and the colour picker.

#include "plugins/ostratools/Ostraintf.h"
#include "plugins/ostwen/uOstwenExport.h"

class OSTWEN_EXPORT TSamplePropertyEditor : public TOstraPropertyEditor
{
    Q_OBJECT
public:
    using TOstraPropertyEditor::TOstraPropertyEditor;

    void getValues(QStringList &values) override;
    int GetStatusWidth(const QString &value) override;
    void DrawStatus(QPainter *canvas, const QRect &rect, const QString &value) override;
    void ListDrawValue(const QString &value, QPainter *canvas, const QRect &rect, bool selected) override;
    TOstraPropertyEditorStyles getStyle() override;
    bool Execute(const QString &value, QString &newValue) override;
};

OSTWEN_EXPORT const TOstraPropertyEditorClass &SamplePropertyEditorClass();
