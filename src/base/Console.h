#pragma once

#include <QString>

namespace orvella {

// The program's diagnostic lines: one line of text and its line end, flushed at once. The log
// file the shell sets up receives both streams. Any thread; each line goes out in one write, so
// lines from different threads do not mix.
class Console
{
public:
    // To standard output.
    static void log(const QString &line);
    // To standard error, for the faults the program reports there.
    static void errorLog(const QString &line);
};

} // namespace orvella
