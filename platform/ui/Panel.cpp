/*
 * Draws a container with up to two bevels, a border and a centred caption, and keeps child
 * controls inside that frame. The widget reads the panel's properties at each paint, so a setter
 * only has to ask for a repaint; a bevel change also realigns the children, as their room may
 * differ. FrameSize and paintEvent must count the same widths, or children would overlap the
 * frame.
 */
#include "platform/ui/Panel.h"

#include "platform/ui/QtConvert.h"

#include <QPainter>
#include <QWidget>
#include <qdrawutil.h>

T_CLASS_IMPL(TPanel)

namespace {

// Draws the panel's bevels and its caption.
class TPanelWidget : public QWidget {
public:
    explicit TPanelWidget(const TPanel* panel) : FPanel(panel) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QRect r = rect();
        painter.fillRect(r, palette().color(QPalette::Window)); // a panel is opaque
        auto bevel = [&](TBevelCut cut) {
            if (cut == bvNone)
                return;
            const int w = FPanel->BevelWidth();
            // bvSpace draws nothing but still takes its width below.
            if (cut != bvSpace)
                qDrawShadePanel(&painter, r, palette(), cut == bvLowered, w);
            r.adjust(w, w, -w, -w);
        };
        bevel(FPanel->BevelOuter());
        const int border = FPanel->BorderWidth();
        r.adjust(border, border, -border, -border);
        bevel(FPanel->BevelInner());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(r, Qt::AlignCenter, ToQString(FPanel->Caption()));
    }

private:
    const TPanel* FPanel;
};

} // namespace

TPanel::TPanel(TComponent* owner) : TWinControl(owner)
{
    SetWidget(new TPanelWidget(this));
    SetBounds(0, 0, 185, 41);
}

void TPanel::Changed()
{
    if (Widget())
        Widget()->update();
    Realign();
}

void TPanel::SetBevelOuter(TBevelCut bevel) { FBevelOuter = bevel; Changed(); }
void TPanel::SetBevelInner(TBevelCut bevel) { FBevelInner = bevel; Changed(); }

void TPanel::SetCaption(const std::string& caption)
{
    TWinControl::SetCaption(caption);
    if (Widget())
        Widget()->update();
}

int TPanel::FrameSize() const
{
    int size = FBorderWidth;
    if (FBevelOuter != bvNone)
        size += FBevelWidth;
    if (FBevelInner != bvNone)
        size += FBevelWidth;
    return size;
}

void TPanel::AdjustClientRect(TRect& rect) const
{
    // With the default raised outer bevel the size is 1, so a rect of 0, 0, 185, 41 becomes 1, 1,
    // 184, 40.
    const int size = FrameSize();
    rect.Left += size;
    rect.Top += size;
    rect.Right -= size;
    rect.Bottom -= size;
}
