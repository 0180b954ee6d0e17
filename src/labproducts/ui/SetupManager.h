#pragma once

#include "labproducts/ui/PreferencesPage.h"

#include <QGroupBox>

class QDialog;

namespace orvella {

// A preferences page for the lab's own staff, listed only while the lab-only login is active: an
// etched box titled by the page that is its own panel. Made once, at the first lab login, it
// keeps its controls and inputs for the process and moves into each later display of the dialog.
// GUI thread only.
class SetupManager : public QGroupBox, public PreferencesPage
{
public:
    explicit SetupManager(const QString &panelString);

    // The tree label and the box's title.
    const QString &getPanelString() const { return m_panelString; }
    QString label() const override { return m_panelString; }
    QWidget *getPanel() const override { return const_cast<SetupManager *>(this); }

    // Builds the controls, right after the page was made; the dialog is the parent of the page's
    // messages while it lives.
    virtual void loadView(QDialog *dialog) = 0;
    // Lets go of the controls; a worker's late results then find nothing to fill.
    virtual void dropView() = 0;

private:
    QString m_panelString;
};

} // namespace orvella
