// Replaces files through a temporary file and a rename. Used by every writer of the file layer
// (machine files, process names files) and offered to the other writers of the tool.
// Invariant: the target path is only ever renamed onto, never opened for writing.
#include "files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "model/message_lines.h"

namespace prospex {

namespace {

// permissions a plain fopen would give a new file, or the old file's own when it exists
mode_t permissions_for(const char* path)
{
    struct stat info;
    if (stat(path, &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// what a file looked like right after this run wrote it
struct written_mark {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
};
std::map<std::string, written_mark> written_files;  // by the path as written

bool same_mark(const written_mark& a, const written_mark& b)
{
    return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modified.tv_sec == b.modified.tv_sec &&
           a.modified.tv_nsec == b.modified.tv_nsec;
}

bool mark_of(const char* path, written_mark& mark)
{
    struct stat info;
    if (stat(path, &info) != 0) return false;
    mark = {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
    return true;
}

}  // namespace

bool written_here_unchanged(const char* path)
{
    auto at = written_files.find(path ? path : "");
    written_mark now;
    return at != written_files.end() && mark_of(path, now) && same_mark(at->second, now);
}

int open_atomic(atomic_file& file, const char* path)
{
    file.stream = nullptr;
    file.error = 0;
    file.path = path ? path : "";
    if (file.path.empty()) {
        file.error = ENOENT;
        return 1;
    }
    file.temp_path = file.path + ".tmpXXXXXX";
    std::vector<char> name(file.temp_path.begin(), file.temp_path.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) {
        file.error = errno;
        return 1;
    }
    file.temp_path = name.data();
    fchmod(fd, permissions_for(path));
    file.stream = fdopen(fd, "w");
    if (!file.stream) {
        file.error = errno;
        close(fd);
        unlink(file.temp_path.c_str());
        return 1;
    }
    return 0;
}

int commit_atomic(atomic_file& file)
{
    if (!file.stream) return 1;
    // the reason of the first step that fails; a write that failed earlier left its errno
    int error = 0;
    if (std::fflush(file.stream) != 0 || std::ferror(file.stream) != 0) error = errno ? errno : EIO;
    if (!error && fsync(fileno(file.stream)) != 0) error = errno;
    if (std::fclose(file.stream) != 0 && !error) error = errno;
    file.stream = nullptr;
    if (!error && std::rename(file.temp_path.c_str(), file.path.c_str()) != 0) error = errno;
    if (error) unlink(file.temp_path.c_str());
    written_mark mark;
    if (!error && mark_of(file.path.c_str(), mark)) written_files[file.path] = mark;
    file.error = error;
    return error ? 1 : 0;
}

void start_write_back(FILE* stream)
{
    // a hint only: a failure here shows again, and is reported, at the flush or the sync
    if (std::fflush(stream) == 0) sync_file_range(fileno(stream), 0, 0, SYNC_FILE_RANGE_WRITE);
}

void abandon_atomic(atomic_file& file)
{
    if (file.stream) std::fclose(file.stream);
    file.stream = nullptr;
    if (!file.temp_path.empty()) unlink(file.temp_path.c_str());
}

int write_file_atomically(const char* path, int (*writer)(FILE* stream, void* context), void* context)
{
    atomic_file file;
    if (open_atomic(file, path) != 0) {
        warning("Sorry, couldn't open %s: %s", path ? path : "", std::strerror(file.error));
        return 1;
    }
    errno = 0;
    if (writer(file.stream, context) != 0) {
        // a writer reports its own refusals; a failed stream is reported here
        if (std::ferror(file.stream)) warning("Sorry, couldn't write %s: %s", path, std::strerror(errno ? errno : EIO));
        abandon_atomic(file);
        return 1;
    }
    if (commit_atomic(file) != 0) {
        warning("Sorry, couldn't write %s: %s", path, std::strerror(file.error));
        return 1;
    }
    return 0;
}

}  // namespace prospex
