// ScriptedOperator.h - an operator interface for tests.
//
// Message boxes are answered from a script of expected texts; a box that was
// not expected fails the test (ADD_FAILURE) and gets the answer that changes
// nothing. File dialogs are answered from a queue of paths (an empty optional
// means "cancelled"). Everything shown is recorded. Install with the scope
// guard: ScriptedOperator op; (installs itself, restores on destruction).
#ifndef TAVIMO_TESTS_SCRIPTEDOPERATOR_H
#define TAVIMO_TESTS_SCRIPTEDOPERATOR_H

#include "OperatorInterface.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

class ScriptedOperator : public OperatorInterface {
public:
    struct Box {
        std::string text;
        MsgButtons buttons;
        MsgIcon icon;
        std::string caption = "Tavimo";
    };

    ScriptedOperator();
    ~ScriptedOperator() override;

    /// The next box must show exactly this text; it is answered with result.
    void ExpectBox(const std::string& text, MsgResult result = MsgResult::Ok);
    /// Any box whose text contains fragment is accepted and answered (no order).
    void AllowBox(const std::string& fragment, MsgResult result = MsgResult::Ok);
    /// The next file dialog returns path (nullopt: cancelled).
    void QueueFile(std::optional<std::string> path);

    MsgResult MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon) override;
    MsgResult CaptionedMessageBox(const std::string& caption, const std::string& text, MsgButtons buttons,
                                  MsgIcon icon) override;
    void Beep() override { ++beeps; }
    void BeginWaitCursor() override { ++waitDepth; }
    void EndWaitCursor() override { --waitDepth; }
    std::optional<std::string> FileDialog(const FileDialogRequest& request) override;
    void ShowStatus(const std::string& text) override { statusTexts.push_back(text); }
    void CreateProgress(int n) override { progressRanges.push_back(n); progress = 0; }
    void StepProgress() override { ++progress; }
    void DestroyProgress() override { progressDestroyed++; }

    /// Expected boxes not shown yet (check at the end of a test).
    size_t PendingBoxes() const { return m_expected.size(); }

    std::vector<Box> boxes;
    std::vector<FileDialogRequest> fileRequests;
    std::vector<std::string> statusTexts;
    std::vector<int> progressRanges;
    int progress = 0;
    int progressDestroyed = 0;
    int beeps = 0;
    int waitDepth = 0;

private:
    struct Answer {
        std::string text;
        MsgResult result;
    };
    std::deque<Answer> m_expected;
    std::vector<Answer> m_allowed;
    std::deque<std::optional<std::string>> m_files;
};

#endif
