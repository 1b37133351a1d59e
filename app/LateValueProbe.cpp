/*
 * Reads the file as a stream only until one element's value is final, then asks the document to
 * stop loading. StartElement counts every element from 0 and marks the one whose count equals
 * ordinal. After each later event, Check looks for the target's value node, and EndElement takes
 * whatever value the target has by then. Take copies the value once.
 */
#include "app/LateValueProbe.h"

#include "quiddoc/Document.h"
#include "quiddoc/Element.h"
#include "quiddoc/MarkupNodes.h"
#include "quiddoc/TextNodes.h"
#include "quiddoc/streaming/StreamReader.h"

namespace quiddoc {

namespace {

// Watches the element from its start; every event after it may have given
// it its value node.
class TValueProbe : public TkxStreamHandler {
public:
    TValueProbe(TQuiddoc& doc, int64_t ordinal) : doc_(doc), ordinal_(ordinal) {}

    std::string Value;

    void StartElement(TkxElement& element, int) override {
        if (next_++ == ordinal_) target_ = &element;
        Check();
    }
    void EndElement(TkxElement& element, int, bool) override {
        if (&element == target_) Take();
    }
    void Text(TkxCharData&, int) override { Check(); }
    void CData(TkxCData&, int) override { Check(); }
    void Comment(TkxComment&, int) override { Check(); }
    void Instruction(TkxInstruction&, int) override { Check(); }

private:
    void Check() {
        if (target_ && target_->ValueIndex() >= 0) Take();
    }
    void Take() {
        Value = target_->GetValue();
        // Clearing target_ makes every later event do nothing, whether or not loading stops at
        // once.
        target_ = nullptr;
        doc_.SetStopLoading(true);
    }

    TQuiddoc& doc_;
    int64_t ordinal_;
    int64_t next_ = 0;
    TkxElement* target_ = nullptr;
};

}  // namespace

std::string ProbeLateValue(TQuiddoc& doc, const std::string& fileName, int64_t ordinal) {
    TValueProbe probe(doc, ordinal);
    TkxStreamReader reader(doc, probe);
    reader.ReadFile(fileName);
    return probe.Value;
}

}  // namespace quiddoc
