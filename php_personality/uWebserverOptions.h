#pragma once
// The "Internal Webserver" page (category "Web Server"): the local web
// server's port, the port the debugger listens on for Xdebug, and how watch
// values are shown. Storing the page stops what is running, so the next run
// sets up the server and the debugger with the new values.

#include "widgets/uBaseOptionsFrame.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TWebServerOptions : public TBaseOptionsFrame
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TWebServerOptions(QWidget *parent = nullptr);

    QLineEdit *edPort;
    QLineEdit *edDebuggerPort;
    QSpinBox *seLevel;
    QCheckBox *cbConvertUTF;
    QCheckBox *cbConvertEncoding;
    QGroupBox *gbPHPLocation;
    QLineEdit *edLocationPHPDirectory;
    QPushButton *btnBrowse;
    QCheckBox *cbDebugYarrow;

    void init() override;
    void store() override;
    // Ports are whole numbers from 1 to 65535; the PHP folder, which goes
    // into php.ini, holds no line break.
    bool Validate(QString &message, QWidget *&control) override;

    // Whether a text is a port number (1 to 65535).
    static bool IsPortText(const QString &text);
};
