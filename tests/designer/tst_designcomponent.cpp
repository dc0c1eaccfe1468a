// The design-time component model: the one entry for property changes
// (Boolean values, line breaks, page-level settings, the previous values),
// names (identifiers only, no duplicates, the page's own name, the caption
// that follows the name once), bounds inside a container, layers,
// languages, events, and references between components (renamed with the
// target, cleared when it goes, across pages).

#include "tests/common/TestSupport.h"
#include "tests/designer/DesignFixture.h"

#include "designer/uStoredValue.h"
#include "services/uCommon.h"

#include <QSignalSpy>
#include <QTest>

// Drives single design components and small pages of them, then checks property lines, widget
// bounds and links after the change. A test builds a TPage, adds components to it and acts on them
// through their own methods; the TFakeLibrary in FLibrary stands in for the component library and
// records or steers what the components ask of it. Qt Test runs init before a test function or
// data row and cleanup after it, so library state does not leak between rows. Tests that write
// lines straight into Properties() follow with the call that makes the component take them in,
// such as ApplyBoundsFromProperties or RegisterReferenceLinks.
class tst_designcomponent : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void designComponentBehindObjects();
    void setPropertyValue_data();
    void setPropertyValue();
    void heldFormOfTexts_data();
    void heldFormOfTexts();
    void valueForAnotherPropertyGoesToTheModule();
    void refusedNames_data();
    void refusedNames();
    void duplicateNames();
    void captionFollowsTheNameOnce();
    void boundsStayInsideTheContainer_data();
    void boundsStayInsideTheContainer();
    void boundsFromProperties();
    void layoutManagersRealign();
    void layers();
    void languages();
    void events();
    void modifiedOnlyOncePlaced();
    void referencesFollowRenameAndDelete();
    void arrayEntriesFollowRename();
    void referencesAcrossPages();
    void plainNamedFrames();
    void nonVisualIsAnIcon();

private:
    // Owned here and replaced for every run. Tests set it up through Loading, LayoutManagers and
    // Pages, and read back what happened from Realigned.
    std::unique_ptr<TFakeLibrary> FLibrary;
};

void tst_designcomponent::init()
{
    FLibrary = std::make_unique<TFakeLibrary>();
}

void tst_designcomponent::cleanup()
{
    FLibrary.reset();
}

// Checks how objects map to components: a component stands for itself, the form stands for its
// root, and a plain QObject or null gives null.
void tst_designcomponent::designComponentBehindObjects()
{
    TPage page;
    TDesignComponent *button = page.Add("Button", "Button1");
    QCOMPARE(GetDesignComponent(button), button);
    QCOMPARE(GetDesignComponent(page.Form.get()), page.Root);
    QObject plain;
    QCOMPARE(GetDesignComponent(&plain), nullptr);
    QCOMPARE(GetDesignComponent(nullptr), nullptr);
    QCOMPARE(page.Form->Name(), QStringLiteral("Page1"));
    QCOMPARE(button->Owner(), page.Form.get());
    // The root has no owner but still reaches its form through DesignForm(). It is also absent
    // from the form's Components() list, which holds the button alone.
    QCOMPARE(page.Root->Owner(), nullptr);
    QCOMPARE(page.Root->DesignForm(), page.Form.get());
    QCOMPARE(page.Form->Components(), QList<TDesignComponent *>{button});
    QCOMPARE(page.Root->LanguageNames(), QStringList{"(default)"});
    QCOMPARE(button->Requires(), QStringLiteral("stdctrls.inc.php"));
}

void tst_designcomponent::setPropertyValue_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");
    QTest::newRow("boolean 1") << "Visible" << "1" << "true";
    QTest::newRow("boolean 0") << "Enabled" << "0" << "false";
    // A Boolean property converts 1 and 0; text that is neither is stored as it came.
    QTest::newRow("boolean other text") << "Visible" << "maybe" << "maybe";
    // The conversion depends on the property, not on the text: a Caption of 1 must not turn into
    // "true".
    QTest::newRow("not boolean 1") << "Caption" << "1" << "1";
    // Both kinds of line break end up as the same two characters, a backslash and an n.
    QTest::newRow("line breaks") << "Caption" << "a\r\nb\nc" << "a\\nb\\nc";
    QTest::newRow("trimmed") << "Caption" << "  x y  " << "x y";
    // The break at the end counts as text. Trimming the raw value as white space would lose it, so
    // the stored form has to keep it as backslash and n.
    QTest::newRow("line break kept at the end") << "Caption" << "x\n" << "x\\n";
    QTest::newRow("empty") << "Caption" << "" << "";
    QTest::newRow("dotted") << "Font.Color" << "#FF0000" << "#FF0000";
}

