#pragma once

#include <QString>

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace orvella {

class CropSet;
class ImageData;
class ImageSize;
class Order;

// Enters the order lines of one crop mask again after its crop type changed, so that every line
// is registered under the mask's new shape. It runs on the caller's thread, one run at a time.
class CropTypeOrder
{
public:
    // A quantity row of the panel: its size and the text its field holds.
    using Row = std::pair<std::shared_ptr<ImageSize>, QString>;

    // For every row holding a whole number above 0 the line (image, crop, size) is removed and
    // entered again with that quantity; other rows are left alone.
    void run(Order &order,
             const std::shared_ptr<ImageData> &image,
             const std::shared_ptr<CropSet> &crop,
             const std::vector<Row> &rows);

private:
    std::mutex m_mutex; // one run at a time
};

} // namespace orvella
