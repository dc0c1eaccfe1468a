#pragma once
// The component library suite: every component class of the palette's
// "Components" pages dropped, one after another, on a new page; each must
// become a component of the page, written into the page's code and its
// form file. Then every property of each class is set to test values, one
// value at a time, and drawn in the designer; what each value looks like is
// kept beside the run's log, and the page runs in the IDE's browser.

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
    void Test_ComponentProperties();

    // The text in lower case with every character other than a digit or a
    // letter from a to z replaced by "_": the stem of a file named after a
    // tested value ("Font.Align" and "taLeft" give "font_aligntaleft").
    static QString MakeFileStem(const QString &text);
    // The test values that apply to a class, as name=value lines in the
    // table's order: those of the properties it has (named in its property
    // lines), a value kept for one class only when the class is that one.
    static QStringList TestValuesFor(const QString &className, const QStringList &propertyLines);
    // What the library's property lines of a class, the default values of
    // a new component, leave out of the test values: one message for each
    // property without a test value and for each default that is itself a
    // test value of the class.
    static QStringList UntestedProperties(const QString &className, const QStringList &defaults);

private:
    // Runs the step for every registered class from the third on whose
    // palette page belongs to "Components", the class under test named in
    // FCurrentClass; how many it ran for.
    int ForEachComponentClass(const std::function<void()> &step);
    // A new page with the class under test dropped at (10, 10) of its
    // design form; the new component's name ("" when none came, the
    // failure logged).
    QString DropCurrentComponent();
    // Shows one value of the component under test once it is drawn with
    // it: the design form's picture and the HTML the library printed for
    // the component, written beside the log as the stem followed by
    // "_aspect.png" and "_aspect.html". The drawing must meet no error.
    void SaveValueAspect(const QString &component, const QString &line, const QString &stem);
    // Runs the saved page in the IDE's browser; the page must show no PHP
    // error. Its HTML is written beside the log as "run.html".
    void RunPageInBrowser(const QString &component);
    // Where the files of the class under test go (created).
    QString ClassOutputFolder() const;

    QString FCurrentClass;
    TModule *FPage = nullptr;
};
