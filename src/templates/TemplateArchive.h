#pragma once

#include "base/IoResult.h"

#include <QString>
#include <QStringList>

namespace orvella {

class DigitalTemplateThumb;

// A template as one archive file: a deflate zip of every file of its folder, named relative to the
// folder ("template.xml", "thumb.jpg", "description.txt", "Images/..."), ending in ".ovt" (".nrt" in
// the production edition). Import extracts an archive into a new library folder and keeps it only
// when it holds a template.xml that reads.
//
// Stateless; any thread (the export and import workers).
class TemplateArchive
{
public:
    TemplateArchive() = delete;

    // ".ovt", or ".nrt" in the production edition.
    static QString getExtension();
    // Whether the name ends with the edition's extension, compared in lower case.
    static bool hasExtension(const QString &file);
    // The archives a choice stands for: one folder gives its files (not those of its sub-folders)
    // that end with the extension; one file or several give those among them that do.
    static QStringList archivesToImport(const QStringList &chosen);

    // Writes the template into the folder as <name><extension>, the ten characters file systems
    // refuse each replaced by a blank, or the first free <name>_<n><extension>. Answers the file.
    static IoResult<QString> exportTemplate(const DigitalTemplateThumb &record, const QString &folder);
    // Extracts the archive into a new folder of the library, named by the clock's milliseconds.
    // An archive that fails to extract, breaks the budget of template archives, or yields no
    // template.xml that reads (refused unparsed above the document bound) leaves no folder. Answers the new template folder.
    static IoResult<QString> importFile(const QString &archive, const QString &library);
};

} // namespace orvella
