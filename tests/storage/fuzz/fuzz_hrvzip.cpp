// fuzz_hrvzip.cpp - libFuzzer target: CHrvZip::DecompressFile on any file.
//
// The input is written as a container file and unpacked. Every result must be
// one of the documented codes; a success writes at most twice the stored length.
#include "CHrvZip.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {
std::string g_dir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "fuzz-hrvzip-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    g_dir = tmpl;
    std::atexit([] { std::filesystem::remove_all(g_dir); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string in = g_dir + "/in.hrv", out = g_dir + "/out.bin";
    std::FILE* f = std::fopen(in.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    std::filesystem::remove(out);
    const int rc = CHrvZip::DecompressFile(in, out);
    if (rc != 0 && rc != HRVZIP_ERROR && rc != -2 && rc != -3 && rc != -4 && rc != -5) std::abort();
    if (rc == 0) {
        uint32_t stored = 0;
        for (int i = 0; i < 4; ++i) stored |= uint32_t(data[8 + i]) << (8 * i);
        if (std::filesystem::file_size(out) > 2 * uint64_t(stored)) std::abort();
    } else if (std::filesystem::exists(out)) {
        std::abort();
    }
    return 0;
}
