#pragma once
// Implemented by the debugger: the profiler output viewer
// (TProfilerViewerIntf, uProfilerDataViewer), the evaluation of hints over
// the code (TDebugEvaluatorLink, uDebugEvaluator) and the Watch Properties
// dialog (TWatchPropertiesLink, uWatchProperties).

#include <QRect>
#include <QString>
#include <functional>

class QWidget;

// The viewer of a profiler output file, shown by the profiler module in its
// "Viewer" view. The debugger provides it (TIDEIntf::SetProfilerViewerFactory).
class TProfilerViewerIntf
{
public:
    virtual ~TProfilerViewerIntf() = default;
    // The viewer's frame; the module parents it and deletes it.
    virtual QWidget *Widget() = 0;
    // Reads the profile (in the background) and shows it.
    virtual void LoadFromFile(const QString &fileName) = 0;
    virtual bool IsLoading() const = 0;
};
using TProfilerViewerFactory = std::function<TProfilerViewerIntf *(QWidget *parent)>;

// The debugger's evaluation of an expression in the paused session of a
// file, for hints over the code. The debugger provides it
// (TIDEIntf::SetDebugEvaluator). The answer comes later on the main thread:
// the value, or none when the session could not evaluate it.
class TDebugEvaluatorLink
{
public:
    virtual ~TDebugEvaluatorLink() = default;
    virtual void Evaluate(const QString &fileName, const QString &expression,
                          std::function<void(bool hasValue, const QString &value)> answer) = 0;
};

// The debugger's Watch Properties dialog while it is open: the code
// completion list then completes its expression box instead of an editor.
// The debugger provides it (TIDEIntf::SetWatchProperties) while the dialog
// exists; without it the completion list serves editors only.
class TWatchPropertiesLink
{
public:
    virtual ~TWatchPropertiesLink() = default;
    virtual bool IsOpen() const = 0;
    // The expression text before the member being completed.
    virtual QString TypedPrefix() const = 0;
    // The typed expression without the prefix and the completed selection.
    virtual QString TypedExpression() const = 0;
    virtual void SetExpression(const QString &text) = 0;
    // The expression box's own completion, off while the list shows.
    virtual void SetAutoComplete(bool on) = 0;
    // The expression box in screen coordinates.
    virtual QRect ExpressionBoxRect() const = 0;
};
