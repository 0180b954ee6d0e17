#pragma once

#include "base/IoResult.h"

#include <QByteArray>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace testing {
class ScopedFakeTestPartResultReporter;
class TestPartResultArray;
} // namespace testing

class QWidget;

namespace orvella::screenshots {

// One run of the screenshot driver: which window is being shot, what was written and what failed.
// The test kit's hands report their faults as test failures; the run collects them and charges
// them to the window being shot. A watchdog thread ends the process with status 1, naming the
// window, when a step stays stuck (a modal window nobody closes) past its deadline.
//
// Made and used on the GUI thread; the watchdog reads only the step's name and deadline.
class ScreenshotRun
{
public:
    // How long a window may take to show, or to go once closed.
    static constexpr int WINDOW_DEADLINE_MS = 60000;

    // Reports go to the file descriptor given (the standard error the process started with: the
    // program sends its own to its log). The run writes the pictures named, and the program's log
    // of a failed run under the log name, both into the folder.
    ScreenshotRun(QString folder,
                  int reportDescriptor,
                  QStringList names = windowNames(),
                  const QString &logName = QStringLiteral("program.log"));
    ~ScreenshotRun();
    ScreenshotRun(const ScreenshotRun &) = delete;
    ScreenshotRun &operator=(const ScreenshotRun &) = delete;

    // Every picture the run of an installation with its own lab writes, in the order it shoots them.
    static QStringList windowNames();
    // Where the program's log of a failed run is kept.
    const QString &logPath() const { return m_logPath; }

    // The window now being shot; its deadline starts again.
    void begin(const QString &name);
    const QString &current() const { return m_current; }
    // Writes the picture as <name>.png; false, charged to that window, when it cannot be written.
    bool save(const QString &name, const QPixmap &picture);
    // The window failed for this reason (once per window; later reasons are added to it).
    void fail(const QString &name, const QString &reason);
    // The test kit's faults since the last call, charged to the window; true when there were none.
    bool collectFaults(const QString &name);
    bool hasFailed(const QString &name) const;

    // One line to the report.
    void report(const QString &line) const;
    // Reports every window that was not written and returns the process's status.
    int finish();

    // The window with the given windows painted over it where they lie on the screen: what a
    // person sees of it.
    static QPixmap grabWithWindowsAbove(QWidget *window, const QList<QWidget *> &above);
    // The lab.xml of the built installation's demo lab, renumbered as lab `labId`.
    static IoResult<QByteArray> demoCatalogue(const QString &labId);

private:
    void watch();

    QString m_folder;
    int m_reportDescriptor;
    QStringList m_names;
    QString m_logPath;
    QString m_current;
    QStringList m_written;
    QList<QPair<QString, QString>> m_failures; // window, reason
    std::unique_ptr<testing::TestPartResultArray> m_faults;
    std::unique_ptr<testing::ScopedFakeTestPartResultReporter> m_faultReporter;
    int m_faultsSeen = 0;

    std::mutex m_stepMutex; // guards m_stepName
    std::string m_stepName;
    std::atomic<qint64> m_stepDeadline{0}; // milliseconds since the epoch
    std::atomic<bool> m_stopping{false};
    std::thread m_watchdog;
};

} // namespace orvella::screenshots
