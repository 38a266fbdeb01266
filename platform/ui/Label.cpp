/*
 * Shows a caption in a QLabel and, while FAutoSize is set, refits the bounds on each change of
 * caption.
 */
#include "platform/ui/Label.h"

#include "platform/ui/QtConvert.h"

#include <QLabel>

T_CLASS_IMPL(TLabel)

TLabel::TLabel(TComponent* owner) : TControl(owner)
{
    SetWidget(new QLabel);
    SetBounds(0, 0, 65, 17);
}

void TLabel::SetCaption(const std::string& caption)
{
    TControl::SetCaption(caption);
    if (auto* label = static_cast<QLabel*>(Widget()))
        label->setText(ToQString(caption));
    AdjustSize();
}

void TLabel::SetAutoSize(bool autoSize)
{
    FAutoSize = autoSize;
    AdjustSize();
}

void TLabel::AdjustSize()
{
    if (!FAutoSize || !Widget())
        return;
    // Only the size changes: the top left corner stays where it was placed.
    const QSize size = Widget()->sizeHint();
    SetBounds(Left(), Top(), size.width(), size.height());
}
