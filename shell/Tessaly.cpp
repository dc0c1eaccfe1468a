// The main block of the IDE program.
#include "shell/uConfigurationOptions.h"
#include "shell/uDMLocalization.h"
#include "shell/uRegisteredOptions.h"

#include <QApplication>
#include <QMainWindow>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);

    // Every option category with its defaults, then the stored values.
    RegisterOptionCategories();
    GetOptionsManager()->loadfromregistry();

    // The texts of the chosen language (owned by the application).
    new Tdmlocalization(&app);

    QMainWindow window;
    window.setWindowTitle(strsProductName);
    window.show();
    return app.exec();
}
