#include "FuzzProcess.h"
#include "FuzzProject.h"

#include "base/AppState.h"
#include "base/XmlUtils.h"
#include "lab/OrvelLab.h"
#include "lab/PhotographerLabPrefs.h"

#include <QDir>

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>

using namespace orvella;

// The installation's own lab's PhotographerLabPrefs.xml, read into a lab as its first use reads
// it (a password the file still holds goes to the credential store and the file is written again
// without it), then every value read. No password may stay in the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::FuzzProcess::home();
    // The lab keeps what it read: each input is read into a new one.
    const std::shared_ptr<OrvelLab> lab = fuzz::FuzzProject::newLab();
    AppState::setLab(lab, lab->getLabID(), lab->getLabName());
    const QString file = PhotographerLabPrefs::getPrefsFile();
    if (file.isNull())
        fuzz::FuzzProcess::fail(QStringLiteral("no preferences file for the own lab"));
    (void)fuzz::FuzzProcess::writeInput(
        QDir(fuzz::FuzzProcess::home()).relativeFilePath(file),
        QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));

    (void)PhotographerLabPrefs::loadPhotographerLabPrefs(*lab);
    (void)PhotographerLabPrefs::getPhotographerLabUserID(*lab);
    (void)PhotographerLabPrefs::getPhotographerLabPW(*lab);
    (void)PhotographerLabPrefs::getDefaultPriceListID(*lab);
    (void)PhotographerLabPrefs::getRememberLogin(*lab);
    (void)PhotographerLabPrefs::toXml(*lab);

    // The file as it is now: the input when it held no password, else written again without it.
    const IoResult<std::unique_ptr<pugi::xml_document>> kept = XmlUtils::getDocument(file);
    if (kept) {
        const QString password
            = XmlUtils::getNodeValue(kept.value()->document_element(), QStringLiteral("photographer-pw"));
        if (!password.isEmpty())
            fuzz::FuzzProcess::fail(QStringLiteral("a password left in the preferences file"));
    }
    AppState::resetForTests();
    fuzz::FuzzProcess::settle();
    return 0;
}
