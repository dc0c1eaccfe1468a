// The main block of the IDE program.
#include <QApplication>
#include <QMainWindow>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Corvane"));
    window.show();
    return app.exec();
}
