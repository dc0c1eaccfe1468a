#pragma once
// The History view of a module: its file list, its revisions after saving,
// the difference page and going back to an earlier revision.

#include "selftest/uAutoTest.h"

class THistoryFrame;
class TModule;

class THistoryFrameTests : public TBaseAutoTest
{
    Q_OBJECT
public:
    using TBaseAutoTest::TBaseAutoTest;
    static const TAutoTestClass &Class();
    const TAutoTestClass &SuiteClass() const override { return Class(); }

    void Test_HistoryCombo();
    void Test_HistoryRevert();

    // The History view of a source module (null when it has none yet).
    static THistoryFrame *HistoryFrameOf(TModule *module);
};
