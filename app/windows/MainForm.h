/*
 * The main window holds its version tools through a unique_ptr, so its destructor is defined where
 * TkvDelphiTools is a complete type.
 */
#pragma once

#include <QMainWindow>

#include <memory>

class QListWidget;
class TkvDelphiTools;

// The program's main window.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

private:
    void ListVersions();

    std::unique_ptr<TkvDelphiTools> kvDelphiTools;
    QListWidget *FVersionList = nullptr;
};
