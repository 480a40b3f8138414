// CNavComboBox.h - drop-down list that reports to its owner window.
//
// Tab and Enter report the control order id forwards, Shift+Tab backwards
// (NavControlOwner::OnControlKey); these keys do not move Qt's focus. A
// selection the operator makes goes to OnComboSelChange, or in summary mode
// to OnSummaryComboChange (selections made by code report nothing). A left
// button release goes to OnLButtonUp in the control's own coordinates, then
// to the combo box itself. UI thread only.
#ifndef TAVIMO_APP_CNAVCOMBOBOX_H
#define TAVIMO_APP_CNAVCOMBOBOX_H

#include <QComboBox>

class CNavComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CNavComboBox(int orderId, QWidget* parent = nullptr);

    void SetSummaryMode(bool summary) { m_summaryMode = summary; }
    bool IsSummaryMode() const { return m_summaryMode; }
    int OrderId() const { return m_orderId; }

protected:
    bool event(QEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool m_summaryMode = false;
    int m_orderId;
};

#endif
