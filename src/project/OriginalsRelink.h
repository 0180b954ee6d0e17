#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace orvella {

class ImageData;

// Points records at originals that moved: each record whose original's file name lies in the
// folder takes that file as its original and is saved, under its lock. Any thread.
class OriginalsRelink
{
public:
    struct Result
    {
        int relinked = 0;
        // The names of the images whose file the folder does not hold, in list order.
        QStringList missing;
    };

    OriginalsRelink() = delete;

    static Result relink(const QString &folder, const std::vector<std::shared_ptr<ImageData>> &images);
};

} // namespace orvella
