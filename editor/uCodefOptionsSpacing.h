/*
 * Couples an object of four-way spacing choices with the page that edits it. The choices are
 * public members, and Q_PROPERTY exposes those same members by name, so code and property tree
 * share one storage. The page inherits its tree and view buttons from TCodefOptionsPage and adds
 * the object and the category, which init() sets and store() relies on.
 */
#pragma once
// The "Spacing" page of the PHP code formatter's options: blanks around
// operators and punctuation, shown as the properties of
// TCodefOptionsSpacing in the property grid and kept in the second
// "Formatter" category of the options store.

#include "editor/uCodefOptions.h"

class TCodefOptionsSpacing : public QObject
{
    Q_OBJECT
public:
    // These numbers are what the options store holds, so renumbering would change the meaning of
    // saved settings. They also combine as bits: asBefore 1 plus asAfter 2 is asBoth 3. The range
    // check in LoadFrom needs asNone lowest and asBoth highest.
    enum TAddSpaces { asNone = 0, asBefore = 1, asAfter = 2, asBoth = 3 };
    // Makes the enumerator names available through the meta-object.
    Q_ENUM(TAddSpaces)

    explicit TCodefOptionsSpacing(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    // The initial values here repeat the fallbacks of the table in the .cpp file and must stay
    // equal to them.
    TAddSpaces Set__spacing__for__colons = asAfter;
    TAddSpaces Set__spacing__for__semicolons = asNone;
    TAddSpaces Set__spacing__for__commas = asAfter;
    TAddSpaces Set__spacing__for__assignment__operators = asBoth;
    TAddSpaces Set__spacing__for__comparison__operators = asBoth;
    TAddSpaces Set__spacing__for__logical__operators = asBoth;
    TAddSpaces Set__spacing__for__bitwise__operators = asBoth;
    TAddSpaces Set__spacing__for__math_operators = asBoth;
    TAddSpaces Set__spacing__for__auto__increment__operators = asBoth;
    TAddSpaces Set__spacing__for__open__parenthesis = asNone;
    TAddSpaces Set__spacing__for__close__parenthesis = asNone;
    TAddSpaces Set__spacing__for__open__bracket = asNone;
    TAddSpaces Set__spacing__for__close__bracket = asNone;

    // Each value from the category (its default when a text is no number),
    // and back as decimal integers.
    void LoadFrom(const TOptionValues *category);
    void StoreTo(TOptionValues *category) const;

    // Q_PROPERTY needs a reader, and the cat_ properties carry no value of their own, so they
    // share this one.
    bool Marker() const { return false; }

private:
    // Declaration order matters: the meta-object keeps it, and each cat_ marker stands directly
    // before the properties it heads.
    Q_PROPERTY(bool cat_General READ Marker CONSTANT)
    Q_PROPERTY(TAddSpaces Set__spacing__for__colons MEMBER Set__spacing__for__colons)
    Q_PROPERTY(TAddSpaces Set__spacing__for__semicolons MEMBER Set__spacing__for__semicolons)
    Q_PROPERTY(TAddSpaces Set__spacing__for__commas MEMBER Set__spacing__for__commas)
    Q_PROPERTY(bool cat_Set_spacing_for_operators READ Marker CONSTANT)
    Q_PROPERTY(TAddSpaces Set__spacing__for__assignment__operators MEMBER Set__spacing__for__assignment__operators)
    Q_PROPERTY(TAddSpaces Set__spacing__for__comparison__operators MEMBER Set__spacing__for__comparison__operators)
    Q_PROPERTY(TAddSpaces Set__spacing__for__logical__operators MEMBER Set__spacing__for__logical__operators)
    Q_PROPERTY(TAddSpaces Set__spacing__for__bitwise__operators MEMBER Set__spacing__for__bitwise__operators)
    Q_PROPERTY(TAddSpaces Set__spacing__for__math_operators MEMBER Set__spacing__for__math_operators)
    Q_PROPERTY(TAddSpaces Set__spacing__for__auto__increment__operators MEMBER
                   Set__spacing__for__auto__increment__operators)
    Q_PROPERTY(bool cat_Set_spacing_for_parentheses_and_square_brackets READ Marker CONSTANT)
    Q_PROPERTY(TAddSpaces Set__spacing__for__open__parenthesis MEMBER Set__spacing__for__open__parenthesis)
    Q_PROPERTY(TAddSpaces Set__spacing__for__close__parenthesis MEMBER Set__spacing__for__close__parenthesis)
    Q_PROPERTY(TAddSpaces Set__spacing__for__open__bracket MEMBER Set__spacing__for__open__bracket)
    Q_PROPERTY(TAddSpaces Set__spacing__for__close__bracket MEMBER Set__spacing__for__close__bracket)
};

class TcodefOptionsFrameSpacing : public TCodefOptionsPage
{
    Q_OBJECT
public:
    // Q_INVOKABLE lets the page be created through its meta-object, without naming the class at
    // the call.
    Q_INVOKABLE explicit TcodefOptionsFrameSpacing(QWidget *parent = nullptr);

    // The inherited Tree under this page's own name, not a second widget.
    TVirtualPropTree *vtSpacing;
    TCodefOptionsSpacing *Options;
    // The second "Formatter" category (spacing values).
    TOptionValues *FFormatterValues = nullptr;

    void init() override;
    void store() override;
};