void tst_designcomponent::setPropertyValue()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, stored);
    TPage page;
    TDesignComponent *button = page.Add("Button", "Button1");
    // Read before the change, because the last check expects PreviousProperties() to hold exactly
    // this value afterwards.
    const QString before = button->PropertyValue(name);
    const int lines = button->Properties().Count();
    button->SetPropertyValue(name, value);
    QCOMPARE(button->PropertyValue(name), stored);
    // Setting a value replaces its line. The count stays the same even for the empty value, so a
    // property does not vanish when it is cleared.
    QCOMPARE(button->Properties().Count(), lines);
    QCOMPARE(button->PreviousProperties().Values(name), before);
}

// A property line holds a text on one line: line breaks as backslash and
// "n", a backslash doubled where it would be read with what follows; the
// text comes back exactly (trimmed).
void tst_designcomponent::heldFormOfTexts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("text");
    // Left single, the backslash and the n of "new" would read back as a line break, so the
    // backslash is doubled.
    QTest::newRow("backslash and n") << "C:\\new" << "C:\\\\new" << "C:\\new";
    // Here the backslashes stand before t and x, which form no escape, so the held form equals the
    // typed text.
    QTest::newRow("other backslashes") << "C:\\temp\\x" << "C:\\temp\\x" << "C:\\temp\\x";
    QTest::newRow("backslash at the end") << "C:\\dir\\" << "C:\\dir\\" << "C:\\dir\\";
    // The first backslash is followed by another one and is doubled; the second is followed by s
    // and stays single. Two typed backslashes therefore make three held ones.
    QTest::newRow("two backslashes") << "\\\\server" << "\\\\\\server" << "\\\\server";
    // Both backslashes need doubling, the first for the backslash after it and the second for the
    // n, which gives four.
    QTest::newRow("two backslashes and n") << "a\\\\nb" << "a\\\\\\\\nb" << "a\\\\nb";
    QTest::newRow("line break") << "a\nb" << "a\\nb" << "a\nb";
    // The round trip is exact except here: CR LF comes back as a plain LF.
    QTest::newRow("CR LF") << "a\r\nb" << "a\\nb" << "a\nb";
    QTest::newRow("lone CR") << "a\rb" << "a\rb" << "a\rb";
    // The typed backslash becomes two and the break becomes backslash and n, so three backslashes
    // stand before the n. Reading pairs from the left gives back one backslash and one break.
    QTest::newRow("backslash before a line break") << "a\\\nb" << "a\\\\\\nb" << "a\\\nb";
    QTest::newRow("backslash before CR LF") << "a\\\r\nb" << "a\\\\\\nb" << "a\\\nb";
    // The serialized length s:4 counts the four characters of the real text. The held line has
    // five between the quotes, so the array must be parsed from the text form and not from the raw
    // line.
    QTest::newRow("array with backslash and n") << "a:1:{i:0;s:4:\"C:\\n\";}" << "a:1:{i:0;s:4:\"C:\\\\n\";}"
                                                << "a:1:{i:0;s:4:\"C:\\n\";}";
    QTest::newRow("multi-byte") << QStringLiteral("Grüße\\n東京") << QStringLiteral("Grüße\\\\n東京")
                                << QStringLiteral("Grüße\\n東京");
    QTest::newRow("trimmed") << "  x\\  " << "x\\" << "x\\";
}

void tst_designcomponent::heldFormOfTexts()
{
    QFETCH(QString, typed);
    QFETCH(QString, held);
    QFETCH(QString, text);
    TPage page;
    TDesignComponent *button = page.Add("Button", "Button1");
    button->SetPropertyValue("Caption", typed);
    QCOMPARE(button->PropertyValue("Caption"), held);
    QCOMPARE(button->PropertyText("Caption"), text);
    // The two conversion functions must undo one another without a component in between.
    QCOMPARE(FromStoredValue(ToStoredValue(text)), text);
    QVERIFY(!held.contains(u'\n'));
}

