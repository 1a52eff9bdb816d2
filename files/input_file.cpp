// Opens the files the readers read. The open itself does not block (O_NONBLOCK, so that a FIFO
// without a writer cannot hang the tool); the type is checked on the open descriptor, so the
// file checked is the file read. Called by the protocol, machine and RG file readers.
#include "files/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace prospex {

FILE* open_input_file(const char* path, std::string& why)
{
    why.clear();
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return nullptr;
    }
    struct stat info;
    if (fstat(fd, &info) != 0) {
        why = std::strerror(errno);
    } else if (S_ISDIR(info.st_mode)) {
        why = "it is a directory";
    } else if (!S_ISREG(info.st_mode)) {
        why = "it is not a regular file";
    } else {
        int flags = fcntl(fd, F_GETFL);
        if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) why = std::strerror(errno);
    }
    FILE* stream = why.empty() ? fdopen(fd, "r") : nullptr;
    if (!stream) {
        if (why.empty()) why = std::strerror(errno);
        close(fd);
    }
    return stream;
}

}  // namespace prospex
