#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <QThread>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace orvella::bench {

inline double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The machine's 1-minute load average (the first field of /proc/loadavg); "unknown" where it
// cannot be read.
inline QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("unknown");
    return file.readAll().split(' ').value(0);
}

// The program's times (A) and its anchor's (B), taken alternately A B A B ..., so that load that
// comes and goes on a shared machine falls on both sides alike.
struct AlternatedPairs
{
    std::vector<double> program;
    std::vector<double> anchor;

    double programMedian() const { return medianOf(program); }
    double anchorMedian() const { return medianOf(anchor); }
    // The ratio of the medians; 0 when the anchor could not run.
    double ratio() const { return anchorMedian() > 0 ? programMedian() / anchorMedian() : 0; }

    // One line: "label: program s / anchor s = ratio (goal)", then the machine's load.
    void print(const char *label, const char *anchorName, const char *goal) const
    {
        std::printf("%s: %.3f s / %s %.3f s = %.2fx, medians of %zu alternated pairs (goal %s)\n",
                    label,
                    programMedian(),
                    anchorName,
                    anchorMedian(),
                    ratio(),
                    program.size(),
                    goal);
        std::printf("  1-minute load average at the end %s on %d cores\n",
                    loadAverage().constData(),
                    QThread::idealThreadCount());
        std::fflush(stdout);
    }
};

// Seconds of each of the two, pairs times, alternately; a side that gives a negative time failed,
// and the pairs stop there.
inline AlternatedPairs
alternate(int pairs, const std::function<double()> &program, const std::function<double()> &anchor)
{
    AlternatedPairs times;
    for (int i = 0; i < pairs; ++i) {
        const double a = program();
        const double b = anchor();
        if (a < 0 || b < 0)
            break;
        times.program.push_back(a);
        times.anchor.push_back(b);
    }
    return times;
}

// An outside command run to its end: its wall seconds, negative when it could not start or failed
// (its output is shown then), and its own peak resident memory in MB, 0 when GNU time is missing.
struct CommandRun
{
    double seconds = -1;
    double peakMegabytes = 0;
};

// The command runs under GNU time, which reports its peak. The kernel hands an exec'd program the
// peak of the process it replaces, and a child forked from this process starts as a copy of all
// of it, so the child's own usage (wait4, or this process's RUSAGE_CHILDREN) would count this
// process's pages as well; GNU time is small, and what it reports of its child is the command's own.
inline CommandRun runCommand(const QString &program, const QStringList &arguments)
{
    const QString time = QStandardPaths::findExecutable(QStringLiteral("time"), {QStringLiteral("/usr/bin")});
    QTemporaryFile peak;
    const bool measured = !time.isEmpty() && peak.open();
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    if (measured)
        process.start(
            time,
            QStringList{
                QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral("-o"), peak.fileName(), program}
                + arguments);
    else
        process.start(program, arguments);
    if (!process.waitForStarted(30000) || !process.waitForFinished(-1)
        || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAll().constData());
        return {};
    }
    CommandRun run;
    run.seconds = double(clock.nsecsElapsed()) / 1e9;
    // GNU time writes its lines after the command's end; the last one holds the kilobytes.
    if (measured)
        run.peakMegabytes = peak.readAll().trimmed().split('\n').last().toDouble() / 1024.0;
    return run;
}

// The seconds an outside command takes to its end; -1 when it could not start or failed.
inline double commandSeconds(const QString &program, const QStringList &arguments)
{
    return runCommand(program, arguments).seconds;
}

// ImageMagick's convert itself: its versioned name where installed, so that no wrapper on the
// path is timed with it.
inline QString imageMagickConvert()
{
    const QString real = QStandardPaths::findExecutable(QStringLiteral("convert-im6.q16"));
    return real.isEmpty() ? QStringLiteral("convert") : real;
}

// The processor seconds (user and system) this process has used so far.
inline double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The processor seconds (user and system) of this process's ended and waited-for children and
// their own such descendants so far: what an outside tool run to its end used.
inline double childrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The loaded mode, asked by the argument "--load" or ORVELLA_BENCH_LOAD=1.
inline bool loadAsked(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--load"))
            return true;
    }
    return qEnvironmentVariableIntValue("ORVELLA_BENCH_LOAD") == 1;
}

// While it lives, every core is kept busy with other work at normal priority: stress-ng's
// processor workers, or busy threads of this process where stress-ng is missing.
class MachineLoad
{
public:
    MachineLoad()
    {
        const int cores = QThread::idealThreadCount();
        m_stress.start(QStringLiteral("stress-ng"),
                       {QStringLiteral("--cpu"), QString::number(cores), QStringLiteral("--quiet")});
        if (m_stress.waitForStarted(10000)) {
            std::printf("load: stress-ng --cpu %d at normal priority\n", cores);
            return;
        }
        std::printf("load: %d busy threads at normal priority (no stress-ng)\n", cores);
        for (int i = 0; i < cores; ++i) {
            m_busy.emplace_back(QThread::create([this] {
                while (!m_stop.load(std::memory_order_relaxed)) {
                }
            }));
            m_busy.back()->start();
        }
    }

    ~MachineLoad()
    {
        m_stop = true;
        for (const std::unique_ptr<QThread> &thread : m_busy)
            thread->wait();
        if (m_stress.state() != QProcess::NotRunning) {
            m_stress.terminate();
            if (!m_stress.waitForFinished(10000)) {
                m_stress.kill();
                m_stress.waitForFinished(10000);
            }
        }
    }

    MachineLoad(const MachineLoad &) = delete;
    MachineLoad &operator=(const MachineLoad &) = delete;

private:
    QProcess m_stress;
    std::atomic<bool> m_stop = false;
    std::vector<std::unique_ptr<QThread>> m_busy;
};

} // namespace orvella::bench
