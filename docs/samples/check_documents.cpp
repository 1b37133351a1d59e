// Checking documents: the reader's findings and the well-formedness rules.
#include <cstdio>
#include <string>
#include <vector>

#include "SampleCheck.h"
#include "quiddoc/lint/Lint.h"

using namespace quiddoc;

int main() {
    const std::string text = "<?xml version=\"1.0\"?>\n<list a=\"1\" a=\"2\">\n<i>one</i><i>two</list>";
    std::vector<TkxLintFinding> findings = LintBytes(text, {.Strict = true});
    for (const TkxLintFinding& f : findings)
        std::printf("%lld:%lld: %s [%s]\n", static_cast<long long>(f.Line), static_cast<long long>(f.Column),
                    f.Text.c_str(), f.Rule.c_str());
    // 2:13: attribute "a" repeated [WFC: Unique Attribute Names]
    // 3:17: end tag "list" does not match start tag "i" [WFC: Element Type Match]
    SAMPLE_CHECK(findings.size() == 2);
    SAMPLE_CHECK(findings[0].Rule == "WFC: Unique Attribute Names" && findings[0].Line == 2 && findings[0].Column == 13);

    // Without Strict: what the tolerant reader found at fault while loading.
    findings = LintBytes(text);
    SAMPLE_CHECK(!findings.empty() && findings[0].Rule == "reader" && findings[0].Level == mlWarning);

    // A document of your own, as it would be saved.
    TQuiddoc doc;
    doc.LoadFromText("<r><item>1</item></r>");
    SAMPLE_CHECK(LintDocument(doc, {.Strict = true}).empty());
    return 0;
}
