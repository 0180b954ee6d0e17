#pragma once

#include "support/HostileArchives.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace orvella::test {

// A lab's catalogue archive (lab.zip) made in code: folio_catalog.xml, proof_info.xml and, for
// each portfolio template, its sheet.ovt and cover.ovt template archives below folio_catalog/,
// with template.xml and thumb.jpg as given. Also the hostile template archives that readers of
// outside archives must refuse. The same bytes on every run.
class LabArchiveFixture
{
public:
    // One layer of a sheet's template.xml.
    struct Layer
    {
        double width = 0.0;
        double height = 0.0;
        bool holdsImage = false;
        int red = 0;
        int green = 0;
        int blue = 0;
    };

    // One portfolio template: its folder in the archive and its two template archives (an empty
    // one is left out).
    struct Template
    {
        QByteArray file;
        QByteArray sheet;
        QByteArray cover;
    };

    // A template.xml of the page size and layers.
    static QByteArray templateXml(double width, double height, const std::vector<Layer> &layers);
    // A small JPEG thumbnail.
    static QByteArray thumbJpeg();
    // A template archive: template.xml, thumb.jpg unless left out, then the further entries.
    static QByteArray templateArchive(const QByteArray &templateXml,
                                      bool withThumb = true,
                                      const std::vector<RawZipEntry> &more = {});
    // The catalogue archive; a null catalogue text leaves that entry out.
    static QByteArray labZip(const QByteArray &folioCatalog,
                             const QByteArray &proofInfo,
                             const std::vector<Template> &templates,
                             const std::vector<RawZipEntry> &more = {});

    // A link entry pointing at the target.
    static RawZipEntry linkEntry(const QByteArray &name, const QByteArray &target);
    // Inner entries that would land outside their folder: "../x", "/abs", "a/../../b" and a link.
    static std::vector<RawZipEntry> hostileEntries();
};

} // namespace orvella::test
