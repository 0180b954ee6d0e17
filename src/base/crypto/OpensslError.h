#pragma once

#include <QString>

namespace orvella {

// The text of OpenSSL's failures on this thread.
class OpensslError
{
public:
    OpensslError() = delete;

    // The oldest queued failure after the step's own text; the queue is emptied.
    static QString take(const QString &step);
};

} // namespace orvella
