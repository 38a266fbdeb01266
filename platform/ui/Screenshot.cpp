/*
 * Renders a control's widget with QWidget::grab, or the MDI sub-window around it, and writes the
 * image to a file.
 */
#include "platform/ui/Screenshot.h"

#include "platform/ui/Control.h"
#include "platform/ui/QtConvert.h"

#include <QPixmap>
#include <QWidget>

bool SaveScreenshot(const TControl* control, const std::string& path)
{
    QWidget* widget = control ? control->Widget() : nullptr;
    if (!widget)
        return false;
    // A form inside an MDI frame is shown with its sub-window frame.
    QWidget* target = widget->parentWidget() && widget->isWindow() == false &&
                              widget->parentWidget()->inherits("QMdiSubWindow")
                          ? widget->parentWidget()
                          : widget;
    QPixmap pixmap = target->grab();
    // The format is given explicitly, so the file is a PNG whatever extension path has.
    return !pixmap.isNull() && pixmap.save(ToQString(path), "PNG");
}
