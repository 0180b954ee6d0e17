#pragma once

#include <QString>

namespace pugi {
class xml_node;
}

namespace orvella {

// One `update-file` element of a manifest: a file offered for update, with the version, the
// download address and the symbolic folder it belongs in. Each child is read by the single-element
// rule, so a repeated or empty child reads as null. A plain value; any thread.
struct UpdateFile
{
    QString os;
    QString fileName;
    QString version;
    QString fileLocation;
    QString labId;
    QString downloadPath;
    // "true" in any case: the download is an archive unpacked into the folder.
    bool unzip = false;
    // The hexadecimal SHA-256 of the download when the manifest publishes one, else null.
    QString sha256;

    static UpdateFile read(const pugi::xml_node &element);

    // Whether the entry is for this system: "all", or the platform's own word ("linux" here,
    // "macintosh" on a Mac), in any case.
    bool matchesPlatform() const;
};

} // namespace orvella
