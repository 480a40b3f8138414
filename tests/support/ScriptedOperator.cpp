// ScriptedOperator.cpp - scripted answers for message boxes and file dialogs.
#include "ScriptedOperator.h"

#include <gtest/gtest.h>

ScriptedOperator::ScriptedOperator() { SetOperator(this); }

ScriptedOperator::~ScriptedOperator() { SetOperator(nullptr); }

void ScriptedOperator::ExpectBox(const std::string& text, MsgResult result) {
    m_expected.push_back({text, result});
}

void ScriptedOperator::AllowBox(const std::string& fragment, MsgResult result) {
    m_allowed.push_back({fragment, result});
}

void ScriptedOperator::QueueFile(std::optional<std::string> path) { m_files.push_back(std::move(path)); }

MsgResult ScriptedOperator::MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon) {
    boxes.push_back({text, buttons, icon});
    // Only the front entry is compared, so expected boxes must appear in the order they were
    // queued. A mismatch leaves the queue untouched, and the box may still match an allowed
    // fragment.
    if (!m_expected.empty() && m_expected.front().text == text) {
        MsgResult r = m_expected.front().result;
        m_expected.pop_front();
        return r;
    }
    // Allowed entries are not used up, and the earliest added match wins: with "disk" added before
    // "disk full", a box saying "disk full" gets the answer for "disk".
    for (const auto& a : m_allowed)
        if (text.find(a.text) != std::string::npos) return a.result;
    // ADD_FAILURE records the failure without leaving the function, so the caller still needs an
    // answer that fits its buttons.
    ADD_FAILURE() << "unexpected message box: \"" << text << "\""
                  << (m_expected.empty() ? std::string() : " (expected \"" + m_expected.front().text + "\")");
    switch (buttons) {
    case MsgButtons::Ok: return MsgResult::Ok;
    case MsgButtons::OkCancel: return MsgResult::Cancel;
    case MsgButtons::YesNo: return MsgResult::No;
    case MsgButtons::YesNoCancel: return MsgResult::Cancel;
    }
    return MsgResult::Ok;
}

MsgResult ScriptedOperator::CaptionedMessageBox(const std::string& caption, const std::string& text,
                                                MsgButtons buttons, MsgIcon icon) {
    const MsgResult r = MessageBox(text, buttons, icon);
    // MessageBox records the box on every path, so back() is this one; the caption plays no part
    // in matching.
    boxes.back().caption = caption;
    return r;
}

std::optional<std::string> ScriptedOperator::FileDialog(const FileDialogRequest& request) {
    fileRequests.push_back(request);
    // An empty queue fails the test, while a queued nullopt returns the same value as a normal
    // cancel.
    if (m_files.empty()) {
        ADD_FAILURE() << "unexpected file dialog: " << request.title;
        return std::nullopt;
    }
    auto p = m_files.front();
    m_files.pop_front();
    return p;
}
