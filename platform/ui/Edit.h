#pragma once
// A one-line text edit. OnChange follows every change of the text, typed or
// set by code; Esc while it has the focus clears a text that is not empty
// (an empty edit leaves Esc to the window).

#include "platform/ui/Control.h"

#include <string>

class PLATFORM_API TEdit : public TWinControl {
    T_CLASS(TEdit, TWinControl)
public:
    explicit TEdit(TComponent* owner);
    ~TEdit() override;

    std::string Text() const;
    void SetText(const std::string& text);
    // The grey text shown while the edit is empty.
    std::string PlaceholderText() const;
    void SetPlaceholderText(const std::string& text);
    // At most this many characters can be typed or set.
    void SetMaxLength(int characters);

    TNotifyEvent OnChange;
    virtual void Change();
};
