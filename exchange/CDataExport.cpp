// CDataExport.cpp - the working file of the exchange stream.
#include "CDataExport.h"

#include "CHrvZip.h"
#include "ExchangeEncoder.h"
#include "OperatorInterface.h"
#include "Status.h"
#include "WorkingFile.h"

#include <unistd.h>

CDataExport::~CDataExport() { CloseFile(); }

void CDataExport::SetFileName(const std::string& name) {
    // The descriptor belongs to the old name, so it is closed before the name changes.
    CloseFile();
    m_fileName = name;
    m_open = false;
}

bool CDataExport::OpenFile(bool truncate) {
    // With the file already open truncate has no effect: the contents and the byte count stay.
    if (m_open) return true;
    Result<int> fd = truncate ? workingfile::CreateFresh(m_fileName) : workingfile::OpenAppend(m_fileName);
    if (!fd) {
        (void)LogFailure("exchange working file", fd.status());
        return false;
    }
    if (truncate) m_byteCount = 0;
    m_fd = *fd;
    m_open = true;
    return true;
}

void CDataExport::CloseFile() {
    // The -1 left behind makes a second call, or the destructor after a write, close nothing.
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_open = false;
}

bool CDataExport::WriteItem(const std::vector<uint8_t>& bytes, bool truncate) {
    if (!OpenFile(truncate)) return false;
    Status s = workingfile::WriteAll(m_fd, bytes.data(), bytes.size());
    // Some file systems report a failed write only at close, so its result counts as part of the
    // write. The descriptor is given up either way, so that CloseFile cannot close a reused
    // number.
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    m_open = false;
    if (s.ok() && !closed) s = Status::Failure(workingfile::kFileFailed, "close failed");
    if (!s.ok()) {
        (void)LogFailure("write " + m_fileName, s);
        return false;
    }
    // The count and the tee follow only after a successful write and close, so a failed item
    // reaches neither. On a truncating write the tee is reset first and again matches the file
    // from its first byte.
    m_byteCount += static_cast<uint32_t>(bytes.size());
    if (m_tee) {
        if (truncate) m_tee->Reset();
        m_tee->Append(bytes.data(), bytes.size());
    }
    return true;
}

bool CDataExport::WriteClient(const ClientRecord& client, bool truncate) {
    WaitCursor wait;
    std::vector<uint8_t> bytes;
    // The whole record is encoded in memory first, so it reaches the file as one item.
    ExchangeEncoder(bytes).Client(client);
    return WriteItem(bytes, truncate);
}

bool CDataExport::WriteTest(const TestRecord& rec, const std::vector<int16_t>& rr,
                            const std::vector<int16_t>& signal, const std::vector<int32_t>& beats,
                            bool truncate) {
    WaitCursor wait;
    std::vector<uint8_t> bytes;
    ExchangeEncoder(bytes).Test(rec, rr, signal, beats);
    return WriteItem(bytes, truncate);
}

bool CDataExport::WriteMarker(uint32_t marker, bool truncate) {
    std::vector<uint8_t> bytes;
    ExchangeEncoder(bytes).U32(marker);
    return WriteItem(bytes, truncate);
}

bool CDataExport::LoadForReading() {
    // The decoder was given a pointer into m_readBuffer, so it goes before the buffer is refilled.
    // After a failed read it stays null, which makes the next read load the file again even with
    // alreadyOpen.
    m_reader.reset();
    Status s = workingfile::ReadAll(m_fileName, CHrvZip::kMaxFileBytes, m_readBuffer);
    if (!s.ok()) {
        (void)LogFailure("read " + m_fileName, s);
        return false;
    }
    m_reader = std::make_unique<ExchangeDecoder>(m_readBuffer.data(), m_readBuffer.size());
    return true;
}

bool CDataExport::ReadClient(ClientRecord& out, bool alreadyOpen) {
    WaitCursor wait;
    if ((!alreadyOpen || !m_reader) && !LoadForReading()) return false;
    return m_reader->ReadClient(out);
}

bool CDataExport::ReadTest(ExchangeTest& out, bool alreadyOpen) {
    WaitCursor wait;
    out.rr.clear();
    out.signal.clear();
    out.beats.clear();
    if (!alreadyOpen || !m_reader) {
        if (!LoadForReading()) return false;
        // A record followed by further bytes is refused here, whereas the alreadyOpen path below
        // leaves them for the next read.
        if (!m_reader->ReadTest(out) || !m_reader->AtEnd()) {
            Operator().MessageBox("Data format error.");
            return false;
        }
        return true;
    }
    return m_reader->ReadTest(out);
}