// A page-level name that is no property line of the root is handed to the page module as
// "Name=Value", and the root's own lines stay untouched.
void tst_designcomponent::valueForAnotherPropertyGoesToTheModule()
{
    TPage page;
    // A copy of the lines, compared as a whole at the end to show that nothing was added or
    // altered.
    const TStringList before = page.Root->Properties();
    page.Root->SetPropertyValue("DesignConfigName", "Phone");
    // Bounds the class does not list are not page settings.
    TDesignComponent *timer = page.Add("Timer", "Timer1");
    timer->SetPropertyValue("Width", "40");
    // Checked after both assignments: the exact one-entry list also proves that the timer's Width
    // did not reach the module.
    QCOMPARE(page.Module->Read, QStringList{"DesignConfigName=Phone"});
    QVERIFY(page.Root->Properties() == before);
    QCOMPARE(timer->Properties().IndexOfName("Width"), -1);
}

void tst_designcomponent::refusedNames_data()
{
    QTest::addColumn<QString>("name");
    // The last entry ends in the two UTF-8 bytes of an accented letter, so a letter outside ASCII
    // is refused as well. " Button2" is wrong just because of its leading space.
    for (const char *bad : {"", " ", "1abc", "a b", " Button2", "a:b", "a;b", "a<b", "a=b", "a>b", "a?b", "a@b",
                            "a[b", "a\\b", "a]b", "a^b", "a`b", "a.b", "a-b", "Bouton\xc3\xa9"})
        QTest::newRow(bad[0] ? bad : "empty") << QString::fromUtf8(bad);
}

void tst_designcomponent::refusedNames()
{
    QFETCH(QString, name);
    QVERIFY(!IsValidComponentName(name));
    QVERIFY(!ComponentNameFault(name).isEmpty());
    TPage page;
    TDesignComponent *button = page.Add("Button", "Button1");
    try {
        button->SetName(name);
        // QFAIL records the failure and returns from the test, so the checks below the try block
        // run only after a refusal.
        QFAIL("the name was taken");
    } catch (const ESilentException &e) {
        // The message is a fixed start with the refused text in quotes, followed by the reason
        // that ComponentNameFault gives for the same text.
        QVERIFY2(e.Message().startsWith(QStringLiteral("'%1' is not a valid component name. ").arg(name)),
                 qPrintable(e.Message()));
        QVERIFY(e.Message().endsWith(ComponentNameFault(name)));
    }
    // A refusal must leave the object name and the Name line both at the old value, or the two
    // would disagree from then on.
    QCOMPARE(button->Name(), QStringLiteral("Button1"));
    QCOMPARE(button->PropertyValue("Name"), QStringLiteral("Button1"));
    // Through the property the same (after trimming).
    if (!IsValidComponentName(name.trimmed()))
        QVERIFY_THROWS_EXCEPTION(ESilentException, button->SetPropertyValue("Name", name));
    // For " Button2" the property was not set above, since trimming makes it valid. For the other
    // rows this shows that the failed assignment left the line alone.
    QCOMPARE(button->PropertyValue("Name"), QStringLiteral("Button1"));
    QVERIFY(IsValidComponentName("_Button_2"));
}

void tst_designcomponent::duplicateNames()
{
    TPage page;
    TDesignComponent *button = page.Add("Button", "Button1");
    TDesignComponent *label = page.Add("Label", "Label1");
    // Names are compared without regard to case, and the page's own name counts as taken along
    // with those of its components.
    for (const QString &taken : {QStringLiteral("Button1"), QStringLiteral("BUTTON1"), QStringLiteral("page1"),
                                 QStringLiteral("Page1")}) {
        try {
            label->SetPropertyValue("Name", taken);
            QFAIL("a duplicate name was taken");
        } catch (const ESilentException &e) {
            // The message repeats the name as it was asked for, for example BUTTON1, and not the
            // spelling of the component that holds it.
            QCOMPARE(e.Message(), QStringLiteral("A component named %1 already exists").arg(taken));
        }
        QCOMPARE(label->Name(), QStringLiteral("Label1"));
        QCOMPARE(label->PropertyValue("Name"), QStringLiteral("Label1"));
    }
    QVERIFY_THROWS_EXCEPTION(ESilentException, label->SetName("button1"));
    QVERIFY_THROWS_EXCEPTION(ESilentException, label->SetName("PAGE1"));
    // The check works in both directions: the page may not take a component's name through SetName
    // or through its Name property.
    QVERIFY_THROWS_EXCEPTION(ESilentException, page.Root->SetName("Button1"));
    // The page cannot take a component's name.
    QVERIFY_THROWS_EXCEPTION(ESilentException, page.Root->SetPropertyValue("Name", "Label1"));
    QCOMPARE(page.Root->Name(), QStringLiteral("Page1"));
    QCOMPARE(page.Root->PropertyValue("Name"), QStringLiteral("Page1"));
    // A name of its own in another case is fine.
    button->SetPropertyValue("Name", "BUTTON1");
    QCOMPARE(button->Name(), QStringLiteral("BUTTON1"));
    page.Root->SetPropertyValue("Name", "Main");
    // Renaming the root renames the form, as both share one name.
    QCOMPARE(page.Form->Name(), QStringLiteral("Main"));
    // Unique names skip what any component or the page has, in any case.
    QCOMPARE(page.Form->UniqueName("Button"), QStringLiteral("Button2"));
    QCOMPARE(page.Form->UniqueName("Label"), QStringLiteral("Label2"));
    // The page is now called Main, so a component based on that word starts at Main1.
    QCOMPARE(page.Form->UniqueName("Main"), QStringLiteral("Main1"));
    page.Add("Label", "Label2");
    // Label1 and Label2 block label1 and label2 in any case, while the result keeps the lower-case
    // spelling of the base it was given.
    QCOMPARE(page.Form->UniqueName("label"), QStringLiteral("label3"));
}

