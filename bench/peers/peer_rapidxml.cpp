// rapidxml: read the file into memory, parse in place, walk every node.
#include <rapidxml/rapidxml.hpp>

#include <fstream>
#include <iterator>
#include <vector>

#include "PeerTiming.h"

int main(int argc, char** argv) {
    TPeerArgs args;
    if (!args.Parse(argc, argv) || args.save) return 2;
    TPhaseTimer timer;
    timer.Start();
    std::ifstream in(args.file, std::ios::binary);
    if (!in) return 1;
    // The whole file is read into memory, and the read counts as part of the load phase.
    std::vector<char> text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // parse works on a zero-terminated buffer.
    text.push_back('\0');
    rapidxml::xml_document<> doc;
    try {
        // Flags 0 select the default parsing, which changes the buffer in place. text must
        // therefore stay alive as long as doc.
        doc.parse<0>(text.data());
    } catch (const rapidxml::parse_error& e) {
        std::fprintf(stderr, "rapidxml: %s\n", e.what());
        return 1;
    }
    timer.Stop("load");
    TWalkTotals totals;
    timer.Start();
    for (rapidxml::xml_node<>* node = doc.first_node(); node;) {
        // The lengths come from the sizes rapidxml stores, with no strlen.
        totals.Add(node->name_size(), node->value_size());
        for (rapidxml::xml_attribute<>* attr = node->first_attribute(); attr; attr = attr->next_attribute())
            totals.Add(attr->name_size(), attr->value_size());
        if (node->first_node()) {
            node = node->first_node();
            continue;
        }
        while (node && node != &doc && !node->next_sibling()) node = node->parent();
        // The document is itself a node. Climbing stops there, and reaching it ends the walk.
        node = (node && node != &doc) ? node->next_sibling() : nullptr;
    }
    timer.Stop("walk");
    totals.Print();
    timer.Print();
    return 0;
}
