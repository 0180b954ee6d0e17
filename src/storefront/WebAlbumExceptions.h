#pragma once

#include <QString>

namespace orvella {

// The failures of the storefront subsystem that carry a text for the user.
class WebAlbumExceptions
{
public:
    WebAlbumExceptions() = delete;

    // Ends a storefront order import; what was written before it stays.
    class OrderIncomplete
    {
    public:
        explicit OrderIncomplete(const QString &message)
            : m_message(message)
        {}
        const QString &getMessage() const { return m_message; }
        // The message alone.
        QString toString() const { return m_message; }

    private:
        QString m_message;
    };
};

} // namespace orvella
