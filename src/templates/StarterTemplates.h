#pragma once

#include <QString>

namespace orvella {

// The installation's starter library: "Digital Templates" beside the program (made by
// tools/starter-templates), template folders and group files in the library's own layout. It is
// copied into the photographer's library while that library holds no template, so a fresh data
// home has templates and a library of the photographer's own is never touched. Any thread; it
// touches files only.
class StarterTemplates
{
public:
    StarterTemplates() = delete;

    // The installation's "Digital Templates" folder.
    static QString getSourceFolder();
    // Whether a direct sub-folder of the folder holds a "template.xml".
    static bool holdsTemplate(const QString &folder);
    // Into a library that holds no template: every template folder of the source whose name the
    // library does not use, and every group file whose name its "Groups" folder does not hold.
    // True when it copied a template. A template that fails to copy is logged and leaves nothing.
    static bool installInto(const QString &library, const QString &sourceFolder = getSourceFolder());
};

} // namespace orvella
