#pragma once
// The "ACL Rules Editor": named rule sets of an access control component,
// each with role rules (who) and resource rules (what, which right, allow
// or deny), and the property editor that reads them from and writes them to
// the property's serialized array.

#include "plugins/ostratools/Ostraintf.h"
#include "plugins/sarvelo/uSarveloExport.h"

#include <QDialog>
#include <QFrame>
#include <QScrollArea>

#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

using TRuleValues = std::shared_ptr<QStringList>;
using TRuleValueLists = QList<TRuleValues>;

// One rule set: its role rules (type, value) and resource rules (type,
// value1, value2, right, perm).
class SARVELO_EXPORT TRuleSet
{
public:
    TRuleValueLists roles;
    TRuleValueLists resources;
};

// One row of a rules panel: a label and a combo box per column.
class SARVELO_EXPORT TRule : public QFrame
{
    Q_OBJECT
public:
    explicit TRule(QWidget *parent = nullptr);

    bool FSelected = false;
    QList<QLabel *> labels;
    QList<QComboBox *> combos;
    // The rule's values, shared with its rule set's list (setlist).
    TRuleValues values;
    TRuleValueLists *setlist = nullptr;

    void SetSelected(bool selected);
};

class SARVELO_EXPORT TRulesPanel : public QScrollArea
{
    Q_OBJECT
public:
    TRulesPanel(int columnCount, QWidget *parent = nullptr);

    TRule *FSelectedRule = nullptr;
    int FColumnCount = 2;
    bool inupdate = false;
    bool loading = false;

    QList<TRule *> Rules() const { return FRules; }
    // Adds a row at the bottom and selects it. With a value list given the
    // row shows it; otherwise a new value list with the default values is
    // appended to setlist (when given).
    TRule *AddNewRule(TRuleValueLists *setlist, TRuleValues values = {});
    // Rebuilds the rows from a rule set's list (none: no rows).
    void Rebuild(TRuleValueLists *setlist);
    void Clear();
    void SelectRule(TRule *rule);
    // Removes the selected rule's values from its set and its row; the row
    // below, else the row above, becomes the selection.
    void DeleteSelectedRule();
    // The combo boxes take the row's values (after reading stored values).
    void UpdateCombos(TRule *rule);
    // After rows are built from stored values: rows whose type is not the
    // first of its list take their type's layout.
    void ApplyTypes();

    virtual void OnCombosChange(TRule *rule);
    virtual void OnCombosExit(TRule *rule, int column);
    virtual void OnTypeComboChange(TRule *rule);
    virtual void AddControlsToRule(TRule *rule);

    // The values of a new rule.
    virtual QStringList DefaultValues() const = 0;

signals:
    void SelectionChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Sets a combo box's list keeping its text (editable) or the entry of
    // that text (fixed lists; none when it is not there).
    static void SetComboItems(QComboBox *combo, const QStringList &items);
    static void SetComboText(QComboBox *combo, const QString &text);
    void CopyCombosToValues(TRule *rule);
    void AddColumn(TRule *rule, int column, const QString &label, int width, bool editable,
                   const QStringList &items);

private:
    void LayoutRows();
    QWidget *bufferpanel = nullptr;
    QList<TRule *> FRules;
};

class SARVELO_EXPORT TRolesPanel : public TRulesPanel
{
    Q_OBJECT
public:
    explicit TRolesPanel(QWidget *parent = nullptr);
    QStringList availableroles;
    QStringList availableusers;

    void OnCombosExit(TRule *rule, int column) override;
    void OnTypeComboChange(TRule *rule) override;
    void AddControlsToRule(TRule *rule) override;
    QStringList DefaultValues() const override;

private:
    QStringList &ListFor(const QString &type);
};

class SARVELO_EXPORT TResourcesPanel : public TRulesPanel
{
    Q_OBJECT
public:
    explicit TResourcesPanel(QWidget *parent = nullptr);
    QStringList availablepages;
    QStringList availableactions;
    QStringList availablecontrols;
    // Action list name=action pairs: the actions of every action list on
    // the page, read from its "Actions" property when the panel is made.
    QStringList actionsforaction;
    QStringList controlsforcontrol;

    void OnCombosChange(TRule *rule) override;
    void OnCombosExit(TRule *rule, int column) override;
    void OnTypeComboChange(TRule *rule) override;
    void AddControlsToRule(TRule *rule) override;
    QStringList DefaultValues() const override;

    // The names of the actions an action list of the page holds.
    static QStringList ActionsOf(const QString &actionList);

private:
    // Column 2's list follows column 1 for Action and Control rules.
    void FillSecondColumn(TRule *rule);
    QStringList *ListFor(const QString &type);
    QList<QString> FLastFirstColumn;
};

class SARVELO_EXPORT TfrmACLRulesEditorDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmACLRulesEditorDlg(QWidget *owner = nullptr);
    ~TfrmACLRulesEditorDlg() override;

    QListWidget *lbRuleSets = nullptr;
    QLineEdit *edRulesetName = nullptr;
    TRolesPanel *roles = nullptr;
    TResourcesPanel *resources = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QAction *RuleSetAddCommand = nullptr;
    QAction *RuleSetDeleteCommand = nullptr;
    QAction *RuleSetUpCommand = nullptr;
    QAction *RuleSetupDownCommand = nullptr;
    QAction *RoleAddCommand = nullptr;
    QAction *RoleDeleteCommand = nullptr;
    QAction *ResourceAddCommand = nullptr;
    QAction *ResourceDeleteCommand = nullptr;
    QAction *InsertRuleCommand = nullptr;

    // The rule set shown, or none.
    TRuleSet *selectedruleset = nullptr;

    TRuleSet *addNewRuleset(const QString &name = QString());
    void deleteSelectedRuleset();
    TRuleSet *RuleSetAt(int index) const;
    // Adds a role or resource rule to the selected rule set.
    TRule *AddRole();
    TRule *AddResource();
    // Reads a stored value (a serialized array of rule sets).
    void ReadRules(const QString &value);
    QString getRulesinArrayFormat() const;

private:
    void RuleSetSelected();
    void UpdateCommands();
    void MoveRuleSet(int delta);
    std::vector<std::unique_ptr<TRuleSet>> FRuleSets;
};

class SARVELO_EXPORT TACLRulesPropertyEditor : public TOstraPropertyEditor
{
    Q_OBJECT
public:
    using TOstraPropertyEditor::TOstraPropertyEditor;
    QString getDisplayText() override;
    TOstraPropertyEditorStyles getStyle() override;
    bool Execute(const QString &value, QString &newValue) override;
};

SARVELO_EXPORT const TOstraPropertyEditorClass &ACLRulesPropertyEditorClass();
// Registers the editor for ZACL.Rules.
SARVELO_EXPORT void RegisterACLRulesEditor();
