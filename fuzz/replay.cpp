// A target's replay program, for builds without libFuzzer: runs every file
// named, or every file in each folder named, through the target once.
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

// Each argument is looked up with stat: a file goes straight to run, a folder is read one level
// deep, and run loads a whole file into memory before calling the target. Two counters kept along
// the way decide the exit status.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static int run(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fprintf(stderr, "replay: can't read %s\n", path.c_str());
        return 1;
    }
    // The extra parentheses keep this from parsing as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return 0;
}

int replay_main(const std::vector<std::string>& args) {
    int failures = 0, inputs = 0;
    for (const std::string& a : args) {
        const char* name = a.c_str();
        struct stat st;
        if (stat(name, &st) != 0) {
            fprintf(stderr, "replay: no such file or folder: %s\n", name);
            failures++;
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            failures += run(name);
            inputs++;
            continue;
        }
        DIR* d = opendir(name);
        while (dirent* e = d ? readdir(d) : nullptr) {
            std::string p = std::string(name) + "/" + e->d_name;
            // Keeping only regular files skips "." and ".." as well as subfolders; stat follows
            // links, so a link to a file still runs.
            if (stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
                failures += run(p);
                inputs++;
            }
        }
        if (d) closedir(d);
    }
    printf("replay: %d inputs, %d unreadable\n", inputs, failures);
    fflush(stdout);
    // Having run nothing also gives 1, so an empty folder can't pass for success.
    return failures || inputs == 0;
}

#ifndef VEXA_REPLAY_NO_MAIN
int main(int argc, char** argv) { return replay_main(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
