#pragma once

#include "base/IoResult.h"

#include <QString>

#include <memory>

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

namespace orvella {

class ImageSize;
class OrvelLab;

// Reads one lab catalogue document into a new lab record (OrvelLab): the lab's values and
// switches, its print sizes with their lookup maps, its image and order services and its product
// groups. A print size or service that cannot be read fails the whole catalogue with its failure;
// a value that cannot be read keeps its default.
//
// Serves the lab list and the installation's own catalogue, which read catalogues on the caller's
// thread; a reader is used once, on one thread. The lab list reads a listed lab's catalogue again
// from where it was read.
class LabCatalogueReader
{
public:
    // Where a catalogue was read from.
    struct Source
    {
        // The file the catalogue was read from, or the archive that holds it.
        QString path;
        // The archive entry of the catalogue; null when it was a plain file.
        QString entry;
    };

    // Any root element. The source names where the document came from: a file, or an archive
    // holding the entry.
    static IoResult<std::shared_ptr<OrvelLab>> read(const pugi::xml_document &document,
                                                    const QString &sourcePath,
                                                    const QString &sourceEntry = QString());
    // Where the record's catalogue was read from; empty for a record not made by a reader.
    static const Source &sourceOf(const OrvelLab &lab);
    // Files the size under the id and its zero-precision name.
    static void addToSizeMaps(OrvelLab &lab, const std::shared_ptr<ImageSize> &size, const QString &id);

private:
    explicit LabCatalogueReader(OrvelLab &lab);

    void readValues(const pugi::xml_node &root);
    IoStatus readSizes(const pugi::xml_node &root);
    IoStatus readServices(const pugi::xml_node &root);
    void readProductGroups(const pugi::xml_node &root);

    OrvelLab &m_lab;
};

} // namespace orvella
