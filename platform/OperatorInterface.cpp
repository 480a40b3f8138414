// OperatorInterface.cpp - the quiet default and the process-wide pointer.
#include "OperatorInterface.h"

#include <atomic>
#include <cstdio>

namespace {
// Gives the process an operator interface that works before one is installed. The default writes
// message boxes to stderr, reports file dialogs as cancelled and ignores the rest. Operator()
// follows one shared pointer that SetOperator replaces.
class QuietOperator : public OperatorInterface {
public:
    MsgResult MessageBox(const std::string& text, MsgButtons buttons, MsgIcon) override {
        std::fprintf(stderr, "Tavimo: %s\n", text.c_str());
        // Nobody to ask: questions get the answer that changes nothing.
        switch (buttons) {
        case MsgButtons::Ok: return MsgResult::Ok;
        case MsgButtons::OkCancel: return MsgResult::Cancel;
        case MsgButtons::YesNo: return MsgResult::No;
        case MsgButtons::YesNoCancel: return MsgResult::Cancel;
        }
        return MsgResult::Ok;
    }
    void Beep() override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    std::optional<std::string> FileDialog(const FileDialogRequest&) override { return std::nullopt; }
    void ShowStatus(const std::string&) override {}
    void CreateProgress(int) override {}
    void StepProgress() override {}
    void DestroyProgress() override {}
};

QuietOperator g_quiet;
// Starts at the quiet default, and SetOperator turns nullptr back into it, so Operator() has an
// object to return. An installed object must outlive its use here.
std::atomic<OperatorInterface*> g_operator{&g_quiet};
}  // namespace

OperatorInterface& Operator() { return *g_operator.load(); }

void SetOperator(OperatorInterface* op) { g_operator.store(op ? op : &g_quiet); }
