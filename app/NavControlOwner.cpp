// NavControlOwner.cpp - owner lookup and the navigation keys.
#include "NavControlOwner.h"

#include <QKeyEvent>
#include <QWidget>

NavControlOwner* FindNavOwner(const QWidget* control) {
    // The cast goes from QWidget across to an interface unrelated to it, so an owner must derive
    // from both.
    for (QWidget* w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* owner = dynamic_cast<NavControlOwner*>(w)) return owner;
    return nullptr;
}

bool ReportNavKey(const QWidget* control, int orderId, const QKeyEvent& key, bool alwaysForward) {
    const int k = key.key();
    const bool shift = key.modifiers() & Qt::ShiftModifier;
    bool forward;
    // Shift+Tab can arrive as Backtab or as Tab with the shift modifier; both are handled alike.
    if (k == Qt::Key_Backtab || (k == Qt::Key_Tab && shift)) forward = alwaysForward;
    else if (k == Qt::Key_Tab || k == Qt::Key_Return || k == Qt::Key_Enter) forward = true;
    else return false;
    // Without an owner the key still counts as handled.
    if (NavControlOwner* owner = FindNavOwner(control)) owner->OnControlKey(orderId, forward);
    return true;
}
