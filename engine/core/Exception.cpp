/*
 * Builds exception messages and captures the call stack as text while the exception object is
 * being constructed, before unwinding discards the frames.
 */
#include "engine/core/Exception.h"

#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace engine {

// The two skipped frames stand for CaptureBacktrace and this constructor; constructors of derived
// classes stay in the trace.
Exception::Exception(const std::string& message)
    : std::runtime_error(message), _stackTrace(CaptureBacktrace(2)) {}

ArgumentOutOfRangeException::ArgumentOutOfRangeException(const std::string& argument,
                                                         const std::string& value)
    : Exception("Specified argument was out of the range of valid values. (Parameter '" +
                argument + "') Actual value was " + value + ".") {}

std::string CaptureBacktrace(int skipFrames) {
    void* frames[48];
    const int count = backtrace(frames, 48);
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count),
                                                         &std::free);
    std::string out;
    // When the symbols cannot be allocated, the trace is simply empty.
    if (!symbols) return out;
    for (int i = skipFrames; i < count; ++i) {
        out += symbols.get()[i];
        out += '\n';
    }
    return out;
}

}  // namespace engine
