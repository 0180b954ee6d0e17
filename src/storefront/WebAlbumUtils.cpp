/*
 * Builds the addresses of the service's scripts, sends plain GET requests to them and hands back
 * the reply as lines or XML. It also composes the login address from the stored preferences, opens
 * service pages in the browser, and keeps one crop-mask file per image in a folder per event.
 * Saving and reading a mask go through the same folder method and the same image file name, which
 * is how one finds what the other wrote. Failures come back as result values.
 */
#include "storefront/WebAlbumUtils.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/PathContainment.h"
#include "base/SaveFile.h"
#include "base/XmlUtils.h"
#include "base/net/BrowserControl.h"
#include "base/net/URLConnector.h"
#include "base/settings/DataHome.h"
#include "base/settings/PhotographerAccount.h"
#include "base/settings/ServiceAddresses.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "storefront/StorefrontCall.h"
#include "storefront/StorefrontPages.h"
#include "storefront/WebAlbumPreferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>

namespace orvella {

namespace {

const QString kStorefrontLoginPage = QStringLiteral("photographer_login_phov.phtml");

// Reads the first line of an open file. The file is not opened in text mode, so the line end is
// still there: "abc\r\n" loses two bytes and becomes "abc".
QString readCropMaskLine(QFile &file)
{
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

} // namespace

QString WebAlbumUtils::Count::errorMessage() const
{
    // The variant holds one alternative at a time, so at most one of these two lookups finds
    // something and their order does not matter.
    if (const auto *incomplete = orderIncomplete())
        return incomplete->toString();
    if (const IoStatus *failure = ioFailure())
        return failure->errorMessage();
    return QString();
}

QString WebAlbumUtils::BASE_WEB_ADDRESS()
{
    return ServiceAddresses::getStorefrontAddress();
}

QString WebAlbumUtils::album_review_api_page()
{
    return BASE_WEB_ADDRESS() + QLatin1String("album_review_api.php?");
}

QString WebAlbumUtils::api_page()
{
    return BASE_WEB_ADDRESS() + QLatin1String("phov_api.php?");
}

QString WebAlbumUtils::storefront_api_page()
{
    return BASE_WEB_ADDRESS() + QLatin1String("storefront_api.php?");
}

QString WebAlbumUtils::encode(const QString &text)
{
    return URLConnector::encode(text);
}

IoResult<QStringList> WebAlbumUtils::getServerResponse(const QString &url)
{
    URLConnector connector;
    connector.setUrl(url);
    // Set before connecting, so that the limits apply to this request.
    StorefrontCall::applyShortReplyTimeouts(connector);
    const IoStatus status = connector.connect();
    if (!status)
        return status;
    return connector.getReplyLines();
}

// Callers have to test twice: a successful result can still hold a null document, which stands for
// a failed request or a reply that is not XML.
IoResult<std::shared_ptr<pugi::xml_document>> WebAlbumUtils::getServerXml(const QString &url)
{
    // Checked separately because a failed connect below is turned into a null document, which
    // would hide a malformed address.
    const QString problem = URLConnector::addressProblem(url);
    if (!problem.isNull())
        return IoStatus::failure(URLConnector::diagnosticAddress(url), problem);
    URLConnector connector;
    connector.setUrl(url);
    StorefrontCall::applyShortReplyTimeouts(connector);
    if (!connector.connect())
        return std::shared_ptr<pugi::xml_document>();
    IoResult<std::unique_ptr<pugi::xml_document>> parsed
        = XmlUtils::parseDocument(connector.getReplyBody(), URLConnector::diagnosticAddress(url));
    if (!parsed)
        return std::shared_ptr<pugi::xml_document>();
    return std::shared_ptr<pugi::xml_document>(std::move(parsed).value());
}

QMap<QString, QString> WebAlbumUtils::getQueryValues(const QString &text)
{
    QMap<QString, QString> values;
    if (text.isNull())
        return values;
    for (const QString &piece : text.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        // Skipping empty parts decides what counts as a pair. From "a=1&&b==2&c=&d=x=y" the result
        // is a=1 and b=2: "c=" leaves one part and "d=x=y" three, so both are dropped.
        const QStringList parts = piece.split(QLatin1Char('='), Qt::SkipEmptyParts);
        if (parts.size() == 2)
            values.insert(parts.at(0), parts.at(1));
    }
    return values;
}

void WebAlbumUtils::openBrowser(const QString &encodedPath)
{
    const QString address = StorefrontPages::getBrowserAddress(encodedPath);
    // The address is logged in its diagnostic form, because a query can carry login data.
    Console::log(QLatin1String("PATH IS: ") + URLConnector::diagnosticAddress(address));
    BrowserControl::displayURL(address);
}

// With remember-login on, the index script gets the login page as its ref value, along with the
// stored digest and user name; otherwise the login page is addressed directly. Both branches
// already contain a "?", so the account id can follow with "&". Each value is encoded, which keeps
// an "&" inside one from starting a new field.
QString WebAlbumUtils::getLoginPath()
{
    const QString version = encode(QString::fromLatin1(DataHome::ORVELLA_BUILD));
    QString path;
    if (WebAlbumPreferences::getRememberLogin()) {
        path = BASE_WEB_ADDRESS() + QLatin1String("index_phov.php?ref=") + encode(kStorefrontLoginPage)
               + QLatin1String("&id=64&saved_session_password=")
               + encode(WebAlbumPreferences::getUserPassword()) + QLatin1String("&suser_id=")
               + encode(WebAlbumPreferences::getUserName()) + QLatin1String("&phov_version=") + version;
    } else {
        path = BASE_WEB_ADDRESS() + kStorefrontLoginPage + QLatin1String("?phov_version=") + version;
    }
    return path + QLatin1String("&user_id=") + encode(PhotographerAccount::getPhotographerID());
}

// The reset key is part of the field name: key k and value v give "man_reset_pass_k=v". Success
// means that a reply was read, not that the service accepted the reset.
IoStatus WebAlbumUtils::resetSessionPassword(const QString &sessionId)
{
    const IoResult<QStringList> reply
        = getServerResponse(BASE_WEB_ADDRESS() + QLatin1String("index_phov.php?man_reset_pass_")
                            + encode(ServiceAddresses::getManualPasswordResetKey()) + QLatin1Char('=')
                            + encode(ServiceAddresses::getManualPasswordResetValue())
                            + QLatin1String("&PHPSESSID=") + encode(sessionId));
    return reply ? IoStatus::success() : reply.status();
}

IoResult<QString> WebAlbumUtils::getAlbumCropSetDirectory(const QString &eventId,
                                                          const QString &projectFolder)
{
    // The id becomes a folder name, so it is checked before a path is built or a folder made. The
    // message quotes at most 80 characters of it.
    if (!PathContainment::isSafeName(eventId))
        return IoStatus::failure(QStringLiteral("The storefront event id cannot name a folder: ")
                                 + eventId.left(80));
    const QString folder
        = QDir(projectFolder).filePath(QStringLiteral("WebAlbums/") + eventId + QStringLiteral("/crop-sets"));
    FileUtils::makeDirExist(folder);
    // This test, not the call above, decides the outcome; it also fails when a plain file already
    // has that name.
    if (!QFileInfo(folder).isDir())
        return IoStatus::failure(folder, QStringLiteral("the folder cannot be made"));
    return folder;
}

IoStatus WebAlbumUtils::saveWebCropSet(const QString &eventId,
                                       const ImageData &image,
                                       const QString &tokenLine,
                                       const QString &projectFolder)
{
    const IoResult<QString> folder = getAlbumCropSetDirectory(eventId, projectFolder);
    if (!folder)
        return folder.status();
    const QString path = QDir(folder.value()).filePath(image.getImageNameForSavingFiles());
    SaveFile file(path);
    const QByteArray line = tokenLine.toUtf8() + '\n';
    // Sizes are in bytes of UTF-8 with the line feed: a one-letter line "é" must write 3. The
    // commit is reached only after the whole line was written.
    if (!file.open(QIODevice::WriteOnly) || file.write(line) != line.size() || !file.commit())
        return IoStatus::failure(path, file.errorString());
    return IoStatus::success();
}

IoResult<std::shared_ptr<CropSet>>
WebAlbumUtils::getWebCropSet(const QString &eventId, const ImageData &image, const QString &projectFolder)
{
    // Reading also makes the folder when it is missing, so asking for a mask that was never saved
    // leaves an empty folder and fails at the open below.
    const IoResult<QString> folder = getAlbumCropSetDirectory(eventId, projectFolder);
    if (!folder)
        return folder.status();
    const QString path = QDir(folder.value()).filePath(image.getImageNameForSavingFiles());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return IoStatus::failure(path, file.errorString());
    // True right after opening only for a file of zero bytes. A file with just a line feed passes
    // on and gives the parser an empty text.
    if (file.atEnd())
        return std::shared_ptr<CropSet>();
    return CropSet::createCropSetFromTokenString(readCropMaskLine(file));
}

} // namespace orvella
