/*
 * Wraps one HTML editing control as the view that property editor packages work with. Load puts a
 * body fragment into a full page and waits until it can be edited; BodyHTML, ExecCommand and
 * CommandState then act on that page. The control is held by a guarded pointer, since it can be
 * destroyed while a call waits for the page, so methods test it again after such calls. Load,
 * BodyHTML and ExecCommand clear the shared failure text first, so LastFailure speaks of the
 * latest of them.
 */
#include "designer/uPackageHTMLEditView.h"

#include "designer/uHTMLEditControl.h"

#include <QObject>

TPackageHTMLEditView::TPackageHTMLEditView(QWidget *parent)
    : FControl(new THTMLEditControl(parent))
{
    FControl->setObjectName(QStringLiteral("HTMLEditView"));
    // OnChange is looked up at each signal, so it may be set or replaced after construction. The
    // lambda holds this view, and the control as context object ends both connections when the
    // destructor deletes it.
    const auto changed = [this] {
        if (OnChange)
            OnChange();
    };
    QObject::connect(FControl, &THTMLEditControl::Changed, FControl, changed);
    QObject::connect(FControl, &THTMLEditControl::SelectionChanged, FControl, changed);
}

TPackageHTMLEditView::~TPackageHTMLEditView()
{
    // If the control has already been destroyed, the guarded pointer is null and the delete does
    // nothing.
    delete FControl.data();
}

THTMLEditControl *TPackageHTMLEditView::Control() const
{
    return FControl;
}

QWidget *TPackageHTMLEditView::Widget() const
{
    return FControl;
}

bool TPackageHTMLEditView::Load(const QString &bodyHTML, const QString &baseFolder)
{
    FLastFailure.clear();
    if (!FControl)
        return false;
    // The engine starts with the first document; WaitReady answers false
    // when it could not.
    FControl->LoadDocument(QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>") + bodyHTML
                               + QStringLiteral("</body></html>"),
                           baseFolder);
    if (!FControl->WaitReady()) {
        FLastFailure = FControl && FControl->HasEngine()
                           ? QStringLiteral("the editing page did not become editable")
                           : QStringLiteral("no web engine could be loaded for the editing page");
        return false;
    }
    // Modified() counts from the loaded document, so this has to follow the wait for the page.
    FControl->SetModified(false);
    return true;
}

bool TPackageHTMLEditView::BodyHTML(QString &html)
{
    FLastFailure.clear();
    if (!FControl)
        return false;
    // Empty is no answer here: every document has a body. (The control
    // may go while it waits, with the widget it is.)
    const QList<THTMLElement> bodies = FControl->ElementsByTagName(QStringLiteral("body"));
    if (!FControl)
        return false;
    // An empty list has two causes: the page answered and has no body, or the query itself failed.
    // LastAnswer tells them apart, and only the second has a failure text in the control.
    if (bodies.isEmpty()) {
        FLastFailure = FControl->LastAnswer() == TPageAnswer::Answered
                           ? QStringLiteral("the editing page holds no body")
                           : FControl->LastFailure();
        return false;
    }
    // The flag separates a failed call from a body that is really empty: the latter gives true
    // with an empty string. On failure the caller's html keeps its old value.
    bool ok = false;
    const QVariant inner = FControl->Call(QStringLiteral("inner"), {bodies.first()}, &ok);
    if (!ok) {
        FLastFailure = FControl ? FControl->LastFailure() : QString();
        return false;
    }
    html = inner.toString();
    return true;
}

bool TPackageHTMLEditView::Modified() const
{
    return FControl && FControl->IsModified();
}

bool TPackageHTMLEditView::ExecCommand(const QString &command, const QString &value)
{
    FLastFailure.clear();
    if (!FControl)
        return false;
    bool done = false;
    // The clipboard goes through the browser's own actions (as the user
    // gives them, no answer to wait for); "find" selects the next
    // occurrence of the text.
    if (command.compare(QLatin1String("cut"), Qt::CaseInsensitive) == 0)
        return FControl->Cut();
    if (command.compare(QLatin1String("copy"), Qt::CaseInsensitive) == 0)
        return FControl->Copy();
    if (command.compare(QLatin1String("paste"), Qt::CaseInsensitive) == 0)
        return FControl->Paste();
    if (command.compare(QLatin1String("find"), Qt::CaseInsensitive) == 0)
        done = FControl->SelectText(value);
    else
        done = FControl->ExecCommand(command, value);
    if (!done && FControl)
        FLastFailure = FControl->LastFailure();
    return done;
}

QString TPackageHTMLEditView::LastFailure() const
{
    return FLastFailure;
}

bool TPackageHTMLEditView::CommandState(const QString &command) const
{
    if (!FControl)
        return false;
    // The entries are scanned because a key lookup would be case-sensitive: "Bold" also finds
    // "bold". A command without an entry counts as off.
    const THTMLCommandState &state = FControl->CommandState();
    for (auto it = state.State.constBegin(); it != state.State.constEnd(); ++it)
        if (it.key().compare(command, Qt::CaseInsensitive) == 0)
            return it.value();
    return false;
}
