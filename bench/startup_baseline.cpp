// startup_baseline [width height]: a plain Qt window of the main window's
// size that prints when its first paint was done and quits, as the program
// does with ZEMBLAR_QUIT_AFTER_FIRST_PAINT=1. The start-up benchmark's baseline.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace {

class PlainWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent *event) override
    {
        QWidget::paintEvent(event);
        if (!m_painted) {
            m_painted = true;
            QTimer::singleShot(0, qApp, [] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                std::printf("first-paint-ns %lld\n", static_cast<long long>(std::chrono::nanoseconds(now).count()));
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    PlainWindow window;
    window.setWindowTitle(QStringLiteral("Zemblar"));
    window.resize(args.value(1, QStringLiteral("508")).toInt(), args.value(2, QStringLiteral("563")).toInt());
    window.show();
    return app.exec();
}