void tst_designcomponent::captionFollowsTheNameOnce()
{
    TPage page;
    // Placed: the caption is filled from the name, once.
    TDesignComponent *button = page.Add("Button", "Button1");
    QCOMPARE(button->PropertyValue("Caption"), QStringLiteral("Button1"));
    button->SetName("OkButton");
    // The caption was already filled once at placing, so this rename leaves it behind although it
    // still equalled the old name.
    QCOMPARE(button->PropertyValue("Caption"), QStringLiteral("Button1"));

    // Read from a file the caption is what the file says; the first rename
    // afterwards takes a caption that equals the name along.
    FLibrary->Loading = true;
    TDesignComponent *label = page.Form->CreateComponent("Label");
    label->SetName("Label1");
    // While Loading is set, naming the component does not fill the caption; otherwise a caption
    // left out of a file would be invented on reading.
    QCOMPARE(label->PropertyValue("Caption"), QString());
    label->SetPropertyValue("Caption", "Label1");
    FLibrary->Loading = false;
    label->SetName("Title");
    QCOMPARE(label->PropertyValue("Caption"), QStringLiteral("Title"));
    label->SetName("Heading");
    // Caption and name were both "Title" before this rename, yet the caption stays: equality alone
    // is not enough once it has followed.
    QCOMPARE(label->PropertyValue("Caption"), QStringLiteral("Title"));
}

void tst_designcomponent::boundsStayInsideTheContainer_data()
{
    QTest::addColumn<QRect>("to");
    QTest::addColumn<QRect>("expected");
    // The button is at 10,10 75x25 in a 200x100 panel.
    QTest::newRow("dragged past the right edge") << QRect(150, 10, 75, 25) << QRect(125, 10, 75, 25);
    // A resize keeps the position and cuts the size: 200 minus the left of 10 leaves a width of
    // 190. The drag in the row above keeps the size and moves back instead, to 200 - 75 = 125.
    QTest::newRow("resized past the right edge") << QRect(10, 10, 300, 25) << QRect(10, 10, 190, 25);
    QTest::newRow("dragged past the bottom") << QRect(10, 90, 75, 25) << QRect(10, 75, 75, 25);
    // The height is cut to 100 - 10 = 90, whereas the drag past the bottom stops at a top of 100 -
    // 25 = 75.
    QTest::newRow("resized past the bottom") << QRect(10, 10, 75, 200) << QRect(10, 10, 75, 90);
    QTest::newRow("dragged past the left") << QRect(-20, -5, 75, 25) << QRect(0, 0, 75, 25);
    QTest::newRow("inside") << QRect(20, 30, 50, 20) << QRect(20, 30, 50, 20);
}

void tst_designcomponent::boundsStayInsideTheContainer()
{
    QFETCH(QRect, to);
    QFETCH(QRect, expected);
    TPage page;
    TDesignComponent *panel = page.Add("Panel", "Panel1");
    panel->SetBounds(0, 0, 200, 100);
    TDesignComponent *button = page.Add("Button", "Button1", panel);
    // This starting place is what makes a row a drag (same size, new position) or a resize (same
    // position, new size).
    button->SetBounds(10, 10, 75, 25);
    button->SetBounds(to);
    QCOMPARE(button->Bounds(), expected);
    // The corrected bounds, not the requested ones, must reach the property lines as well.
    QCOMPARE(button->PropertyValue("Left"), QString::number(expected.x()));
    QCOMPARE(button->PropertyValue("Top"), QString::number(expected.y()));
    QCOMPARE(button->PropertyValue("Width"), QString::number(expected.width()));
    QCOMPARE(button->PropertyValue("Height"), QString::number(expected.height()));
}

