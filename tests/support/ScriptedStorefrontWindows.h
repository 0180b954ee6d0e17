#pragma once

#include "base/UiUtils.h"
#include "storefront/StorefrontUploadWindows.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace orvella::test {

// The storefront upload run's windows without widgets: a progress window that records what it
// showed and whose close box the person presses at a chosen text or when the test says, and an "Upload
// Complete!" dialog that records its link and can be followed or closed by the test.
class ScriptedStorefrontWindows : public StorefrontUploadWindows
{
public:
    static std::shared_ptr<ScriptedStorefrontWindows> install()
    {
        auto windows = std::make_shared<ScriptedStorefrontWindows>();
        StorefrontUploadWindows::install(windows);
        return windows;
    }

    // The person presses the close box when the bar shows this text.
    void closeProgressAtText(const QString &text)
    {
        std::lock_guard lock(m_mutex);
        m_closeAtText = text;
    }
    // Presses the close box now, as the person would, on the GUI thread.
    void pressClose()
    {
        std::function<void()> close;
        {
            std::lock_guard lock(m_mutex);
            close = m_closeRequested;
        }
        if (close)
            close();
    }

    bool lastWithMessage() const { return m_withMessage; }
    bool progressClosed() const { return m_closed; }
    QStringList titles() const
    {
        std::lock_guard lock(m_mutex);
        return m_titles;
    }
    QStringList progressTexts() const
    {
        std::lock_guard lock(m_mutex);
        return m_texts;
    }
    // Calls that came from another thread than the GUI thread, where every one belongs.
    int callsOffGuiThread() const { return m_offGuiThread; }
    // The bar's maximum as the run set it last; -1 before.
    int progressMaximum() const { return m_maximum; }

    // The link of the last "Upload Complete!" dialog; null before one.
    QString completeLink() const
    {
        std::lock_guard lock(m_mutex);
        return m_link;
    }
    void followLink()
    {
        std::function<void()> followed;
        {
            std::lock_guard lock(m_mutex);
            followed = std::exchange(m_linkFollowed, nullptr);
        }
        if (followed)
            followed();
    }

    std::unique_ptr<StorefrontUploadProgress>
    showProgress(QWidget *, bool withMessage, std::function<void()> closeRequested) override
    {
        noteThread();
        std::lock_guard lock(m_mutex);
        m_withMessage = withMessage;
        m_closed = false;
        m_closeRequested = std::move(closeRequested);
        m_titles.append(withMessage ? QStringLiteral("Uploading...") : QString(""));
        return std::make_unique<Progress>(*this);
    }

    void showUploadComplete(const QString &address,
                            std::function<void()> linkFollowed,
                            std::function<void()>) override
    {
        noteThread();
        std::lock_guard lock(m_mutex);
        m_link = address;
        m_linkFollowed = std::move(linkFollowed);
    }

private:
    void noteThread()
    {
        if (!UiUtils::isGuiThread())
            ++m_offGuiThread;
    }

    class Progress : public StorefrontUploadProgress
    {
    public:
        explicit Progress(ScriptedStorefrontWindows &windows)
            : m_windows(windows)
        {}
        void setTitle(const QString &title) override
        {
            std::lock_guard lock(m_windows.m_mutex);
            m_windows.m_titles.append(title);
        }
        void setMaximum(int maximum) override { m_windows.m_maximum = maximum; }
        void setValue(int) override {}
        void setString(const QString &text) override
        {
            bool press = false;
            {
                std::lock_guard lock(m_windows.m_mutex);
                m_windows.m_texts.append(text);
                press = !m_windows.m_closeAtText.isNull() && text == m_windows.m_closeAtText;
            }
            if (press)
                m_windows.pressCloseFromWindow();
        }
        void close() override { m_windows.m_closed = true; }
        QWidget *window() const override { return nullptr; }

    private:
        ScriptedStorefrontWindows &m_windows;
    };

    // The window hands the press to the GUI thread without waiting, as a real one does.
    void pressCloseFromWindow()
    {
        UiUtils::invokeLater([this] { pressClose(); });
    }

    mutable std::mutex m_mutex;
    std::function<void()> m_closeRequested; // guarded by m_mutex
    std::function<void()> m_linkFollowed;   // guarded by m_mutex
    QString m_closeAtText;                  // guarded by m_mutex
    QStringList m_titles;                   // guarded by m_mutex
    QStringList m_texts;                    // guarded by m_mutex
    QString m_link;                         // guarded by m_mutex
    std::atomic<int> m_offGuiThread{0};
    std::atomic<int> m_maximum{-1};
    std::atomic<bool> m_withMessage{false};
    std::atomic<bool> m_closed{false};
};

} // namespace orvella::test
