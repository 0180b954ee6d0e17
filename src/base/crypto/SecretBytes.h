#pragma once

#include <QByteArray>

namespace orvella {

// Bytes of key material that are overwritten when they go: the one owner of its buffer, so no
// shared copy of the bytes outlives the cleansing.
class SecretBytes
{
public:
    SecretBytes() = default;
    explicit SecretBytes(qsizetype size);
    // Takes the bytes over; the caller's array is left empty.
    explicit SecretBytes(QByteArray &&bytes);
    ~SecretBytes();
    SecretBytes(SecretBytes &&other) noexcept;
    SecretBytes(const SecretBytes &) = delete;
    SecretBytes &operator=(const SecretBytes &) = delete;

    // Cleanses the present bytes and takes the others' over.
    void reset(QByteArray &&bytes);
    // Cleansed and shortened; the size only shrinks.
    void truncate(qsizetype size);

    const QByteArray &bytes() const { return m_bytes; }
    unsigned char *data() { return reinterpret_cast<unsigned char *>(m_bytes.data()); }
    const unsigned char *constData() const { return reinterpret_cast<const unsigned char *>(m_bytes.constData()); }
    qsizetype size() const { return m_bytes.size(); }
    bool isEmpty() const { return m_bytes.isEmpty(); }

private:
    void cleanse();

    QByteArray m_bytes;
};

} // namespace orvella
