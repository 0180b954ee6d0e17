/*
 * Reads big-endian values forward through a file while keeping a stack of section ends. Each read
 * first passes require(), which measures it against the innermost end, and then moves m_position
 * on. enter() and leave() must be paired by the caller. The first failure sticks, and from then on
 * the readers return zeros or empty text, so callers check failed() before trusting a value.
 */
#include "templates/PsdInput.h"

#include "base/Console.h"

#include <QtEndian>

namespace orvella {

PsdInput::PsdInput(const QString &file)
    : m_file(file)
{}

bool PsdInput::open()
{
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    m_size = m_file.size();
    return true;
}

void PsdInput::close()
{
    if (m_closed)
        return;
    m_closed = true;
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        Console::errorLog(QStringLiteral("Could not close ") + m_file.fileName() + QStringLiteral(": ")
                          + m_file.errorString());
}

qint64 PsdInput::end() const
{
    return m_ends.empty() ? m_size : m_ends.back();
}

qint64 PsdInput::left() const
{
    return m_failed ? 0 : end() - m_position;
}

// Compares n with the remainder instead of adding it to the position, so a huge declared length
// cannot overflow.
bool PsdInput::require(qint64 n)
{
    if (m_failed || n < 0 || n > end() - m_position)
        m_failed = true;
    return !m_failed;
}

bool PsdInput::readBytes(char *buffer, qint64 n)
{
    if (!require(n))
        return false;
    if (m_file.read(buffer, n) != n) {
        m_failed = true;
        return false;
    }
    m_position += n;
    return true;
}

int PsdInput::readByte()
{
    uchar byte = 0;
    readBytes(reinterpret_cast<char *>(&byte), 1);
    return byte;
}

// The bytes start as zeros, so a failed read gives 0. FF FE reads as -2.
int PsdInput::readShort()
{
    uchar bytes[2] = {0, 0};
    readBytes(reinterpret_cast<char *>(bytes), 2);
    return qFromBigEndian<qint16>(bytes);
}

qint32 PsdInput::readInt()
{
    uchar bytes[4] = {0, 0, 0, 0};
    readBytes(reinterpret_cast<char *>(bytes), 4);
    return qFromBigEndian<qint32>(bytes);
}

QString PsdInput::readString(int n)
{
    QString text;
    if (!require(n))
        return text;
    const QByteArray bytes = m_file.read(n);
    if (bytes.size() != n) {
        m_failed = true;
        return text;
    }
    m_position += n;
    text.reserve(n);
    for (const char c : bytes)
        text.append(QChar(uchar(c)));
    return text;
}

void PsdInput::skipBytes(qint64 n)
{
    if (!require(n))
        return;
    // Skipping forward with seek keeps the one pass: the stream is never rewound.
    if (!m_file.seek(m_position + n)) {
        m_failed = true;
        return;
    }
    m_position += n;
}

bool PsdInput::enter(qint64 length)
{
    if (!require(length))
        return false;
    // The end is stored as an absolute position: entering 20 bytes at 100 pushes 120. Since
    // require() passed, it never lies beyond the enclosing end.
    m_ends.push_back(m_position + length);
    return true;
}

void PsdInput::leave()
{
    if (m_ends.empty())
        return;
    const qint64 rest = m_ends.back() - m_position;
    // The skip must come before the pop, as it is measured against this section's own end. After a
    // failure the section is only popped, which keeps the calls paired.
    if (!m_failed && rest > 0)
        skipBytes(rest);
    m_ends.pop_back();
}

} // namespace orvella
