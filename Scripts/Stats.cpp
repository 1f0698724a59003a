/*
 * Logs six rows and one result between two marker lines, using the keys of the language in play;
 * absent entries fall back to empty text or 0.
 */
#include "Scripts/Stats.h"

#include "state/Keys.h"
#include "state/Language.h"

namespace kv {

void Stats::Start() {
    SettingsStore& s = ctx_.platform.store;
    Log& log = ctx_.platform.log;
    const bool cz = language::playsCzech(s);
    log.info("---STATS---");
    for (int n = 1; n <= 6; ++n)
        log.info(s.getText(keys::dayRow(n, 1, cz), ""));
    log.info(std::to_string(s.getInt(keys::dayResult(1, cz), 0)));
    log.info("---STATS---");
}

}  // namespace kv
