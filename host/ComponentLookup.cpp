/*
 * Walks two trees: down through owned components to find one, and up through parents to explain
 * why a control or menu item cannot be used. The searches return the first match and do not test
 * root itself. The explanations name the nearest obstacle, beginning with the item asked about.
 */
#include "host/ComponentLookup.h"

#include "platform/ui/Control.h"
#include "platform/ui/Menus.h"

TComponent* FindNamed(const TComponent* root, const std::string& name)
{
    // A component owned directly by root wins over a deeper one of the same name, even one under
    // an earlier sibling.
    if (TComponent* own = root->FindComponent(name))
        return own;
    for (int i = 0; i < root->ComponentCount(); ++i)
        if (TComponent* found = FindNamed(root->Components(i), name))
            return found;
    return nullptr;
}

TComponent* FindFirst(const TComponent* root, bool (*matches)(TComponent*))
{
    for (int i = 0; i < root->ComponentCount(); ++i) {
        TComponent* component = root->Components(i);
        if (matches(component))
            return component;
        if (TComponent* found = FindFirst(component, matches))
            return found;
    }
    return nullptr;
}

std::string Unreachable(const TControl* control)
{
    for (const TControl* c = control; c; c = c->Parent()) {
        const std::string what = c == control ? control->Name() : control->Name() + "'s parent " + c->Name();
        // Hidden is tested first, so a control that is both hidden and disabled is reported as
        // hidden.
        if (!c->Visible())
            return what + " is hidden";
        if (!c->Enabled())
            return what + " is disabled";
    }
    return {};
}

std::string Unreachable(const TMenuItem* item)
{
    // Stops before the item without a parent, such as a menu's root, so that one's state does not
    // count.
    for (const TMenuItem* i = item; i && i->Parent(); i = i->Parent()) {
        const std::string what = i == item ? item->Name() : item->Name() + "'s parent " + i->Name();
        if (!i->Visible())
            return what + " is hidden";
        if (!i->Enabled())
            return what + " is disabled";
    }
    return {};
}
