#pragma once

// A QApplication for the whole run of a widget test program, on the offscreen
// platform unless the environment names another. Include it in one source
// file of the program.

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace widget_test {

class QtApplicationEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[8] = "test";
    char *m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
};

inline testing::Environment *const kEnvironment = testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

} // namespace widget_test
