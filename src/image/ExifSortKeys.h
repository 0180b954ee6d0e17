#pragma once

#include <QStringList>

namespace orvella {

// The EXIF tags the image groups can sort by after the image name, and the names the sort lists
// show for them, index for index. Constant; any thread.
namespace ExifSortKeys {

const QStringList &keys();
const QStringList &names();

} // namespace ExifSortKeys

} // namespace orvella
