#pragma once

#include <QWidget>

// The project-group window: a narrow tool window beside the main window.
class TNbGroupForm : public QWidget
{
    Q_OBJECT

public:
    explicit TNbGroupForm(QWidget *parent = nullptr);
};
