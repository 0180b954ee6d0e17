#pragma once

#include <QString>

class QWidget;

namespace orvella {

// What decides whether a page of the designer's preferences is listed.
struct PreferencesPageConditions
{
    bool isMac = false;
    bool isProductionEdition = false;
    bool isProjectionIntegrated = false;
    bool isLabLoggedIn = false;
    bool isLabLoaded = false;
};

// A page of the designer's "Preferences" dialog: a tree entry and the panel it shows. GUI thread only.
class PreferencesPage
{
public:
    virtual ~PreferencesPage() = default;

    virtual QString label() const = 0;
    virtual bool isCompatible(const PreferencesPageConditions &conditions) const = 0;
    // The panel shown for the entry; null while the page has no view.
    virtual QWidget *getPanel() const = 0;
};

} // namespace orvella
