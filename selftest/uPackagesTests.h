#pragma once
// The package suite: the component library's packages the IDE installs,
// and a package of the suite's own added, disabled, enabled again and
// removed through the Install Packages dialog.

#include "selftest/uAutoTest.h"
#include "selftest/uIDETestPrimitives.h"

class TPackagesTests : public TBaseAutoTest
{
    Q_OBJECT
public:
    using TBaseAutoTest::TBaseAutoTest;
    static const TAutoTestClass &Class();
    const TAutoTestClass &SuiteClass() const override { return Class(); }

    void Test_LoadPackages();
    void Test_LoadNewPackage();

private:
    // Writes the suite's package and its unit into a folder of the run's
    // profile; the package file's full name ("" when it could not be
    // written).
    static QString WriteTestPackage();
    // Opens the Install Packages dialog, answered by the chain of keys, and
    // waits until it closed.
    void RunPackagesDialog(const QList<TBoxAnswer> &answers);
    void CheckCounts(int installed, int disabled);
};
