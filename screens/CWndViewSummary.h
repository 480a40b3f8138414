// CWndViewSummary.h - the trend screen: one measure of the selected client's
// stored tests of one kind, 20 tests a page, one marker and a vertical date
// per test; a double-click on a date opens that test's result.
//
// The summaries and the page (markers, dates, hit rectangles) are computed in
// StartTab and in the combo and paging handlers; RedrawGraphs only draws the
// cached page, so the main window's composition changes nothing.
#ifndef TAVIMO_SCREENS_CWNDVIEWSUMMARY_H
#define TAVIMO_SCREENS_CWNDVIEWSUMMARY_H

#include "CNavComboBox.h"
#include "CScreenTab.h"
#include "FontSpec.h"
#include "GdiGeometry.h"
#include "TestSummary.h"

#include <QImage>
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

class CWndPrintSummaty;
class PrinterChooser;

class CWndViewSummary : public CScreenTab {
public:
    /// One drawn test.
    struct ChartPoint {
        Rect hit;              ///< (x, strip top) to (x + 23, strip bottom)
        Point mark;            ///< top-left of the marker
        bool marked = true;    ///< false: the test has no such result, no marker
        std::string date;      ///< "%m-%d-%Y"
        int firstDataId = 0;
        int secondDataId = 0;
    };
    /// A measure of the parameter combo.
    struct Measure {
        int id;
        const char* name;
        float lowest, highest;
    };

    CWndViewSummary();
    ~CWndViewSummary() override;

    const char* ClassName() const override { return "CWndViewSummary"; }
    void CreateTab(CDlgMain* dlg) override;
    void OpenTab() override;
    void StartTab() override;
    void CloseTab() override;
    void OnPaintTab(DeviceContext& dc, int dx, int dy) override;
    void OnLButtonDownTab(uint32_t flags, int x, int y) override;
    void OnLButtonUpTab(uint32_t flags, int x, int y) override;
    void OnLButtonDblClkTab(uint32_t flags, int x, int y) override;
    void RedrawGraphs() override;
    void OnComboSelChangeTab() override { OnTestTypeChange(); }
    void OnSummaryComboChangeTab() override { OnParameterChange(); }

    void OnTestTypeChange();
    void OnParameterChange();
    void Next();
    void Previous();
    void PrintSummary();

    /// The printer the Print button uses (null: the print dialog); not owned.
    void SetPrinterChooser(PrinterChooser* chooser) { m_chooser = chooser; }

    /// The measures of a test kind (empty for an unknown kind).
    static std::vector<Measure> MeasuresOf(int testKind);
    /// The value of measure id in a summary (0 for an unknown id).
    static float ValueOf(const TestSummary& test, int measureId);
    /// The chart range of measure id (40 to 140 for an unknown id).
    static void RangeOf(int measureId, float& lowest, float& highest);
    /// Top of a marker of value v on the chart top..bottom; values out of the
    /// range and non-finite ones (ln 0) sit on an edge (non-finite: bottom).
    /// The six value-axis labels of a measure, k = 0 to 5: its range's
    /// bottom + k fifths of the range, rounded.
    static std::vector<std::string> AxisLabels(int measureId);
    static int MarkTop(double v, float lowest, float highest, int top, int bottom, int markWidth);

    /// @name State, for the tests
    const std::vector<TestSummary>& Tests() const { return m_tests; }
    const std::vector<ChartPoint>& Points() const { return m_points; }
    int FirstTest() const { return m_first; }
    bool NextEnabled() const { return m_nextEnabled; }
    bool PreviousEnabled() const { return m_previousEnabled; }
    int TestKind() const { return m_kind; }
    int Parameter() const { return m_parameter; }
    CNavComboBox* TestTypeCombo() const { return m_typeCombo; }
    CNavComboBox* ParameterCombo() const { return m_parameterCombo; }
    Rect PrintButton() const { return m_print; }
    Rect Chart() const { return m_chart; }
    Rect DateStrip() const { return m_strip; }
    Rect NextButton() const { return m_next; }
    Rect PreviousButton() const { return m_previous; }
    /// @}

private:
    enum Button { kPrint, kNext, kPrevious, kButtonCount };

    void FillTestTypeCombo();
    void FillParameterCombo();
    /// Loads the summaries when the kind changed and lays out the page.
    void ComputeChart();
    void Refresh();
    void DrawChart(DeviceContext& dc) const;
    /// Axis labels, markers and dates of the page.
    void DrawPage(DeviceContext& dc) const;
    void DrawAxes(DeviceContext& dc) const;
    /// The chart font at the largest height at which an upright date fits
    /// the date strip.
    FontSpec DateFont(DeviceContext& dc) const;
    void DrawButton(DeviceContext& dc, Button b, int dx, int dy) const;
    void DrawButtonsOnWindow() const;

    Point m_origin;
    Rect m_chart, m_strip, m_labels;
    Rect m_print, m_next, m_previous;
    QImage m_background;
    QPointer<CNavComboBox> m_typeCombo;
    QPointer<CNavComboBox> m_parameterCombo;
    std::unique_ptr<CWndPrintSummaty> m_report;
    PrinterChooser* m_chooser = nullptr;
    std::vector<TestSummary> m_tests;
    std::vector<ChartPoint> m_points;
    bool m_loaded = false;
    int m_loadedKind = -1;
    int m_first = 0;
    bool m_nextEnabled = false, m_previousEnabled = false;
    bool m_pressed[kButtonCount] = {false, false, false};
    int m_kind = 0;
    int m_parameter = 0;
    bool m_computing = false;
};

#endif
