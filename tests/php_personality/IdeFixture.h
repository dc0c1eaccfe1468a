#pragma once
// The IDE as the program's main block builds it: the main window, the
// localization module, the base personality, the profiler viewer's
// registration, the PHP personality and the debugger control; torn down in
// the main block's order.

#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;
class TBasePersonality;
class TIDEIntf;
class TMainForm;
class TPHPPersonality;

struct TIdeFixture
{
    explicit TIdeFixture(const QStringList &parameters = {});
    ~TIdeFixture();

    // Shows the window and waits until it is exposed.
    bool Show();
    TIDEIntf *hub = nullptr;
    TMainForm *form = nullptr;
    TBasePersonality *base = nullptr;
    TPHPPersonality *php = nullptr;
};

// Registers the option categories once per test process.
void EnsureOptionCategories();
// A file below the sandbox's work folder.
QString WorkFile(const QString &name, const QByteArray &text);
// Calls answer with the next modal dialog once it shows (polled from the
// event loop of whatever waits meanwhile).
void AnswerNextModal(QObject *context, const std::function<void(QWidget *dialog)> &answer);
// Lets the local server read a file: started by root, the server's workers
// run as www-data, which must reach the file through the sandbox.
void LetServerRead(const QString &path);
// Chooses a browser in the options that notes the URL it is given in a file
// below the sandbox's home; answers that file.
QString ChooseNoteBrowser();
// Saves a picture of a widget when TESSALY_GRAB_DIR names a folder.
void GrabForReview(QWidget *widget, const QString &name);
