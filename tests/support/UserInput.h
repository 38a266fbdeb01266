#pragma once
// What a user's mouse and keyboard do to a widget, for tests of the views.

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

// A left click in the middle of a header section.
inline void ClickHeaderSection(QHeaderView& header, int logicalIndex)
{
    const QPoint at(header.sectionViewportPosition(logicalIndex) + header.sectionSize(logicalIndex) / 2,
                    header.height() / 2);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, header.viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(header.viewport(), &event);
    }
}

inline void PressSpace(QWidget& widget)
{
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(&widget, &event);
}
