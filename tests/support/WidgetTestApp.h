#pragma once

// The QApplication of a widget test program, made once for the whole run, on
// the offscreen platform unless the environment names another. Register it in
// one source file of the program:
//   testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment);

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

class WidgetApplicationEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (!QCoreApplication::instance())
            m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[16] = "widget_test";
    char *m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
};
