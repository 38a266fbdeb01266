/*
 * Links the widgets of controls into a tab order and binds key sequences to commands through
 * QShortcut objects parented to the scope's widget.
 */
#include "platform/ui/FocusChain.h"

#include "platform/ui/Control.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/QtConvert.h"

#include <QPointer>
#include <QShortcut>
#include <QWidget>

void SetTabChain(const std::vector<TControl*>& controls)
{
    QWidget* previous = nullptr;
    for (TControl* control : controls) {
        QWidget* widget = control ? control->Widget() : nullptr;
        if (!widget)
            continue;
        // Qt links widgets in pairs, so a skipped entry joins its neighbours: A, null, B links A
        // to B.
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

struct TKeyCommand::Impl {
    QPointer<QShortcut> Shortcut; // child of the scope's widget
};

TKeyCommand::TKeyCommand(TControl& scope, const std::string& keys, std::function<void()> command)
    : FImpl(std::make_unique<Impl>())
{
    QWidget* widget = scope.Widget();
    if (!widget)
        return;
    auto* shortcut = new QShortcut(QKeySequence::fromString(ToQString(keys), QKeySequence::PortableText), widget);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, shortcut,
                     [&scope, command = std::move(command)] { RunGuarded(&scope, command); });
    FImpl->Shortcut = shortcut;
}

TKeyCommand::~TKeyCommand()
{
    // The pointer is null when the scope's widget has already deleted the shortcut; deleting null
    // does nothing.
    delete FImpl->Shortcut.data();
}
