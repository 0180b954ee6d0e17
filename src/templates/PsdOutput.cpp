/*
 * Writes big-endian values to a file through a small buffer. Numbers and text are broken down into
 * writeByte(), while blocks go through writeBytes(); both count into m_written and end in put(),
 * which records the first error. The count covers bytes accepted, including those still in the
 * buffer.
 */
#include "templates/PsdOutput.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace orvella {

namespace {
constexpr qsizetype kBufferSize = 4096;
}

PsdOutput::PsdOutput(const QString &file)
    : m_file(file)
{
    m_buffer.reserve(kBufferSize);
}

PsdOutput::~PsdOutput()
{
    close();
}

bool PsdOutput::open()
{
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return true;
    m_error = m_file.fileName() + QStringLiteral(" (") + m_file.errorString() + QLatin1Char(')');
    return false;
}

void PsdOutput::put(const char *data, qint64 size)
{
    if (!failed() && m_file.write(data, size) != size)
        m_error = m_file.fileName() + QStringLiteral(" (") + m_file.errorString() + QLatin1Char(')');
}

void PsdOutput::flush()
{
    if (m_buffer.isEmpty())
        return;
    put(m_buffer.constData(), m_buffer.size());
    m_buffer.clear();
}

bool PsdOutput::close()
{
    // A second call, such as the destructor's after an explicit close, writes nothing and repeats
    // the first outcome.
    if (!m_closed && m_file.isOpen()) {
        m_closed = true;
        flush();
        m_file.close();
    }
    return !failed();
}

void PsdOutput::writeByte(int value)
{
    if (failed())
        return;
    m_buffer.append(char(value & 0xff));
    ++m_written;
    if (m_buffer.size() >= kBufferSize)
        flush();
}

void PsdOutput::writeShort(int value)
{
    writeByte(value >> 8);
    writeByte(value);
}

// Only the low 32 bits are written, highest byte first: 70000 becomes 00 01 11 70.
void PsdOutput::writeInt(qint64 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        writeByte(int(value >> shift));
}

void PsdOutput::writeZero(qint64 n)
{
    static const char zeros[kBufferSize] = {};
    // 10000 zeros go out as blocks of 4096, 4096 and 1808.
    for (qint64 left = n; left > 0; left -= kBufferSize)
        writeBytes(zeros, std::min<qint64>(left, kBufferSize));
}

void PsdOutput::writeBytes(const char *data, qint64 size)
{
    if (failed() || size <= 0)
        return;
    m_written += size;
    if (m_buffer.size() + size < kBufferSize) {
        m_buffer.append(data, size);
        return;
    }
    // The buffered bytes come earlier in the file, so they must go out before the block that
    // bypasses the buffer. With 4000 bytes waiting, a block of 96 already takes this path.
    flush();
    put(data, size);
}

void PsdOutput::writeString(const QString &text)
{
    for (const QChar c : text)
        writeByte(c.unicode());
}

void PsdOutput::writeUnicodeString(const QString &text)
{
    writeInt(text.size());
    for (const QChar c : text)
        writeShort(c.unicode());
}

void PsdOutput::writeDouble(double value)
{
    // This pattern stays for any NaN, whatever its own bits. Other values are copied bit for bit
    // and written high half first, so 1.0 begins with 3F F0.
    quint64 bits = 0x7FF8000000000000ULL;
    if (!std::isnan(value))
        std::memcpy(&bits, &value, sizeof bits);
    writeInt(qint64(bits >> 32));
    writeInt(qint64(bits & 0xffffffffULL));
}

} // namespace orvella
