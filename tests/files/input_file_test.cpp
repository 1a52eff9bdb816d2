// Files the readers are given that are not regular files: a FIFO is refused at once (a reader
// that waited on it would hang the window for good), a directory is named as one, and nothing
// in memory changes. Every reader of the file layer, each given a FIFO and a directory.
#include "files/input_file.h"

#include <sys/stat.h>

#include "file_test_support.h"
#include "files/protocol_files.h"
#include "tests/support/bounded_call.h"

using namespace prospex;
using namespace prospex::testing_support;
using namespace prospex_test;

namespace {

struct reader_case {
    const char* what;
    const char* path;  // the file that is not a regular file
    int (*read)();
    int result;        // creating a protocol goes on with what it could read
};

char machine1[process_name_size], machine2[process_name_size];

const reader_case readers[] = {
    {"load machine", "odd", [] { return load_file("odd", load_placement::replace); }, 1},
    {"process names file", "odd", [] { return read_process_names("odd", machine1, machine2); }, 1},
    {"protocol's names file", "p.process.names", [] { return load_protocol("p"); }, 1},
    {"protocol's machine 2", "odd", [] {
         write_text_file("q.process.names", "q.S\nodd\n");
         return load_protocol("q");
     }, 1},
    {"created protocol's machine", "odd", [] { return create_protocol("c", "c.S", "odd"); }, 0},
};

struct odd_file {
    const char* kind;
    void (*make)(const char* path);
    const char* why;
};

const odd_file odd_files[] = {
    {"FIFO", [](const char* path) { ASSERT_EQ(mkfifo(path, 0644), 0); }, "it is not a regular file"},
    {"directory", [](const char* path) { ASSERT_EQ(mkdir(path, 0755), 0); }, "it is a directory"},
};

class input_file_test : public file_test {};

TEST_F(input_file_test, readers_refuse_what_is_not_a_regular_file_without_waiting)
{
    for (const odd_file& odd : odd_files) {
        for (const reader_case& c : readers) {
            SCOPED_TRACE(std::string(c.what) + " given a " + odd.kind);
            odd.make(c.path);
            bounded_result r = bounded_call([&] {
                std::fclose(stdout);  // the loaders' traces are not looked at here
                return c.read();
            });
            EXPECT_FALSE(r.blocked);
            EXPECT_EQ(r.result, c.result);
            EXPECT_EQ(r.message, std::string("Sorry, couldn't open ") + c.path + ": " + odd.why);
            std::filesystem::remove_all(c.path);
        }
    }
    // the child processes changed nothing here, and a regular file still opens
    std::string why;
    write_text_file("plain", "text\n");
    FILE* plain = open_input_file("plain", why);
    ASSERT_NE(plain, nullptr) << why;
    std::fclose(plain);
    EXPECT_EQ(open_input_file("missing", why), nullptr);
    EXPECT_EQ(why, "No such file or directory");
}

}  // namespace
