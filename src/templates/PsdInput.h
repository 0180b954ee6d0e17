#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <vector>

namespace orvella {

// Big-endian reading of a layered Photoshop file, one pass from start to end, that knows how many
// bytes the section being read has left. A section is entered with its declared length, which
// must fit into what its enclosing section (at the top, the file) has left; a read or a skip
// beyond the innermost section, or past the file's end, reads nothing and marks the input failed
// for good, so the caller can ask before it allocates anything a length declares.
//
// Threads: one thread at a time.
class PsdInput
{
public:
    explicit PsdInput(const QString &file);

    bool open();
    // Once; a failure to close is only logged.
    void close();

    bool failed() const { return m_failed; }
    // What the innermost section (or the file) has left; 0 once failed.
    qint64 left() const;
    // Whether n bytes are left; marks the input failed when not.
    bool require(qint64 n);

    int readByte();
    // Two bytes as a signed 16-bit value.
    int readShort();
    // Four bytes as a signed 32-bit value.
    qint32 readInt();
    // n bytes, each taken as one character.
    QString readString(int n);
    void skipBytes(qint64 n);
    bool readBytes(char *buffer, qint64 n);

    // Enters a section of that many bytes; false (and failed) when the length is negative or
    // longer than what is left around it.
    bool enter(qint64 length);
    // Skips whatever the innermost section has not been read and leaves it.
    void leave();

private:
    qint64 end() const;

    QFile m_file;
    qint64 m_position = 0;
    qint64 m_size = 0;
    std::vector<qint64> m_ends;
    bool m_failed = false;
    bool m_closed = false;
};

} // namespace orvella
