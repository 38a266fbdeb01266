/*
 * Types a key sequence into a control through Qt's own event path, and tells whether a control
 * holds the focus. SendKeys checks the whole sequence first, then activates the window, sets the
 * focus and passes the keys one by one to TypeKey. The control's widget is only the fallback
 * target: events go to the focus widget of the moment, so a Tab in the sequence can move the keys
 * after it to another widget.
 */
#include "platform/ui/KeyInput.h"

#include "platform/ui/Control.h"
#include "platform/ui/QtConvert.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

// The toolkit's entry that its own test library types keys through: the
// shortcut override event to the object, then the shortcut map; true when a
// shortcut took the key.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace {

// The text a key types: printable keys without Ctrl or Alt.
QString KeyText(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return QStringLiteral("\t");
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return QStringLiteral("\r");
    if (key == Qt::Key_Escape)
        return QStringLiteral("\x1b");
    // Qt numbers the Latin-1 keys by their upper-case character, so Key_A is 0x41 and gives "a",
    // or "A" with Shift. Keys outside that range, such as the arrows, type no text.
    if (key < Qt::Key_Space || key > Qt::Key_ydiaeresis)
        return {};
    const QChar c(static_cast<char16_t>(key));
    return (modifiers & Qt::ShiftModifier) ? QString(c.toUpper()) : QString(c.toLower());
}

QWidget* FocusTarget(QWidget* fallback)
{
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus : fallback;
}

void TypeKey(QKeyCombination combination, QWidget* fallback)
{
    Qt::Key key = combination.key();
    Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    if (key == Qt::Key_Tab && (modifiers & Qt::ShiftModifier))
        key = Qt::Key_Backtab; // what a keyboard sends for Shift+Tab
    const QString text = KeyText(key, modifiers);
    const ulong time = static_cast<ulong>(QDateTime::currentMSecsSinceEpoch());
    QWidget* target = FocusTarget(fallback);
    if (!qt_sendShortcutOverrideEvent(target, time, key, modifiers, text, false, 1)) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    // The focus is looked up again because the press or the shortcut may have moved it.
    QApplication::sendEvent(FocusTarget(fallback), &release);
    QApplication::processEvents();
}

} // namespace

bool SendKeys(TControl& control, const std::string& keys, std::string& error)
{
    QWidget* widget = control.Widget();
    if (!widget) {
        error = control.Name() + " has no widget";
        return false;
    }
    const QKeySequence sequence = QKeySequence::fromString(ToQString(keys), QKeySequence::PortableText);
    if (sequence.isEmpty()) {
        error = "not a key sequence: " + keys;
        return false;
    }
    // Every key is checked before any is typed, so a bad sequence changes neither focus nor
    // contents.
    for (int i = 0; i < sequence.count(); ++i)
        if (sequence[i].key() == Qt::Key_unknown) {
            error = "not a key sequence: " + keys;
            return false;
        }
    QWidget* window = widget->window();
    // A widget gets the keyboard focus only in an active window, so the activation and its events
    // come before setFocus.
    if (!window->isActiveWindow()) {
        window->activateWindow();
        QApplication::processEvents();
    }
    widget->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    for (int i = 0; i < sequence.count(); ++i)
        TypeKey(sequence[i], widget);
    return true;
}

bool HasFocus(const TControl& control)
{
    QWidget* widget = control.Widget();
    QWidget* focus = QApplication::focusWidget();
    // In a control built of several widgets the focus sits on a child, so being its ancestor
    // counts too.
    return widget && focus && (focus == widget || widget->isAncestorOf(focus));
}
