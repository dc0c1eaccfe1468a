/*
 * Supplies the dialog that wizards build on: a stack of pages over a row of buttons, and the flags
 * that tell whether long work is running. A subclass adds its pages with AddPage and supplies
 * NextClick and BackClick, which the buttons call only while no work runs. It brackets long work
 * with BeginWork and EndWork; in between, Cancel and closing the window merely raise a flag, so
 * the work has to poll WorkCancelled and stop by itself. Two static helpers keep a folder in the
 * registry settings.
 */
#include "php_personality/uWizardForm.h"

#include "platform/Registry.h"
#include "shell/hub/uIDEIntf.h"
#include "services/uHelpIntf.h"

#include <QCloseEvent>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

QPushButton *NewDialogButton(QWidget *owner, const QString &text, const QString &name, bool isDefault)
{
    auto *button = new QPushButton(text, owner);
    button->setObjectName(name);
    // Push buttons in a QDialog are auto-default unless told otherwise, and would take over the
    // Enter key on getting the focus; switching that off leaves Enter with the default button.
    if (isDefault)
        button->setDefault(true);
    else
        button->setAutoDefault(false);
    return button;
}

TWizardForm::TWizardForm(QWidget *owner) : QDialog(owner)
{
    auto *layout = new QVBoxLayout(this);
    pcWizard = new QStackedWidget(this);
    pcWizard->setObjectName(QStringLiteral("pcWizard"));
    layout->addWidget(pcWizard, 1);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    FButtonRow = new QHBoxLayout;
    FButtonRow->addStretch(1);
    btnBack = NewDialogButton(this, QStringLiteral("<< &Previous"), QStringLiteral("btnBack"));
    btnNext = NewDialogButton(this, QStringLiteral("&Next >>"), QStringLiteral("btnNext"), true);
    btnCancel = NewDialogButton(this, QStringLiteral("&Cancel"), QStringLiteral("btnCancel"));
    btnHelp = NewDialogButton(this, QStringLiteral("&Help"), QStringLiteral("btnHelp"));
    for (QPushButton *button : {btnBack, btnNext, btnCancel, btnHelp})
        FButtonRow->addWidget(button);
    // Shown once the wizard names its page (SetHelpTopic): a wizard
    // without one has no Help button rather than one that does nothing.
    btnHelp->setVisible(false);
    layout->addLayout(FButtonRow);

    connect(btnNext, &QPushButton::clicked, this, [this] {
        if (!FWorking)
            NextClick();
    });
    connect(btnBack, &QPushButton::clicked, this, [this] {
        if (!FWorking)
            BackClick();
    });
    // reject is virtual and also what Escape calls, so both ways out go through the check for
    // running work.
    connect(btnCancel, &QPushButton::clicked, this, &TWizardForm::reject);
}

QVBoxLayout *TWizardForm::AddPage(const QString &objectName, const QString &title)
{
    auto *page = new QWidget(pcWizard);
    page->setObjectName(objectName);
    auto *layout = new QVBoxLayout(page);
    auto *heading = new QLabel(title, page);
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    heading->setFont(font);
    layout->addWidget(heading);
    pcWizard->addWidget(page);
    return layout;
}

void TWizardForm::SetHelpTopic(const QString &topic)
{
    BindHelpButton(btnHelp, topic);
}

int TWizardForm::PageIndex() const
{
    return pcWizard->currentIndex();
}

int TWizardForm::PageCount() const
{
    return pcWizard->count();
}

void TWizardForm::SetPageIndex(int index)
{
    // An index out of range leaves the page as it is, but the buttons are still refreshed.
    if (index >= 0 && index < PageCount())
        pcWizard->setCurrentIndex(index);
    RefreshButtons();
}

void TWizardForm::RefreshButtons()
{
    btnBack->setEnabled(!FWorking && PageIndex() > 0);
    btnNext->setEnabled(!FWorking);
    // With three pages, index 2 equals 3 - 1 and the button reads Finish; an empty stack has index
    // -1, which equals 0 - 1, and reads Finish too.
    btnNext->setText(PageIndex() == PageCount() - 1 ? QStringLiteral("&Finish") : QStringLiteral("&Next >>"));
}

void TWizardForm::BeginWork()
{
    FWorking = true;
    // Cleared here and not in EndWork, so a cancelled run can still be recognised after it ended,
    // while the next run does not start out cancelled.
    FCancelRequested = false;
    RefreshButtons();
}

void TWizardForm::EndWork()
{
    FWorking = false;
    RefreshButtons();
}

void TWizardForm::reject()
{
    // Cancel while work runs stops the work; the wizard stays to show
    // what was done.
    if (FWorking) {
        FCancelRequested = true;
        return;
    }
    QDialog::reject();
}

void TWizardForm::closeEvent(QCloseEvent *event)
{
    if (FWorking) {
        FCancelRequested = true;
        // Close events arrive accepted, so without ignore() the window would close under the
        // running work.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

QString TWizardForm::ReadLastLocation(const QString &keyName)
{
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(TIDEIntf::GetRegistryKey() + keyName))
        return QString();
    return registry.ReadString(QStringLiteral("lastlocation"));
}

void TWizardForm::WriteLastLocation(const QString &keyName, const QString &folder)
{
    TRegistry registry;
    // The true creates the key if it is missing; if it cannot be opened, the folder is silently
    // not remembered.
    if (registry.OpenKey(TIDEIntf::GetRegistryKey() + keyName, true))
        registry.WriteString(QStringLiteral("lastlocation"), folder);
}
