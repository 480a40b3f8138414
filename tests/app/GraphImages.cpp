// GraphImages.cpp - skin, canvas, golden images and norms for the graph tests.
#include "GraphImages.h"

#include "DeviceContext.h"
#include "GraphGlyphs.h"

#include <QDir>

#include <cstdlib>

// Loading needs a device context, and a one-pixel image is enough to provide it. The graphs
// receive the address of the member, so this object must outlive their drawing.
GraphSkinScope::GraphSkinScope() {
    QImage scratch(1, 1, QImage::Format_RGB32);
    DeviceContext dc(&scratch);
    skin.LoadAll(&dc);
    SetGraphSkin(&skin);
}

// Runs before the member is destroyed, so the graphs never keep a pointer to a dead skin. It sets
// null, not an earlier skin, so scopes should not be nested.
GraphSkinScope::~GraphSkinScope() { SetGraphSkin(nullptr); }

QImage Canvas(int width, int height, COLORREF color) {
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels until it is filled.
    image.fill(ToQRgb(color));
    return image;
}

COLORREF PixelAt(const QImage& image, int x, int y) { return FromQRgb(image.pixel(x, y)); }

void SaveArtifact(const QImage& image, const std::string& name) {
    const QString artifacts = QStringLiteral(TAVIMO_BINARY_DIR "/ui-artifacts");
    QDir().mkpath(artifacts);
    image.save(artifacts + "/" + QString::fromStdString(name) + ".png");
}

::testing::AssertionResult MatchesGolden(const QImage& image, const std::string& name) {
    // Saved before comparing, so a differing image can be looked at afterwards.
    SaveArtifact(image, name);
    const QString golden = QStringLiteral(TAVIMO_SOURCE_DIR "/tests/app/golden/") + QString::fromStdString(name) + ".png";
    // Only the variable's presence counts, so a value of 0 also overwrites the golden image and
    // passes.
    if (std::getenv("TAVIMO_UPDATE_GOLDEN")) {
        image.save(golden);
        return ::testing::AssertionSuccess();
    }
    const QImage want(golden);
    if (want.isNull()) return ::testing::AssertionFailure() << "no golden image " << golden.toStdString();
    // Both sides get one format because a loaded PNG may use another. The comparison is exact: one
    // differing pixel fails.
    if (want.convertToFormat(QImage::Format_RGB32) != image.convertToFormat(QImage::Format_RGB32))
        return ::testing::AssertionFailure() << name << " differs from its golden image";
    return ::testing::AssertionSuccess();
}

std::optional<NormRanges> NormState::Ranges() {
    // Counted before the check, so calls without norms count too.
    ++rangeCalls;
    if (!hasNorms) return std::nullopt;
    NormRanges r;
    for (size_t i = 0; i < 12; ++i) r.low[i] = low[i], r.high[i] = high[i];
    return r;
}

LnPowerBox NormState::Box() const { return {lnPower[0], lnPower[1], lnPower[2], lnPower[3]}; }
