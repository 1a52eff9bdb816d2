// Shared by the file-layer tests: a fixture that runs each test in a fresh temporary folder with
// the tool's globals reset, and helpers that write a graph to text and read text into a graph.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/machine_builder.h"
#include "files/machine_file.h"
#include "model/draw_hooks.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "model/startup.h"
#include "render/protocol_view.h"

namespace prospex::testing_support {

inline std::string graph_text(const GRAPH* graph, section_numbering how = section_numbering::file_numbers)
{
    char* data = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&data, &size);
    int failed = how == section_numbering::file_numbers ? save_graph_to_file(graph, out) : save_machine_section(graph, out);
    std::fclose(out);
    std::string text(data, size);
    std::free(data);
    EXPECT_EQ(failed, 0);
    return text;
}

inline int read_graph_text(GRAPH* graph, const std::string& text,
                           section_numbering how = section_numbering::file_numbers, const char* name = "t.M")
{
    FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    text_source source{in, name};
    int result = read_machine_section(graph, source, how);
    std::fclose(in);
    return result;
}

inline std::string file_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_text_file(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// the drawing the file layer asked for, in order
inline std::vector<std::string> drawn;
inline void record_clear() { drawn.push_back("clear"); }
inline void record_channels() { drawn.push_back("channels"); }
inline void record_erase() { drawn.push_back("erase"); }
inline void record_graph()
{
    drawn.push_back(std::string("graph ") + (g ? g->name : "-") + " " + std::to_string(DX) + "," + std::to_string(DY));
}

// each test in its own temporary folder, with fresh graph records and empty message lines
class file_test : public ::testing::Test {
protected:
    std::filesystem::path old_dir;
    std::filesystem::path dir;
    GRAPH* current_at_start = nullptr;

    void SetUp() override
    {
        old_dir = std::filesystem::current_path();
        char pattern[] = "/tmp/prospex_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        std::filesystem::current_path(dir);
        create_graph_records();
        current_at_start = g;
        copy_name(protocol_name, "temp");
        copy_name(process_name, "M1");
        DX = DY = 0;
        clear_msg();
        show_message_item("");
        drawn.clear();
        // the window's protocol view, drawing through the recording hooks
        draw_hooks = {record_clear, record_channels, record_graph, record_erase, paint_canvas, display_protocol};
        file_name_ok_hook = nullptr;
    }

    void TearDown() override
    {
        draw_hooks = {};
        file_name_ok_hook = nullptr;
        // tests switch g around; free the start-up records once each
        GRAPH* records[4] = {current_at_start, g1, P[0].g, P[1].g};
        for (int i = 0; i < 4; ++i) {
            bool seen = false;
            for (int j = 0; j < i; ++j) seen = seen || records[j] == records[i];
            if (!seen && records[i]) free_graph(records[i]);
        }
        g = g1 = P[0].g = P[1].g = nullptr;
        std::filesystem::current_path(old_dir);
        std::filesystem::remove_all(dir);
    }

    // files in the test folder, sorted
    std::vector<std::string> folder() const
    {
        std::vector<std::string> names;
        for (auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace prospex::testing_support
