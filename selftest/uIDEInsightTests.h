#pragma once
// The IDE Insight search window: searching, and switching a category off
// and on again.

#include "selftest/uAutoTest.h"

class TIDEInsightForm;

class TIDEInsightTests : public TBaseAutoTest
{
    Q_OBJECT
public:
    using TBaseAutoTest::TBaseAutoTest;
    static const TAutoTestClass &Class();
    const TAutoTestClass &SuiteClass() const override { return Class(); }

    void Test_IDEInsightSearch();

    // The IDE Insight window while it is open (null otherwise).
    static TIDEInsightForm *InsightForm();
    // Captions of the visible entries (category rows left out).
    static QStringList VisibleEntries(TIDEInsightForm *form);
    // The names of the categories whose rows are shown.
    static QStringList VisibleCategories(TIDEInsightForm *form);
};
