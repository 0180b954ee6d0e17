/*
 * Extends the web view with a window title, an icon, a status line and opened windows, mostly by
 * wiring the engine page's signals to its own callbacks. A load first clears the status line, then
 * goes to a worker that queues it back to the GUI thread; if it fails, the page's signal writes
 * the error to that line. Hovered links use the same label, so the latest text replaces whatever
 * stood there.
 */
#include "browser/MacWebBridge.h"

#include "base/Console.h"
#include "base/net/URLConnector.h"
#include "browser/IconHolder.h"
#include "browser/Loader.h"
#include "browser/LoaderFromMemory.h"
#include "browser/MacWebElementInfo.h"

#include <QBuffer>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace orvella {

namespace {

constexpr int kStatusLineHeight = 20;

// The icon as the encoded bytes the engine side hands over; empty for none.
QByteArray iconBytes(const QIcon &icon)
{
    if (icon.isNull())
        return {};
    const QList<QSize> sizes = icon.availableSizes();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The first listed size is taken, or 16 by 16 when the icon lists none, as a scalable icon
    // may.
    icon.pixmap(sizes.isEmpty() ? QSize(16, 16) : sizes.first()).toImage().save(&buffer, "PNG");
    return bytes;
}

} // namespace

MacWebBridge::MacWebBridge(QWidget *frame, QWidget *parent)
    : MacWebView(parent)
    , m_frame(frame)
    , m_iconHolder(new IconHolder(Qt::white, this))
{
    m_iconHolder->hide();
    setMaximumSize(32767, 32767);
    // The base constructor has already made the page, so it can be connected here; dispose cuts
    // these connections before it deletes the page.
    QWebEnginePage *page = engine()->page();
    connect(page, &QWebEnginePage::titleChanged, this, &MacWebBridge::setURLTitle);
    connect(
        page, &QWebEnginePage::iconChanged, this, [this](const QIcon &icon) { setURLIcon(iconBytes(icon)); });
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
            errorOccurred(info.errorString(), URLConnector::diagnosticAddress(info.url().toString()));
    });
}

MacWebBridge::~MacWebBridge() = default;

void MacWebBridge::loadURL(const QString &address)
{
    // Clears the last load's error now, on the calling thread, so it cannot wipe out an error of
    // the new load.
    setError(QString(""));
    std::make_shared<Loader>(*this, address)->start();
}

void MacWebBridge::loadFromString(const QString &html, const QString &baseAddress)
{
    setError(QString(""));
    std::make_shared<LoaderFromMemory>(*this, html, baseAddress)->start();
}

void MacWebBridge::setError(const QString &text)
{
    // The pointer turns null when the label is deleted, so late errors are dropped.
    if (m_statusLine)
        m_statusLine->setText(text);
}

void MacWebBridge::setStatusLine(QLabel *statusLine)
{
    m_statusLine = statusLine;
}

QLabel *MacWebBridge::statusLine() const
{
    return m_statusLine;
}

void MacWebBridge::mouseDidMoveOverElement(const MacWebElementInfo *info)
{
    // The base turns the hover into ENTERED and EXITED events; the label is updated even when the
    // link has not changed.
    MacWebView::mouseDidMoveOverElement(info);
    // The query may carry the session: the line shows the address without it.
    if (info && m_statusLine)
        m_statusLine->setText(info->linkAddress().isEmpty()
                                  ? QString("")
                                  : URLConnector::diagnosticAddress(info->linkAddress()));
}

void MacWebBridge::setURLTitle(const QString &title)
{
    if (m_frame)
        m_frame->setWindowTitle(title);
}

void MacWebBridge::setURLIcon(const QByteArray &bytes)
{
    // The old icon goes first, so empty or unreadable bytes leave no icon rather than the previous
    // page's.
    m_iconHolder->setImage(QImage());
    if (bytes.isEmpty())
        return;
    const QImage image = QImage::fromData(bytes);
    if (image.isNull()) {
        Console::log(QLatin1String("setURLIcon Throwable no image decoder reads the icon's ")
                     + QString::number(bytes.size()) + QLatin1String(" bytes"));
        return;
    }
    m_iconHolder->setImage(image);
}

void MacWebBridge::errorOccurred(const QString &description, const QString &address)
{
    setError(description + QLatin1Char(' ') + address);
}

MacWebView *MacWebBridge::createNewWebKit()
{
    auto *window = new QWidget(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QString(""));
    window->setGeometry(100, 100, 500, 420);
    // The window is both frame and parent: it takes the page's title, and its deletion on close
    // takes the bridge along.
    auto *opened = new MacWebBridge(window, window);
    auto *statusLine = new QLabel(window);
    statusLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    statusLine->setFixedHeight(kStatusLineHeight);
    opened->setStatusLine(statusLine);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(opened, 1);
    layout->addWidget(statusLine);
    opened->setViewOption(getViewOption());
    window->show();
    // The refresh at the first load's end then resizes the view by one pixel and back, which
    // forces a new layout once.
    opened->setRelayoutPending(true);
    return opened;
}

void MacWebBridge::paintEvent(QPaintEvent *)
{
    // Only the background is cleared; the engine view is a child widget and paints itself.
    QPainter painter(this);
    painter.eraseRect(rect());
}

} // namespace orvella
