// ExchangeImportProbe.cpp - imports one exchange file into a new database, as
// a child process of ExchangeHostileBench (which measures its peak memory).
//   exchange_import_probe <folder> <file.ex1|file.exp>
// The database and the working files go into folder; every question is
// answered Yes; the boxes shown are written to stderr.
#include "CExportImport.h"
#include "CHrvDatabase.h"
#include "YesOperator.h"

#include <cstdio>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3 || ::chdir(argv[1]) != 0) return 2;
    YesOperator op(stderr);
    SetOperator(&op);
    CHrvDatabase db;
    db.SetName("tavmo.mdb");
    if (!db.OpenOrCreate()) return 3;
    const std::string file = argv[2];
    {
        CExportImport ex(&db);
        if (file.size() > 4 && file.compare(file.size() - 4, 4, ".exp") == 0) ex.ImportExp(file);
        else ex.ImportEx1(file);
    }
    db.CloseIfOpen();
    SetOperator(nullptr);
    return 0;
}
