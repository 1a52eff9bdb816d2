# Prints "program<TAB>file:line" for every outside program that a shell script or a C++ source
# calls by name. Read by check_listed_programs in tools/install_deps.sh, which decides which of
# the names are programs (not builtins, functions or the project's own programs).
#
# Shell text (files ending in .sh): the words in command position - at a line start, after | || &&
# ; ( $( { ! and after then do else elif if while until, and after the prefixes exec time sudo
# env nice timeout (env's options skipped) - outside quotes, comments and here-documents; inside
# double quotes only in $( ). Words that are assignments, expansions or paths are left out, so
# are the patterns of case branches and the names after `command -v` (those are probes).
# C++ text (any other file): the shell command lines it builds, found in its string literals: a
# literal that starts with a name followed by an option, a quote, a redirection or a blank at the
# literal's end ("rm -rf ", "xdotool "), the name after | && || ; inside a literal, and a literal
# that is followed by an option literal ({"spin", "-a"}, execlp("Xvfb", "Xvfb", "-displayfd")).
# CMake text (CMakeLists.txt, *.cmake): the names given to find_program and the plain names after
# COMMAND.
# Programs that a file probes with `command -v NAME` are optional there and are not printed.

function emit(word, where) {
    if (word ~ /^[A-Za-z_][A-Za-z0-9_.+-]*$/ && !(FILENAME SUBSEP word in optional))
        found[word "\t" FILENAME ":" where] = 1
}

# ---- shell ----------------------------------------------------------------------------------
function push_command_context() {
    saved_word[depth] = word
    word = ""
    depth++
    context[depth] = "top"; command_position[depth] = 1; parens[depth] = 0
    in_for[depth] = 0; in_env[depth] = 0; in_case[depth] = 0; pattern_position[depth] = 0; skip_next[depth] = 0; after_command_v[depth] = 0; probe[depth] = 0; case_open[depth] = 0
}

