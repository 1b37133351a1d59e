// Test helpers for the document and node model: a message recorder, the
// written form of a node, and a source reader over a text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "quiddoc/Quiddoc.h"

namespace quiddoc::testing {

struct TRecordedMessage {
    TObject* Sender;
    TkxMessageLevel Level;
    std::string Text;
};

// Records every message that reaches the handler it installs.
class TMessageLog {
public:
    explicit TMessageLog(TDebugComponent& component);
    const std::vector<TRecordedMessage>& Messages() const { return messages_; }
    // The texts of the messages at level, in order.
    std::vector<std::string> TextsAt(TkxMessageLevel level) const;

private:
    std::vector<TRecordedMessage> messages_;
};

// What node->WriteTo writes.
std::string WrittenForm(const TXmlNode& node);

// A reader on its own copy of text, with the encoding already detected.
struct TTextReader {
    TTextReader(std::string_view text, TQuiddoc& document);
    TkxStringStream Stream;
    TkxXmlParser Reader;
};

}  // namespace quiddoc::testing
