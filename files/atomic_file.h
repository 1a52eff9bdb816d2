// Whole-file replacement for every file the tool writes: the text goes to a temporary file in
// the target's folder and is renamed over the target only when every write and the close worked,
// so a failed write never leaves a half-written file in place of a good one.
#pragma once

#include <cstdio>
#include <string>

namespace prospex {

struct atomic_file {
    FILE* stream = nullptr;  // open for writing while the file is being written
    std::string path;        // the file to replace
    std::string temp_path;   // the temporary file beside it
    int error = 0;           // errno of the step that failed (open_atomic, commit_atomic)
};

// Opens a temporary file beside path for writing; 0 go on, 1 when it cannot be created
// (nothing shown: the caller reports "Sorry, couldn't open %s: <why>", why from error).
int open_atomic(atomic_file& file, const char* path);

// Flushes and closes the stream and renames the temporary file over the target; 0 when the
// target now holds the text, 1 when a write, the close or the rename failed (the temporary file
// is removed, the target is left as it was and error says why).
int commit_atomic(atomic_file& file);

// Whether path is a file commit_atomic wrote in this run and nobody changed since (the same
// file, size and modification time as right after the rename): such a file needs no question
// before it is written again.
bool written_here_unchanged(const char* path);

// Closes and removes the temporary file, leaving the target untouched.
void abandon_atomic(atomic_file& file);

// Hands what the stream holds so far to the disk without waiting for it, so that the sync
// before the rename has less left to wait for; for writers of large files, now and then.
void start_write_back(FILE* stream);

// Writes a whole file through writer (0 go on; 1 stop, after reporting why unless the stream
// failed) and replaces path with it.
// Reports "Sorry, couldn't open %s: <why>" or "Sorry, couldn't write %s: <why>" on the message
// line itself. Returns 0 when the file was written, 1 otherwise.
int write_file_atomically(const char* path, int (*writer)(FILE* stream, void* context), void* context);

}  // namespace prospex
