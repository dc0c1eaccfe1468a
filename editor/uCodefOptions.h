#pragma once
// The "Indentation" page of the PHP code formatter's options: the general
// layout flags, shown as the properties of TCodefOptions in the property
// grid and kept in the first "Formatter" category of the options store.

#include "widgets/uBaseOptionsFrame.h"

#include <QObject>

class QGroupBox;
class QLabel;
class QToolButton;
class QTreeWidgetItem;
class TOptionValues;
class TVirtualPropTree;

class TCodefOptions : public QObject
{
    Q_OBJECT
public:
    enum TOpenBraceMode { obNewLine = 0, obSameLine = 1 };
    Q_ENUM(TOpenBraceMode)

    explicit TCodefOptions(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    bool Extra__indent__on__open__brace = false;
    bool Extra__indent__on__switch = false;
    bool Remove__double__lines = false;
    bool Indent__brace = false;
    bool Break__single__IfElse = true;
    TOpenBraceMode Open__brace__mode = obNewLine;
    bool Indent__comments = false;
    int Comment__position = 81;
    bool Initial__spacing = false;
    bool Break__single__line__functions = false;
    bool Break__close__brace__before__else = false;

    // The value of every property from the category, and back.
    void LoadFrom(const TOptionValues *category);
    void StoreTo(TOptionValues *category) const;

    // Category markers read as nothing.
    bool Marker() const { return false; }

private:
    Q_PROPERTY(bool cat_General READ Marker CONSTANT)
    Q_PROPERTY(bool Extra__indent__on__open__brace MEMBER Extra__indent__on__open__brace)
    Q_PROPERTY(bool Extra__indent__on__switch MEMBER Extra__indent__on__switch)
    Q_PROPERTY(bool Remove__double__lines MEMBER Remove__double__lines)
    Q_PROPERTY(bool Indent__brace MEMBER Indent__brace)
    Q_PROPERTY(bool Break__single__IfElse MEMBER Break__single__IfElse)
    Q_PROPERTY(TOpenBraceMode Open__brace__mode MEMBER Open__brace__mode)
    Q_PROPERTY(bool Indent__comments MEMBER Indent__comments)
    Q_PROPERTY(int Comment__position MEMBER Comment__position)
    Q_PROPERTY(bool Initial__spacing MEMBER Initial__spacing)
    Q_PROPERTY(bool Break__single__line__functions MEMBER Break__single__line__functions)
    Q_PROPERTY(bool Break__close__brace__before__else MEMBER Break__close__brace__before__else)
};

// What the formatter pages share: the property tree with its categorized
// and alphabetical views, and the title of the focused row.
class TCodefOptionsPage : public TBaseOptionsFrame
{
    Q_OBJECT
public:
    explicit TCodefOptionsPage(const QString &treeName, QWidget *parent = nullptr);

    TVirtualPropTree *Tree;
    QToolButton *sbCats;
    QToolButton *sbAlpha;
    QGroupBox *gbDescription;
    QLabel *lbTitle;
    QLabel *lbDesc;

    void sbCatsClick();
    void sbAlphaClick();
    // The caption of a row as lbTitle shows it.
    QString RowCaption(QTreeWidgetItem *row) const;
};

class TcodefOptionsFrame : public TCodefOptionsPage
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TcodefOptionsFrame(QWidget *parent = nullptr);

    TVirtualPropTree *vtGeneral;
    TCodefOptions *Options;
    // The first "Formatter" category (general flags).
    TOptionValues *FFormatterValues = nullptr;

    void init() override;
    void store() override;
};
