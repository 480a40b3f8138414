// CExportImport.h - moves clients and their stored tests between installations
// through exchange files: ".ex1" volumes (hrvzip containers of the record
// stream, ExchangeFormat.h) written and read, legacy ".exp" files read.
//
// One object per command (made on the stack by the calling screen); it
// remembers the working folder and sets it back when destroyed. Dialogue goes
// through Operator(). The working files "nostrelhrv.dat" (the stream) and
// "chklng" (a packed volume being measured) live in the working folder, are
// private, and are removed when each command ends, whatever its outcome, as
// is any stale "tmp.$$$" (imports read the file while it unpacks and write no
// such file). UI thread only.
//
// Entry points for the screens:
//   client screen, Send      ExportClients(selected ClientIDs)
//   client screen, Receive   Import()
//   stored sessions, Send    ExportClient(ClientID, selected DataIDs, true)
//
// Export: the chosen file's folder and title make the base path; the volumes
// are base.ex1, base1.ex1, base2.ex1, ... With the floppy split on, a volume
// is closed between two tests of one client once more than 2,700 thousand
// stream bytes went into it and they pack into at least 1,100 thousand bytes;
// the client's record then starts the next volume again. A write or pack that
// fails is reported ("Unable to write %s.") and ends the export without the
// mail offer; an existing volume other than the confirmed name is replaced
// only after the question. The volumes are written under temporary names and
// renamed when the last one is written: a failure or a No leaves none of them.
//
// Import (ExchangeImport.h): ".ex1" (exact lower case) finds the client by
// names, sex and birthday or adds it; ".exp" finds it by alias and asks. A
// test already stored (same DateCreate to the second, TestType, PartType and
// Time) is overwritten only after the question. A damaged file keeps the rows
// stored before the damage and says what was not imported; a database
// failure rolls the whole import back.
#ifndef TAVIMO_EXCHANGE_CEXPORTIMPORT_H
#define TAVIMO_EXCHANGE_CEXPORTIMPORT_H

#include "CDataExport.h"
#include "ClientRecord.h"
#include "ExchangeFormat.h"
#include "StreamPacker.h"
#include "TblData.h"
#include "TestRecord.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class DaoDatabase;

class CExportImport {
public:
    static constexpr const char* kStreamFile = "nostrelhrv.dat";
    static constexpr const char* kMeasureFile = "chklng";
    static constexpr const char* kImportFile = "tmp.$$$";
    /// Split limits in thousands of bytes: stream written into the volume, packed.
    static constexpr uint32_t kSplitStreamThousands = 2700;
    static constexpr uint32_t kSplitPackedThousands = 1100;

    /// db: the open database (not owned).
    explicit CExportImport(DaoDatabase* db);
    ~CExportImport();
    CExportImport(const CExportImport&) = delete;
    CExportImport& operator=(const CExportImport&) = delete;

    /// @name Commands
    /// Asks about the floppy split, lets the operator choose the file, writes
    /// every client that has stored tests and offers to mail the volumes.
    void ExportClients(const std::vector<int32_t>& clientIds);
    /// Writes the given tests of one client. standalone: the whole command
    /// (file choice, closing the volume, mail offer).
    void ExportClient(int32_t clientId, const std::vector<int32_t>& dataIds, bool standalone);
    /// Lets the operator choose an ".ex1" or ".exp" file and imports it.
    void Import();

    /// @name Steps
    /// The save dialog; false when cancelled. Names holding '*', '?' or ';'
    /// are refused with "File Name is not correct." and the dialog comes back.
    bool ChooseExportFile();
    /// Finishes the current volume (see the file comment). False when it stays
    /// open (the floppy split found it too small) or on failure (Failed()).
    bool CloseVolume(bool endClient, bool final);
    /// Mail offer for the files of paths; "Failure to send file via E-mail."
    /// when the mail program is missing or fails.
    void SendByEmail(const std::vector<std::string>& paths);
    void SendVolumesByEmail(const std::vector<std::string>& volumePaths);
    void ImportEx1(const std::string& path);
    void ImportExp(const std::string& path);

    /// @name State
    const std::vector<std::string>& VolumePaths() const { return m_volumePaths; }
    const std::string& TargetPath() const { return m_targetPath; }
    const std::string& BasePath() const { return m_basePath; }
    /// An export step failed or was refused: nothing more is written.
    bool Failed() const { return m_failed; }

    /// @name Settings (tests set small limits and a fake free-space probe)
    void SetSplitLimits(uint32_t streamThousands, uint32_t packedThousands);
    /// Free bytes in a folder; statvfs by default.
    void SetFreeSpaceProbe(std::function<uint64_t(const std::string& folder)> probe);
    /// The user's documents folder (XDG), else the home folder.
    static std::string PersonalDocumentsFolder();

private:
    /// The marker after a test that another test of the client follows: 3, or
    /// the end of the volume when the split closes it. False on failure.
    bool EndTestBeforeNext();
    bool WriteClientRecord(const ClientRecord& client);
    /// Reports "Unable to write %s." once and stops the export.
    void Fail(const std::string& path);
    /// Gives the volumes written their names, all of them or, after a failure
    /// or a declined question, none (their temporary files are removed).
    void PublishVolumes();
    void RemoveWorkingFiles();

    DaoDatabase* m_db;
    StreamPacker m_packer;  // packs the volume while it is written
    CDataExport m_stream;
    std::string m_savedDir;
    std::string m_targetPath;
    std::string m_confirmedPath;
    std::string m_basePath;
    std::vector<std::string> m_volumePaths;  // published
    struct Unpublished {
        std::string temp, target;
    };
    std::vector<Unpublished> m_unpublished;  // written, not yet named
    int m_volumeNumber = 1;
    bool m_clientWritten = false;  // this client's record is in the current volume
    bool m_blockInVolume = false;  // the current volume holds a client block
    bool m_newVolume = true;
    bool m_floppySplit = false;
    bool m_failed = false;
    uint32_t m_splitStream = kSplitStreamThousands;
    uint32_t m_splitPacked = kSplitPackedThousands;
    std::function<uint64_t(const std::string&)> m_freeSpace;
};

#endif
