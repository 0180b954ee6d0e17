/*
 * Holds a byte buffer and overwrites it before letting go: the destructor and reset go through
 * cleanse, truncate wipes the cut tail.
 */
#include "base/crypto/SecretBytes.h"

#include <openssl/crypto.h>

namespace orvella {

SecretBytes::SecretBytes(qsizetype size)
    : m_bytes(size, '\0')
{}

SecretBytes::SecretBytes(QByteArray &&bytes)
    : m_bytes(std::move(bytes))
{
    bytes = QByteArray();
}

SecretBytes::SecretBytes(SecretBytes &&other) noexcept
    : m_bytes(std::move(other.m_bytes))
{
    other.m_bytes = QByteArray();
}

SecretBytes::~SecretBytes()
{
    cleanse();
}

void SecretBytes::reset(QByteArray &&bytes)
{
    cleanse();
    m_bytes = std::move(bytes);
    bytes = QByteArray();
}

void SecretBytes::truncate(qsizetype size)
{
    if (size >= m_bytes.size())
        return;
    // Wiped while the tail still belongs to the array: going from 48 to 32 bytes overwrites the
    // last 16, then drops them.
    OPENSSL_cleanse(m_bytes.data() + size, static_cast<size_t>(m_bytes.size() - size));
    m_bytes.truncate(size);
}

void SecretBytes::cleanse()
{
    if (!m_bytes.isEmpty())
        OPENSSL_cleanse(m_bytes.data(), static_cast<size_t>(m_bytes.size()));
    m_bytes = QByteArray();
}

} // namespace orvella
