#pragma once

#include "base/IoResult.h"

#include <QByteArray>
#include <QMutex>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

namespace pugi {
class xml_node;
}

namespace orvella {

class ImageData;
class ImageProject;

// The order of the writes of one image record's file, owned by the record: every snapshot gets a
// serial number, and a snapshot older than one already written is dropped.
struct ImageRecordWriteOrder
{
    quint64 recordSerial = 0;  // guarded by the record's lock
    QMutex fileLock;           // orders the writes of the record's file
    quint64 writtenSerial = 0; // guarded by fileLock
};

// The XML file of one image record (ImageData/<saving name>.xml): the record read from it, or
// from the forms of projects below file version 1.3, and the record written to it as a snapshot
// taken under the record's lock and written with no lock held, so a reader on the GUI thread
// never waits for a write. Also reads and writes the one-line side files of those old projects.
// Holds nothing but the record, so whoever writes the record makes one on the spot: the record,
// the project's save and open, and the background generator.
//
// Threads: snapshot takes the record's lock; the writes of one record's file are ordered by the
// record's ImageRecordWriteOrder.
class ImageRecordFile
{
public:
    // The record's file as write writes it; null file for a record without file names.
    struct Snapshot
    {
        QString file;
        QByteArray bytes;
        quint64 serial = 0; // later snapshots have greater ones
    };

    explicit ImageRecordFile(ImageData &record);
    ImageRecordFile(const ImageRecordFile &) = delete;
    ImageRecordFile &operator=(const ImageRecordFile &) = delete;

    Snapshot snapshot(bool trash);
    // A failure is printed and returned. With durableNow off the file is replaced as atomically
    // but not forced to disk.
    IoStatus write(const Snapshot &snapshot, bool durableNow);
    // The image-data element's children, as saveData writes them.
    void toXml(pugi::xml_node root, bool trash) const;

    // A per-image file's root element (or a composite template's image area, recognised by its
    // TemplateImageName child). Fails when a size, or the template's rotation, does not parse.
    static IoResult<std::unique_ptr<ImageData>>
    fromXml(const QString &projectFolder, const pugi::xml_node &element, ImageProject *project);
    // The conversion of a project older than 1.3. A record whose proxies exist under its name:
    // name and image id both the name, no original file; the legacy size, crop-set and event
    // files are read.
    static std::unique_ptr<ImageData> fromLegacyProxiesByName(const QString &projectFolder,
                                                              const QString &name,
                                                              qint64 importTimeStamp,
                                                              ImageProject *project);
    // A record whose proxies exist under its known id: size, orig-size, crop-sets and exif-data of
    // the project file's image-data element, then its events. Fails when a size does not parse.
    static IoResult<std::unique_ptr<ImageData>> fromLegacyElement(const QString &projectFolder,
                                                                  const QString &name,
                                                                  qint64 importTimeStamp,
                                                                  const QString &imageId,
                                                                  const pugi::xml_node &element,
                                                                  ImageProject *project);
    // A record whose id is read from the project file's image-data element: its id (the name when
    // it has none), size, orig-size, crop-sets and exif-data, the legacy events and, from 1.3 on,
    // the element's events. A record that had no id is rewritten: the file of the name's old rule
    // goes, the element's original file and events are taken again and the record is saved.
    // Fails when a size does not parse.
    static IoResult<std::unique_ptr<ImageData>> fromLegacyElementReadingID(const QString &projectFolder,
                                                                           const QString &name,
                                                                           qint64 importTimeStamp,
                                                                           const pugi::xml_node &element,
                                                                           ImageProject *project);

    // "width height" as two whole numbers; none for empty text; a failure for anything else.
    static IoResult<std::optional<QSize>> parseSize(const QString &text);
    // "width height", or the empty text for none.
    static QString sizeText(const std::optional<QSize> &size);
    // The first line of a legacy size file; none when it is missing or does not parse.
    static std::optional<QSize> readSizeFile(const QString &file);
    // A legacy side file replaced by, or (append) extended with, the text; a failure is printed.
    // A null path (the image's name is no file name) is refused.
    static IoStatus
    writeSideFile(const QString &file, const QString &text, bool append, const QString &imageName);

private:
    // The element's size and orig-size; fails, changing neither, when one does not parse.
    IoStatus loadElementSizes(const pugi::xml_node &element);

    ImageData &m_record;
    ImageRecordWriteOrder &m_order; // the record's
};

} // namespace orvella
