#include "FuzzProcess.h"

#include "base/XmlUtils.h"
#include "lab/LabCatalogueReader.h"
#include "lab/OrvelLab.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>

using namespace orvella;

// A lab catalogue (lab.xml in a lab's archive, or a .lab file), read as the lab list reads it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::FuzzProcess::home();
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const IoResult<std::unique_ptr<pugi::xml_document>> document
        = XmlUtils::parseDocument(bytes, QStringLiteral("fuzz.lab"));
    if (!document)
        return 0;
    const IoResult<std::shared_ptr<OrvelLab>> lab
        = LabCatalogueReader::read(*document.value(), QStringLiteral("fuzz.lab"));
    if (lab)
        (void)OrvelLab::getCurrentServices(OrvelLab::tokenizeServices(QStringList{lab.value()->getLabID()}));
    fuzz::FuzzProcess::settle();
    return 0;
}
