#pragma once

#include "image/ImageData.h"
#include "image/ImportedFileFacts.h"

#include <QMap>
#include <QString>

namespace orvella::test {

// The record's EXIF values replaced as an import reads them from a file (ImageData::getExifData),
// names and values cleaned the same way.
inline void giveExif(ImageData &record, const QMap<QString, QString> &exif)
{
    ImageMetadata::ExifEntries entries;
    for (auto entry = exif.cbegin(); entry != exif.cend(); ++entry)
        entries.append({entry.key(), entry.value()});
    ImportedFileFacts facts;
    facts.exif = entries;
    ImageData::getExifData(record, record.getOriginalFile(), facts);
}

} // namespace orvella::test
