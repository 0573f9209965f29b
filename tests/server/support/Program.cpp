/*
 * Starts a child process with its stdout on a pipe and its stderr in a temporary file. Line reads
 * the pipe through a buffer, Wait collects the exit status once and remembers it, and Stop signals
 * before waiting. The destructor kills a child that nobody waited for and removes the file.
 */
#include "support/Program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <utility>

extern char** environ;

namespace quorbit::server::testing {

Program::Program(std::vector<std::string> arguments) {
    int pipeFds[2];
    // Close-on-exec keeps the original descriptors out of the child; the copies made by dup2 below
    // stay open there.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    char pattern[] = "/tmp/quorbit-program-XXXXXX";
    const int errorFd = ::mkstemp(pattern);
    _errorPath = pattern;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errorFd, STDERR_FILENO);
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // No PATH search takes place, so the first argument must be the program's path.
    const int spawned = posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    ::close(errorFd);
    _out = pipeFds[0];
    if (spawned != 0)
        throw std::runtime_error("cannot start " + arguments[0]);
}

Program::~Program() {
    if (_status < 0 && _pid > 0)
        Stop(SIGKILL);
    if (_out >= 0)
        ::close(_out);
    ::unlink(_errorPath.c_str());
}

std::string Program::Line() {
    while (true) {
        const auto newline = _buffer.find('\n');
        if (newline != std::string::npos) {
            std::string line = _buffer.substr(0, newline);
            _buffer.erase(0, newline + 1);
            return line;
        }
        char chunk[512];
        const ssize_t n = ::read(_out, chunk, sizeof(chunk));
        // At the end of the output, a last line without a newline is returned once; after that the
        // result is empty.
        if (n <= 0)
            return std::exchange(_buffer, {});
        _buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

int Program::Wait() {
    // A child can be reaped only once, so later calls use the stored status.
    if (_status >= 0)
        return _status;
    int status = 0;
    ::waitpid(_pid, &status, 0);
    // A child killed by SIGKILL (9) gives 128 + 9 = 137.
    _status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return _status;
}

int Program::Stop(int signal) {
    // Once the child is reaped its pid may belong to another process, so no signal is sent.
    if (_status < 0)
        ::kill(_pid, signal);
    return Wait();
}

std::string Program::ErrorText() const {
    std::ifstream in(_errorPath);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Program::Result Program::Run(std::vector<std::string> arguments) {
    Program program(std::move(arguments));
    std::string out, line;
    while (!(line = program.Line()).empty())
        out += line + "\n";
    const int status = program.Wait();
    return Result{status, out, program.ErrorText()};
}

}  // namespace quorbit::server::testing
