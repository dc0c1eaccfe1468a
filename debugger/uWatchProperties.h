#pragma once
// The watch properties dialog: expression (with its history in the
// registry, "HistoryLists\WatchProperties"), group, repeat count, digits,
// enabled, and the display format.
//
// While it exists it is the hub's Watch Properties dialog: typing "->" in
// the expression box opens the code completion list (through the hub, with
// the code insight context of the editor the list last served); while the
// list shows, Enter takes the chosen member, Escape closes the list, and
// the keys that move through a list go to it.

#include "shell/hub/uHubLinks.h"

#include <QDialog>
#include <QPointer>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QCompleter;
class QLineEdit;
class TIDEIntf;

class TWatchProperties : public QDialog, public TWatchPropertiesLink
{
    Q_OBJECT
public:
    explicit TWatchProperties(QWidget *owner = nullptr);
    ~TWatchProperties() override;

    QComboBox *cbExpression;
    QComboBox *cbGroupName;
    QLineEdit *edRepeatCount;
    QLineEdit *edDigits;
    QCheckBox *cbEnabled;
    QCheckBox *cbVisualizer;
    QCheckBox *cbSideEffects;
    // The display formats 0 to 8 (Default, 7, at the start).
    QButtonGroup *rgFormat;

    int DisplayFormat() const;
    void SetDisplayFormat(int format);
    // OK: the expression goes into its history, which is stored. While
    // the completion list shows, OK takes its choice and the dialog stays.
    void OKClick();
    // Cancel closes an open completion list only, else the dialog.
    void CancelClick();
    // The box's text without every occurrence of the completion prefix and
    // then of its selected text (both ignoring case): the list's filter.
    QString GetTypedExpression() const;
    // A key was released in the expression box: a changed text narrows an
    // open list, and a text ending in "->" opens it.
    void ExpressionKeyUp();

    // ---- TWatchPropertiesLink
    bool IsOpen() const override;
    QString TypedPrefix() const override { return FPrefix; }
    QString TypedExpression() const override { return GetTypedExpression(); }
    void SetExpression(const QString &text) override;
    void SetAutoComplete(bool on) override;
    QRect ExpressionBoxRect() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    TCompletionListLink *List() const;
    bool ListShowing() const;
    // A key for the open list: true when it was taken.
    bool ListKey(int key);

    QPointer<TIDEIntf> FHub;
    QPointer<QCompleter> FCompleter;
    QString FLastText;
    QString FPrefix;
};