void tst_designcomponent::boundsFromProperties()
{
    TPage page;
    TDesignComponent *button = page.Add("Button", "Button1");
    button->SetBounds(5, 6, 70, 20);
    // Written straight into the list, so the widget keeps its old place until
    // ApplyBoundsFromProperties is called.
    SetLineValue(button->Properties(), "Left", "30");
    SetLineValue(button->Properties(), "Width", "oops");
    button->Properties().Delete(button->Properties().IndexOfName("Top"));
    button->ApplyBoundsFromProperties();
    // Left takes the new 30, the deleted Top keeps the current 6, the unreadable Width counts as
    // 0, and the untouched Height stays 20.
    QCOMPARE(button->Bounds(), QRect(30, 6, 0, 20));
    // The root sizes the design form.
    SetLineValue(page.Root->Properties(), "Width", "640");
    SetLineValue(page.Root->Properties(), "Height", "480");
    page.Root->ApplyBoundsFromProperties();
    QCOMPARE(page.Form->size(), QSize(640, 480));
}

void tst_designcomponent::layoutManagersRealign()
{
    // The library has to know XY as a layout manager before the panel gets it as its Layout.Type.
    FLibrary->LayoutManagers << "XY";
    TPage page;
    TDesignComponent *panel = page.Add("Panel", "Panel1");
    panel->SetBounds(0, 0, 200, 100);
    TDesignComponent *button = page.Add("Button", "Button1", panel);
    // Drops whatever placing the components recorded, so that later checks see the effect of the
    // moves alone.
    FLibrary->Realigned.clear();
    panel->SetPropertyValue("Layout.Type", "XY");
    QVERIFY(panel->HasLayout());
    QVERIFY(panel->IsLayoutManager());
    button->SetBounds(20, 20, 75, 25);
    QCOMPARE(FLibrary->Realigned.last(), qMakePair(QStringLiteral("XY"), QStringLiteral("Button1")));
    FLibrary->Realigned.clear();
    panel->SetBounds(0, 0, 250, 120);
    // A change of the container's size is reported once and under the container's own name; a move
    // of a child was reported under the child's name.
    QCOMPARE(FLibrary->Realigned, (QList<QPair<QString, QString>>{{"XY", "Panel1"}}));
    // While the designer moves things the container waits.
    FLibrary->Realigned.clear();
    page.Form->SetDesignerBusy(true);
    panel->SetBounds(0, 0, 260, 120);
    QVERIFY(FLibrary->Realigned.isEmpty());
    // While the designer is busy the property line is not written either: it still says 250 after
    // bounds of 260 were asked for.
    QCOMPARE(panel->PropertyValue("Width"), QStringLiteral("250"));
}

void tst_designcomponent::layers()
{
    TPage page;
    TDesignComponent *panel = page.Add("Panel", "Panel1");
    panel->SetBounds(0, 0, 300, 200);
    // Set before the buttons are added, because a new component takes its Layer from the layer
    // active in its container at that time.
    panel->SetPropertyValue("ActiveLayer", "Front");
    TDesignComponent *front = page.Add("Button", "Front1", panel);
    QCOMPARE(front->PropertyValue("Layer"), QStringLiteral("Front"));
    TDesignComponent *back = page.Add("Button", "Back1", panel);
    SetLineValue(back->Properties(), "Layer", "Back");
    TDesignComponent *none = page.Add("Label", "Label1", panel);
    SetLineValue(none->Properties(), "Layer", "");
    // isVisible() is true only when the parents are shown too, so without this the checks for
    // visible components would fail whatever their layer.
    page.Form->show();
    panel->ApplyActiveLayer();
    QVERIFY(front->isVisible());
    QVERIFY(!back->isVisible());
    // A component with an empty Layer is hidden as well while a named layer is active.
    QVERIFY(!none->isVisible());
    // The empty layer is left out, and Back comes before Front although its button was made later.
    QCOMPARE(panel->CollectLayers(), QStringList({"Back", "Front"}));
    QVERIFY(front->OverlapsOtherLayer());

    // The render renamed the active layer: its components follow.
    panel->SetPreviousActiveLayer("Front");
    SetLineValue(panel->Properties(), "ActiveLayer", "Top");
    panel->ApplyActiveLayer();
    // The remembered layer was Front and the property said Top, so this was taken as a rename and
    // Front1's Layer line was rewritten.
    QCOMPARE(front->PropertyValue("Layer"), QStringLiteral("Top"));
    QVERIFY(front->isVisible());
    // Chosen in the inspector it is a switch, not a rename.
    panel->SetPreviousActiveLayer("Top");
    // Marks ActiveLayer as being edited by the user. The same difference between remembered and
    // new layer then changes what is shown and leaves the Layer lines alone.
    panel->SetPropertyUnderEdit("ActiveLayer");
    SetLineValue(panel->Properties(), "ActiveLayer", "Back");
    panel->ApplyActiveLayer();
    QCOMPARE(front->PropertyValue("Layer"), QStringLiteral("Top"));
    QVERIFY(back->isVisible());
    QVERIFY(!front->isVisible());
}

