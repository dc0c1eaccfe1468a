#pragma once
// The design surface suite: where the form of a new form page, Windows
// form and mobile page stands on its design surface, and its size; the files a designed page writes after a drop
// and after renaming its component and the page itself, compared line by
// line with fixed references in "testresources/Designer".

#include "selftest/uAutoTest.h"

#include <functional>

class TModule;

class TDesignSurfaceTests : public TBaseAutoTest
{
    Q_OBJECT
public:
    using TBaseAutoTest::TBaseAutoTest;
    static const TAutoTestClass &Class();
    const TAutoTestClass &SuiteClass() const override { return Class(); }

    void Test_Origins();
    void Test_ComponentHint();

private:
    // Saves the active page (the Save As dialog answered with Enter) and
    // compares its unit and form file with the references named.
    void SaveAndCompare(const QString &unitReference, const QString &formReference);
    // Shows the new module's design, checks where its form stands on the
    // design surface, its size and the rulers, and closes the module unsaved.
    // Whether the text shown (asked again until it settles) equals the
    // reference of "Designer/"; a failed check under what, with both texts
    // logged, when not.
    bool ShowsReference(const std::function<QString()> &shown, const QString &reference, const QString &what);
    void CheckNewDesign(TModule *module, const QString &kind, bool rulers, QSize size, QPoint origin);
};
