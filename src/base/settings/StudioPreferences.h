#pragma once

#include <QString>

namespace orvella {

// The settings of ordering, the studio, the network and start-up. Null texts are ignored by the
// five studio setters.
//
// Each accessor loads the settings store (SystemPreferences) first. Getters give the key's default
// when it is absent and when a number does not parse; no setter writes the file unless marked
// "Saves". Kept apart from the store so that a new setting recompiles only the files of its area.
class StudioPreferences
{
public:
    StudioPreferences() = delete;

    static QString getUserStudioName();
    static void setUserStudioName(const QString &name);
    static QString getUserAccountNumber();
    static void setUserAccountNumber(const QString &number);
    static QString getUserStudioContactName();
    static void setUserStudioContactName(const QString &name);
    static QString getUserEmail();
    static void setUserEmail(const QString &address);
    static QString getUserPhoneNumber();
    static void setUserPhoneNumber(const QString &number);
    static QString getLastSelectedLab();
    // A null id clears the setting, so the getter answers "1" again.
    static void setLastSelectedLab(const QString &labId);
    static bool getWorkingWithLowRes();
    static void setWorkingWithLowRes(bool lowRes);
    static bool getOutputToQuillEx();
    static void setOutputToQuillEx(bool output);
    static bool getIsEditOrderPricingVisible();
    static void setIsEditOrderPricingVisible(bool visible);
    // The empty text reads as the default too.
    static QString getSortOptionCurrentlySelected();
    static void setSortOptionCurrentlySelected(const QString &option);
    static bool isServerEnabled();
    static void setServerEnabled(bool enabled);
    static QString getProxyServerAddress();
    static void setProxyServerAddress(const QString &address);
    static QString getProxyServerPort();
    static void setProxyServerPort(const QString &port);
    static QString getProxyServerUser();
    static void setProxyServerUser(const QString &user);
    static QString getProxyServerPass();
    static void setProxyServerPass(const QString &password);
    static bool getWasUserCreatedWithNewRegistrationProcess();
    static void setWasUserCreatedWithNewRegistrationProcess(bool created);
    // The theme is stored as given; a text that is not a number reads as 0.
    static int getLookNFeelTheme();
    static void setLookNFeelTheme(const QString &theme);
    static bool getShowDigitalProductsTab();
    static void setShowDigitalProductsTab(bool show);
    // Where a networked computer's shares are mounted.
    static QString getRemoteMountRoot();
    static void setRemoteMountRoot(const QString &folder);
};

} // namespace orvella
