#pragma once
// A folder of small word lists, so a test can choose the day's answer and the guesses that
// show a rule.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kv::test {

inline std::string joinSpaces(const std::vector<std::string>& words) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i)
        out += (i ? " " : "") + words[i];
    return out;
}

// daily[0] is entry 0 (never a day's word), daily[1] the word of 1 January 2022, and so on.
// Both languages get the same lists.
inline std::string wordListDir(const std::string& name, const std::vector<std::string>& daily,
                               const std::vector<std::string>& guesses) {
    // One folder per process: ctest runs tests in parallel processes that would otherwise
    // rewrite each other's files while they are read.
    std::string dir = std::filesystem::temp_directory_path().string() + "/kvelmo-words-" + name +
                      "-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    std::vector<std::string> all = guesses;
    all.insert(all.end(), daily.begin(), daily.end());
    for (const char* lang : {"en", "cs"}) {
        std::ofstream(dir + "/" + lang + "_daily.txt", std::ios::binary) << joinSpaces(daily);
        std::ofstream(dir + "/" + lang + "_all.txt", std::ios::binary) << joinSpaces(all);
    }
    // The challenge's lists as shipped, so the menu and the challenge screen can start too.
    for (const char* list : {"code_answers.txt", "code_all.txt"})
        std::filesystem::copy_file(std::string(KVELMO_SOURCE_DIR "/data/") + list, dir + "/" + list,
                                   std::filesystem::copy_options::overwrite_existing);
    return dir;
}

}  // namespace kv::test
