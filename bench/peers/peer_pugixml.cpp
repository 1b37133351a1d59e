// pugixml: load_file, walk every node, optionally save_file.
#include <pugixml.hpp>

#include <cstring>

#include "PeerTiming.h"

int main(int argc, char** argv) {
    TPeerArgs args;
    if (!args.Parse(argc, argv)) return 2;
    TPhaseTimer timer;
    pugi::xml_document doc;
    timer.Start();
    // load_file uses pugixml's default parse options.
    pugi::xml_parse_result result = doc.load_file(args.file);
    timer.Stop("load");
    if (!result) {
        std::fprintf(stderr, "pugixml: %s\n", result.description());
        return 1;
    }
    TWalkTotals totals;
    timer.Start();
    // Preorder walk. name() and value() return empty strings rather than null, so strlen needs no
    // guard.
    for (pugi::xml_node node = doc.first_child(); node;) {
        totals.Add(std::strlen(node.name()), std::strlen(node.value()));
        for (pugi::xml_attribute attr = node.first_attribute(); attr; attr = attr.next_attribute())
            totals.Add(std::strlen(attr.name()), std::strlen(attr.value()));
        // Go down first, then to the next sibling, then up.
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling()) node = node.parent();
        // The climb stops at the document node, which has no sibling, and its parent is a null
        // node. So node becomes false and the loop ends.
        if (node) node = node.next_sibling();
    }
    timer.Stop("walk");
    if (args.save) {
        timer.Start();
        // save_file returns false when the file cannot be written.
        if (!doc.save_file(args.save)) return 1;
        timer.Stop("save");
    }
    totals.Print();
    timer.Print();
    return 0;
}
