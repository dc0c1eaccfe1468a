// A property editor plug-in for the plug-in loader's tests, built in
// variants: PLUGIN_LETTER names its editor class, PLUGIN_VERSION the
// interface version it claims, PLUGIN_NO_ENTRY leaves the entry point out.

#include "plugins/ostratools/Ostraintf.h"

#ifndef PLUGIN_VERSION
#define PLUGIN_VERSION OstraServicesVersion
#endif

#define STR2(x) #x
#define STR(x) STR2(x)

namespace {

class TTestColorEditor : public TOstraPropertyEditor
{
public:
    using TOstraPropertyEditor::TOstraPropertyEditor;
    QString getDisplayText() override { return QStringLiteral("colour from " STR(PLUGIN_LETTER)); }
    TOstraPropertyEditorStyles getStyle() override { return psValueList; }
};

const TOstraPropertyEditorClass EditorClass{QStringLiteral("TColorEditor" STR(PLUGIN_LETTER)),
                                            [](QObject *owner) { return new TTestColorEditor(owner); }};

void Register()
{
    RegisterPropertyEditor(QStringLiteral(" Button "), QStringLiteral("Color"), &EditorClass);
    RegisterPropertyEditor(QStringLiteral("Label"), QStringLiteral("Color" STR(PLUGIN_LETTER)), &EditorClass);
}

const TOstraPluginInfo Info{PLUGIN_VERSION, "test colours " STR(PLUGIN_LETTER), Register};

}  // namespace

#ifndef PLUGIN_NO_ENTRY
extern "C" Q_DECL_EXPORT const TOstraPluginInfo *OstraPluginEntry()
{
    return &Info;
}
#else
extern "C" Q_DECL_EXPORT int SomethingElse()
{
    return Info.ServicesVersion;
}
#endif
