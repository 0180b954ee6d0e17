/*
 * Turns an address into a filled QTextDocument: the address becomes a URL, the URL yields bytes
 * from disk or over HTTP, and the decoded text is scanned for a character set declaration before
 * it is set as HTML. The bytes are kept until the end, because a declaration that names another
 * encoding makes the load decode the same bytes again. A failed step ends the load with its
 * IoStatus, leaving the document empty but already marked with its address. The scan only reports
 * the declaration it found; getNewCharSet works out which set that asks for.
 */
#include "base/HTMLDocumentLoader.h"

#include "base/net/URLConnector.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextDocument>
#include <QUrl>

#include <optional>

namespace orvella {

namespace {

const char *const kDefaultCharSet = "UTF-8";

// Case, "-" and "_" are dropped before the lookup, so "ISO-8859-1" and "iso8859_1" both become
// "iso88591". None means an unsupported set, which decode turns into a failure.
std::optional<QStringConverter::Encoding> encodingFor(const QString &charSet)
{
    QString key = charSet.toLower();
    key.remove(QLatin1Char('-'));
    key.remove(QLatin1Char('_'));
    if (key == QLatin1String("utf8"))
        return QStringConverter::Utf8;
    if (key == QLatin1String("88591") || key == QLatin1String("iso88591") || key == QLatin1String("latin1"))
        return QStringConverter::Latin1;
    return std::nullopt;
}

// A path or a file: URL as the URL recorded with the document; other addresses as given.
QUrl urlOf(const QString &address)
{
    const QUrl url(address);
    return url.isRelative() ? QUrl::fromLocalFile(address) : url;
}

// The first <meta> outside comments that declares a character set, as a charset attribute or
// as the content of an http-equiv="Content-Type".
std::optional<HTMLDocumentLoader::CharSetChange> declaredCharSet(const QString &html)
{
    const QRegularExpression::PatternOptions options
        = QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;
    QString text = html;
    // The lazy match ends at the first "-->", so markup between two comments survives; the dot
    // also matches line ends, so a comment may span several lines.
    text.remove(QRegularExpression(QStringLiteral("<!--.*?-->"), options));

    const QRegularExpression metaTag(QStringLiteral("<meta\\b([^>]*)>"), options);
    const QRegularExpression attribute(
        QStringLiteral("([^\\s\"'>/=]+)(?:\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+)))?"));
    for (const QRegularExpressionMatch &meta : metaTag.globalMatch(text)) {
        QString httpEquiv;
        QString content;
        QString charSet;
        for (const QRegularExpressionMatch &pair : attribute.globalMatch(meta.captured(1))) {
            const QString name = pair.captured(1).toLower();
            // At most one of the three captures (double-quoted, single-quoted, bare) takes part in
            // a match and the others are empty, so joining them gives the value however it was
            // written.
            const QString value = pair.captured(2) + pair.captured(3) + pair.captured(4);
            if (name == QLatin1String("http-equiv"))
                httpEquiv = value;
            else if (name == QLatin1String("content"))
                content = value;
            else if (name == QLatin1String("charset"))
                charSet = value;
        }
        // A charset attribute wins over a content type in the same tag. A tag with neither is
        // passed over and the scan goes on to the next.
        if (!charSet.isEmpty())
            return HTMLDocumentLoader::CharSetChange{charSet, true};
        if (httpEquiv.compare(QLatin1String("content-type"), Qt::CaseInsensitive) == 0 && !content.isEmpty())
            return HTMLDocumentLoader::CharSetChange{content, false};
    }
    return std::nullopt;
}

IoResult<QString> decode(const QByteArray &bytes, const QString &charSet, const QString &path)
{
    const std::optional<QStringConverter::Encoding> encoding = encodingFor(charSet);
    if (!encoding) {
        return IoStatus::failure(
            QStringLiteral("The page %1 cannot be read in the character set \"%2\", which is not supported")
                .arg(path, charSet));
    }
    QStringDecoder decoder(*encoding);
    return QString(decoder.decode(bytes));
}

bool isHttpPage(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// The page as messages name it: a file's path, a web address without its query or user.
QString shownPageName(const QUrl &url)
{
    if (url.isLocalFile())
        return url.toLocalFile();
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

// The page's bytes: a local file as it is stored, a web page as the reply to a GET.
IoResult<QByteArray> readPageBytes(const QUrl &url, const QString &address)
{
    if (isHttpPage(url)) {
        URLConnector connector;
        connector.setUrl(address);
        const IoStatus status = connector.connect();
        if (!status)
            return IoStatus::failure(QStringLiteral("Cannot read the page ") + status.errorMessage());
        return connector.getReplyBody();
    }
    if (!url.isLocalFile()) {
        return IoStatus::failure(
            QStringLiteral("Only pages stored on this computer or on a web server can be loaded, not %1")
                .arg(shownPageName(url)));
    }

    const QString path = url.toLocalFile();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return IoStatus::failure(QStringLiteral("Cannot read the page %1: %2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    // readAll returns whatever it got before an error, so without this check a page cut short
    // would pass as a complete one.
    if (file.error() != QFileDevice::NoError)
        return IoStatus::failure(QStringLiteral("Cannot read the page %1: %2").arg(path, file.errorString()));
    return bytes;
}

} // namespace

IoStatus
HTMLDocumentLoader::loadDocument(QTextDocument &document, const QString &address, const QString &charSet)
{
    const QUrl url = urlOf(address);
    // Set before any check, so a failed load still records its address; clear() leaves dynamic
    // properties such as this one in place.
    document.setProperty("stream", url);
    document.clear();
    if (address.isEmpty())
        return IoStatus::failure(QStringLiteral("No address was given to load a page from"));
    const IoResult<QByteArray> bytes = readPageBytes(url, address);
    if (!bytes)
        return bytes.status();
    const QString path = shownPageName(url);

    // Only a null charSet selects the default; any other text is looked up and refused when
    // unknown.
    const QString charSetInUse = charSet.isNull() ? QString::fromLatin1(kDefaultCharSet) : charSet;
    IoResult<QString> html = decode(bytes.value(), charSetInUse, path);
    if (!html)
        return html.status();
    // A page read again in its declared set is not checked a second time, so a page that
    // contradicts itself cannot make the load go round.
    if (const std::optional<CharSetChange> declaration = declaredCharSet(html.value())) {
        const QString declared = getNewCharSet(*declaration);
        // Encodings are compared rather than names, so a page read as "UTF-8" that declares "utf8"
        // is not decoded again. An unsupported declared set gives none, which differs from the
        // encoding in use, so decode runs and reports it.
        if (encodingFor(declared) != encodingFor(charSetInUse)) {
            html = decode(bytes.value(), declared, path);
            if (!html)
                return html.status();
        }
    }
    document.setHtml(html.value());
    return IoStatus::success();
}

IoResult<std::unique_ptr<QTextDocument>> HTMLDocumentLoader::loadDocument(const QString &address,
                                                                          const QString &charSet)
{
    auto document = std::make_unique<QTextDocument>();
    const IoStatus status = loadDocument(*document, address, charSet);
    // On failure the new document is destroyed on return and the caller gets only the status.
    if (!status)
        return status;
    return document;
}

QString HTMLDocumentLoader::getNewCharSet(const CharSetChange &report)
{
    if (report.keyEqualsCharSet)
        return report.charSetSpec;

    // Without a ";" the whole text is searched, so a bare "charset=utf-8" is understood too.
    const qsizetype semicolon = report.charSetSpec.indexOf(QLatin1Char(';'));
    const QString spec
        = (semicolon < 0 ? report.charSetSpec : report.charSetSpec.mid(semicolon + 1)).toLower();

    // Tokens split at blanks, tabs and "=", with "=" kept as a token of its own and the blanks
    // and tabs dropped.
    QStringList tokens;
    // For " charset=utf-8" the leading blank adds nothing, "=" closes "charset" and adds itself,
    // and "utf-8" is still pending when the loop ends, so it is appended afterwards.
    QString current;
    for (const QChar c : spec) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('=')) {
            if (!current.isEmpty())
                tokens.append(current);
            current.clear();
            if (c == QLatin1Char('='))
                tokens.append(QStringLiteral("="));
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        tokens.append(current);

    // The bound leaves room for a value after "=": "charset=" alone gives two tokens, so the loop
    // does not run.
    for (qsizetype i = 0; i + 2 < tokens.size(); ++i) {
        if (tokens.at(i) == QLatin1String("charset") && tokens.at(i + 1) == QLatin1String("="))
            return tokens.at(i + 2);
    }
    // encodingFor reads this name as Latin-1, so a content type without a charset makes a page
    // first read as UTF-8 be decoded again as Latin-1.
    return QStringLiteral("8859_1");
}

} // namespace orvella
