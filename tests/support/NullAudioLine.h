#pragma once

#include "lighttable/audio/AudioLine.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>
#include <vector>

namespace orvella::test {

// What one null line was asked to do.
struct NullLineRecord
{
    AudioFormat format;
    QByteArray bytes;   // everything written, in order
    QList<float> gains; // every master gain set, in order
    QStringList calls;  // "start", "stop", "interrupt" and "close", in order
    qint64 pending = 0; // written and not yet drained
};

// The sound output of every test process: records each line it opens and plays nothing, so no test
// needs a sound device. With a capacity set, a line holds at most that many undrained bytes and a
// write waits until the test drains them, so a test holds the player on a block of its choice.
// Any thread; one mutex guards every record.
class NullAudioLine : public AudioLine
{
public:
    // Every line from now on is a null line, with no capacity limit. The test processes do this
    // before their first test.
    static void install();
    // Every line from now on fails to open, as when the system has no output.
    static void installFailing();
    // Forgets every record and lifts the capacity limit.
    static void reset();
    // A write waits while its line holds this many undrained bytes; 0: never.
    static void setCapacity(qint64 bytes);
    // Takes every line's undrained bytes as played.
    static void drainAll();
    // Keeps taking every line's bytes as played until the records meet the condition, for up to
    // timeoutMs; true when they do.
    static bool drainUntil(const std::function<bool(const std::vector<NullLineRecord> &)> &condition,
                           int timeoutMs = 10000);
    static std::vector<NullLineRecord> records();
    // Waits up to timeoutMs until the records meet the condition; true when they do.
    static bool waitUntil(const std::function<bool(const std::vector<NullLineRecord> &)> &condition,
                          int timeoutMs = 10000);

    ~NullAudioLine() override;

    IoStatus open(const AudioFormat &format) override;
    void start() override;
    void stop() override;
    void close() override;
    qint64 write(const char *data, qint64 size) override;
    void drain() override;
    void setMasterGain(float decibels) override;
    void interrupt() override;

private:
    void note(const QString &call);

    int m_record = -1; // its entry in the records once open
    bool m_interrupted = false;
    bool m_closed = false;
};

} // namespace orvella::test
