// CNavDateTimeCtrl.h - date field of a form that reports its keys.
//
// Tab, Shift+Tab and Enter all report order id 4 forwards to the owner
// (NavControlOwner::OnControlKey) and do not move Qt's focus. Date changes
// are reported to nobody: the form reads the date when it saves. Dates show
// in the user's short date format with a calendar drop-down.
#ifndef TAVIMO_APP_CNAVDATETIMECTRL_H
#define TAVIMO_APP_CNAVDATETIMECTRL_H

#include <QDateEdit>

class CNavDateTimeCtrl : public QDateEdit {
    Q_OBJECT
public:
    static constexpr int kOrderId = 4;
    explicit CNavDateTimeCtrl(QWidget* parent = nullptr);

protected:
    bool event(QEvent* e) override;
};

#endif
