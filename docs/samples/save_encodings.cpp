// Saving as text: layout, line breaks and output encodings.
#include <filesystem>
#include <string>
#include <unistd.h>

#include "SampleCheck.h"
#include "quiddoc/Quiddoc.h"

using namespace quiddoc;

int main() {
    TQuiddoc doc;
    doc.LoadFromText("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<menu><dish>Caf\xC3\xA9 cr\xC3\xA8me</dish></menu>");

    // Layout: one element per line, two spaces per level, LF line breaks.
    doc.SetWhitespaceMode(wmIndented);
    doc.SetIndentText("  ");
    doc.SetLineBreakStyle(lbLF);
    std::string text = doc.SaveToUtf8Text();  // UTF-8, no byte-order mark
    SAMPLE_CHECK(text == "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<menu>\n  <dish>Caf\xC3\xA9 cr\xC3\xA8me</dish>\n</menu>\n");

    // SaveToStream, SaveToFile and SaveToText write in StreamEncoding.
    doc.SetStreamEncoding(teUtf16LE);
    std::string utf16 = doc.SaveToText();  // FF FE, then UTF-16 little-endian
    SAMPLE_CHECK(utf16.compare(0, 4, std::string("\xFF\xFE<\0", 4)) == 0);

    doc.SetStreamEncoding(teAnsi);
    doc.SetStreamCodePage(1252);           // one byte per character
    static_cast<TkxDeclaration*>(doc.Declaration())->SetDeclaredEncoding("windows-1252");
    std::string ansi = doc.SaveToText();
    SAMPLE_CHECK(ansi.find("<dish>Caf\xE9 cr\xE8me</dish>") != std::string::npos);

    const std::string fileName =
        (std::filesystem::temp_directory_path() / ("guide_save_" + std::to_string(::getpid()) + ".xml")).string();
    doc.SaveToFile(fileName);
    TQuiddoc back;
    back.LoadFromFile(fileName);           // the declaration names the code page
    SAMPLE_CHECK(back.StreamCodePage() == 1252);
    SAMPLE_CHECK(back.RootElement()->SubNodeTextOr("dish", "") == "Caf\xC3\xA9 cr\xC3\xA8me");
    std::filesystem::remove(fileName);
    return 0;
}
