// CStatusLine.h - the status line at the bottom of the main window and the
// progress bar inside it.
//
// The main window places it over its status-line rectangle (kStatusRect,
// window client coordinates). It shows the status background (bitmap 240)
// and, for a non-empty text, the text at (2, 2) in the status font, black on
// the background. SetStatusText shows the text at once; " " clears it.
// CreateProgress(n) adds a progress bar with the range 0..n (n taken as a
// 16-bit value) at 20 % of the width from either side, 16 px high and
// centred vertically, unless one is shown already: then that one is removed
// and none is made. StepProgress advances the bar by one (never past its
// end); DestroyProgress removes it and clears the text. Receives the
// operator interface's status services (StatusTarget). UI thread only.
#ifndef TAVIMO_APP_CSTATUSLINE_H
#define TAVIMO_APP_CSTATUSLINE_H

#include "FontSpec.h"
#include "GdiGeometry.h"
#include "StatusTarget.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <string>

class QProgressBar;

class CStatusLine : public QWidget, public StatusTarget {
    Q_OBJECT
public:
    /// The status line in window client coordinates.
    static constexpr Rect kStatusRect{5, 527, 660, 584};
    /// Control id of the progress bar.
    static constexpr int kProgressId = 141;

    explicit CStatusLine(QWidget* parent = nullptr);

    /// The status font: "Arial", cell height 20, width 8, bold by default.
    void SetStatusFont(const FontSpec& font);
    const FontSpec& StatusFont() const { return m_font; }

    void SetStatusText(const std::string& text) override;
    void CreateProgress(int n) override;
    void StepProgress() override;
    void DestroyProgress() override;

    const std::string& Text() const { return m_text; }
    /// The bar, or nullptr while none is shown.
    QProgressBar* ProgressBar() const { return m_progress; }
    int ProgressPosition() const { return m_position; }
    /// Top of the bar's range (the 16-bit n).
    int ProgressRange() const { return m_range; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_background;
    FontSpec m_font;
    std::string m_text;
    QProgressBar* m_progress = nullptr;
    int m_position = 0;
    int m_range = 0;
};

#endif