function shell_word_done(word,    w) {
    w = word
    if (w == "") return
    if (skip_next[depth]) { skip_next[depth] = 0; return }
    if (after_command_v[depth]) { after_command_v[depth] = 0; if (w ~ /^-/) { probe[depth] = 1 } return }
    if (probe[depth]) { probe[depth] = 0; return }
    if (pattern_position[depth]) {
        if (w == "esac") { pattern_position[depth] = 0; case_open[depth] = 0; command_position[depth] = 0 }
        return
    }
    if (!command_position[depth]) {
        if (w == "in" && in_case[depth]) { in_case[depth] = 0; pattern_position[depth] = 1; return }
        if (w == "in" && in_for[depth]) in_for[depth] = 0
        if (in_env[depth]) {
            if (w ~ /^-/) { if (w == "-u") skip_next[depth] = 1; return }
            if (w ~ /^[A-Za-z_][A-Za-z0-9_]*=/) return
            in_env[depth] = 0
            command_position[depth] = 1
        } else {
            return
        }
    }
    if (w ~ /^[A-Za-z_][A-Za-z0-9_]*(\[[^]]*\])?\+?=/) return        # an assignment before a command
    if (w ~ /\)$/ && w !~ /^\$\(/) return                             # a case pattern
    if (w == "then" || w == "do" || w == "else" || w == "elif" || w == "if" || w == "while" ||
        w == "until" || w == "!" || w == "{" || w == "time" || w == "exec" || w == "sudo" ||
        w == "nice" || w == "timeout") {
        if (w == "sudo" || w == "nice" || w == "timeout") emit(w, FNR)
        return
    }
    if (w ~ /^\$/) return                                             # a command held in a variable
    command_position[depth] = 0
    if (w == "for" || w == "select") { in_for[depth] = 1; return }
    if (w == "case") { in_case[depth] = 1; return }
    if (w == "esac") { case_open[depth] = 0; return }
    if (w == "function" || w == "}" || w == "done" || w == "fi" || w == "[[") return
    if (w == "command") { after_command_v[depth] = 1; command_position[depth] = 1; return }
    if (w == "env") { emit(w, FNR); in_env[depth] = 1; return }
    if (w ~ /[\/"'`]/) return                                         # a path: the project's own
    emit(w, FNR)
}

# after ";;" the next case pattern follows (a case body is open while a pattern has been seen)
function in_case_body(d) { return case_open[d] }

function shell_line(line,    i, c, n, m, next2) {
    if (heredoc != "") {
        n = line; sub(/^\t+/, "", n)
        if (n == heredoc) heredoc = ""
        return
    }
    if (line ~ /<<-?[ ]*['"]?[A-Za-z_]+['"]?/ && context[depth] != "sq") {
        n = line
        sub(/.*<<-?[ ]*['"]?/, "", n); sub(/['"]?([^A-Za-z_].*)?$/, "", n)
        pending_heredoc = n
    }
    if (in_array) {                                                # the words of a multi-line array
        if (line ~ /^[^#]*\)/) in_array = 0
        return
    }
    if (!continued && context[depth] == "top") command_position[depth] = 1
    continued = 0
    word = ""
    n = length(line)
    for (i = 1; i <= n; i++) {
        c = substr(line, i, 1)
        next2 = substr(line, i, 2)
        if (context[depth] == "sq") {
            if (c == "'") context[depth] = quote_return[depth]
            continue
        }
        if (context[depth] == "dq") {
            if (c == "\\") { i++; continue }
            if (c == "\"") { context[depth] = "top"; continue }
            if (next2 == "$(") { i++; push_command_context(); continue }
            continue
        }
        # top: unquoted shell text
        if (c == "\\") {
            if (i == n) { continued = 1; break }
            word = word substr(line, i, 2); i++; continue
        }
        if (c == "'") { word = word "'"; quote_return[depth] = "top"; context[depth] = "sq"; continue }
        if (c == "\"") {
            word = word "\""
            context[depth] = "dq"
            continue
        }
        if (c == "#" && word == "") { shell_word_done(word); word = ""; break }
        if (substr(line, i, 3) == "$((") {                          # arithmetic: no command
            m = index(substr(line, i), "))")
            if (m == 0) m = n - i + 1
            word = word substr(line, i, m + 1)
            i += m
            continue
        }
        if (c == "(" && word ~ /^[A-Za-z_][A-Za-z0-9_]*\+?=$/) {           # an array's words
            m = index(substr(line, i), ")")
            if (m == 0) { in_array = 1; word = ""; break }
            i += m - 1
            word = ""
            continue
        }
        if (next2 == "$(") {
            word = word "$"
            i++
            push_command_context()
            continue
        }
        if (c == "(") {
            shell_word_done(word); word = ""
            parens[depth]++
            command_position[depth] = 1
            continue
        }
        if (c == ")" && pattern_position[depth]) {                  # a case pattern's end
            word = ""
            pattern_position[depth] = 0
            case_open[depth] = 1
            command_position[depth] = 1
            continue
        }
        if ((c == "|" || c == "(") && pattern_position[depth]) { word = ""; continue }
        if (c == ")") {
            if (depth > 0 && parens[depth] == 0) {
                shell_word_done(word)
                depth--
                word = saved_word[depth] ")"
                continue
            }
            if (parens[depth] > 0) {
                shell_word_done(word); word = ""
                parens[depth]--
                continue
            }
            word = word c                                           # a case pattern's end
            continue
        }
        if (c == "|" || c == "&" || c == ";") {
            shell_word_done(word); word = ""
            if (next2 == ";;" && in_case_body(depth)) pattern_position[depth] = 1
            if (next2 == "||" || next2 == "&&" || next2 == ";;" || next2 == "|&") i++
            if (c == "&" && next2 != "&&" && substr(line, i + 1, 1) == ">") continue   # &> redirection
            command_position[depth] = 1
            in_env[depth] = 0
            continue
        }
        if (c == ">" || c == "<") {
            shell_word_done(word); word = ""
            # the redirection's target is not a command
            while (i < n && substr(line, i + 1, 1) ~ /[<>&-]/) i++
            while (i < n && substr(line, i + 1, 1) == " ") i++
            skip_next[depth] = 1
            continue
        }
        if (c == " " || c == "\t") { shell_word_done(word); word = ""; continue }
        word = word c
    }
    if (!continued && context[depth] == "top") { shell_word_done(word); word = "" }
    if (pending_heredoc != "") { heredoc = pending_heredoc; pending_heredoc = "" }
}

# ---- C++ ------------------------------------------------------------------------------------
function cpp_head(text, where,    m) {
    if (match(text, /^ *[A-Za-z_][A-Za-z0-9_.+-]*( |$)/)) {
        m = substr(text, RSTART, RLENGTH)
        gsub(/ /, "", m)
        emit(m, where)
    }
}

# A line that runs a command line (system, popen or run_command given a literal, execlp or
# execvp) or sets a string that the file passes to one of them: the first word of that literal
# is a program (after a literal "NAME=", the next literal's), and so is the word after | && ;
# in it and in the literals that follow on the line.
function cpp_line(line,    rest, literal, text, count, m) {
    if (line ~ /^[ ]*\/\//) return
    if (match(line, /(execlp|execvp) *\( *"[A-Za-z_][A-Za-z0-9_.+-]*"/)) {
        m = substr(line, RSTART, RLENGTH)
        sub(/^[^"]*"/, "", m); sub(/"$/, "", m)
        emit(m, FNR)
        return
    }
    if (match(line, /(system|popen|run_command) *\([ (]*"/)) {
        rest = substr(line, RSTART + RLENGTH - 1)
    } else if (match(line, /[A-Za-z_][A-Za-z0-9_]* *\+?= *(std::string\()?"/)) {
        m = substr(line, RSTART, RLENGTH)
        rest = substr(line, RSTART + RLENGTH - 1)
        sub(/ *\+?=.*/, "", m)
        if (!(FILENAME SUBSEP m in command_variable)) return
    } else {
        return
    }
    count = 0
    while (match(rest, /"([^"\\]|\\.)*"/)) {
        literal = substr(rest, RSTART, RLENGTH)
        rest = substr(rest, RSTART + RLENGTH)
        text = substr(literal, 2, length(literal) - 2)
        count++
        if (count == 1 && text ~ /^[A-Za-z_][A-Za-z0-9_]*=$/) count = 0
        else if (count == 1) cpp_head(text, FNR)
        while (match(text, /(\||&&|;) *[A-Za-z_][A-Za-z0-9_.+-]*( |$)/)) {
            m = substr(text, RSTART, RLENGTH)
            text = substr(text, RSTART + RLENGTH)
            sub(/^(\||&&|;) */, "", m); sub(/ $/, "", m)
            emit(m, FNR)
        }
    }
}

# ---- CMake ----------------------------------------------------------------------------------
function cmake_line(line,    m) {
    if (line ~ /^[ ]*#/) return
    if (match(line, /find_program\( *[A-Za-z_][A-Za-z0-9_]* +(NAMES +)?[A-Za-z_][A-Za-z0-9_.+-]*/)) {
        m = substr(line, RSTART, RLENGTH)
        sub(/.* /, "", m)
        emit(m, FNR)
    }
    while (match(line, /COMMAND +[A-Za-z_][A-Za-z0-9_.+-]*( |$)/)) {
        m = substr(line, RSTART, RLENGTH)
        line = substr(line, RSTART + RLENGTH)
        sub(/^COMMAND +/, "", m); sub(/ $/, "", m)
        emit(m, FNR)
    }
}

# ---- the files ------------------------------------------------------------------------------
FNR == 1 {
    depth = -1; word = ""; push_command_context(); heredoc = ""; pending_heredoc = ""; continued = 0; in_array = 0
    is_shell = FILENAME ~ /\.sh$/
    is_cmake = FILENAME ~ /(CMakeLists\.txt|\.cmake)$/
    # the programs this file probes for before it calls them
    while ((getline probe_line < FILENAME) > 0) {
        while (match(probe_line, /command -v [A-Za-z_][A-Za-z0-9_.+-]*/)) {
            optional[FILENAME SUBSEP substr(probe_line, RSTART + 11, RLENGTH - 11)] = 1
            probe_line = substr(probe_line, RSTART + RLENGTH)
        }
    }
    close(FILENAME)
    # the string variables this file passes to a launcher: their values are command lines
    while ((getline probe_line < FILENAME) > 0) {
        while (match(probe_line, /(system|popen|run_command)\( *\(? *[A-Za-z_][A-Za-z0-9_]*/)) {
            probe_word = substr(probe_line, RSTART, RLENGTH)
            probe_line = substr(probe_line, RSTART + RLENGTH)
            sub(/^[^(]*\( *\(? */, "", probe_word)
            command_variable[FILENAME SUBSEP probe_word] = 1
        }
    }
    close(FILENAME)
}
is_shell { shell_line($0); next }
is_cmake { cmake_line($0); next }
{ cpp_line($0) }

END { for (f in found) print f }
