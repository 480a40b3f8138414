// CNavEdit.h - edit box of a form or screen that reports to its owner.
//
// A borderless single-line edit (scrolling horizontally), or with multiLine
// a borderless multi-line box. Tab and Enter report the control order id
// forwards, Shift+Tab backwards (NavControlOwner::OnControlKey). A single-
// line edit then keeps the key from moving Qt's focus; a multi-line box also
// takes Tab and Enter itself (Enter starts a new line, Tab inserts a tab)
// and keeps Shift+Tab from moving the focus. Every
// change the operator makes reports OnEditChange (text set by code reports
// nothing). A left button release reports OnLButtonUp in the control's own
// coordinates, then reaches the edit. UI thread only.
#ifndef TAVIMO_APP_CNAVEDIT_H
#define TAVIMO_APP_CNAVEDIT_H

#include <QWidget>

#include <cstdint>
#include <string>

class QLineEdit;
class QPlainTextEdit;

class CNavEdit : public QWidget {
    Q_OBJECT
public:
    CNavEdit(int orderId, QWidget* parent = nullptr, bool multiLine = false);

    int OrderId() const { return m_orderId; }
    bool IsMultiLine() const { return m_text != nullptr; }

    std::string GetText() const;
    /// Sets the text without reporting a change.
    void SetText(const std::string& text);
    /// Selects the whole text and scrolls the caret into view.
    void SelectAll();
    /// Longest text the operator can type (characters; 0: no limit).
    void SetLimitText(int characters);
    /// A number field: the operator can type only digits of a value up to
    /// maximum (single-line edits).
    void SetNumberLimit(uint32_t maximum);
    /// The Qt editor inside (a QLineEdit or a QPlainTextEdit).
    QWidget* Editor() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void ReportChange();

    int m_orderId;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_text = nullptr;
};

#endif
