#pragma once
// Shared set-up of the code editor tests: the options store with its
// registered defaults, and an editor with the PHP personality's analyzers.

#include "editor/TextSource.h"
#include "editor/uCodeEditor.h"
#include "php_personality/uPHPSyntaxes.h"
#include "services/uConfigurationOptions.h"
#include "services/uRegisteredOptions.h"

#include <memory>

namespace editortest {

// Registers the option categories once per process.
inline void EnsureOptions()
{
    static bool done = false;
    if (!done) {
        RegisterOptionCategories();
        done = true;
    }
}

// An editor sharing a text source (as the hub creates them), showing one of
// the PHP personality's analyzers.
struct TEditorFixture
{
    TPHPSyntaxes Syntaxes;
    std::unique_ptr<TSyntaxTextSource> Source;
    std::unique_ptr<TCodeEditor> Editor;

    explicit TEditorFixture(TSyntaxAnalyzer *(*pick)(TPHPSyntaxes &) = nullptr)
    {
        EnsureOptions();
        Source = std::make_unique<TSyntaxTextSource>();
        Editor = std::make_unique<TCodeEditor>();
        Editor->SetTextSource(Source.get());
        Editor->SetSyntaxAnalyzer(pick ? pick(Syntaxes) : Syntaxes.phpSyntax.get());
        Editor->ApplyEditorOptions();
        Editor->resize(800, 500);
        Editor->show();
    }
    ~TEditorFixture()
    {
        Editor.reset();
        Source.reset();
    }
};

}  // namespace editortest
