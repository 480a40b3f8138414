// NavControlOwner.h - what the form controls report to the window they sit
// in (the main window implements it).
//
// The controls find their owner by walking up their parent windows to the
// first one that implements this interface; without one they report nothing.
#ifndef TAVIMO_APP_NAVCONTROLOWNER_H
#define TAVIMO_APP_NAVCONTROLOWNER_H

#include <cstdint>

class QWidget;

class NavControlOwner {
public:
    virtual ~NavControlOwner() = default;
    /// Tab (forward), Shift+Tab (backwards) or Enter (forward) in the control
    /// with the given order id.
    virtual void OnControlKey(int orderId, bool forward) = 0;
    /// A combo box's selection was changed by the operator (normal mode).
    virtual void OnComboSelChange() = 0;
    /// The same for a combo box in summary mode.
    virtual void OnSummaryComboChange() = 0;
    /// The operator changed the text of an edit box.
    virtual void OnEditChange() = 0;
    /// The left button was released over a control; (x, y) in the control's
    /// own client coordinates, flags as MouseFlagsOf.
    virtual void OnLButtonUp(uint32_t flags, int x, int y) = 0;
};

/// The first parent of control (not control itself) that is an owner, or nullptr.
NavControlOwner* FindNavOwner(const QWidget* control);

/// Key handling shared by the controls: Tab, Shift+Tab and Enter of a key
/// press go to the owner's OnControlKey; true when the event was such a key.
/// alwaysForward: Shift+Tab also counts as forward (the date control).
bool ReportNavKey(const QWidget* control, int orderId, const class QKeyEvent& key, bool alwaysForward);

#endif
