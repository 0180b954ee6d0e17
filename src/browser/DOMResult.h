#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace orvella {

// A failure of the script-text document model: the standard code and its text.
struct DOMFailure
{
    enum Code : short {
        // No standard code: an operation the model does not provide.
        RUNTIME_ERR = 0,
        HIERARCHY_REQUEST_ERR = 3,
        NOT_FOUND_ERR = 8,
    };

    short code;
    QString message;

    // The one answer of every operation the model does not provide.
    static DOMFailure notImplemented(const char *operation)
    {
        return {RUNTIME_ERR, QLatin1String(operation) + QLatin1String(" isn't implemented")};
    }
    // An operation with no node to address: an orphan's, or an insertion under a node that has
    // no parent in the model.
    static DOMFailure notFound(const char *operation) { return {NOT_FOUND_ERR, QLatin1String(operation)}; }
};

// A model operation's value (a null node among them), or its failure.
template<typename T> class DOMResult
{
public:
    DOMResult(T value)
        : m_value(std::move(value))
    {}
    DOMResult(DOMFailure failure)
        : m_failure(std::move(failure))
    {}

    bool ok() const { return !m_failure.has_value(); }
    explicit operator bool() const { return ok(); }
    const T &value() const { return m_value; }
    // Only for a failed operation.
    const DOMFailure &failure() const { return *m_failure; }

private:
    T m_value{};
    std::optional<DOMFailure> m_failure;
};

// The result of an operation without a value.
using DOMStatus = DOMResult<bool>;

} // namespace orvella
