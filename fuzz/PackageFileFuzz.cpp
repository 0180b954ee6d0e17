#include "FuzzProcess.h"
#include "FuzzProject.h"

#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"
#include "lab/OrvelLab.h"
#include "lab/Package.h"
#include "project/ImageProject.h"

#include <QDir>

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>

using namespace orvella;

// A package file (<id>.pkg of the package folder), read for the lab it names as opening a project
// reads it, then written as its save writes it: what the program writes must read back as the
// same package.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const OrvelLab &lab = *fuzz::FuzzProject::project().getLab();
    // A package that loses a size saves itself under its own id: each input starts from an empty folder.
    QDir(Package::getPackageDirectory()).removeRecursively();
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const IoResult<std::unique_ptr<pugi::xml_document>> document
        = XmlUtils::parseDocument(bytes, QStringLiteral("fuzz.pkg"));
    if (!document)
        return 0;
    const pugi::xml_node root = document.value()->document_element();
    if (XmlUtils::toQString(root.child("lab-id").child_value()) != lab.getLabID())
        return 0;
    const IoResult<std::shared_ptr<Package>> package = Package::loadPackage(root, lab);
    if (package) {
        (void)package.value()->getSize();
        (void)package.value()->getPackageFile();
        const QByteArray written = XmlDocumentWriter::toBytes(*package.value()->toXml());
        const IoResult<std::unique_ptr<pugi::xml_document>> again
            = XmlUtils::parseDocument(written, QStringLiteral("written.pkg"));
        if (!again)
            fuzz::FuzzProcess::fail(QStringLiteral("a written package that does not parse"));
        const IoResult<std::shared_ptr<Package>> back
            = Package::loadPackage(again.value()->document_element(), lab);
        if (!back)
            fuzz::FuzzProcess::fail(QStringLiteral("a written package that does not read: ")
                                    + back.errorMessage());
        if (XmlDocumentWriter::toBytes(*back.value()->toXml()) != written)
            fuzz::FuzzProcess::fail(QStringLiteral("a written package that reads back otherwise"));
    }
    fuzz::FuzzProcess::settle();
    return 0;
}
