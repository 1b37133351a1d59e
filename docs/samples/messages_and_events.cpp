// Diagnostics of reading, node events, progress and stopping a load early.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "SampleCheck.h"
#include "quiddoc/Quiddoc.h"

using namespace quiddoc;

int main() {
    TQuiddoc doc;
    std::vector<std::string> problems;
    doc.OnMessage = [&](TObject* sender, TkxMessageLevel level, const std::string& text) {
        if (level >= mlWarning)
            problems.push_back(std::string(MessageLevelNames[level]) + " from " + sender->ClassName() + ": " + text);
    };
    doc.LoadFromText("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<doc><a>x</b></doc>");
    for (const std::string& p : problems) std::printf("%s\n", p.c_str());
    SAMPLE_CHECK(problems.size() == 1);
    SAMPLE_CHECK(problems[0].find("begin and end tag mismatch") != std::string::npos);

    // Node events fire while loading; a handler may stop the load.
    int items = 0;
    doc.OnNodeComplete = [&](TQuiddoc* document, TXmlNode* node) {
        if (node->GetName() == "i" && ++items == 2) document->SetStopLoading(true);
    };
    int64_t lastPosition = 0;
    doc.OnStreamProgress = [&](TQuiddoc*, int64_t position) { lastPosition = position; };
    const std::string text = "<list><i>1</i><i>2</i><i>3</i></list>";
    doc.LoadFromText(text);
    SAMPLE_CHECK(items == 2);
    SAMPLE_CHECK(doc.RootElement()->ChildElementCount() == 2);  // the third was never read
    SAMPLE_CHECK(lastPosition == static_cast<int64_t>(text.size()));

    TDebugComponent application;                  // an owner: routes messages, frees nothing
    int heard = 0;
    application.OnMessage = [&](TObject*, TkxMessageLevel, const std::string&) { ++heard; };
    {
        TQuiddoc part(&application);              // freed at the end of this block, as usual
        part.LoadFromText("<a><b></a>");          // no handler of its own: its owner's hears
    }
    SAMPLE_CHECK(heard > 0);
    SAMPLE_CHECK(application.ComponentCount() == 0);  // the part left its owner when it was freed
    return 0;
}
