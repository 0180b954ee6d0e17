#pragma once

#include "base/IoResult.h"

#include <QString>

#include <memory>

namespace orvella {

class ImageProject;
class ImageSize;

// The widget-free work of the default print size page: a library template's row in the table and
// the rewrite of its template.xml with another default print size.
//
// Threads: any thread; each call makes its own designer and canvas. The project is only read.
class DefaultSizeTemplates
{
public:
    // What the page keeps of a library template, copied when the page is made.
    struct Template
    {
        QString name;
        double aspectRatio = 0.0;
        QString folder;
    };

    // The table's cells of one template.
    struct Row
    {
        QString name;
        QString aspectRatio;
        QString defaultSize;
    };

    // The ratio rounded to three decimal places.
    static double roundAspectRatio(double ratio);
    // The default size is the description of the lab size the template.xml names, empty when it
    // names none, the project's lab has no such size or there is no project.
    static Row readRow(const Template &entry, const ImageProject *project);
    // Opens the folder's template.xml on a designer of its own, gives it the size (null: none) and
    // writes the file again through an atomic replace.
    static IoStatus setDefaultPrintSize(const QString &templateFolder,
                                        const std::shared_ptr<ImageSize> &size,
                                        ImageProject *project);
};

} // namespace orvella
