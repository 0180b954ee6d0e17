#pragma once

#include <iostream>
#include <sstream>
#include <string>

namespace orvella::test {

// Collects what the code under test writes to the log (standard output, or the stream given:
// std::cerr for the faults the program reports there) while it lives.
// Not thread-safe: capture only around code whose log lines come from the test's own thread,
// or read the text after the writers have finished.
class LogCapture
{
public:
    explicit LogCapture(std::ostream &stream = std::cout)
        : m_stream(stream)
        , m_previous(stream.rdbuf(m_text.rdbuf()))
    {}
    ~LogCapture() { m_stream.rdbuf(m_previous); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    std::string text() const { return m_text.str(); }

private:
    std::ostringstream m_text;
    std::ostream &m_stream;
    std::streambuf *m_previous;
};

} // namespace orvella::test
