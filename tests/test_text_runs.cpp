// The runs in which the writers and the node views hand on a stored text.
#include <gtest/gtest.h>

#include <string>

#include "quiddoc/text/TextHelpers.h"
#include "quiddoc/text/TextRuns.h"

namespace quiddoc {
namespace {

TEST(TextRuns, ResolvedRunsMatchExpandingThenResolving) {
    const char* texts[] = {
        "", "plain", "a\nb", "\n\n", "&amp;&lt;&gt;&apos;&quot;", "&amp;amp;", "&&lt;", "&lt", "x&lt;\n&foo;&#65;",
        "&a\nmp;", "&;", "tail&", "a&b&c;d", "&apos;x\n",
    };
    for (const char* text : texts) {
        for (TkxLineBreakStyle style : {lbLF, lbCRLF, lbCR}) {
            std::string runs;
            ForEachResolvedRun(text, style, [&runs](std::string_view piece) { runs += piece; });
            EXPECT_EQ(runs, ResolvePredefinedEntities(ExpandLineEnds(text, style))) << text << " " << int(style);
        }
    }
}

}  // namespace
}  // namespace quiddoc
