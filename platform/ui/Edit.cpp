/*
 * Shows a one-line text control through a QLineEdit and handles Esc inside that widget. Clearing
 * by Esc, typing and SetText all surface as textChanged, which the constructor routes through
 * RunGuarded to Change and on to OnChange. The text is held only by the widget, so the accessors
 * first check that it still exists.
 */
#include "platform/ui/Edit.h"
#include "platform/ui/EventGuard.h"

#include "platform/ui/QtConvert.h"

#include <QKeyEvent>
#include <QLineEdit>

T_CLASS_IMPL(TEdit)

namespace {

class TLineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    bool event(QEvent* event) override
    {
        // Before the window's shortcuts: Esc clears the text while there is one.
        if (event->type() == QEvent::ShortcutOverride && IsEsc(event) && !text().isEmpty()) {
            // Accepting the override makes Qt deliver Esc as an ordinary key press, which
            // keyPressEvent then turns into a clear.
            event->accept();
            return true;
        }
        return QLineEdit::event(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (IsEsc(event) && !text().isEmpty()) {
            clear();
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    static bool IsEsc(QEvent* event)
    {
        // The cast holds only for key events, so event() must test the type before calling this.
        auto* key = static_cast<QKeyEvent*>(event);
        return key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
    }
};

} // namespace

TEdit::TEdit(TComponent* owner) : TWinControl(owner)
{
    ClickOnMouseUp = false;
    auto* edit = new TLineEdit;
    edit->setClearButtonEnabled(true);
    QObject::connect(edit, &QLineEdit::textChanged, SignalContext(),
                     [this](const QString&) { RunGuarded(this, [this] { Change(); }); });
    SetWidget(edit);
    SetBounds(0, 0, 121, 21);
}

TEdit::~TEdit()
{
    // The base destructor frees the widget after OnChange is gone, so its signals must stop here.
    DetachWidget();
}

std::string TEdit::Text() const
{
    auto* edit = static_cast<QLineEdit*>(Widget());
    return edit ? FromQString(edit->text()) : std::string();
}

void TEdit::SetText(const std::string& text)
{
    if (auto* edit = static_cast<QLineEdit*>(Widget()))
        edit->setText(ToQString(text));
}

std::string TEdit::PlaceholderText() const
{
    auto* edit = static_cast<QLineEdit*>(Widget());
    return edit ? FromQString(edit->placeholderText()) : std::string();
}

void TEdit::SetPlaceholderText(const std::string& text)
{
    if (auto* edit = static_cast<QLineEdit*>(Widget()))
        edit->setPlaceholderText(ToQString(text));
}

void TEdit::SetMaxLength(int characters)
{
    if (auto* edit = static_cast<QLineEdit*>(Widget()))
        edit->setMaxLength(characters);
}

void TEdit::Change()
{
    if (OnChange)
        OnChange(this);
}
