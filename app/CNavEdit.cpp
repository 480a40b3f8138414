// CNavEdit.cpp - the editor inside, its keys, changes and button release.
#include "CNavEdit.h"

#include "DigitsValidator.h"
#include "MouseFlags.h"
#include "NavControlOwner.h"
#include "QtText.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

// Wraps one of two Qt editors; whichever of m_line and m_text is set decides the path in the other
// methods. An event filter sees the editor's keys and button releases before the editor does, and
// text changes arrive by signal in ReportChange. The owner is looked up anew for each report.
CNavEdit::CNavEdit(int orderId, QWidget* parent, bool multiLine) : QWidget(parent), m_orderId(orderId) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* editor;
    if (multiLine) {
        m_text = new QPlainTextEdit(this);
        m_text->setFrameShape(QFrame::NoFrame);
        m_text->setTabChangesFocus(false);
        connect(m_text, &QPlainTextEdit::textChanged, this, &CNavEdit::ReportChange);
        // A scroll area gets its mouse events on the viewport and its keys on the box itself, so
        // this editor needs the filter on both.
        m_text->viewport()->installEventFilter(this);
        editor = m_text;
    } else {
        m_line = new QLineEdit(this);
        m_line->setFrame(false);
        // textEdited is not emitted for setText, whereas textChanged above is; that is why SetText
        // blocks signals only for the multi-line box.
        connect(m_line, &QLineEdit::textEdited, this, &CNavEdit::ReportChange);
        editor = m_line;
    }
    editor->installEventFilter(this);
    layout->addWidget(editor);
    setFocusProxy(editor);
}

std::string CNavEdit::GetText() const {
    return ToStdString(m_line ? m_line->text() : m_text->toPlainText());
}

void CNavEdit::SetText(const std::string& text) {
    if (m_line) {
        m_line->setText(ToQString(text));
    } else {
        const QSignalBlocker quiet(m_text);
        m_text->setPlainText(ToQString(text));
    }
}

void CNavEdit::SelectAll() {
    if (m_line) {
        m_line->selectAll();
    } else {
        m_text->selectAll();
        m_text->ensureCursorVisible();
    }
}

void CNavEdit::SetLimitText(int characters) {
    // 32767 is QLineEdit's default maximum, so zero or a negative value restores it. A multi-line
    // box ignores the call.
    if (m_line) m_line->setMaxLength(characters > 0 ? characters : 32767);
}

void CNavEdit::SetNumberLimit(uint32_t maximum) {
    if (!m_line) return;
    auto* digits = new DigitsValidator(maximum, m_line);
    m_line->setValidator(digits);
    // Replaces a length set by SetLimitText; of the two calls, the later one wins.
    m_line->setMaxLength(digits->MaxDigits());
}

QWidget* CNavEdit::Editor() const { return m_line ? static_cast<QWidget*>(m_line) : m_text; }

namespace {
bool IsBackTab(const QKeyEvent& key) {
    return key.key() == Qt::Key_Backtab || (key.key() == Qt::Key_Tab && (key.modifiers() & Qt::ShiftModifier));
}
}  // namespace

void CNavEdit::ReportChange() {
    if (NavControlOwner* owner = FindNavOwner(this)) owner->OnEditChange();
}

bool CNavEdit::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress && watched == Editor()) {
        const auto* key = static_cast<QKeyEvent*>(e);
        // ReportNavKey has to stay the first operand: tested after m_line, it would no longer
        // report Tab and Enter from the multi-line box, which are passed on to the editor.
        if (ReportNavKey(this, m_orderId, *key, false) && (m_line || IsBackTab(*key))) {
            // The single-line edit has no use for the key, the multi-line box
            // none for Shift+Tab, which Qt would turn into a focus move.
            e->accept();
            return true;
        }
    } else if (e->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::LeftButton)
            if (NavControlOwner* owner = FindNavOwner(this)) {
                // The watched widget may be the viewport, so the position is mapped to this
                // control first.
                const QPoint p = static_cast<QWidget*>(watched)->mapTo(this, me->position().toPoint());
                owner->OnLButtonUp(MouseFlagsOf(*me), p.x(), p.y());
            }
    }
    return QWidget::eventFilter(watched, e);
}
