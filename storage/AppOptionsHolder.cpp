// AppOptionsHolder.cpp - loading the options and storing their flags.
#include "AppOptionsHolder.h"

#include "DaoDatabase.h"
#include "TblInfo.h"

#include <filesystem>

// Keeps the options in memory and links them to the settings row. Loading takes the whole row or
// falls back to defaults; storing replaces the memory record first, then writes back just the
// flags, so the new options hold in memory even when the write fails.
bool AppOptionsHolder::SetOptions(const AppOptions& options) {
    m_options = options;
    TblInfo info(m_db);
    InfoRecord rec;
    if (!info.Read(rec)) {
        std::error_code ec;
        const auto size = m_db ? std::filesystem::file_size(m_db->GetPath(), ec) : 0;
        // The new row gets the database's file size, or 0 without a database or when the size
        // cannot be read.
        rec = TblInfo::MakeNewRow(ec ? 0 : static_cast<int32_t>(size));
    }
    rec.Options.Flags = options.Flags;
    return info.Write(rec);
}

void AppOptionsHolder::LoadOptions(bool enable) {
    TblInfo info(m_db);
    InfoRecord rec;
    if (info.Read(rec)) m_options = rec.Options;
    else SetDefaultOptions(enable);
}

void AppOptionsHolder::SetDefaultOptions(bool enable) {
    m_options = AppOptions{};
    if (enable) m_changed = true;
}
