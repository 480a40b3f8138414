// CNavComboBox.cpp - keys, selection changes and button release.
#include "CNavComboBox.h"

#include "MouseFlags.h"
#include "NavControlOwner.h"

#include <QKeyEvent>

// Passes the operator's actions in a combo box on to the owner window, which is looked up afresh
// at each selection or release; without an owner, Qt's own handling simply goes on. The activated
// signal also fires when the entry already shown is picked again, so the owner may hear of an
// unchanged selection.
CNavComboBox::CNavComboBox(int orderId, QWidget* parent) : QComboBox(parent), m_orderId(orderId) {
    connect(this, &QComboBox::activated, this, [this](int) {
        NavControlOwner* owner = FindNavOwner(this);
        if (!owner) return;
        if (m_summaryMode) owner->OnSummaryComboChange();
        else owner->OnComboSelChange();
    });
}

bool CNavComboBox::event(QEvent* e) {
    // Before QWidget::event, which would move the focus on Tab.
    if (e->type() == QEvent::KeyPress && ReportNavKey(this, m_orderId, *static_cast<QKeyEvent*>(e), false)) {
        e->accept();
        return true;
    }
    return QComboBox::event(e);
}

void CNavComboBox::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        if (NavControlOwner* owner = FindNavOwner(this))
            owner->OnLButtonUp(MouseFlagsOf(*e), e->position().toPoint().x(), e->position().toPoint().y());
    QComboBox::mouseReleaseEvent(e);
}
