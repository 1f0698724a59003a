#include "state/Keys.h"

namespace kv::keys {

std::string workingRow(int n) {
    return "word" + std::to_string(n);
}
std::string dayRow(int n, int day) {
    return "word" + std::to_string(n) + std::to_string(day);
}
std::string dayResult(int day) {
    return "wordd" + std::to_string(day);
}
std::string score(int n) {
    return "score" + std::to_string(n);
}

}  // namespace kv::keys
