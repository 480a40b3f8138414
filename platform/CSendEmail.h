// CSendEmail.h - hands files to the desktop's mail client.
//
// The mail library of the original design is the program "xdg-email", found on
// PATH; it is started with an argument vector (never through a shell): one
// "--attach PATH" per file. An object lives for one mailing:
//   Init -> Logon -> SendDocuments (any number of times) -> Logoff -> UnloadMapi
// UI thread only.
//
// Results: 0 success; 2 failure (no mail program, it could not be started, or
// it failed); 11 a listed file does not exist.
#ifndef TAVIMO_PLATFORM_CSENDEMAIL_H
#define TAVIMO_PLATFORM_CSENDEMAIL_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSendEmail {
public:
    static constexpr int kSuccess = 0;
    static constexpr int kFailure = 2;
    static constexpr int kAttachmentNotFound = 11;
    static constexpr const char* kProgram = "xdg-email";
    /// How long SendDocuments waits for the mail program before leaving it running (ms).
    static constexpr uint32_t kWaitMs = 5000;

    CSendEmail() = default;
    virtual ~CSendEmail() = default;

    static std::unique_ptr<CSendEmail> CreateObject() { return std::make_unique<CSendEmail>(); }

    /// 0 when an executable "xdg-email" is on PATH, else 2. (A library that
    /// lacks an entry point, 4 in the original design, cannot occur here.)
    int LoadMapi();
    /// Forgets the mail program; 0.
    int UnloadMapi();
    /// LoadMapi; 2 on any failure, else prepares the message header and gives 0.
    /// owner: the window the mail client's dialogs belong to (unused here).
    int Init(void* owner = nullptr);
    int Close() { return UnloadMapi(); }
    /// No session is needed: 0 once initialised, else 2.
    int Logon();
    int Logoff();
    /// Opens a new message with the files of paths (separated by ';', empty
    /// items skipped, relative paths taken from the working folder) attached.
    /// names (the attachments' display names) has no equivalent and is not used.
    /// 0 when the mail program exits with 0, or still runs after kWaitMs (it is
    /// then left running); 2 when it cannot start or fails; 11 for a missing file.
    int SendDocuments(const std::string& paths, const std::string& names);
    /// The same with the files as a list: any path, ';' included, is attached whole.
    int SendDocuments(const std::vector<std::string>& paths, const std::string& names);

    /// Opens a new message to one recipient (address; "" for none) with the
    /// subject, the text and the file at path attached, for the operator to
    /// complete and send. name and fileName have no equivalent and are not
    /// used. Only a plain address is taken (no leading '-', no blanks or
    /// control characters). On failure "Unable to send the message\n" is shown
    /// and 2 returned; 0 on success.
    int SendMailTo(const std::string& name, const std::string& address, const std::string& path,
                   const std::string& fileName, const std::string& subject, const std::string& text);
    static bool IsPlainAddress(const std::string& address);

    /// The mail program found by LoadMapi ("" before).
    const std::string& Program() const { return m_program; }

    /// @name Message header (kept as data; no operation sends it)
    std::string m_subject;
    std::string m_note;
    std::string m_dateReceived;
    uint32_t m_flags = 0;

private:
    /// Starts args[0] with args and waits as SendDocuments describes.
    int Run(std::vector<std::string>& args);

    std::string m_program;
    bool m_loggedOn = false;
};

#endif
