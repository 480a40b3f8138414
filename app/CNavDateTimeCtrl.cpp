// CNavDateTimeCtrl.cpp - keys of the date field.
#include "CNavDateTimeCtrl.h"

#include "NavControlOwner.h"

#include <QKeyEvent>
#include <QLocale>

// Sets up a date field that starts at today and offers each key press to ReportNavKey first; a key
// reported there never reaches QDateEdit.
CNavDateTimeCtrl::CNavDateTimeCtrl(QWidget* parent) : QDateEdit(parent) {
    setCalendarPopup(true);
    setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    setDate(QDate::currentDate());
}

bool CNavDateTimeCtrl::event(QEvent* e) {
    if (e->type() == QEvent::KeyPress && ReportNavKey(this, kOrderId, *static_cast<QKeyEvent*>(e), true)) {
        e->accept();
        return true;
    }
    return QDateEdit::event(e);
}
