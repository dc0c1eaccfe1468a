#pragma once
// The object inspector's rows of design components: one row per property,
// PHP event or JavaScript event of the selected components, read from and
// written to their name=value lists.
//
// Which editor a row offers comes from the component library's registries
// (kept by the PHP personality): a registered plug-in editor (a "..."
// dialog, or its own drop-down), a value list (a drop-down), a Boolean
// (a check box), a password (bullets, no drop-down), else plain text.
// Properties named "Group.Member" gather under one group row.
//
// A row holds its component weakly: once the component is gone, the row
// shows nothing and changes nothing.

#include "shell/hub/uPropertyRows.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class TDesignComponent;
class TOstraPropertyEditor;
class TStringList;
struct TOstraPropertyEditorClass;

class TDesignProperty : public IProperty
{
public:
    // A row of the line of the component's list of that kind (line -1 and a
    // group name: a group row). The selection is what SetValue changes.
    TDesignProperty(TDesignComponent *component, const QList<TDesignComponent *> &selection, TPropertyKind kind,
                    int line, const QString &groupName = QString());
    ~TDesignProperty() override;

    // ---- IProperty
    QString GetName() const override;
    QString GetValue() const override;
    QString DisplayValue() const override;
    TPropertyKind Kind() const override { return FKind; }
    bool IsPassword() const override;
    bool GetIsDefault() const override;
    TPropertyEditorKind EditorKind() const override;
    QStringList GetValues() const override;
    QString SetValue(const QString &value) override;
    QString Edit() override;
    QString StatusClick() override;
    bool HasSubProperties() const override { return IsGroup(); }
    TPropertyRows GetProperties() const override;
    // A Boolean's check box (16), else the plug-in editor's picture.
    int GetStatusWidth() const override;
    void DrawStatus(QPainter &painter, const QRect &rect) const override;
    // The plug-in editor draws the entries of its list.
    bool ListDrawValue(const QString &value, QPainter &painter, const QRect &rect, bool selected) const override;

    // ---- The row's place
    TDesignComponent *Component() const;
    bool IsGroup() const { return FLine < 0; }
    // The property's full name in its list ("Font.Size"; the group name
    // for a group row).
    QString LineName() const;
    // A member of a group row (the line of one of its properties).
    void AddMember(int line) { FMembers.append(line); }
    const QList<int> &Members() const { return FMembers; }
    // The registered plug-in editor's class, when the row has one.
    const TOstraPropertyEditorClass *PluginEditorClass() const;

    // A property whose value list has exactly one entry (not a password):
    // it names a component, or a method that lists the values.
    static bool IsReferenceList(TDesignComponent *component, const QString &propertyName);

protected:
    TStringList *boundList() const;
    bool isBoolean() const;
    // A number row refuses a value that is no whole number.
    bool isNumber() const;
    // The values of the class's list for the row (empty when it has none:
    // no list, a plug-in editor's, a reference, a Boolean); a value outside
    // them is refused.
    QStringList enumeration() const;
    QString setOn(TDesignComponent *target, const QString &value);
    // A component of the row belongs to a read-only design, which takes no
    // value.
    bool readOnlyDesign() const;
    // Why a value cannot be set on a placeholder of the row (its values are
    // written back as read); empty when none is one.
    QString placeholderRefusal() const;
    QString createEventHandler();
    QString runPluginEditor();
    // The row's plug-in editor, made when first needed and kept for the
    // row's life (null when the property has none).
    TOstraPropertyEditor *pluginEditor() const;
    QStringList referenceValues(const QString &className) const;
    QStringList methodValues(const QString &entry) const;

    QPointer<TDesignComponent> FComponent;
    QList<QPointer<TDesignComponent>> FSelection;
    TPropertyKind FKind;
    int FLine;
    QString FGroupName;
    QList<int> FMembers;
    mutable std::unique_ptr<TOstraPropertyEditor> FPluginEditor;
    mutable bool FPluginEditorMade = false;
};

// A property that names another component of the page (or "Page.Name" of
// an included page).
class TDesignReferenceProperty : public TDesignProperty
{
public:
    using TDesignProperty::TDesignProperty;
    // The component the value names on the component's page; null when the
    // value is empty or names none.
    TDesignComponent *GetComponentReference() const;
    QObject *ReferencedObject() const override;
};

// The rows of the selection's first object when it is a design component
// (none otherwise): its properties, PHP events or JavaScript events (the
// last of those asked wins). With several components selected, only the
// properties all of them have, with the first one's values, and never
// "Name".
bool GetDesignComponentProperties(const QList<QObject *> &selection, TPropertyKinds kinds, TPropertyRows &rows);
// Lets the object inspector ask for design components' rows (once).
void RegisterDesignPropertyProvider();
