#pragma once
// The component library suite: every component class of the palette's
// "Components" pages dropped, one after another, on a new page; each must
// become a component of the page, written into the page's code and its
// form file.

#include "selftest/uAutoTest.h"

#include <QString>

#include <functional>

class TModule;

class TVornTests : public TBaseAutoTest
{
    Q_OBJECT
public:
    explicit TVornTests(QObject *owner = nullptr);
    static const TAutoTestClass &Class();
    const TAutoTestClass &SuiteClass() const override { return Class(); }

    void Test_Creation();

private:
    // Runs the step for every registered class from the third on whose
    // palette page belongs to "Components", the class under test named in
    // FCurrentClass; how many it ran for.
    int ForEachComponentClass(const std::function<void()> &step);
    // A new page with the class under test dropped at (10, 10) of its
    // design form; the new component's name ("" when none came, the
    // failure logged).
    QString DropCurrentComponent();

    QString FCurrentClass;
    TModule *FPage = nullptr;
};
