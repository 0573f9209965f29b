// Runs a program of the build as a child process, with its output captured.
#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

namespace quorbit::server::testing {

class Program {
public:
    // Starts it; stdout is read through Line(), stderr goes to a file read by ErrorText().
    explicit Program(std::vector<std::string> arguments);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The next line of stdout, or empty at its end.
    std::string Line();
    // Sends a signal and waits: the exit status (128 + signal when killed).
    int Stop(int signal);
    int Wait();
    std::string ErrorText() const;

    // Runs to the end: exit status, with stdout and stderr.
    struct Result {
        int status;
        std::string out;
        std::string error;
    };
    static Result Run(std::vector<std::string> arguments);

private:
    pid_t _pid = -1;
    int _out = -1;
    std::string _errorPath;
    std::string _buffer;
    int _status = -1;
};

}  // namespace quorbit::server::testing
