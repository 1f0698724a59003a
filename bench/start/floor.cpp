// The floor for the start-up figure: a process that only reads the files the Czech daily
// start reads (its word lists and its screens' layouts) and touches every byte.
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kvelmo_start_floor DATA_DIR LAYOUT_DIR\n");
        return 2;
    }
    const std::string data = argv[1], layouts = argv[2];
    const std::string files[] = {layouts + "/start.json", layouts + "/daily.json",
                                 data + "/cs_daily.txt", data + "/cs_all.txt"};
    unsigned sum = 0;
    std::vector<unsigned char> buf(1 << 16);
    for (const std::string& f : files) {
        std::FILE* in = std::fopen(f.c_str(), "rb");
        if (!in) {
            std::fprintf(stderr, "kvelmo_start_floor: cannot read %s\n", f.c_str());
            return 1;
        }
        for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), in)) > 0;)
            for (std::size_t i = 0; i < n; ++i)
                sum += buf[i];
        std::fclose(in);
    }
    // Printed so that the reading cannot be left out.
    std::printf("%u\n", sum);
    return 0;
}
