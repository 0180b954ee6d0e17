/*
 * Holds two parallel lists, built on first use; a new tag needs its name at the same index.
 */
#include "image/ExifSortKeys.h"

namespace orvella::ExifSortKeys {

const QStringList &keys()
{
    static const QStringList keys{QStringLiteral("DateTimeOriginal")};
    return keys;
}

const QStringList &names()
{
    static const QStringList names{QStringLiteral("Date and Time Shot")};
    return names;
}

} // namespace orvella::ExifSortKeys
