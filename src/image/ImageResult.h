#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace orvella {

// Why an image could not be read, written or made. The kind lets callers tell a damaged file
// from a missing one without reading the message.
class ImageFailure
{
public:
    enum class Kind {
        InvalidArgument, // a missing stream, a bad name or parameter
        InputOutput,     // the file or stream could not be read or written
        Corrupt,         // the bytes are not a readable image of the expected format
        OutOfMemory,     // the pixels could not be allocated
        TooBig,          // the file declares more pixels or needs more memory than a decode may take
    };

    ImageFailure(Kind kind, const QString &message)
        : m_kind(kind)
        , m_message(message)
    {}

    static ImageFailure invalidArgument(const QString &message) { return {Kind::InvalidArgument, message}; }
    static ImageFailure inputOutput(const QString &message) { return {Kind::InputOutput, message}; }
    static ImageFailure corrupt(const QString &message) { return {Kind::Corrupt, message}; }
    static ImageFailure outOfMemory(const QString &message) { return {Kind::OutOfMemory, message}; }
    static ImageFailure tooBig(const QString &message) { return {Kind::TooBig, message}; }

    Kind kind() const { return m_kind; }
    const QString &message() const { return m_message; }

private:
    Kind m_kind;
    QString m_message;
};

// Success, or the failure of an operation that produces nothing.
class ImageStatus
{
public:
    ImageStatus() = default;
    ImageStatus(ImageFailure failure)
        : m_failure(std::move(failure))
    {}

    bool ok() const { return !m_failure.has_value(); }
    explicit operator bool() const { return ok(); }
    // Only when not ok.
    const ImageFailure &failure() const { return *m_failure; }
    // Null when ok.
    QString errorMessage() const { return m_failure ? m_failure->message() : QString(); }

private:
    std::optional<ImageFailure> m_failure;
};

// A value, or the failure that kept the operation from producing one.
template<typename T> class ImageResult
{
public:
    ImageResult(T value)
        : m_value(std::move(value))
    {}
    ImageResult(ImageFailure failure)
        : m_status(std::move(failure))
    {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const ImageStatus &status() const { return m_status; }
    // Only when not ok.
    const ImageFailure &failure() const { return m_status.failure(); }
    QString errorMessage() const { return m_status.errorMessage(); }

    const T &value() const & { return *m_value; }
    T &value() & { return *m_value; }
    T &&value() && { return std::move(*m_value); }
    const T *operator->() const { return &*m_value; }

private:
    std::optional<T> m_value;
    ImageStatus m_status;
};

} // namespace orvella
