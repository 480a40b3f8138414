// MouseFlags.h - the key and button flags that mouse handlers receive with a
// click (as the screens test them: 0x01 left button down, 0x04 Shift,
// 0x08 Ctrl), made from a Qt mouse event.
#ifndef TAVIMO_PLATFORM_QT_MOUSEFLAGS_H
#define TAVIMO_PLATFORM_QT_MOUSEFLAGS_H

#include <QMouseEvent>

#include <cstdint>

enum MouseFlag : uint32_t {
    MouseLeftButton = 0x0001,
    MouseRightButton = 0x0002,
    MouseShift = 0x0004,
    MouseControl = 0x0008,
    MouseMiddleButton = 0x0010,
};

/// Flags of the buttons still held and the modifier keys at the event.
inline uint32_t MouseFlagsOf(const QMouseEvent& event) {
    uint32_t f = 0;
    if (event.buttons() & Qt::LeftButton) f |= MouseLeftButton;
    if (event.buttons() & Qt::RightButton) f |= MouseRightButton;
    if (event.buttons() & Qt::MiddleButton) f |= MouseMiddleButton;
    if (event.modifiers() & Qt::ShiftModifier) f |= MouseShift;
    if (event.modifiers() & Qt::ControlModifier) f |= MouseControl;
    return f;
}

#endif
