#pragma once

#include <QString>

namespace orvella {

class ImageProject;

// Where a portfolio keeps what it generates: its folder "layouts/<name>" of the project holds the
// work folder "canvases", into which the generator writes the portfolio's canvases and from which
// the portfolio deletes them again, so that neither ever reaches another portfolio's folder. The
// name becomes a folder name, so it follows the rules of composite names.
class PortfolioWorkFolder
{
public:
    // Not empty, at least one letter or digit, none of the characters files cannot carry; so never
    // "." or "..".
    static bool isValidName(const QString &name);
    // The work folder of the portfolio of that name; null without a project or for a name that is
    // not valid.
    static QString canvasesOf(const ImageProject *project, const QString &name);
};

} // namespace orvella
