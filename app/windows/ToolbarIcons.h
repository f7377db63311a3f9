#pragma once

#include <QIcon>

// The toolbars' pictures, drawn in code so that they need no icon theme. The
// main toolbar's (32 x 32): open, save, build options, build, build and run,
// install, settings, about. The group window's (16 x 16, by its image index):
// open a group, new group, add a project, save a group, clear all, delete a group.
class ToolbarIcons
{
public:
    enum Picture { Open, Save, BuildOptions, Build, BuildRun, Install, Settings, About };
    enum SmallPicture { OpenGroup, NewGroup, AddProject, SaveGroup, ClearGroups, DeleteGroup };

    static QIcon Icon(Picture picture);
    static QIcon SmallIcon(SmallPicture picture);
};
