#include "FuzzProcess.h"

#include "base/XmlUtils.h"
#include "base/net/BrowserControl.h"
#include "base/net/URLConnector.h"
#include "image/ImageData.h"
#include "storefront/WebAlbumPreferences.h"
#include "storefront/WebAlbumUtils.h"

#include <QDir>

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>

using namespace orvella;

// What the storefront reads from outside, each from the one input: WebAlbumPreferences.xml as the
// first use reads it (a digest the file holds moves out of it, so none may stay there), a published
// crop-mask file, a service reply read as lines and as XML, and page data read as key=value pairs
// and as a browser path (the opener replaced, so nothing starts).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString home = fuzz::FuzzProcess::home();
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString text = QString::fromUtf8(input);

    const QString prefs = fuzz::FuzzProcess::writeInput(
        QStringLiteral("Orvella/System Preferences/WebAlbumPreferences.xml"), input);
    WebAlbumPreferences::reloadPreferences();
    (void)WebAlbumPreferences::getShowWatermark();
    (void)WebAlbumPreferences::getShowCroppedImage();
    (void)WebAlbumPreferences::getRememberLogin();
    (void)WebAlbumPreferences::getUserName();
    (void)WebAlbumPreferences::getUserPassword();
    (void)WebAlbumPreferences::toXml();
    const IoResult<std::unique_ptr<pugi::xml_document>> kept = XmlUtils::getDocument(prefs);
    if (kept && !XmlUtils::getNodeValue(kept.value()->document_element(), QStringLiteral("pw")).isEmpty())
        fuzz::FuzzProcess::fail(QStringLiteral("a password digest left in the storefront settings file"));

    const QString project = QDir(home).filePath(QStringLiteral("Orvella/Projects/storefront"));
    const ImageData image(
        project, QStringLiteral("IMG_0001.JPG"), QStringLiteral("/photos/IMG_0001.JPG"), 5, nullptr);
    (void)fuzz::FuzzProcess::writeInput(QStringLiteral("Orvella/Projects/storefront/WebAlbums/e1/crop-sets/")
                                            + image.getImageNameForSavingFiles(),
                                        input);
    (void)WebAlbumUtils::getWebCropSet(QStringLiteral("e1"), image, project);

    (void)URLConnector::splitLines(input);
    (void)XmlUtils::parseDocument(input, QStringLiteral("storefront reply"));

    (void)WebAlbumUtils::getQueryValues(text);
    BrowserControl::setOpener([](const QString &) {});
    WebAlbumUtils::openBrowser(text);
    BrowserControl::setOpener({});

    fuzz::FuzzProcess::settle();
    return 0;
}
