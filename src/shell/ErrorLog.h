#pragma once

#include "base/IoResult.h"

#include <QString>

class QDateTime;

namespace orvella {

// The log file of one start: "<milliseconds>.log" in the folder "logs" of the data home's Labs
// folder, opened with a header that records the program, the runtime and the machine, and then
// receiving the process's standard output and standard error.
//
// Making the file and sending the process's streams to it are separate steps, so the file part
// can run without touching the caller's descriptors. Call from one thread at start-up.
class ErrorLog
{
public:
    // The folder holds at most this many entries once a new log has been added.
    static constexpr int MAX_ENTRIES = 40;

    // "logs" inside the Labs folder of the data home; not created here.
    static QString logFolder();

    // With MAX_ENTRIES or more entries in the folder, deletes exactly one: the one modified
    // longest ago, the first by name among equal times. A folder entry is removed only when
    // empty, and a link, never what it points to. Returns the path deleted, or null when the
    // folder was not full or the deletion failed (which is logged).
    static QString removeOldestWhenFull(const QString &folder);

    // The header lines, each ending in a line break, for a start at the given local time:
    // between two lines of 46 "*" the program name, version, runtime version, operating
    // system, free, max and total memory in bytes, processor and time, then an empty line.
    //
    // Memory has no runtime heap of its own here, so the figures are the machine's and the
    // process's: free is the memory the system can still give (MemAvailable of /proc/meminfo),
    // max is all the machine's memory (MemTotal), total is what this process holds now (VmRSS
    // of /proc/self/status). A figure that cannot be read is 0.
    static QString header(const QDateTime &startTime);

    // Makes the log folder when missing, applies removeOldestWhenFull, and writes the header to
    // a new file named by the current time in milliseconds plus ".log"; an existing file of that
    // name is appended to. The path of the file, or why it could not be written.
    static IoResult<QString> createLogFile();

    // Points file descriptors 1 and 2 at the end of the file (appending), and makes C and C++
    // standard output unbuffered, so every line printed from then on reaches the file at once,
    // from this process and from the processes it starts. On failure nothing is redirected.
    static IoStatus redirectStandardStreams(const QString &logFile);
};

} // namespace orvella
