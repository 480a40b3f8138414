// GraphImages.h - what the graph tests share: the skin, a canvas, saved and
// golden images, and norms.
#ifndef TAVIMO_TESTS_APP_GRAPHIMAGES_H
#define TAVIMO_TESTS_APP_GRAPHIMAGES_H

#include "CSkinBitmapSet.h"
#include "ColorRef.h"
#include "ReportSources.h"

#include <QImage>
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

/// Loads the skin and installs it for the graphs while alive.
class GraphSkinScope {
public:
    GraphSkinScope();
    ~GraphSkinScope();
    CSkinBitmapSet skin;
};

/// A white RGB32 canvas.
QImage Canvas(int width, int height, COLORREF color = RgbColor(255, 255, 255));
COLORREF PixelAt(const QImage& image, int x, int y);

/// Saves the image as <build>/ui-artifacts/<name>.png.
void SaveArtifact(const QImage& image, const std::string& name);

/// Saves the image as <build>/ui-artifacts/<name>.png and compares it with
/// tests/app/golden/<name>.png (written instead when TAVIMO_UPDATE_GOLDEN is set).
::testing::AssertionResult MatchesGolden(const QImage& image, const std::string& name);

/// Norms from fixed arrays, handed to the graphs as values.
struct NormState {
    /// The ranges (none when hasNorms is false); counts the calls.
    std::optional<NormRanges> Ranges();
    LnPowerBox Box() const;

    bool hasNorms = true;
    std::array<float, 12> low{};
    std::array<float, 12> high{};
    std::array<float, 4> lnPower{3.8f, 7.0f, 5.9f, 8.0f};
    int rangeCalls = 0;
};

#endif
