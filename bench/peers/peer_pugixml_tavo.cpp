// pugixml printing the element tree in TAVO's line format:
//   PATH.NAME=VALUE        for each element
//   PATH->ATTR=[VALUE]     for each of its attributes (on the element's own path)
// with CR LF line ends and LF inside values written as CR LF.
#include <pugixml.hpp>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

class TLineOutput {
public:
    ~TLineOutput() { Flush(); }
    void Put(const char* text, size_t length) {
        if (buffer_.size() + length > kCapacity) Flush();
        buffer_.append(text, length);
    }
    void Put(const char* text) { Put(text, std::strlen(text)); }
    void Put(const std::string& text) { Put(text.data(), text.size()); }
    // A value with every LF written as CR LF.
    void PutValue(const char* text) {
        for (const char* lf; (lf = std::strchr(text, '\n')) != nullptr; text = lf + 1) {
            Put(text, static_cast<size_t>(lf - text));
            Put("\r\n", 2);
        }
        Put(text);
    }
    void Flush() {
        if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) != buffer_.size()) {
            std::fputs("peer_pugixml_tavo: write failed\n", stderr);
            std::exit(1);
        }
        buffer_.clear();
    }

private:
    static constexpr size_t kCapacity = 1 << 16;
    std::string buffer_;
};

// The first text child (blank runs were dropped and the rest trimmed while
// parsing) or a CDATA section that comes before it.
const char* ElementValue(pugi::xml_node element) {
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) return child.value();
    return "";
}

void WriteLines(pugi::xml_node element, const std::string& path, TLineOutput& out) {
    out.Put(path);
    out.Put(".", 1);
    out.Put(element.name());
    out.Put("=", 1);
    out.PutValue(ElementValue(element));
    out.Put("\r\n", 2);
    for (pugi::xml_attribute attr = element.first_attribute(); attr; attr = attr.next_attribute()) {
        out.Put(path);
        out.Put("->", 2);
        out.Put(attr.name());
        out.Put("=[", 2);
        out.PutValue(attr.value());
        out.Put("]\r\n", 3);
    }
}

pugi::xml_node NextElement(pugi::xml_node node) {
    while (node && node.type() != pugi::node_element) node = node.next_sibling();
    return node;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    pugi::xml_document doc;
    const unsigned options = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol | pugi::parse_trim_pcdata;
    if (!doc.load_file(argv[1], options)) return 1;
    pugi::xml_node root = doc.document_element();
    if (!root) return 0;

    TLineOutput out;
    std::string path = "Root";
    std::vector<size_t> pathLengths;  // path length before each open element's name was added
    WriteLines(root, path, out);
    pathLengths.push_back(path.size());
    path += '.';
    path += root.name();
    pugi::xml_node next = NextElement(root.first_child());
    pugi::xml_node parent = root;
    while (!pathLengths.empty()) {
        if (!next) {
            path.resize(pathLengths.back());
            pathLengths.pop_back();
            next = NextElement(parent.next_sibling());
            parent = parent.parent();
            continue;
        }
        WriteLines(next, path, out);
        pathLengths.push_back(path.size());
        path += '.';
        path += next.name();
        parent = next;
        next = NextElement(next.first_child());
    }
    return 0;
}
