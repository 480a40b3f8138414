// fuzz_exchange_file.cpp - libFuzzer target: a whole exchange file imported
// into a database. The first byte picks ".ex1" (even) or ".exp" (odd); the
// rest is the file. Every question is answered Yes, so every record read is
// stored. Nothing may crash, leak or allocate without bound, and no working
// file may stay behind.
#include "CExportImport.h"
#include "CHrvDatabase.h"
#include "YesOperator.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

std::string g_dir;
std::string g_home;
YesOperator g_operator;
CHrvDatabase* g_db = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "fuzz-exchange-XXXXXX").string();
    char cwd[4096];
    if (!mkdtemp(tmpl.data()) || !getcwd(cwd, sizeof cwd) || chdir(tmpl.c_str()) != 0) std::abort();
    g_dir = tmpl;
    g_home = cwd;
    std::atexit([] { std::filesystem::remove_all(g_dir); });
    SetOperator(&g_operator);
    g_db = new CHrvDatabase;
    g_db->SetName("tavmo.mdb");
    if (!g_db->OpenOrCreate()) std::abort();
    g_db->Execute("PRAGMA synchronous = OFF");
    if (chdir(g_home.c_str()) != 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The working files live in the working folder; the corpus paths are relative.
    if (chdir(g_dir.c_str()) != 0) std::abort();
    const bool legacy = data[0] & 1;
    const std::string path = g_dir + (legacy ? "/in.exp" : "/in.ex1");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size > 1) std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
    {
        CExportImport ex(g_db);
        if (legacy) ex.ImportExp(path);
        else ex.ImportEx1(path);
    }
    for (const char* w : {"nostrelhrv.dat", "chklng", "tmp.$$$"})
        if (access(w, F_OK) == 0) std::abort();
    // Keep the database small: the next input starts from an empty one.
    g_db->Execute("DELETE FROM [TblData]");
    g_db->Execute("DELETE FROM [TblClient]");
    if (chdir(g_home.c_str()) != 0) std::abort();
    return 0;
}
