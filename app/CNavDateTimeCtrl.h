// CNavDateTimeCtrl.h - date field of a form that reports its keys.
//
// Typing, the arrow keys and Tab work as in any date edit: Tab and Shift+Tab
// move between the date's sections; Tab from the last section and Shift+Tab
// from the first leave the field, reported to the owner with order id 4
// forwards or backwards (NavControlOwner::OnControlKey), as Enter is
// (forwards); Qt's focus does not move by itself. Date changes are reported
// to nobody: the form reads the date when it saves. Dates show in the user's
// short date format, years with four digits, with a calendar drop-down.
#ifndef TAVIMO_APP_CNAVDATETIMECTRL_H
#define TAVIMO_APP_CNAVDATETIMECTRL_H

#include <QDateEdit>

class CNavDateTimeCtrl : public QDateEdit {
    Q_OBJECT
public:
    static constexpr int kOrderId = 4;
    explicit CNavDateTimeCtrl(QWidget* parent = nullptr);

    /// The locale's date format with every two-digit year written with four.
    static QString FourDigitYears(const QString& format);

protected:
    bool event(QEvent* e) override;
    bool focusNextPrevChild(bool next) override;
};

#endif
