// Fuzzes the process names file reader: any input either gives two names that fit their fields
// or leaves the fields as they were.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/protocol_files.h"
#include "model/protocol.h"

using namespace prospex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static char path[64] = "";
    if (!path[0]) {
        std::snprintf(path, sizeof path, "/tmp/fuzz_process_names.%d", static_cast<int>(getpid()));
    }
    FILE* out = std::fopen(path, "wb");
    if (!out) return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    char m1[process_name_size] = "old1", m2[process_name_size] = "old2";
    if (read_process_names(path, m1, m2) == 0) {
        if (std::strlen(m1) == 0 || std::strlen(m2) == 0 || std::strchr(m1, '/') || std::strchr(m2, '/')) std::abort();
    } else if (std::strcmp(m1, "old1") != 0 || std::strcmp(m2, "old2") != 0) {
        std::abort();
    }
    return 0;
}
