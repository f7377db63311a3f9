#pragma once

#include "app/core/FileDialogs.h"

// The open and save dialogs as Qt shows them. Filters hide their patterns, as
// the patterns are spelled out for case-free matching.
class WidgetFileDialogs : public FileDialogs
{
public:
    QString OpenFile(const FileDialogRequest &Request) override;
    QStringList OpenFiles(const FileDialogRequest &Request) override;
    QString SaveFile(const FileDialogRequest &Request) override;
};
