#include "support/NodeFixtures.h"

namespace quiddoc::testing {

TMessageLog::TMessageLog(TDebugComponent& component) {
    component.OnMessage = [this](TObject* sender, TkxMessageLevel level, const std::string& text) {
        messages_.push_back({sender, level, text});
    };
}

std::vector<std::string> TMessageLog::TextsAt(TkxMessageLevel level) const {
    std::vector<std::string> texts;
    for (const auto& m : messages_)
        if (m.Level == level) texts.push_back(m.Text);
    return texts;
}

std::string WrittenForm(const TXmlNode& node) {
    TkxStringStream stream;
    node.WriteTo(stream);
    return stream.ContentText();
}

TTextReader::TTextReader(std::string_view text, TQuiddoc& document)
    : Stream(text), Reader(Stream, 256, &document) {
    Reader.DetectEncoding();
}

}  // namespace quiddoc::testing
