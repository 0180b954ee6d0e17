#pragma once

#include "base/BackgroundCall.h"
#include "base/Console.h"
#include "base/IoResult.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace orvella {

// The album design hosting panel's requests and what it says about their outcome. A request runs
// on a background task and hands its value to the GUI thread while the panel lives; an
// input/output failure asks "Trouble Connecting", whose "Try Again" runs the command again and whose
// "Cancel" only redraws the panel. Warnings and notices are centred on the current page.
//
// GUI thread.
class HostingCalls
{
public:
    // The panel and the page reference stay the panel's; both outlive these calls.
    HostingCalls(QWidget *panel, QWidget *mainWindow, const QPointer<QWidget> &currentPage);

    template<typename Result>
    void request(std::function<IoResult<Result>()> work,
                 std::function<void(Result)> done,
                 std::function<void()> again)
    {
        BackgroundCall::start<IoResult<Result>>(
            m_panel,
            std::move(work),
            [this, done = std::move(done), again = std::move(again)](IoResult<Result> result) {
                if (result) {
                    done(result.value());
                    return;
                }
                Console::log(QStringLiteral("An album hosting request failed: ") + result.errorMessage());
                if (askTryAgain(result.errorMessage()))
                    again();
                else
                    m_panel->update();
            });
    }

    // "Connection Error", on the current page while it shows, else on the main window.
    void showConnectionError(const QString &description);
    void warn(const QString &text, const QString &title);
    void inform(const QString &text, const QString &title);
    QWidget *mainWindow() const { return m_mainWindow; }
    QWidget *currentPage() const { return m_currentPage; }

private:
    bool askTryAgain(const QString &description);

    QWidget *m_panel;      // not owned
    QWidget *m_mainWindow; // not owned
    const QPointer<QWidget> &m_currentPage;
};

} // namespace orvella
