/*
 * Ties a key sequence to a control's widget through a QShortcut and runs OnExecute when it fires.
 * A new key, a new control or the control's removal all end in Bind, which deletes the old
 * shortcut and makes a new one if it can.
 */
#include "platform/ui/ShortCutKey.h"

#include "platform/ui/Control.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/QtConvert.h"

#include <QPointer>
#include <QShortcut>
#include <QWidget>

T_CLASS_IMPL(TShortCutKey)

struct TShortCutKey::TImpl {
    // The widget may delete the shortcut first; the pointer then turns null and a later delete
    // does nothing.
    QPointer<QShortcut> Shortcut; // owned by the control's widget
};

TShortCutKey::TShortCutKey(TComponent* owner) : TComponent(owner), FImpl(std::make_unique<TImpl>()) {}

TShortCutKey::~TShortCutKey()
{
    delete FImpl->Shortcut.data();
}

void TShortCutKey::SetShortCut(TShortCut shortCut)
{
    FShortCut = shortCut;
    Bind();
}

void TShortCutKey::SetControl(TControl* control)
{
    ReplaceReference(FControl, control);
    Bind();
}

void TShortCutKey::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == FControl) {
        // Cleared before Bind, so that Bind doesn't ask the departing control for its widget.
        FControl = nullptr;
        Bind();
    }
}

void TShortCutKey::Bind()
{
    delete FImpl->Shortcut.data();
    QWidget* widget = FControl ? FControl->Widget() : nullptr;
    if (!widget || FShortCut == 0)
        return;
    auto* shortcut = new QShortcut(ToKeySequence(FShortCut), widget);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, shortcut, [this] {
        if (OnExecute)
            RunGuarded(this, [this] { OnExecute(this); });
    });
    FImpl->Shortcut = shortcut;
}
