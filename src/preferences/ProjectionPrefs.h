#pragma once

#include "preferences/PreferencesSection.h"

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace orvella {

class OrvelLab;

// "Projection": the lab new projects are bound to, or the stand-alone tool (lab "1", whose orders
// reach no lab), and which screen each full-screen component uses. Changes go into the projection
// settings at once.
//
// GUI thread only; "Find More Labs" tests the connection on a worker, then opens the lab finder.
class ProjectionPrefs : public PreferencesSection
{
public:
    explicit ProjectionPrefs(UserPreferences &dialog);
    ~ProjectionPrefs() override;

    QString toString() const override;

    // The lab's catalogue file in the standard catalogue folder, stored as the lab of new projects
    // whether or not the file exists.
    static void setLabPreference(const QString &labId);

private:
    void buildPanel();
    // The known labs but the stand-alone one, in their natural order; the first one selected.
    void updateLabList();
    void setSelectedLab(const QString &labId);
    void updateState();
    void standAloneClicked(bool ticked);
    void labChosen(int index);
    void findMoreLabs();
    void selectDisplay(int displayId);

    QCheckBox *m_standAlone = nullptr;
    QComboBox *m_labBox = nullptr;
    QPushButton *m_findLabs = nullptr;
    std::vector<std::shared_ptr<OrvelLab>> m_labs; // the list's entries in its order
    bool m_checkingConnection = false;
    std::shared_ptr<bool> m_alive; // false once the section is gone; the connection test outlives it
};

} // namespace orvella
