#include "designer/uPackageHTMLEditView.h"

#include "designer/uHTMLEditControl.h"

#include <QObject>

TPackageHTMLEditView::TPackageHTMLEditView(QWidget *parent)
    : FControl(new THTMLEditControl(parent))
{
    FControl->setObjectName(QStringLiteral("HTMLEditView"));
    const auto changed = [this] {
        if (OnChange)
            OnChange();
    };
    QObject::connect(FControl, &THTMLEditControl::Changed, FControl, changed);
    QObject::connect(FControl, &THTMLEditControl::SelectionChanged, FControl, changed);
}

TPackageHTMLEditView::~TPackageHTMLEditView()
{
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
    if (!FControl)
        return false;
    // The engine starts with the first document; WaitReady answers false
    // when it could not.
    FControl->LoadDocument(QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>") + bodyHTML
                               + QStringLiteral("</body></html>"),
                           baseFolder);
    if (!FControl->WaitReady())
        return false;
    FControl->SetModified(false);
    return true;
}

bool TPackageHTMLEditView::BodyHTML(QString &html)
{
    if (!FControl)
        return false;
    const QList<THTMLElement> bodies = FControl->ElementsByTagName(QStringLiteral("body"));
    if (bodies.isEmpty())
        return false;
    bool ok = false;
    const QVariant inner = FControl->Call(QStringLiteral("inner"), {bodies.first()}, &ok);
    if (!ok)
        return false;
    html = inner.toString();
    return true;
}

bool TPackageHTMLEditView::Modified() const
{
    return FControl && FControl->IsModified();
}

bool TPackageHTMLEditView::ExecCommand(const QString &command, const QString &value)
{
    if (!FControl)
        return false;
    // The clipboard goes through the browser's own actions (as the user
    // gives them); "find" selects the next occurrence of the text.
    if (command.compare(QLatin1String("cut"), Qt::CaseInsensitive) == 0)
        return FControl->Cut();
    if (command.compare(QLatin1String("copy"), Qt::CaseInsensitive) == 0)
        return FControl->Copy();
    if (command.compare(QLatin1String("paste"), Qt::CaseInsensitive) == 0)
        return FControl->Paste();
    if (command.compare(QLatin1String("find"), Qt::CaseInsensitive) == 0)
        return FControl->SelectText(value);
    return FControl->ExecCommand(command, value);
}

bool TPackageHTMLEditView::CommandState(const QString &command) const
{
    if (!FControl)
        return false;
    const THTMLCommandState &state = FControl->CommandState();
    for (auto it = state.State.constBegin(); it != state.State.constEnd(); ++it)
        if (it.key().compare(command, Qt::CaseInsensitive) == 0)
            return it.value();
    return false;
}
