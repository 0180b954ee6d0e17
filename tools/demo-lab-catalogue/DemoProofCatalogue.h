#pragma once

#include "base/IoResult.h"

#include <QString>

#include <utility>
#include <vector>

namespace orvella {

// The demo lab's proofing catalogues as its lab.zip carries them: the portfolio catalogue
// (folio_catalog.xml, with a sheet template and for some a cover template for each portfolio
// template, each a template archive) and the proof catalogue (proof_info.xml). The templates are
// real canvases written by the canvas itself, their thumbnails rendered from them.
//
// One thread at a time; the canvases want a QGuiApplication.
class DemoProofCatalogue
{
public:
    // An archive entry and the file in the work folder that holds its bytes.
    using Entry = std::pair<QString, QString>;

    DemoProofCatalogue() = delete;

    // Writes every file into the work folder (emptied first) and answers the entries in the order
    // the archive takes them.
    static IoResult<std::vector<Entry>> write(const QString &workFolder);
};

} // namespace orvella
