#pragma once
// The component palette in its toolbar form: a strip of category tabs over
// one row of component buttons, with a search box, "Deselect", arrow
// buttons that scroll the row and a drop-down menu of the buttons out of
// view. It shows the same registry and contexts as the Tool Palette, and a
// button pressed here is the class chosen for placing in both.

#include <QStringList>
#include <QWidget>

#include <functional>

class QAction;
class QLineEdit;
class QMenu;
class QToolButton;
class TIDETabset;
struct TPaletteEntry;

// One row of buttons for the entries of one page.
class TPalettePanel : public QWidget
{
    Q_OBJECT
public:
    explicit TPalettePanel(QWidget *parent = nullptr);

    // The page shown ("" for none: no buttons) and the filter of names.
    void SetPage(const QString &page);
    QString Page() const { return FPage; }
    void SetFilterString(const QString &text);
    int ButtonWidth() const { return 27; }
    int ButtonCount() const { return FButtons.size(); }
    QToolButton *Button(int index) const { return FButtons.value(index); }
    TPaletteEntry *ButtonEntry(int index) const;
    // The pressed button (-1 for none).
    int PressedIndex() const;
    // As a click on the button: its entry becomes the class chosen for
    // placing.
    void SelectButton(int index);

    // The hint of a button (by its display name).
    std::function<QString(const QString &text)> OnHint;
    // A double click, before the palette places the chosen class.
    std::function<void()> OnActivate;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void chosenClassChanged(const QString &className);
    QString FPage;
    QString FFilter;
    QList<QToolButton *> FButtons;
    QList<TPaletteEntry *> FEntries;
};

class TClassicPaletteFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TClassicPaletteFrame(QWidget *parent = nullptr);

    QString FSelectionText;
    QStringList FSelectedContexts;
    QStringList FPageContexts;
    QStringList FTabCaptions;
    bool FFiltered = false;
    QString FFilterText;

    // Null until the constructor makes them: the event filter sees events
    // of the search box while the rest is still being built.
    TIDETabset *TabSet = nullptr;
    QWidget *topPanel = nullptr;
    QLineEdit *beFilter = nullptr;
    QWidget *container = nullptr;
    QToolButton *tbScrollLeft = nullptr;
    QWidget *scrollpanel = nullptr;
    QToolButton *tbDropDown = nullptr;
    QToolButton *tbScrollRight = nullptr;
    TPalettePanel *palettePanel = nullptr;
    QMenu *pmCategories = nullptr;
    QMenu *pmHiddenComponents = nullptr;
    QAction *actDeselect = nullptr;
    QAction *actFilter = nullptr;

    void SetPaletteSelection(const QString &text);
    void SetFiltered(bool filtered);
    void SetFilterString(const QString &text);
    void RefreshPages();
    void ShowPage(int index);
    void UpdateHiddenMenu();
    void ScrollLeft();
    void ScrollRight();
    bool CanScrollLeft() const;
    bool CanScrollRight() const;
    void UpdateScrollButtons();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void activate();
};
