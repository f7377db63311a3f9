#pragma once

#include <QIcon>

// The main toolbar's pictures (32 x 32), drawn in code so that they need no
// icon theme: open, save, build options, build, build and run, install,
// settings, about.
class ToolbarIcons
{
public:
    enum Picture { Open, Save, BuildOptions, Build, BuildRun, Install, Settings, About };

    static QIcon Icon(Picture picture);
};
