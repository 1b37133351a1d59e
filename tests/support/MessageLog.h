// Test helper: records the messages that reach a component's OnMessage.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kxDebug/kxDebug.h"

namespace quiddoc::testing {

struct TRecordedMessage {
    TObject* Sender;
    TkxMessageLevel Level;
    std::string Text;
    std::string SenderName;  // what the log's sender naming gave; empty without one
};

// Names a sender while its message is delivered (the sender may be gone later).
using TSenderNaming = std::function<std::string(TObject* sender)>;

// Records every message that reaches the handler it installs on component.
class TMessageLog {
public:
    explicit TMessageLog(TDebugComponent& component, TSenderNaming nameSender = {});
    // The installed handler refers to this log.
    TMessageLog(const TMessageLog&) = delete;
    TMessageLog& operator=(const TMessageLog&) = delete;
    const std::vector<TRecordedMessage>& Messages() const { return messages_; }
    void Clear() { messages_.clear(); }
    // The texts of the messages, in order.
    std::vector<std::string> Texts() const;
    // The texts of the messages at level, in order.
    std::vector<std::string> TextsAt(TkxMessageLevel level) const;
    // "<level> <text>" for every message, the level by its display name.
    std::vector<std::string> Lines() const;
    bool Logged(TkxMessageLevel level, const std::string& text) const;
    // The texts at mlWarning and above but "unknown encoding", which every
    // source without declaration or byte-order mark gives.
    std::vector<std::string> Problems() const;

private:
    std::vector<TRecordedMessage> messages_;
};

}  // namespace quiddoc::testing
