// Local time zone as the C library reports it (honours the TZ variable).
#pragma once

namespace quiddoc {

// Minutes to add to local time to get UTC at the current moment, daylight
// saving included: -60 one hour east of UTC, 300 five hours west. 0 when the
// local time cannot be determined.
int LocalTimeBias();

}  // namespace quiddoc
