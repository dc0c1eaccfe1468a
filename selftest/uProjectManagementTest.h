#pragma once
// Projects as the user handles them in the Project Manager: adding whole
// folders to a project (the file count, and the time an import and the
// save after it take, logged as figures), and the commands that must stay
// available with nothing open.

#include "selftest/uAutoTest.h"

#include <QString>

class QTreeWidget;

class TProjectManagementTests : public TBaseAutoTest
{
    Q_OBJECT
public:
    using TBaseAutoTest::TBaseAutoTest;
    static const TAutoTestClass &Class();
    const TAutoTestClass &SuiteClass() const override { return Class(); }

    void Test_ProjectImport();
    void Test_ProjectPerformance();
    void Test_Qrep279419();
    void Test_Qrep278163();

    static QTreeWidget *ProjectTree();
    // The PHP and HTML files below a folder, as the folder dialog's default
    // masks take them.
    static int CountImportable(const QString &folder);

private:
    // A new blank project, selected in the Project Manager; the folder is
    // added to it through its "Add folder to project..." command. Returns
    // the ms the command took.
    qint64 ImportFolder(const QString &folder);
};
