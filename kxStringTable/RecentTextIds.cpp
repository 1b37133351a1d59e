/*
 * On a slot miss, interns the text through the table and overwrites the slot with the check and
 * the id.
 */
#include "kxStringTable/RecentTextIds.h"

namespace quiddoc {

int32_t TkxRecentTextIds::InternMissed(TkxSymbolTable& table, std::string_view text, TSlot& slot, uint32_t check) {
    const int32_t id = table.Intern(text);
    slot = {check, id};
    return id;
}

}  // namespace quiddoc
