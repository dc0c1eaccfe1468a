#pragma once
// Find in Files through every combination of its options, for two texts,
// against a table of the expected number of result tabs, files and hits.

#include "selftest/uAutoTest.h"

#include <QString>

// What the delayed procedure fills the Find in Files dialog with.
class TSearchRecord
{
public:
    QString tofind;
    // The file mask with its folder.
    QString folder;
    // Bit 0 case sensitive, bit 1 whole words, bits 2 and 3 where (0 the
    // project, 4 the open files, 8 the project group, 12 the folders),
    // bit 4 subfolders, bit 5 a tab of its own, bit 6 grouped by file.
    int variation = 0;
    // Set when the "nothing found" box was answered.
    bool informationAnswered = false;
};

// One entry of the table of expected counts.
struct TFindCounts
{
    int tabs = 0;
    int files = 0;
    int hits = 0;
};

class TFindInFilesTests : public TBaseAutoTest
{
    Q_OBJECT
public:
    using TBaseAutoTest::TBaseAutoTest;
    static const TAutoTestClass &Class();
    const TAutoTestClass &SuiteClass() const override { return Class(); }

    void Test_FindInFilesDialog();

    // The table of expected counts from the test resources: 256 entries,
    // 2 x variation for "function" and 2 x variation + 1 for "Class".
    static QList<TFindCounts> ExpectedCounts();
    // The counts the IDE shows after the last search.
    static TFindCounts ActualCounts(const TSearchRecord &record);

private:
    void FindOnce(TSearchRecord &record, const QString &text);
    bool VerifyFindResults(const TSearchRecord &record, const TFindCounts &expected);
};
