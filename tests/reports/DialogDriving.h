// DialogDriving.h - driving the export dialogs in UI tests: clicks and
// typing by object name, the next modal dialog, pictures of a widget.
#ifndef TAVIMO_TESTS_DIALOGDRIVING_H
#define TAVIMO_TESTS_DIALOGDRIVING_H

#include "NextModal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

/// The child of dialog with that object name (a test failure when none).
template <typename W>
W* Find(QWidget* dialog, const char* name) {
    W* w = dialog->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

inline void Click(QWidget* dialog, const char* name) {
    if (QAbstractButton* b = Find<QAbstractButton>(dialog, name)) QTest::mouseClick(b, Qt::LeftButton);
}

/// Replaces the edit's text by typing.
inline void Type(QWidget* dialog, const char* name, const QString& text) {
    QLineEdit* e = Find<QLineEdit>(dialog, name);
    if (!e) return;
    e->clear();
    QTest::keyClicks(e, text);
}

/// Saves what w draws as <artifacts>/name.png.
inline void SaveShot(QWidget* w, const std::string& name) {
    const char* folder = std::getenv("TAVIMO_UI_ARTIFACTS");
    const std::string dir = folder ? folder : ".";
    std::filesystem::create_directories(dir);
    QTest::qWait(20);  // the X server draws the shown window
    EXPECT_TRUE(w->grab().save(QString::fromStdString(dir + "/" + name + ".png")));
}

#endif
