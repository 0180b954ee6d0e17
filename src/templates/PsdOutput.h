#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace orvella {

// Big-endian writing of a layered Photoshop file: small writes gather in a 4096-byte buffer, a
// block of at least that size goes to the file in one write. A failed write keeps its message and
// makes every later write do nothing; what was written stays on disk.
//
// Threads: one thread at a time.
class PsdOutput
{
public:
    explicit PsdOutput(const QString &file);
    ~PsdOutput();
    PsdOutput(const PsdOutput &) = delete;
    PsdOutput &operator=(const PsdOutput &) = delete;

    // Creates or truncates the file.
    bool open();
    // Flushes and closes once; false when a write failed.
    bool close();
    bool failed() const { return !m_error.isNull(); }
    // Null while no write failed.
    const QString &errorString() const { return m_error; }
    qint64 written() const { return m_written; }

    void writeByte(int value);
    void writeShort(int value);
    void writeInt(qint64 value);
    void writeZero(qint64 n);
    void writeBytes(const char *data, qint64 size);
    void writeBytes(const QByteArray &bytes) { writeBytes(bytes.constData(), bytes.size()); }
    // The characters as single bytes, no length and no terminator (ASCII keys).
    void writeString(const QString &text);
    // A count of characters, then each as two bytes.
    void writeUnicodeString(const QString &text);
    // The IEEE 754 pattern, NaN as the canonical quiet NaN.
    void writeDouble(double value);

private:
    void put(const char *data, qint64 size);
    void flush();

    QFile m_file;
    QByteArray m_buffer;
    QString m_error;
    qint64 m_written = 0;
    bool m_closed = false;
};

} // namespace orvella
