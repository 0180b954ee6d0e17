#pragma once

#include "framework/PasswordModel.h"

#include <functional>

class QWidget;

namespace orvella {

class DesignerPreferences;

// The lock on the preferences pages meant for the lab's own staff: Ctrl+Shift+L in the preferences
// dialog asks for the lab password, and only while the right one was given are those pages listed.
// The password is checked against the hash in the settings; the state lasts for the process and
// is kept in the designer preferences. GUI thread only.
class LabLogin
{
public:
    // loginChanged runs after the login dialog closed with the state changed.
    LabLogin(DesignerPreferences &preferences, std::function<void()> loginChanged);

    // Binds Ctrl+Shift+L in the window's hot-key table to the login.
    void setupKeyListeners(QWidget *window);
    // The modal "Lab-Only Login" over the owner; returns once it closed.
    void showLoginWindow(QWidget *owner);

private:
    DesignerPreferences &m_preferences;
    std::function<void()> m_loginChanged;
    PasswordModel m_model;
};

} // namespace orvella
