// CWndBreathing.h - the breathing part of the metronomic breathing test: a
// pacer column that rises and falls at 6 breaths a minute, a breathe-in or
// breathe-out picture, the recording buttons and the progress bar.
//
// The pacer waveform holds one value per ms of a breathing cycle (0 empty,
// 1 full): a sine rise, a hold at 1, a sine fall and a hold at 0, each
// segment trunc(per cent x cycle x 0.01f) long, the product taken in double
// with the single-precision 0.01, so that 40 % of 10000 ms gives 3999 values.
// Every 55 ms tick draws the progress, the pacer (into its own image, then
// onto the window at work area + (219, 67) to (316, 414)) and the picture
// (bitmap 210 breathing in, 209 out, at + (18, 424)). Start is usable once
// the recording data source (the secondary with both devices) holds two
// intervals. At the end of the part it is stored (WMU_BREATHING_DONE) and the
// tick ends there; the main window shows the result. UI thread only.
#ifndef TAVIMO_SCREENS_CWNDBREATHING_H
#define TAVIMO_SCREENS_CWNDBREATHING_H

#include "RecordingScreen.h"

#include <QImage>

#include <cstdint>
#include <vector>

class CWndBreathing : public RecordingScreen {
public:
    static constexpr COLORREF kPacerColor = 0x80FF80;
    static constexpr COLORREF kPacerBackColor = 0xFFFFFF;

    CWndBreathing();
    ~CWndBreathing() override;
    const char* ClassName() const override { return "CWndBreathing"; }

    void CreateTab(CDlgMain* dlg) override;
    void OpenTab() override;
    void StartTab() override;
    void StopTab() override;
    void CloseTab() override;
    void OnPaintTab(DeviceContext& dc, int dx, int dy) override;
    void OnTimerTab(DeviceContext* windowDc) override;

    /// Fills the waveform for rate breaths a minute (nothing for a rate <= 0).
    void BuildPacerWave(float rate);
    /// Moves the phase on by the clock.
    void UpdatePacerPhase();
    /// Draws the column of the current phase into the pacer image.
    void DrawPacer();

    const std::vector<float>& Wave() const { return m_wave; }
    float WaveMin() const { return m_waveMin; }
    float WaveMax() const { return m_waveMax; }
    float SamplesPerMs() const { return m_samplesPerMs; }
    int Phase() const { return m_phase; }
    bool IsInhaling() const { return m_inhaling; }
    bool IsReady() const { return m_ready; }
    bool IsPacerOn() const { return m_pacerOn; }
    const QImage& PacerImage() const { return m_pacer; }
    const Rect& PacerRect() const { return m_pacerRect; }
    const Rect& ImageRect() const { return m_imageRect; }

protected:
    int ScreenMode() const override { return MODE_BREATHING; }
    bool StartUsable() const override { return m_ready; }
    void OnStartPressed() override;

private:
    /// The intervals of the data source that records this part (null: none).
    const std::vector<int16_t>* RecordingIntervals() const;
    void ReleaseImages();

    QImage m_breatheIn;   // bitmap 210
    QImage m_breatheOut;  // bitmap 209
    QImage m_pacer;       // the pacer column, drawn here, then copied
    Rect m_pacerRect, m_imageRect;
    bool m_created = false;

    int m_riseShare = 50, m_riseHold = 10, m_fallShare = 50, m_fallHold = 10;  // per cent of the cycle
    int m_rate = 6;  // breaths a minute
    std::vector<float> m_wave;
    float m_waveMin = 0.0f, m_waveMax = 0.0f;
    float m_samplesPerMs = 0.0f;
    int m_phase = 0;
    bool m_pacerOn = false;
    bool m_inhaling = true;
    bool m_ready = false;
    uint32_t m_cycleStart = 0;
};

#endif