void tst_designcomponent::languages()
{
    TPage page;
    TDesignComponent *button = page.Add("Button", "Button1");
    button->SetPropertyValue("Caption", "Save");
    button->SetPropertyValue("Hint", "Saves");
    page.Root->SwitchLanguage("es");
    QCOMPARE(button->Language(), QStringLiteral("es"));
    QCOMPARE(page.Root->Language(), QStringLiteral("es"));
    // A language used for the first time starts out with the values of the default language.
    QCOMPARE(button->PropertyValue("Caption"), QStringLiteral("Save"));
    button->SetPropertyValue("Caption", "Guardar");
    page.Root->SwitchLanguage("(default)");
    QCOMPARE(button->PropertyValue("Caption"), QStringLiteral("Save"));
    button->SetPropertyValue("Caption", "Save all");
    button->SetPropertyValue("Hint", "Saves everything");
    // Renamed while the default language is active; the check of Name below shows that "es" keeps
    // the Button1 it had.
    button->SetName("SaveButton");
    page.Root->SwitchLanguage("es");
    // Translated stays, untranslated follows the default language, the
    // name is never carried over.
    QCOMPARE(button->PropertyValue("Caption"), QStringLiteral("Guardar"));
    QCOMPARE(button->PropertyValue("Hint"), QStringLiteral("Saves everything"));
    QCOMPARE(button->PropertyValue("Name"), QStringLiteral("Button1"));
    QCOMPARE(button->LanguageNames(), QStringList({"(default)", "es"}));
    // The default values kept for "es" have moved on to the new Hint as well.
    QCOMPARE(button->DefaultSnapshot("es")->Values("Hint"), QStringLiteral("Saves everything"));
    QCOMPARE(page.Root->PropertyValue("Language"), QStringLiteral("es"));
    page.Root->SwitchLanguage("(default)");
    QCOMPARE(page.Root->PropertyValue("Language"), QStringLiteral("(default)"));

    // The page's Language property chooses the language too.
    page.Root->SetPropertyValue("Language", "fr");
    // Setting the property on the root switches the components of the page, not the root alone.
    QCOMPARE(button->Language(), QStringLiteral("fr"));
    button->SetPropertyValue("Caption", "Enregistrer");
    button->ResetLanguages();
    QCOMPARE(button->LanguageNames(), QStringList{"(default)"});
    // Resetting makes the values of the language in use, here "fr", the default ones; the former
    // default caption "Save all" is gone.
    QCOMPARE(button->PropertyValue("Caption"), QStringLiteral("Enregistrer"));
}

void tst_designcomponent::events()
{
    TPage page;
    TDesignComponent *button = page.Add("Button", "Button1");
    QSignalSpy modified(page.Form.get(), &TDesignForm::Modified);
    SetDesignComponentEvent(button, "OnClick", "Button1Click");
    QCOMPARE(button->Events().Values("OnClick"), QStringLiteral("Button1Click"));
    QCOMPARE(modified.count(), 1);
    SetDesignComponentEvent(button, "OnClick", "Button1Click");
    // Assigning the handler that is already set is no change and must not mark the page modified
    // again.
    QCOMPARE(modified.count(), 1);
    SetDesignComponentEvent(button, "OnDblClick", "X");
    // An event that the class does not list is ignored and gets no line; the script events below
    // follow the same rule.
    QCOMPARE(button->Events().IndexOfName("OnDblClick"), -1);
    SetDesignComponentJSEvent(button, "jsOnClick", "clicked");
    QCOMPARE(button->JSEvents().Values("jsOnClick"), QStringLiteral("clicked"));
    SetDesignComponentJSEvent(button, "jsOnKeyUp", "x");
    QCOMPARE(button->JSEvents().Count(), 1);
}

