// The XVFB test option: a real X server, not the offscreen platform.
#include <QGuiApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

TEST(XvfbSmokeTest, RunsOnARealXServerWithAnArtifactFolder) {
    EXPECT_EQ(QGuiApplication::platformName(), QString("xcb"));
    const char* folder = std::getenv("TAVIMO_UI_ARTIFACTS");
    ASSERT_NE(folder, nullptr);
    std::filesystem::create_directories(folder);
    QWidget w;
    w.resize(40, 30);
    w.setStyleSheet("background: rgb(0, 128, 255)");
    w.show();
    QImage shot = w.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(20, 15)), QColor(0, 128, 255));
}
