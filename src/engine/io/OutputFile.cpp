/*
 * Replaces a file's contents in one step, by filling a sibling file named after the process id and
 * renaming it at the end. Write calls CheckPath first, so a target of the wrong kind is refused
 * before anything is created. Once the sibling is open, each failure goes through one lambda that
 * removes it.
 */
#include "engine/io/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hd {

bool OutputFile::CheckPath(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "empty path";
        return false;
    }
    struct stat st {};
    // A failed stat passes whatever its cause; trouble such as a missing directory then shows when
    // Write opens the temporary file.
    if (::stat(path.c_str(), &st) != 0) return true;  // made by the write
    if (S_ISREG(st.st_mode)) return true;
    const char* what = S_ISDIR(st.st_mode)                          ? "a directory"
                       : S_ISFIFO(st.st_mode)                       ? "a pipe"
                       : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                       : S_ISSOCK(st.st_mode)                       ? "a socket"
                                                                    : "not a regular file";
    error = path + " is " + what + ", not a regular file";
    return false;
}

bool OutputFile::Write(const std::string& path, std::string_view bytes, std::string& error) {
    if (!CheckPath(path, error)) return false;
    const std::string tmp = path + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // The error code comes in by value because close and unlink may overwrite errno.
    auto fail = [&](int err, bool open) {
        if (open) ::close(fd);
        ::unlink(tmp.c_str());
        error = "cannot write " + path + ": " + std::strerror(err);
        return false;
    };
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero bytes written sets no errno and would loop forever, so it is reported as a full
        // disk.
        if (n <= 0) return fail(n < 0 ? errno : ENOSPC, true);
        done += static_cast<size_t>(n);
    }
    // A full disk may only show at the sync or the close.
    if (::fsync(fd) != 0 && errno != EINVAL) return fail(errno, true);
    if (::close(fd) != 0) return fail(errno, false);
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail(errno, false);
    return true;
}

}  // namespace hd
