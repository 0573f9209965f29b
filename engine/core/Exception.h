// The project's exception base. It records a backtrace where it is thrown, because a
// C++ exception carries no stack of its own and crash reports want one.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message);
    const std::string& StackTrace() const { return _stackTrace; }

private:
    std::string _stackTrace;
};

// Thrown for an argument outside its allowed range (the message names the argument).
class ArgumentOutOfRangeException : public Exception {
public:
    ArgumentOutOfRangeException(const std::string& argument, const std::string& value);
};

// Thrown when an operation is not valid in the object's current state.
class InvalidOperationException : public Exception {
public:
    using Exception::Exception;
};

// Thrown when a look-up finds nothing (a missing key or element).
class NotFoundException : public Exception {
public:
    using Exception::Exception;
};

// Thrown when an operation is not available on the running platform.
class PlatformNotSupportedException : public Exception {
public:
    using Exception::Exception;
};

// Captures the current call stack as text (one frame per line).
std::string CaptureBacktrace(int skipFrames = 1);

}  // namespace engine
