#include "Support/XvfbDisplay.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/xcb.h>

namespace GAME {

namespace {

// A loaded machine can take a while to bring a server up.
constexpr int kStartTimeoutMs = 20000;

std::string FindProgram(const char* name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (end > start && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::string();
}

// Seconds a shared server waits, without a client, before it ends: long
// enough to outlast the gaps between one test process and the next.
constexpr int kSharedIdleSeconds = 20;

[[noreturn]] void ExecServer(const std::string& program, const std::vector<const char*>& arguments)
{
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) {
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
    }
    execv(program.c_str(), const_cast<char* const*>(arguments.data()));
    _exit(127);
}

// The server writes its display number and a newline once it accepts
// clients; end of file means it gave up.
bool ReadDisplayNumber(int fd, std::string& number)
{
    bool complete = false;
    while (!complete) {
        pollfd waitFor{fd, POLLIN, 0};
        const int ready = poll(&waitFor, 1, kStartTimeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char c = 0;
        const ssize_t got = read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (c == '\n')
            complete = !number.empty();
        else if (c >= '0' && c <= '9')
            number += c;
        else
            break;
    }
    return complete;
}

// When the process started (clock ticks after boot), 0 when there is no
// such process: with the process id it names one process for good.
uint64_t ProcessStartTime(pid_t pid)
{
    const int fd = open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[1024];
    const ssize_t got = read(fd, text, sizeof(text) - 1);
    close(fd);
    if (got <= 0)
        return 0;
    text[got] = '\0';
    // The name in parentheses may hold spaces; the start time is the 20th
    // field after it.
    const char* at = std::strrchr(text, ')');
    for (int field = 0; at != nullptr && field < 20; ++field)
        at = std::strchr(at + 1, ' ');
    return at != nullptr ? std::strtoull(at + 1, nullptr, 10) : 0;
}

} // namespace

XvfbDisplay::~XvfbDisplay()
{
    Stop();
}

void XvfbDisplay::SetVariable(const char* name, const char* value)
{
    SavedVariable variable;
    variable.name = name;
    if (const char* old = std::getenv(name))
        variable.value = old;
    saved.push_back(variable);
    setenv(name, value, 1);
}

bool XvfbDisplay::Start()
{
    if (running)
        return true;
    failure.clear();
    const char* existing = std::getenv("DISPLAY");
    if (existing != nullptr && existing[0] != '\0')
        displayName = existing;
    else if (!StartServer())
        return false;
    UseDisplay();
    return true;
}

bool XvfbDisplay::StartShared()
{
    if (running)
        return true;
    const char* existing = std::getenv("DISPLAY");
    if (existing != nullptr && existing[0] != '\0')
        return Start();
    failure.clear();
    // The note lies beside the program, so each build's test program has a
    // server of its own.
    char program[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof(program) - 1);
    if (length <= 0)
        return Start();
    const std::string recordPath = std::string(program, static_cast<size_t>(length)) + ".xvfb";
    const int record = open(recordPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (record < 0)
        return Start();
    // One process at a time looks at the note and starts the server.
    while (flock(record, LOCK_EX) != 0 && errno == EINTR) {
    }
    std::string noted;
    char buffer[128];
    ssize_t got = 0;
    while ((got = pread(record, buffer, sizeof(buffer), static_cast<off_t>(noted.size()))) > 0 && noted.size() < 1024)
        noted.append(buffer, static_cast<size_t>(got));
    const bool ready = JoinSharedServer(noted) || StartSharedServer(record);
    close(record);
    if (!ready)
        return false;
    UseDisplay();
    return true;
}

void XvfbDisplay::UseDisplay()
{
    SetVariable("DISPLAY", displayName.c_str());
    SetVariable("SDL_VIDEODRIVER", "x11");
    SetVariable("LIBGL_ALWAYS_SOFTWARE", "1");
    // Mesa's software renderer draws on the calling thread: results do not
    // depend on thread timing and the thread sanitizer sees no helper threads.
    SetVariable("LP_NUM_THREADS", "0");
    // Nor does it keep a shader cache on disk: the cache's writer thread, which Mesa stops only
    // as the program exits, would be the one thread beside the main one at the leak check's
    // stop of the world.
    SetVariable("MESA_SHADER_CACHE_DISABLE", "true");
    running = true;
}

bool XvfbDisplay::StartServer()
{
    const std::string program = FindProgram("Xvfb");
    if (program.empty()) {
        failure = "Xvfb is not installed";
        return false;
    }
    int fds[2];
    if (pipe(fds) != 0) {
        failure = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const std::string fdText = std::to_string(fds[1]);
    const std::string screen = screenSize + "x24";
    std::vector<const char*> arguments = {program.c_str(), "-displayfd", fdText.c_str(), "-screen", "0",
                                          screen.c_str(), "-nolisten", "tcp", "-noreset"};
    if (!frameBufferFolder.empty()) {
        arguments.push_back("-fbdir");
        arguments.push_back(frameBufferFolder.c_str());
    }
    arguments.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0) {
        failure = std::string("fork: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        // The server must not outlive a test program that crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        ExecServer(program, arguments);
    }
    close(fds[1]);
    serverPid = pid;

    std::string number;
    const bool complete = ReadDisplayNumber(fds[0], number);
    close(fds[0]);
    if (!complete) {
        failure = "Xvfb did not start";
        Stop();
        return false;
    }
    displayName = ":" + number;
    return true;
}

bool XvfbDisplay::StartSharedServer(int record)
{
    const std::string program = FindProgram("Xvfb");
    if (program.empty()) {
        failure = "Xvfb is not installed";
        return false;
    }
    int numberPipe[2];
    int pidPipe[2];
    if (pipe(numberPipe) != 0) {
        failure = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    if (pipe2(pidPipe, O_CLOEXEC) != 0) {
        failure = std::string("pipe: ") + std::strerror(errno);
        close(numberPipe[0]);
        close(numberPipe[1]);
        return false;
    }
    fcntl(numberPipe[0], F_SETFD, FD_CLOEXEC);
    const std::string fdText = std::to_string(numberPipe[1]);
    const std::string idleText = std::to_string(kSharedIdleSeconds);
    // Without -noreset the server resets when its last client goes, and
    // -terminate turns that reset, after the idle time, into its end.
    std::vector<const char*> arguments = {program.c_str(), "-displayfd", fdText.c_str(), "-screen", "0",
                                          "1280x1024x24", "-nolisten", "tcp", "-terminate", idleText.c_str(),
                                          nullptr};

    // Started from a child that leaves at once, in a session of its own: the
    // server is no part of this process's tree, which a test runner stops
    // whole when a test runs out of time, while other processes use it.
    const pid_t child = fork();
    if (child < 0) {
        failure = std::string("fork: ") + std::strerror(errno);
        for (int fd : {numberPipe[0], numberPipe[1], pidPipe[0], pidPipe[1]})
            close(fd);
        return false;
    }
    if (child == 0) {
        setsid();
        const pid_t server = fork();
        if (server == 0)
            ExecServer(program, arguments);
        if (server > 0)
            (void)!write(pidPipe[1], &server, sizeof(server));
        _exit(server > 0 ? 0 : 1);
    }
    close(numberPipe[1]);
    close(pidPipe[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    pid_t server = -1;
    if (read(pidPipe[0], &server, sizeof(server)) != static_cast<ssize_t>(sizeof(server)))
        server = -1;
    close(pidPipe[0]);

    std::string number;
    const bool complete = server > 0 && ReadDisplayNumber(numberPipe[0], number);
    close(numberPipe[0]);
    const uint64_t started = server > 0 ? ProcessStartTime(server) : 0;
    if (!complete || started == 0 || !Hold(":" + number)) {
        if (server > 0)
            kill(server, SIGTERM);
        failure = "Xvfb did not start";
        return false;
    }
    displayName = ":" + number;
    const std::string note = number + " " + std::to_string(server) + " " + std::to_string(started) + "\n";
    // A note that cannot be written only costs the next process a server of
    // its own.
    if (ftruncate(record, 0) == 0)
        (void)!pwrite(record, note.data(), note.size(), 0);
    return true;
}

bool XvfbDisplay::JoinSharedServer(const std::string& noted)
{
    unsigned long number = 0;
    long pid = 0;
    unsigned long long started = 0;
    if (std::sscanf(noted.c_str(), "%lu %ld %llu", &number, &pid, &started) != 3 || pid <= 0)
        return false;
    // The display number may have gone to another server since: the noted
    // process must be the one that was started.
    if (ProcessStartTime(static_cast<pid_t>(pid)) != started)
        return false;
    if (!Hold(":" + std::to_string(number)))
        return false;
    displayName = ":" + std::to_string(number);
    return true;
}

bool XvfbDisplay::Hold(const std::string& name)
{
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(name.c_str(), &screen);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return false;
    }
    holding = connection;
    return true;
}

void XvfbDisplay::Stop()
{
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
        if (it->value)
            setenv(it->name.c_str(), it->value->c_str(), 1);
        else
            unsetenv(it->name.c_str());
    }
    saved.clear();
    running = false;
    // A shared server goes by itself once no process holds it.
    if (holding != nullptr) {
        xcb_disconnect(holding);
        holding = nullptr;
    }
    if (serverPid > 0) {
        kill(serverPid, SIGTERM);
        int status = 0;
        while (waitpid(serverPid, &status, 0) < 0 && errno == EINTR) {
        }
        serverPid = -1;
    }
}

namespace {

XvfbDisplay& SharedDisplay()
{
    static XvfbDisplay display;
    return display;
}

} // namespace

void XvfbEnvironment::SetUp()
{
    SharedDisplay().StartShared();
}

void XvfbEnvironment::TearDown()
{
    SharedDisplay().Stop();
}

bool XvfbEnvironment::IsReady()
{
    return SharedDisplay().IsRunning();
}

const std::string& XvfbEnvironment::GetFailure()
{
    return SharedDisplay().GetFailure();
}

} // namespace GAME

namespace GAME {

namespace {

uint32_t BigEndianWord(const std::vector<uint8_t>& bytes, size_t at)
{
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
           uint32_t{bytes[at + 3]};
}

uint8_t Channel(uint32_t pixel, uint32_t mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0)
        ++shift;
    return static_cast<uint8_t>((pixel & mask) >> shift);
}

} // namespace

XwdScreen ReadXwdScreen(const std::string& path)
{
    XwdScreen screen;
    std::vector<uint8_t> bytes;
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return screen;
    // The whole file in one piece: tests look at the screen many times a second.
    struct stat info{};
    size_t filled = 0;
    bytes.resize(fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<size_t>(info.st_size) : 65536);
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t got = read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got <= 0)
            break;
        filled += static_cast<size_t>(got);
    }
    bytes.resize(filled);
    close(fd);
    // The header's words are written most significant byte first.
    constexpr size_t kHeaderWords = 25;
    if (bytes.size() < kHeaderWords * 4)
        return screen;
    const uint32_t headerSize = BigEndianWord(bytes, 0);
    const uint32_t width = BigEndianWord(bytes, 16);
    const uint32_t height = BigEndianWord(bytes, 20);
    const uint32_t byteOrder = BigEndianWord(bytes, 28);
    const uint32_t bitsPerPixel = BigEndianWord(bytes, 44);
    const uint32_t bytesPerLine = BigEndianWord(bytes, 48);
    const uint32_t masks[3] = {BigEndianWord(bytes, 56), BigEndianWord(bytes, 60), BigEndianWord(bytes, 64)};
    const uint32_t colors = BigEndianWord(bytes, 76);
    constexpr uint32_t kColorBytes = 12;
    const uint64_t start = uint64_t{headerSize} + uint64_t{colors} * kColorBytes;
    if ((bitsPerPixel != 32 && bitsPerPixel != 24) || width == 0 || height == 0 || width > 16384 ||
        height > 16384 || start + uint64_t{bytesPerLine} * height > bytes.size() ||
        bytesPerLine < width * (bitsPerPixel / 8))
        return screen;
    screen.width = static_cast<int>(width);
    screen.height = static_cast<int>(height);
    screen.rgb.reserve(size_t{width} * height * 3);
    const uint32_t step = bitsPerPixel / 8;
    if (step == 4 && byteOrder == 0 && masks[0] == 0xff0000u && masks[1] == 0xff00u && masks[2] == 0xffu) {
        // Xvfb's usual form, blue green red pad: byte by byte, without the
        // general path's masks (several times faster under the sanitizers).
        screen.rgb.resize(size_t{width} * height * 3);
        uint8_t* out = screen.rgb.data();
        for (uint32_t y = 0; y < height; ++y) {
            const uint8_t* p = bytes.data() + start + uint64_t{y} * bytesPerLine;
            for (uint32_t x = 0; x < width; ++x, p += 4, out += 3) {
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
            }
        }
        return screen;
    }
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint8_t* p = bytes.data() + start + uint64_t{y} * bytesPerLine + uint64_t{x} * step;
            uint32_t pixel = 0;
            for (uint32_t i = 0; i < step; ++i)
                pixel |= uint32_t{p[byteOrder == 0 ? i : step - 1 - i]} << (8 * i);
            for (uint32_t mask : masks)
                screen.rgb.push_back(Channel(pixel, mask));
        }
    return screen;
}

} // namespace GAME
