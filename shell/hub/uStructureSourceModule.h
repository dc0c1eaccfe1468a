#pragma once
// TStructureSourceModule: a source module whose Structure window shows the
// syntax tree of its editor (the blocks its analyzer marks for the tree),
// for JavaScript and CSS files. The HTML module of the designers derives
// from it, so it lives with the shell, below every personality.

#include "shell/hub/uSourceModule.h"

class TStructureSourceModule : public TSourceModule
{
    Q_OBJECT
public:
    explicit TStructureSourceModule(QWidget *owner = nullptr);

    // On the Code view the Structure window shows this editor's syntax
    // tree; on any other view it does what every module does.
    void UpdateStructureView() override;
};
