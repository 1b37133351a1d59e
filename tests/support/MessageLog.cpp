/*
 * Records every message a debug component delivers. The constructor replaces the component's
 * OnMessage with a handler that appends sender, level, text and an optional sender name, and the
 * queries then read that list in arrival order. The handler captures this, so the component must
 * not deliver once the log is gone.
 */
#include "support/MessageLog.h"

#include <algorithm>
#include <utility>

namespace quiddoc::testing {

TMessageLog::TMessageLog(TDebugComponent& component, TSenderNaming nameSender) {
    component.OnMessage = [this, nameSender = std::move(nameSender)](TObject* sender, TkxMessageLevel level,
                                                                     const std::string& text) {
        // The name is taken now, while the sender still exists; without a naming function it stays
        // empty.
        messages_.push_back({sender, level, text, nameSender ? nameSender(sender) : std::string()});
    };
}

std::vector<std::string> TMessageLog::Texts() const {
    std::vector<std::string> texts;
    for (const auto& m : messages_) texts.push_back(m.Text);
    return texts;
}

std::vector<std::string> TMessageLog::TextsAt(TkxMessageLevel level) const {
    std::vector<std::string> texts;
    for (const auto& m : messages_)
        if (m.Level == level) texts.push_back(m.Text);
    return texts;
}

std::vector<std::string> TMessageLog::Lines() const {
    std::vector<std::string> lines;
    // Each line is the level's display name, a space, then the text.
    for (const auto& m : messages_) lines.push_back(std::string(MessageLevelNames[m.Level]) + " " + m.Text);
    return lines;
}

bool TMessageLog::Logged(TkxMessageLevel level, const std::string& text) const {
    return std::any_of(messages_.begin(), messages_.end(),
                       [&](const TRecordedMessage& m) { return m.Level == level && m.Text == text; });
}

std::vector<std::string> TMessageLog::Problems() const {
    std::vector<std::string> texts;
    for (const auto& m : messages_)
        if (m.Level >= mlWarning && m.Text != "unknown encoding") texts.push_back(m.Text);
    return texts;
}

}  // namespace quiddoc::testing
