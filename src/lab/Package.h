#pragma once

#include "image/ImageSize.h"
#include "base/IoResult.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

namespace orvella {

class ImageProject;
class OrvelLab;

// A product the photographer puts together from a lab's print sizes and sells as one item. It
// stands in the lab's size list beside the plain sizes; its width and height are the pixel
// minimums of its squarest content size, not inches.
//
// Not locked: a package is built and changed by one thread at a time (the set-up dialog or the
// project being opened). The table of sizes left out for the run is guarded by its own mutex.
class Package : public ImageSize
{
public:
    // Content sizes in the order they were added, each with its positive quantity. The sizes
    // are the lab's own records, shared and never changed by the package.
    using Contents = std::vector<std::pair<std::shared_ptr<ImageSize>, int>>;

    // A new package: its id is the current time in milliseconds.
    Package(const QString &description, const QString &labId);
    // A price list's package over the contents handed in; the caller sets the rest.
    Package(Contents contents, const QString &description, const QString &labId);

    // Reads a package file's root element. A size the lab lacks is dropped after asking the
    // photographer (from the calling thread, which waits); "Remove temporarily" keeps it in the
    // file for the next load. Fails when a required value is missing or does not parse.
    static IoResult<std::shared_ptr<Package>> loadPackage(const pugi::xml_node &packageElement,
                                                          const OrvelLab &lab);
    static QString getPackageDirectory();

    // A positive quantity puts the size in (replacing the quantity of that same record); any
    // other removes it.
    void addImageSize(const std::shared_ptr<ImageSize> &size, int quantity);
    const Contents &getContents() const { return m_contents; }
    Contents &getContents() { return m_contents; }
    // The number of prints: the sum of the quantities.
    int getSize() const;
    void setDimensions();

    const QString &getLabID() const { return m_labId; }

    // Packages are equal by description alone; a package never equals a plain size.
    bool equals(const ImageSize &other) const override;
    QString toString() const { return getStoredDescription(); }
    // The stored id, null included.
    QString getID() const override { return getStoredID(); }
    QString getID(const ImageProject *) const override { return getStoredID(); }
    bool isStandardPrintSize() const override { return false; }

    // The package file's document. The inherited element writer stays for price lists.
    std::unique_ptr<pugi::xml_document> toXml() const;
    using ImageSize::toXml;
    // Writes the file, sizes left out for this run included. Failures go to the log only.
    void savePackage();
    // False when the file could not be deleted.
    bool deletePackage() const;
    // The id and ".pkg" in the package folder ("null.pkg" without an id); null when the id
    // cannot be a file name.
    QString getPackageFile() const;

private:
    Contents m_contents;
    QString m_labId;
};

} // namespace orvella
