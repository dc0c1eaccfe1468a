#pragma once
// The IDE's embedded web browser with the few things the IDE asks of it:
// navigating, a ready state, progress reports, the page title and running
// a script in the page.
//
// The browser is a plain widget that hosts the web engine's view. The view
// comes from the web engine module (uWebEngineView), which the first
// browser loads; until then the IDE has not paid for the engine. When the
// module cannot be loaded the browser stays empty and never completes a
// page.

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <functional>

class TWebEngineView;

class TWebBrowser : public QWidget
{
    Q_OBJECT
public:
    enum TReadyState { READYSTATE_UNINITIALIZED = 0, READYSTATE_LOADING = 1, READYSTATE_COMPLETE = 4 };

    explicit TWebBrowser(QWidget *parent = nullptr);

    void Navigate(const QString &url);
    // Stops a page that is still loading.
    void stop();
    int ReadyState() const { return FReadyState; }
    QString LocationURL() const;
    QString Title() const;
    // Runs script in the page; result receives its value (an invalid
    // QVariant without a web engine).
    void RunJavaScript(const QString &script, const std::function<void(const QVariant &)> &result);
    // Whether the web engine module could be loaded.
    bool HasEngine() const { return FView != nullptr; }

signals:
    void LoadStarted();
    // Progress of the page being loaded as (progress, maximum): counts up
    // to (10000, 10000) while loading and reports (0, 0) once the page is
    // complete.
    void ProgressChange(int progress, int maximum);
    void TitleChange(const QString &text);

private:
    TWebEngineView *FView = nullptr;
    int FReadyState = READYSTATE_UNINITIALIZED;
};

// Prepares the process for the web engine; call before the application
// object is created.
void PrepareWebEngine();
