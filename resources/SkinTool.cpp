// SkinTool.cpp - tavimo-skin: writes the skin as PNG files and a contact sheet.
//
//   tavimo-skin FOLDER
// The folder can then serve as an override folder (TAVIMO_SKIN=FOLDER): edit
// any "<id>.png" and the program uses it instead of the generated image.
#include "SkinSheet.h"

#include <QGuiApplication>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavimo-skin FOLDER\n");
        return 2;
    }
    std::string error;
    if (!WriteSkinFolder(argv[1], &error)) {
        std::fprintf(stderr, "tavimo-skin: %s\n", error.c_str());
        return 1;
    }
    std::printf("skin written to %s (contact-sheet.png shows all images)\n", argv[1]);
    return 0;
}