void tst_designcomponent::modifiedOnlyOncePlaced()
{
    TPage page;
    QSignalSpy modified(page.Form.get(), &TDesignForm::Modified);
    // Made through the form and not through page.Add, so that the test itself decides when the
    // component counts as placed.
    TDesignComponent *label = page.Form->CreateComponent("Label");
    label->SetName("Label1");
    label->SetPropertyValue("Caption", "x");
    // Naming and filling a component before SetInitialized(true) stays silent, so building a page
    // does not mark it as modified.
    QCOMPARE(modified.count(), 0);
    label->SetInitialized(true);
    label->SetPropertyValue("Caption", "y");
    QCOMPARE(modified.count(), 1);
    label->SetPropertyValue("Caption", "y");
    QCOMPARE(modified.count(), 1);
}

void tst_designcomponent::referencesFollowRenameAndDelete()
{
    TPage page;
    TDesignComponent *grid = page.Add("DBGrid", "DBGrid1");
    TDesignComponent *source = page.Add("Datasource", "Datasource1");
    TDesignComponent *other = page.Add("Datasource", "Datasource2");
    SetLineValue(grid->Properties(), "DataSource", "Datasource1");
    // The reference was written as a bare line, so the link exists only once the form has looked
    // through its components.
    page.Form->RegisterReferenceLinks();
    QCOMPARE(grid->LinkedProperties().ToStringList(), QStringList{"DataSource"});
    QCOMPARE(source->LinkedFrom().size(), 1);
    source->SetName("Orders");
    QCOMPARE(grid->PropertyValue("DataSource"), QStringLiteral("Orders"));
    // A new value leaves the old target.
    grid->SetPropertyValue("DataSource", "Datasource2");
    // The link moves with the value: a later rename or deletion of the first source must no longer
    // touch the grid.
    QCOMPARE(source->LinkedFrom().size(), 0);
    QCOMPARE(other->LinkedFrom().size(), 1);
    delete other;
    // Deleting the target empties the property that named it.
    QCOMPARE(grid->PropertyValue("DataSource"), QString());
    // Registering twice links once.
    grid->SetPropertyValue("DataSource", "Orders");
    page.Form->RegisterReferenceLinks();
    page.Form->RegisterReferenceLinks();
    QCOMPARE(source->LinkedFrom().size(), 1);
    // The referrer goes first: nothing dangles.
    delete grid;
    QCOMPARE(source->LinkedFrom().size(), 0);
    // Would reach into the deleted grid if its link were still listed with the source.
    source->SetName("Orders2");
}

// A validation rule names its control and the control it must equal: a
// rename of either follows into the rule. Other entries that read like the
// name (the rule's own Name, an action's Caption) stay as they are.
void tst_designcomponent::arrayEntriesFollowRename()
{
    TPage page;
    TDesignComponent *edit = page.Add("Edit", "Edit1");
    TDesignComponent *validator = page.Add("FormValidator", "FormValidator1");
    TDesignComponent *actions = page.Add("ActionList", "ActionList1");
    // Edit1 appears here as a Name, a Control and an Equals. The last two are references; the
    // first is the rule's own name and merely reads the same.
    const QString rules = QStringLiteral("a:2:{i:0;a:3:{s:4:\"Name\";s:5:\"Edit1\";s:7:\"Control\";s:5:\"Edit1\";"
                                         "s:6:\"Equals\";s:5:\"Edit2\";}i:1;a:2:{s:7:\"Control\";s:5:\"Edit2\";"
                                         "s:6:\"Equals\";s:5:\"Edit1\";}}");
    const QString captions = QStringLiteral("a:1:{i:0;a:1:{s:7:\"Caption\";s:5:\"Edit1\";}}");
    validator->Properties().SetValues("Rules", rules);
    actions->Properties().SetValues("Actions", captions);
    edit->SetName("NameEdit");
    // The length prefix has to change with the text, from s:5 to s:8 for NameEdit, or the
    // serialized array could no longer be read.
    QCOMPARE(validator->PropertyValue("Rules"),
             QStringLiteral("a:2:{i:0;a:3:{s:4:\"Name\";s:5:\"Edit1\";s:7:\"Control\";s:8:\"NameEdit\";"
                            "s:6:\"Equals\";s:5:\"Edit2\";}i:1;a:2:{s:7:\"Control\";s:5:\"Edit2\";"
                            "s:6:\"Equals\";s:8:\"NameEdit\";}}"));
    QCOMPARE(actions->PropertyValue("Actions"), captions);
}

