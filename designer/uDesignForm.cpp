#include "designer/uDesignForm.h"

#include "designer/uDesignServices.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uModules.h"

TDesignForm::TDesignForm(QWidget *parent)
    : QWidget(parent)
{
}

TDesignForm::~TDesignForm()
{
    ClearComponents();
    if (FOwnsRoot && FRoot)
        delete FRoot.data();
}

void TDesignForm::SetRootComponent(TDesignComponent *root, bool owned)
{
    if (FOwnsRoot && FRoot && FRoot != root)
        delete FRoot.data();
    FRoot = root;
    FOwnsRoot = owned && root;
    if (root)
        root->SetDesignForm(this);
}

TModule *TDesignForm::Module() const
{
    return FModule.data();
}

void TDesignForm::SetModule(TModule *module)
{
    FModule = module;
}

QList<TDesignComponent *> TDesignForm::Components() const
{
    return FComponents;
}

TDesignComponent *TDesignForm::FindComponent(const QString &name) const
{
    for (TDesignComponent *component : FComponents)
        if (component->Name().compare(name, Qt::CaseInsensitive) == 0)
            return component;
    return nullptr;
}

QString TDesignForm::UniqueName(const QString &baseName) const
{
    for (int number = 1;; ++number) {
        const QString name = baseName + QString::number(number);
        if (!FindComponent(name) && Name().compare(name, Qt::CaseInsensitive) != 0)
            return name;
    }
}

QList<TDesignComponent *> TDesignForm::ChildComponents() const
{
    QList<TDesignComponent *> result;
    for (QObject *child : children())
        if (auto *component = qobject_cast<TDesignComponent *>(child); component && component != FRoot)
            result << component;
    return result;
}

void TDesignForm::ClearComponents()
{
    // Children first, so a container never frees a component the list
    // still holds.
    FClearing = true;
    while (!FComponents.isEmpty())
        delete FComponents.takeLast();
    FClearing = false;
}

void TDesignForm::RegisterReferenceLinks()
{
    QList<TDesignComponent *> all = FComponents;
    if (FRoot)
        all.prepend(FRoot);
    for (TDesignComponent *component : all) {
        const TStringList &props = component->Properties();
        for (int i = 0; i < props.Count(); ++i) {
            const QString name = props.Names(i);
            if (name.isEmpty() || !HasReferenceValueList(component, name))
                continue;
            AddLinkedProperty(component, name);
            UpdatePropertyLink(component, name, props.ValueFromIndex(i), QString());
        }
    }
}

TDesignComponent *TDesignForm::CreateComponent(const QString &className)
{
    TDesignComponent *component = nullptr;
    if (FFactory) {
        component = FFactory(this, className);
    } else {
        component = TDesignComponent::CreateDesign(this, nullptr, className);
        component->SetRequires(DesignServices().ComponentUnit(className));
        DesignServices().LoadClassInfo(component);
    }
    if (!component)
        return nullptr;
    // A class that is a component but no control is non-visual: an icon of
    // fixed size whose place the form file keeps.
    const TStringList &parents = component->Parents();
    if (parents.IndexOf(QStringLiteral("Control")) < 0 && parents.IndexOf(QStringLiteral("Component")) >= 0) {
        component->SetIsIconic(true);
        component->setFixedSize(32, 32);
    }
    return component;
}

void TDesignForm::NotifyModified()
{
    emit Modified();
}

void TDesignForm::InsertComponent(TDesignComponent *component)
{
    if (component && !FComponents.contains(component))
        FComponents << component;
}

void TDesignForm::RemoveComponent(TDesignComponent *component)
{
    FComponents.removeAll(component);
}
