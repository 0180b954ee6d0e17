#pragma once

#include "base/IoResult.h"

#include <QString>

namespace orvella::starter {

struct Layout;

// Makes the library template of one layout as a photographer would: a page of its size with its
// photo areas, shadow and captions, whose shadow and caption files are written into a work folder
// of the page; then "Save As Template" through the program's own writer, which copies those files
// and renders the thumbnail. The new template folder of the data home's library is renamed to the
// layout's folder name, and its paths into the tool's data home become file names in that folder.
//
// Threads: the GUI thread of the tool.
class StarterTemplateMaker
{
public:
    // The pages' work folders go below the folder, which outlives the maker.
    explicit StarterTemplateMaker(const QString &workFolder);

    // Answers the template folder.
    IoResult<QString> make(const Layout &layout) const;

private:
    QString m_workFolder;
};

} // namespace orvella::starter
