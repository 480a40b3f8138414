// CNavDateTimeCtrl.cpp - keys and format of the date field.
#include "CNavDateTimeCtrl.h"

#include "NavControlOwner.h"

#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpression>

// Sets up the date field and routes the keys that leave it. Enter is caught in event before
// QDateEdit sees it, while Tab and Shift+Tab arrive through focusNextPrevChild.
CNavDateTimeCtrl::CNavDateTimeCtrl(QWidget* parent) : QDateEdit(parent) {
    setCalendarPopup(true);
    setDisplayFormat(FourDigitYears(QLocale().dateFormat(QLocale::ShortFormat)));
    setDate(QDate::currentDate());
}

QString CNavDateTimeCtrl::FourDigitYears(const QString& format) {
    QString out = format;
    // The pattern takes a whole run of y, so dd.MM.yy becomes dd.MM.yyyy and yyyy stays four long.
    out.replace(QRegularExpression("y+"), "yyyy");
    return out;
}

bool CNavDateTimeCtrl::event(QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (NavControlOwner* owner = FindNavOwner(this)) owner->OnControlKey(kOrderId, true);
            e->accept();
            return true;
        }
    }
    return QDateEdit::event(e);
}

bool CNavDateTimeCtrl::focusNextPrevChild(bool next) {
    const int section = currentSectionIndex();
    // With three sections, Tab moves on from index 0 or 1 and reports from 2; Shift+Tab reports
    // from 0.
    if (next ? section + 1 < sectionCount() : section > 0) {
        setCurrentSectionIndex(section + (next ? 1 : -1));
        setSelectedSection(currentSection());
        return true;
    }
    if (NavControlOwner* owner = FindNavOwner(this)) owner->OnControlKey(kOrderId, next);
    return true;
}
