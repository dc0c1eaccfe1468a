#pragma once
// The code template popup of a memo: a list of named snippets, shown at the
// caret, filtered by the word before the caret; the chosen template replaces
// that word. In a template's code, the first "|" marks where the caret goes;
// every line after the first is indented like the caret's line.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QFrame;
class QTreeWidget;
class TSyntaxMemo;

struct TCodeTemplate
{
    QString Name;         // the shortcut
    QString Description;
    QStringList Code;
    bool Advanced = false;
};

enum TTemplateOption {
    ctIncludeOwn = 1,       // the popup's own templates are offered (it has no others)
    ctEnableSearch = 2,     // typing while the list is open narrows it
    ctDisplayShortCut = 4,  // the shortcut is shown beside the description
    ctRightDesc = 8,        // the description is the right-hand column
    ctFiltered = 16,        // only templates that start with the word before the caret
};

class TTemplatePopup : public QObject
{
    Q_OBJECT
public:
    explicit TTemplatePopup(QObject *owner = nullptr);
    ~TTemplatePopup() override;

    QList<TCodeTemplate> Templates;
    bool AutoSelect = true;   // a single match is inserted without showing the list
    bool Resizable = true;
    int Options = ctEnableSearch | ctFiltered;
    int Width = 300;
    int Height = 100;
    // Called when the list closes; Width and Height hold its last size.
    std::function<void()> OnCloseUp;

    TSyntaxMemo *Memo() const { return FMemo; }
    void SetMemo(TSyntaxMemo *memo);

    // Shows the list at the caret; false when no template fits.
    bool Execute();
    bool IsShown() const;
    void CloseUp(bool insert);
    // Inserts a template at the caret in place of the word before it.
    void InsertTemplate(int index);
    // The indexes of the templates the list offers for a typed word.
    QList<int> Matching(const QString &word) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Fill();
    QString WordBeforeCaret(int *start) const;

    QPointer<TSyntaxMemo> FMemo;
    QFrame *FFrame = nullptr;
    QTreeWidget *FList = nullptr;
    QString FFilter;
    int FWordStart = 0;
};
