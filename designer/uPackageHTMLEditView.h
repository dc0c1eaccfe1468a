#pragma once
// The HTML editing view the IDE lends the property editor packages (their
// HTML editor): our HTML designer's editing control with a document made of
// the given body, edited in place.

#include "plugins/ostratools/Ostraintf.h"

#include <QPointer>

class THTMLEditControl;

class TPackageHTMLEditView : public TOstraHTMLEditView
{
public:
    explicit TPackageHTMLEditView(QWidget *parent);
    ~TPackageHTMLEditView() override;

    QWidget *Widget() const override;
    bool Load(const QString &bodyHTML, const QString &baseFolder) override;
    bool BodyHTML(QString &html) override;
    bool Modified() const override;
    bool ExecCommand(const QString &command, const QString &value) override;
    bool CommandState(const QString &command) const override;
    QString LastFailure() const override;

    THTMLEditControl *Control() const;

private:
    QPointer<THTMLEditControl> FControl;
    // Why the last call got no answer (empty when it got one).
    QString FLastFailure;
};
