#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace orvella {

// The outcome of a file or stream operation that can fail with a message for its caller.
class IoStatus
{
public:
    static IoStatus success() { return IoStatus(); }
    static IoStatus failure(const QString &message) { return IoStatus(message); }
    // "<path> (<reason>)": the form of every failure that concerns one file.
    static IoStatus failure(const QString &path, const QString &reason)
    {
        return IoStatus(describe(path, reason));
    }
    static QString describe(const QString &path, const QString &reason)
    {
        return path + QLatin1String(" (") + reason + QLatin1Char(')');
    }
    // A failure of the secure handshake or of the peer's certificate, which users are told apart
    // from other failures (a wrong clock is the usual cause).
    static IoStatus secureConnectionFailure(const QString &path, const QString &reason)
    {
        IoStatus status(describe(path, reason));
        status.m_secureConnectionFailure = true;
        return status;
    }

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    // Null when the operation succeeded.
    const QString &errorMessage() const { return m_errorMessage; }
    bool isSecureConnectionFailure() const { return m_secureConnectionFailure; }

private:
    IoStatus() = default;
    explicit IoStatus(const QString &message) : m_ok(false), m_errorMessage(message) {}

    bool m_ok = true;
    bool m_secureConnectionFailure = false;
    QString m_errorMessage;
};

// A value, or the message of the failure that kept the operation from producing one.
template <typename T>
class IoResult
{
public:
    IoResult(T value) : m_value(std::move(value)) {}
    IoResult(IoStatus failure) : m_status(std::move(failure)) { Q_ASSERT(!m_status.ok()); }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const IoStatus &status() const { return m_status; }
    const QString &errorMessage() const { return m_status.errorMessage(); }

    const T &value() const & { return *m_value; }
    T &value() & { return *m_value; }
    T &&value() && { return std::move(*m_value); }
    const T *operator->() const { return &*m_value; }

private:
    std::optional<T> m_value;
    IoStatus m_status = IoStatus::success();
};

} // namespace orvella
