#pragma once

#include <QString>

namespace orvella {

// The fetch of one library item: its archive is downloaded from the update service (checked as
// every update download is) into the template library folder and unpacked, contained and
// bounded, into the destination folder. Runs when made; any thread.
class ZipUncompress
{
public:
    ZipUncompress(const QString &source, const QString &destination);

    bool isSuccess() const { return m_success; }

private:
    bool m_success = false;
};

} // namespace orvella
