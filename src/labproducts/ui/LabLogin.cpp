/*
 * Connects a hot key with the lab password dialog and passes the outcome on. PasswordModel tests
 * an entry with the hash check given to it in the constructor. After the dialog closes, the state
 * goes to the preferences before loginChanged runs, so the callback already finds the new value
 * there.
 */
#include "labproducts/ui/LabLogin.h"

#include "base/crypto/PasswordHash.h"
#include "base/settings/ServiceAddresses.h"
#include "framework/GlobalHotkeyManager.h"
#include "framework/PasswordDialog.h"
#include "labproducts/DesignerPreferences.h"

#include <QPointer>
#include <QWidget>

#include <utility>

namespace orvella {

namespace {

const QString CHECK_LOGIN = QStringLiteral("CHECK_LOGIN");

} // namespace

LabLogin::LabLogin(DesignerPreferences &preferences, std::function<void()> loginChanged)
    : m_preferences(preferences)
    , m_loginChanged(std::move(loginChanged))
    , m_model([](const QString &password) {
        return PasswordHash::verify(password, ServiceAddresses::getLabOnlyPasswordHash());
    })
{
}

void LabLogin::setupKeyListeners(QWidget *window)
{
    GlobalHotkeyManager &manager = GlobalHotkeyManager::getInstance();
    manager.getInputMap(window)->insert(KeyStroke::pressed(Qt::CTRL | Qt::SHIFT | Qt::Key_L), CHECK_LOGIN);
    QPointer<QWidget> guarded(window);
    manager.getActionMap(window)->insert(CHECK_LOGIN, HotKeyAction::create([this, guarded](const HotKeyAction::Event &) {
        if (guarded && guarded->isVisible())
            showLoginWindow(guarded);
    }));
}

void LabLogin::showLoginWindow(QWidget *owner)
{
    // Taken before the dialog opens because m_model keeps its state between openings; closing the
    // dialog without a change then runs no callback.
    const bool wasLoggedIn = m_model.isLoggedIn();
    PasswordDialog dialog(owner, QStringLiteral("Lab-Only Login"), &m_model);
    dialog.exec();
    m_preferences.setLabLoggedIn(m_model.isLoggedIn());
    if (m_model.isLoggedIn() != wasLoggedIn && m_loginChanged)
        m_loginChanged();
}

} // namespace orvella
