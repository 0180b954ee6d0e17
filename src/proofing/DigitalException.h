#pragma once

#include <QString>

#include <stdexcept>

namespace orvella {

// The failure with a message for the user that the portfolio tools raise and handle among
// themselves; it never leaves the proofing subsystem.
class DigitalException : public std::runtime_error
{
public:
    explicit DigitalException(const QString &message);

    const QString &getMessage() const { return m_message; }

    // The value; throws "<name> is null" for a null one.
    static const QString &requireValue(const QString &value, const char *name);

private:
    QString m_message;
};

} // namespace orvella
