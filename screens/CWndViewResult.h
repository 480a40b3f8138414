// CWndViewResult.h - what the three result views share: the panel layout,
// the offline graphs, the value table and the Print button.
//
// A view analyses its stored part when it opens and computes the texts of its
// value table (and, for the resting view, the norms) when it starts; the
// composition and RedrawGraphs only draw what was computed then. A view acts
// on clicks only in its own mode. UI thread only.
#ifndef TAVIMO_SCREENS_CWNDVIEWRESULT_H
#define TAVIMO_SCREENS_CWNDVIEWRESULT_H

#include "CScreenTab.h"
#include "DeviceKind.h"
#include "CWndGraphOffline.h"
#include "GdiGeometry.h"
#include "GraphSettings.h"

#include <memory>
#include <string>
#include <vector>

class CDataSource;

class CWndViewResult : public CScreenTab {
public:
    /// One cell of the value table: window rectangle, text, alignment
    /// (CSkinBitmapSet::kAlignRight, or centred).
    struct Cell {
        Rect rect;
        std::string text;
        int align = 0;
    };

    void CreateTab(CDlgMain* dlg) override;
    void OnPaintTab(DeviceContext& dc, int dx, int dy) override;
    void RedrawGraphs() override;
    void CloseTab() override;

    /// @name For tests and the reports
    const std::vector<Cell>& Cells() const { return m_cells; }
    CWndGraphOffline* Graph(size_t i) const { return i < m_graphs.size() ? m_graphs[i].get() : nullptr; }
    size_t GraphCount() const { return m_graphs.size(); }
    Rect PrintButton() const { return m_print; }
    /// @}

    /// "%3.0f" ... "%3.3f" by decimals; "---" for a value that is not finite.
    static std::string FormatValue(float value, int decimals);
    /// What the operator is told once about a stored part that has no
    /// results: "Test data is damaged." for an unreadable one, "No data for
    /// calculation." for one the analysis cannot use, "" otherwise.
    static std::string NoticeFor(int partState);

protected:
    struct GraphDef {
        int kind;
        Rect rect;  // offsets from (Px, Cy)
    };

    /// The view's own mode, its panel bitmap and graphs.
    virtual int Mode() const = 0;
    virtual int PanelBitmap() const = 0;
    virtual const std::vector<GraphDef>& Graphs() const = 0;
    /// Binds graph i (its settings already made) to its data.
    virtual void Bind(size_t i, CWndGraphOffline& graph) = 0;
    /// Prints the view's report (the release of Print in its own mode).
    virtual void Print() = 0;

    /// The base settings record of a kind (colours and ranges of the table).
    GraphSettings InitGraphSettings(int kind) const;
    /// Creates and initialises the graphs (redrawn at once when asked).
    void MakeGraphs(bool redraw);
    /// Settings and binding of every graph.
    void SetUpGraphs();
    void DrawValueTable();
    /// Adds a cell whose rectangle is an offset from (Px, Cy), 9 px high.
    void AddCell(int left, int top, int right, const std::string& text, int align);
    /// The Print press and release; true when the click was Print's.
    bool PrintPress(int x, int y);
    void PrintRelease(int x, int y);
    CDataSource& Data() const;
    /// Keeps the notice of the part just analysed (the first one wins) and
    /// shows it once the screen is composed.
    void NoteAnalysis(bool analysed, bool damagedOnly);
    void ShowNotice();

    int m_px = 14, m_py = 12, m_cy = 22;
    Rect m_print;
    bool m_printPressed = false;
    std::vector<std::unique_ptr<CWndGraphOffline>> m_graphs;
    std::vector<Cell> m_cells;
    bool m_tableReady = false;
    std::string m_notice;
};

#endif
