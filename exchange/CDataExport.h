// CDataExport.h - the exchange record stream (ExchangeFormat.h) in a working
// file: records are appended one at a time and read back in order.
//
// Writing: every Write* opens the working file, appends one item and closes it
// again; only the first write of a volume passes truncate = true, which makes
// the file anew (private, see WorkingFile.h) and resets the byte count. The
// byte count counts only the bytes really written. A write that fails gives
// false and is logged.
// Reading: the first ReadClient/ReadTest with alreadyOpen = false takes the
// whole file into memory; later reads with alreadyOpen = true continue there.
// UI thread only.
#ifndef TAVIMO_EXCHANGE_CDATAEXPORT_H
#define TAVIMO_EXCHANGE_CDATAEXPORT_H

#include "ClientRecord.h"
#include "ExchangeDecoder.h"
#include "ExchangeFormat.h"
#include "OleDateTime.h"
#include "StreamPacker.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDataExport {
public:
    static constexpr const char* kDefaultFileName = "nostrelhrv.dat";

    CDataExport() = default;
    ~CDataExport();
    CDataExport(const CDataExport&) = delete;
    CDataExport& operator=(const CDataExport&) = delete;

    void SetFileName(const std::string& name);
    std::string GetFileName() const { return m_fileName; }

    /// Nothing when already open; truncate: the file is made anew and the byte
    /// count reset; else opened for appending (made when missing). The open flag.
    bool OpenFile(bool truncate);
    void CloseFile();

    bool WriteClient(const ClientRecord& client, bool truncate);
    bool WriteTest(const TestRecord& rec, const std::vector<int16_t>& rr, const std::vector<int16_t>& signal,
                   const std::vector<int32_t>& beats, bool truncate);
    bool WriteMarker(uint32_t marker, bool truncate);

    /// Unless alreadyOpen, reads the working file first (false when it cannot).
    bool ReadClient(ClientRecord& out, bool alreadyOpen);
    /// As ReadClient; unless alreadyOpen the file must hold exactly one test
    /// record, else "Data format error." is shown.
    bool ReadTest(ExchangeTest& out, bool alreadyOpen);

    /// Every byte written from now on is also appended to tee (made anew with
    /// the file on a truncating write); nullptr: none. Not owned.
    void SetTee(StreamPacker* tee) { m_tee = tee; }

    uint32_t GetByteCount() const { return m_byteCount; }
    void ResetByteCount() { m_byteCount = 0; }

private:
    /// Opens (truncate as in OpenFile), writes bytes, closes.
    bool WriteItem(const std::vector<uint8_t>& bytes, bool truncate);
    bool LoadForReading();

    std::string m_fileName = kDefaultFileName;
    bool m_open = false;
    int m_fd = -1;
    uint32_t m_byteCount = 0;
    std::vector<uint8_t> m_readBuffer;
    std::unique_ptr<ExchangeDecoder> m_reader;
    StreamPacker* m_tee = nullptr;
};

#endif
