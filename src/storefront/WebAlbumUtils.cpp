#include "storefront/WebAlbumUtils.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/PathContainment.h"
#include "base/XmlUtils.h"
#include "base/net/BrowserControl.h"
#include "base/net/URLConnector.h"
#include "base/settings/PhotographerAccount.h"
#include "base/settings/DataHome.h"
#include "base/settings/ServiceAddresses.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "storefront/WebAlbumPreferences.h"
#include "base/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <pugixml.hpp>

#include <mutex>

namespace orvella {

namespace {

const QString kStorefrontLoginPage = QStringLiteral("photographer_login_phov.phtml");

std::mutex storefrontTimeoutsMutex;
std::optional<WebAlbumUtils::ReplyTimeouts> storefrontTimeoutsForTests; // guarded by storefrontTimeoutsMutex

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

QString WebAlbumUtils::decode(const QString &text)
{
    if (text.isNull())
        return QString();
    QByteArray bytes = text.toUtf8();
    bytes.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

void WebAlbumUtils::setShortReplyTimeoutsForTests(std::optional<ReplyTimeouts> timeouts)
{
    std::lock_guard lock(storefrontTimeoutsMutex);
    storefrontTimeoutsForTests = timeouts;
}

void WebAlbumUtils::applyShortReplyTimeouts(URLConnector &connector)
{
    std::lock_guard lock(storefrontTimeoutsMutex);
    if (storefrontTimeoutsForTests)
        connector.setTimeouts({storefrontTimeoutsForTests->connect,
                               storefrontTimeoutsForTests->total,
                               std::chrono::milliseconds(0)});
    else
        connector.setTimeouts(URLConnector::Timeouts::shortReply());
}

IoResult<QStringList> WebAlbumUtils::getServerResponse(const QString &url)
{
    URLConnector connector;
    connector.setUrl(url);
    applyShortReplyTimeouts(connector);
    const IoStatus status = connector.connect();
    if (!status)
        return status;
    return connector.getReplyLines();
}

IoResult<std::shared_ptr<pugi::xml_document>> WebAlbumUtils::getServerXml(const QString &url)
{
    const QString problem = URLConnector::addressProblem(url);
    if (!problem.isNull())
        return IoStatus::failure(URLConnector::diagnosticAddress(url), problem);
    URLConnector connector;
    connector.setUrl(url);
    applyShortReplyTimeouts(connector);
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
        const QStringList parts = piece.split(QLatin1Char('='), Qt::SkipEmptyParts);
        if (parts.size() == 2)
            values.insert(parts.at(0), parts.at(1));
    }
    return values;
}

IoResult<int> WebAlbumUtils::getPageID(const QString &query)
{
    const QString value = getQueryValues(query).value(QStringLiteral("id"));
    if (value.isEmpty())
        return -1;
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    bool ok = false;
    const int id = decimal.match(value).hasMatch() ? value.toInt(&ok, 10) : 0;
    if (!ok)
        return IoStatus::failure(QLatin1String("NumberFormatException: For input string: \"") + value
                                 + QLatin1Char('"'));
    return id;
}

void WebAlbumUtils::openBrowser(const QString &encodedPath)
{
    const QString address = getBrowserAddress(encodedPath);
    Console::log(QLatin1String("PATH IS: ") + URLConnector::diagnosticAddress(address));
    BrowserControl::displayURL(address);
}

QString WebAlbumUtils::getBrowserAddress(const QString &encodedPath)
{
    const QString decoded = decode(encodedPath);
    QStringList items = decoded.split(QLatin1String(SEPARATOR_STAR));
    while (!items.isEmpty() && items.constLast().isEmpty())
        items.removeLast();
    QString address = items.value(0);
    if (items.size() > 1) {
        address += QLatin1Char('?');
        for (qsizetype i = 1; i < items.size(); i += 2) {
            if (i > 1)
                address += QLatin1Char('&');
            address += items.at(i) + QLatin1Char('=') + items.value(i + 1);
        }
    }
    return address;
}

bool WebAlbumUtils::isServiceAddress(const QUrl &address)
{
    const QUrl service(BASE_WEB_ADDRESS());
    return address.isValid() && !address.scheme().isEmpty()
           && address.scheme().compare(service.scheme(), Qt::CaseInsensitive) == 0
           && address.host().compare(service.host(), Qt::CaseInsensitive) == 0
           && address.port(service.scheme() == QLatin1String("http") ? 80 : 443)
                  == service.port(service.scheme() == QLatin1String("http") ? 80 : 443);
}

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

IoStatus WebAlbumUtils::resetSessionPassword(const QString &sessionId)
{
    const IoResult<QStringList> reply
        = getServerResponse(BASE_WEB_ADDRESS() + QLatin1String("index_phov.php?man_reset_pass_")
                            + encode(ServiceAddresses::getManualPasswordResetKey()) + QLatin1Char('=')
                            + encode(ServiceAddresses::getManualPasswordResetValue())
                            + QLatin1String("&PHPSESSID=") + encode(sessionId));
    return reply ? IoStatus::success() : reply.status();
}

QString
WebAlbumUtils::functionAddress(const QString &page, const char *function, const QStringList &parameters)
{
    QStringList encoded;
    encoded.reserve(parameters.size());
    for (const QString &parameter : parameters) {
        if (parameter.isNull())
            return QString();
        encoded.append(encode(parameter));
    }
    return page + QLatin1String(FUNCT) + QLatin1String(function) + QLatin1Char('&') + QLatin1String(PARAMS)
           + encoded.join(QLatin1String(SEPARATOR_STAR));
}

IoResult<QStringList>
WebAlbumUtils::request(const QString &page, const char *function, const QStringList &parameters)
{
    const QString address = functionAddress(page, function, parameters);
    if (address.isNull())
        return missingParameter(function);
    return getServerResponse(address);
}

IoStatus WebAlbumUtils::missingParameter(const char *function)
{
    return IoStatus::failure(QLatin1String(function) + QLatin1String(": a parameter is missing"));
}

IoResult<QString> WebAlbumUtils::lineAt(const IoResult<QStringList> &reply, qsizetype index)
{
    if (!reply)
        return reply.status();
    if (reply->size() <= index)
        return IoStatus::failure(QStringLiteral("The storefront service's reply has no line ")
                                 + QString::number(index + 1));
    return reply->at(index);
}

IoResult<bool> WebAlbumUtils::lineOneIs(const IoResult<QStringList> &reply, const char *word)
{
    const IoResult<QString> line = lineAt(reply, 0);
    if (!line)
        return line.status();
    return line.value() == QLatin1String(word);
}

IoResult<QString> WebAlbumUtils::lineTwoAfter(const IoResult<QStringList> &reply, const char *word)
{
    const IoResult<bool> accepted = lineOneIs(reply, word);
    if (!accepted)
        return accepted.status();
    if (!accepted.value())
        return QString();
    return lineAt(reply, 1);
}

QString WebAlbumUtils::listText(const QStringList &lines)
{
    return QLatin1Char('[') + lines.join(QLatin1String(", ")) + QLatin1Char(']');
}

IoResult<QStringList>
WebAlbumUtils::post(const QString &page, const char *function, const QString &parameterText)
{
    URLConnector connector;
    connector.setMethod(QStringLiteral("POST"));
    connector.setUrl(page);
    applyShortReplyTimeouts(connector);
    connector.addArg(QLatin1String(FUNCT_ARG), QLatin1String(function));
    connector.addEncodedArg(QLatin1String(PARAMS_ARG), parameterText);
    const IoStatus status = connector.connect();
    if (!status)
        return status;
    return connector.getReplyLines();
}

IoResult<QString> WebAlbumUtils::getAlbumCropSetDirectory(const QString &eventId,
                                                          const QString &projectFolder)
{
    if (!PathContainment::isSafeName(eventId))
        return IoStatus::failure(QStringLiteral("The storefront event id cannot name a folder: ")
                                 + eventId.left(80));
    const QString folder
        = QDir(projectFolder).filePath(QStringLiteral("WebAlbums/") + eventId + QStringLiteral("/crop-sets"));
    FileUtils::makeDirExist(folder);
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
    if (!file.open(QIODevice::WriteOnly) || file.write(line) != line.size() || !file.commit())
        return IoStatus::failure(path, file.errorString());
    return IoStatus::success();
}

IoResult<std::shared_ptr<CropSet>>
WebAlbumUtils::getWebCropSet(const QString &eventId, const ImageData &image, const QString &projectFolder)
{
    const IoResult<QString> folder = getAlbumCropSetDirectory(eventId, projectFolder);
    if (!folder)
        return folder.status();
    const QString path = QDir(folder.value()).filePath(image.getImageNameForSavingFiles());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return IoStatus::failure(path, file.errorString());
    if (file.atEnd())
        return std::shared_ptr<CropSet>();
    return CropSet::createCropSetFromTokenString(readCropMaskLine(file));
}

} // namespace orvella
