#pragma once

#include "base/IoResult.h"

#include <QString>

#include <optional>

namespace orvella {

// The launcher's properties file beside the installed program: lines of key, "=" and value. The
// program reads one option of it, the memory limit "-Xmx<megabytes>M" on the runtime-options
// line, and rewrites only that number, every other byte copied as it was.
class LauncherFile
{
public:
    static constexpr char RUNTIME_OPTIONS_KEY[] = "lax.runtime.options.additional";
    static constexpr char MEMORY_OPTION[] = "-Xmx";
    // The settings-table entry the Preferences dialog edits; it is no stored setting.
    static constexpr char MEMORY_PREFERENCE[] = "memory";
    // The limit of a launcher file that names none (or names no number).
    static constexpr int DEFAULT_MEMORY_MEGABYTES = 64;

    // The text between the memory option and its first "M" on the last runtime-options line that
    // carries one; null when the file, the line or the "M" is missing. A file that cannot be read
    // is logged.
    static QString readMemoryText(const QString &path);

    // Puts the announced launcher file's memory text into the settings table under "memory";
    // leaves the table alone when there is no file or no value.
    static void getLaxPrefs();

    // The announced launcher file's limit in megabytes: none without a file, else its number, or
    // the default when it names none.
    static std::optional<int> memoryMegabytes();

    // Replaces the file with one whose memory options say the megabytes, through a save file so
    // that a failure leaves the old file whole. A line whose option has no "M" is kept as it was.
    static IoStatus replaceMemory(const QString &path, int megabytes);
};

} // namespace orvella
