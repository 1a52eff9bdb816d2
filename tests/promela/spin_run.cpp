// Runs spin, the C compiler and pan through the shell and parses pan's statistics and errors.
// pan runs with -c0 so that it counts every error and still explores the whole state space.
#include "spin_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <regex>

namespace prospex_test {

// Wraps the text in single quotes, where the shell expands nothing, and turns each embedded quote
// into '\'' (close, escaped quote, reopen), so it's becomes 'it'\''s'.
std::string shell_quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

int run_command(const std::string& command, std::string& output)
{
    output.clear();
    // The parentheses group a whole && chain, so the 2>&1 collects standard error from every
    // command in it, not only the last.
    std::string line = "(" + command + ") 2>&1";
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    int status = pclose(pipe);
    // Gives -1 when popen fails or the command ends by a signal; otherwise the command's own exit
    // code, which callers compare with 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool spin_available()
{
    std::string output;
    // command -v exits nonzero for a missing program, and the && needs both spin and cc to be
    // found.
    return run_command("command -v spin && command -v cc", output) == 0;
}

spin_result run_spin(const std::string& folder, const std::string& model, bool breadth_first)
{
    spin_result r;
    // NOREDUCE turns off partial-order reduction so pan stores every state, -c0 keeps going past
    // errors, and the depth limit -m is given only to the depth-first search.
    std::string command = "cd " + shell_quoted(folder) + " && spin -a " + shell_quoted(model) +
                          " && cc -O2 -w -DNOREDUCE" + (breadth_first ? " -DBFS" : "") +
                          " -o pan pan.c && ./pan -c0 -n -w20" + (breadth_first ? "" : " -m10000000");
    run_command(command, r.output);
    std::smatch m;
    // Without the "states, stored" line, for example when spin or cc fails, ran stays false and
    // every other field keeps its default.
    if (!std::regex_search(r.output, m, std::regex(R"((\d+) states, stored)"))) return r;
    r.states = std::atoll(m[1].str().c_str());
    if (std::regex_search(r.output, m, std::regex(R"((\d+) atomic steps)"))) r.atomic_steps = std::atoll(m[1].str().c_str());
    r.ran = true;
    std::regex error_line(R"(pan:\d+: (.*) \(at depth -?\d+\))");
    for (auto it = std::sregex_iterator(r.output.begin(), r.output.end(), error_line); it != std::sregex_iterator(); ++it) {
        std::string what = (*it)[1].str();
        if (what.find("invalid end state") != std::string::npos)
            r.deadlock = true;
        else if (what.find("!(unspecified_reception)") != std::string::npos)
            r.unspecified = true;
        else if (what.find("!(channel_overflow_") != std::string::npos)
            r.overflow = true;
        else if (what.find("!(window_") != std::string::npos)
            r.window = true;
        else
            r.other_error = true;
    }
    // A search cut short by the depth limit is not exhaustive, so it is flagged like an unknown
    // error.
    if (r.output.find("max search depth too small") != std::string::npos) r.other_error = true;
    return r;
}

std::string make_folder()
{
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp; mkdtemp replaces the XXXXXX in the string
    // itself, so the returned pattern is the real path.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/prospex_spin_XXXXXX";
    if (!mkdtemp(pattern.data())) return "";
    return pattern;
}

void remove_folder(const std::string& folder)
{
    // make_folder returns an empty string on failure, so its result can be passed here unchecked.
    if (folder.empty()) return;
    std::string output;
    run_command("rm -rf " + shell_quoted(folder), output);
}

}  // namespace prospex_test
