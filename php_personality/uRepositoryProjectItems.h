#pragma once
// The New gallery's project items: a new project of a project class in the
// open group (made on demand), the empty PHP project, the console
// application (a project with one new PHP unit) and the SOAP server
// application (a project with a data module holding a "Service"
// component). Unless the New Items dialog asked to reuse the open group,
// the three whole-project items close everything first.

#include "shell/gallery/uRepositoryItems.h"

#include <functional>

class TRepositoryNewProject : public TRepositoryItem
{
    Q_OBJECT
public:
    explicit TRepositoryNewProject(QObject *owner = nullptr);
    // The class of the project made (TPHPProject unless set).
    const QMetaObject *ProjectClass = nullptr;
    void Execute() override;
};

class TRepositoryNewEmptyProject : public TRepositoryNewProject
{
    Q_OBJECT
public:
    explicit TRepositoryNewEmptyProject(QObject *owner = nullptr);
    void Execute() override;

protected:
    // Closes everything (unless the group is reused) and makes the project.
    void NewEmptyProject();
    // The new active project takes its state as unchanged.
    static void MarkUnmodified();
};

class TRepositoryNewConsoleApplication : public TRepositoryNewEmptyProject
{
    Q_OBJECT
public:
    explicit TRepositoryNewConsoleApplication(QObject *owner = nullptr);
    void Execute() override;
};

class TRepositoryNewSoapServerApplication : public TRepositoryNewEmptyProject
{
    Q_OBJECT
public:
    explicit TRepositoryNewSoapServerApplication(QObject *owner = nullptr);
    void Execute() override;
    // The data module page with its "Service" component: the form designer
    // provides it; without it the new project stays empty.
    static std::function<void()> &NewServiceModule();
};
