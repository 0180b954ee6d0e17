// Runs a fuzz target over saved inputs without the fuzzer, so an ordinary build replays the seed
// and regression inputs as a test. The limits stand in for libFuzzer's: an input that runs too
// long, or makes the process's memory grow past the budget, fails the replay with its name.
//
// Usage: <replay> <file or folder>...; the files of a folder run in name order.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

constexpr unsigned kSecondsPerInput = 20;
constexpr long kPeakMemoryKilobytes = 2048L * 1024; // libFuzzer's default -rss_limit_mb
// A runaway allocation fails here instead of reaching the machine's other processes.
constexpr rlim_t kAddressSpaceBytes = rlim_t(4) << 30;

char replayedInput[4096];

void reportTimeOut(int)
{
    static const char prefix[] = "replay: the input ran longer than its time: ";
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, prefix, sizeof prefix - 1);
    written = write(STDERR_FILENO, replayedInput, std::strlen(replayedInput));
    written = write(STDERR_FILENO, "\n", 1);
    _exit(1);
}

long peakMemoryKilobytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

QStringList replayInputs(int argc, char *argv[])
{
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QFile::decodeName(argv[i]);
        if (!QFileInfo(argument).isDir()) {
            files.append(argument);
            continue;
        }
        const QDir folder(argument);
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name))
            files.append(folder.filePath(name));
    }
    return files;
}

} // namespace

int main(int argc, char *argv[])
{
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // AddressSanitizer and ThreadSanitizer reserve far more address space than this for their
    // shadow memory; AddressSanitizer bounds the heap itself.
    const rlimit addressSpace {kAddressSpaceBytes, kAddressSpaceBytes};
    setrlimit(RLIMIT_AS, &addressSpace);
#endif
    std::signal(SIGALRM, reportTimeOut);

    const QStringList files = replayInputs(argc, argv);
    if (files.isEmpty()) {
        std::fprintf(stderr, "replay: no inputs given\n");
        return 2;
    }
    int failures = 0;
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "replay: cannot read %s\n", qPrintable(path));
            ++failures;
            continue;
        }
        const QByteArray bytes = file.readAll();
        std::snprintf(replayedInput, sizeof replayedInput, "%s", qPrintable(path));
        std::fprintf(stderr, "replay: %s\n", replayedInput);
        const long peakBefore = peakMemoryKilobytes();
        alarm(kSecondsPerInput);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()),
                               static_cast<size_t>(bytes.size()));
        alarm(0);
        // The peak never falls, so only the input that first passes the budget is named.
        const long peak = peakMemoryKilobytes();
        if (peak > kPeakMemoryKilobytes && peakBefore <= kPeakMemoryKilobytes) {
            std::fprintf(stderr, "replay: the input took the process to %ld MB: %s\n", peak / 1024, replayedInput);
            ++failures;
        }
    }
    std::fprintf(stderr, "replay: %lld inputs, %d failed\n", static_cast<long long>(files.size()), failures);
    return failures == 0 ? 0 : 1;
}
