#pragma once
// The IDE's embedded web browser (Qt WebEngine) with the few things the
// IDE asks of it: navigating, a ready state, progress reports and the page
// title.

#include <QString>
#include <QUrl>
#include <QWebEngineView>

class TWebBrowser : public QWebEngineView
{
    Q_OBJECT
public:
    enum TReadyState { READYSTATE_UNINITIALIZED = 0, READYSTATE_LOADING = 1, READYSTATE_COMPLETE = 4 };

    explicit TWebBrowser(QWidget *parent = nullptr);

    void Navigate(const QString &url);
    int ReadyState() const { return FReadyState; }
    QString LocationURL() const { return url().toString(); }

signals:
    // Progress of the page being loaded as (progress, maximum): counts up
    // to (10000, 10000) while loading and reports (0, 0) once the page is
    // complete.
    void ProgressChange(int progress, int maximum);
    void TitleChange(const QString &text);

private:
    int FReadyState = READYSTATE_UNINITIALIZED;
};

// Prepares the process for the web engine; call before the application
// object is created.
void PrepareWebEngine();
