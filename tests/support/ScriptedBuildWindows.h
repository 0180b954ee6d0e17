#pragma once

#include "base/UiUtils.h"
#include "labupload/OrderBuildWindows.h"

#include <QString>
#include <QStringList>

#include <atomic>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace orvella::test {

// The order build's windows without widgets: a progress window that records what it showed and can
// be closed by the person at a chosen image, login prompts answered from a script (cancelled once
// the script runs out), and a folder chooser that gives scripted folders (left once they run out).
class ScriptedBuildWindows : public OrderBuildWindows
{
public:
    struct LoginAsked
    {
        QString accountNumber; // what the prompt was prefilled with
        QString message;
        bool showContactButton = false;
        bool accountVariant = false;
    };

    static std::shared_ptr<ScriptedBuildWindows> install()
    {
        auto windows = std::make_shared<ScriptedBuildWindows>();
        OrderBuildWindows::install(windows);
        return windows;
    }

    // The person closes the progress window when it shows this image number.
    void closeProgressAt(int imageNumber) { m_closeAt = imageNumber; }
    void addLogin(const Login &login) { m_logins.push_back(login); }
    void addFolder(const QString &folder) { m_folders.push_back(folder); }

    std::vector<LoginAsked> loginsAsked() const
    {
        std::lock_guard lock(m_mutex);
        return m_asked;
    }
    QStringList titles() const
    {
        std::lock_guard lock(m_mutex);
        return m_titles;
    }
    // The texts the bar showed, each with the maximum it had then.
    QStringList progressTexts() const
    {
        std::lock_guard lock(m_mutex);
        return m_texts;
    }
    int progressMaximum() const { return m_maximum; }
    // Calls that came from another thread than the GUI thread, where every one belongs.
    int callsOffGuiThread() const { return m_offGuiThread; }
    bool progressClosed() const { return m_closed; }

    std::unique_ptr<OrderBuildProgress>
    showProgress(QWidget *, int maximum, std::function<void()> closeRequested) override
    {
        noteThread();
        m_maximum = maximum;
        return std::make_unique<Progress>(*this, std::move(closeRequested));
    }

    std::optional<Login> askLogin(QWidget *,
                                  const std::shared_ptr<OrvelLab> &,
                                  const QString &accountNumber,
                                  const QString &message,
                                  bool,
                                  bool showContactButton,
                                  bool accountVariant) override
    {
        noteThread();
        std::lock_guard lock(m_mutex);
        m_asked.push_back({accountNumber, message, showContactButton, accountVariant});
        if (m_logins.empty())
            return std::nullopt;
        const Login login = m_logins.front();
        m_logins.pop_front();
        return login;
    }

    QString chooseFolder(QWidget *, const QString &) override
    {
        noteThread();
        if (m_folders.empty())
            return QString();
        const QString folder = m_folders.front();
        m_folders.pop_front();
        return folder;
    }

private:
    void noteThread()
    {
        if (!UiUtils::isGuiThread())
            ++m_offGuiThread;
    }

    class Progress : public OrderBuildProgress
    {
    public:
        Progress(ScriptedBuildWindows &windows, std::function<void()> closeRequested)
            : m_windows(windows)
            , m_closeRequested(std::move(closeRequested))
        {}
        void setTitle(const QString &title) override
        {
            std::lock_guard lock(m_windows.m_mutex);
            m_windows.m_titles.append(title);
        }
        void setMaximum(int maximum) override
        {
            std::lock_guard lock(m_windows.m_mutex);
            m_maximum = maximum;
        }
        void setValue(int value) override
        {
            if (value == m_windows.m_closeAt)
                m_closeRequested();
        }
        void setString(const QString &text) override
        {
            std::lock_guard lock(m_windows.m_mutex);
            m_windows.m_texts.append(text + QStringLiteral(" /") + QString::number(m_maximum));
        }
        void close() override { m_windows.m_closed = true; }
        QWidget *window() const override { return nullptr; }

    private:
        ScriptedBuildWindows &m_windows;
        std::function<void()> m_closeRequested;
        int m_maximum = -1; // guarded by the windows' mutex
    };

    mutable std::mutex m_mutex;
    std::deque<Login> m_logins;
    std::deque<QString> m_folders;
    std::vector<LoginAsked> m_asked; // guarded by m_mutex
    QStringList m_titles;            // guarded by m_mutex
    QStringList m_texts;             // guarded by m_mutex
    std::atomic<int> m_offGuiThread{0};
    int m_closeAt = -1;
    int m_maximum = -1;
    bool m_closed = false;
};

} // namespace orvella::test
