#pragma once

#include "browser/NavigableBrowser.h"
#include "browser/PageChangeListener.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

namespace orvella::test {

// The service page panel's visible view without the engine: it records each address it is sent
// (GUI thread) and tells its listeners of a page when the test says the user went there.
class RecordingPageView : public QWidget, public NavigableBrowser
{
public:
    void back() override {}
    void forward() override {}
    QString getHTML() override { return QString(); }
    void refresh() override {}
    void setURL(const QString &address) override { setURL(QUrl(address)); }
    void setURL(const QUrl &address) override
    {
        const QMutexLocker locker(&m_mutex);
        m_loaded.append(address.toString(QUrl::FullyEncoded));
    }
    void stop() override {}
    void addPageChangeListener(PageChangeListener *listener) override { m_listeners.append(listener); }

    void showPage(const QUrl &address)
    {
        for (PageChangeListener *listener : m_listeners)
            listener->pageChanged(address);
    }
    QStringList loaded() const
    {
        const QMutexLocker locker(&m_mutex);
        return m_loaded;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_loaded;
    QList<PageChangeListener *> m_listeners;
};

} // namespace orvella::test
