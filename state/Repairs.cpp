/*
 * Wipes one stored day at most once per flag, in an order that matters: the rows and result are
 * read before they are deleted, and the flag is written after the count and the keys are dealt
 * with.
 */
#include "state/Repairs.h"

#include <algorithm>

#include "platform/Store.h"
#include "state/Counters.h"
#include "state/Keys.h"

namespace kv::repairs {

bool clearDay(SettingsStore& store, std::string_view flag, int day, bool takeBackLoss) {
    if (store.getInt(flag, 0) != 0) return false;
    bool played = store.getInt(keys::dayResult(day, true), 0) != 0;
    for (int n = 1; n <= 6 && !played; ++n)
        played = !store.getText(keys::dayRow(n, day, true), "").empty();
    // Result 2 is the counted loss, and it can only be read before the deletes below.
    if (takeBackLoss && store.getInt(keys::dayResult(day, true), 0) == 2) {
        // A store that lost its count (or was edited) still never shows fewer than none.
        store.setFloat(keys::playedGames,
                       std::max(0.0f, counters::count(store.getFloat(keys::playedGames, 0)) - 1));
    }
    for (int n = 1; n <= 6; ++n)
        store.deleteKey(keys::dayRow(n, day, true));
    store.deleteKey(keys::dayResult(day, true));
    store.setInt(flag, 1);
    return played;
}

}  // namespace kv::repairs