void tst_designcomponent::referencesAcrossPages()
{
    // Declared before the page that refers to it, so it is destroyed after that page.
    TPage data("DataModule1", "DataModule");
    TDesignComponent *source = data.Add("Datasource", "Datasource1");
    TPage page;
    // Makes the other page findable by name, which resolving "DataModule1.Datasource1" depends on.
    FLibrary->Pages["DataModule1"] = data.Form.get();
    TDesignComponent *grid = page.Add("DBGrid", "DBGrid1");
    SetLineValue(grid->Properties(), "DataSource", "DataModule1.Datasource1");
    page.Form->RegisterReferenceLinks();
    QCOMPARE(source->LinkedFrom().size(), 1);
    source->SetName("Orders");
    // Only the part after the dot follows the component's rename; the page name in front of it
    // stays.
    QCOMPARE(grid->PropertyValue("DataSource"), QStringLiteral("DataModule1.Orders"));
    // The data module read again keeps the other page's reference.
    data.Form->ClearComponents();
    QCOMPARE(grid->PropertyValue("DataSource"), QStringLiteral("DataModule1.Orders"));
    // The new component bears the name that the kept text asks for, so registering again links the
    // grid to this new object.
    TDesignComponent *again = data.Add("Datasource", "Orders");
    page.Form->RegisterReferenceLinks();
    QCOMPARE(again->LinkedFrom().size(), 1);
    // Deleted by the user it is cleared.
    delete again;
    // Unlike ClearComponents above, deleting a single component does empty the references to it,
    // on other pages too.
    QCOMPARE(grid->PropertyValue("DataSource"), QString());
}

void tst_designcomponent::plainNamedFrames()
{
    // Until components render themselves a page shows named frames.
    TPage page;
    page.Form->resize(320, 200);
    TDesignComponent *panel = page.Add("Panel", "Panel1");
    panel->SetBounds(10, 50, 220, 120);
    // Covers x 10 to 99 and y 10 to 34. The pixel 10,20 compared below lies on its left edge,
    // while 50,40 lies in the gap above the panel, which starts at y 50.
    page.Add("Button", "Button1")->SetBounds(10, 10, 90, 25);
    page.Add("Label", "Label1", panel)->SetBounds(10, 10, 120, 20);
    page.Add("Timer", "Timer1")->SetBounds(260, 10, 32, 32);
    const QImage image = page.Form->grab().toImage();
    // Saves the picture for viewing when the variable is set; the test result does not depend on
    // it.
    if (!qEnvironmentVariableIsEmpty("TESSALY_GRAB_DIR"))
        image.save(qEnvironmentVariable("TESSALY_GRAB_DIR") + QStringLiteral("/designform.png"));
    // The frame of the button is drawn where the button is.
    QVERIFY(image.pixelColor(10, 20) != image.pixelColor(50, 40));
}

void tst_designcomponent::nonVisualIsAnIcon()
{
    TPage page;
    // Made by the form's own way or by an installed one alike.
    for (const bool installed : {false, true}) {
        if (installed)
            page.Form->SetComponentFactory([](TDesignForm *form, const QString &className) {
                // Created without a parent component. The factory loads the class information
                // itself before it hands the component back.
                TDesignComponent *c = TDesignComponent::CreateDesign(form, nullptr, className);
                DesignServices().LoadClassInfo(c);
                return c;
            });
        TDesignComponent *timer = page.Form->CreateComponent("Timer");
        TDesignComponent *button = page.Form->CreateComponent("Button");
        QVERIFY(timer->IsIconic());
        // The icon size has to be there straight after creation, without any call to SetBounds.
        QCOMPARE(timer->size(), QSize(32, 32));
        QVERIFY(!button->IsIconic());
        // Clears the page, so the round with the installed factory starts as empty as the first
        // one.
        delete timer;
        delete button;
    }
}

// The moc file is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
TESSALY_TEST(tst_designcomponent)
#include "tst_designcomponent.moc"
