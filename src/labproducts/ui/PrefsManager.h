#pragma once

#include "labproducts/ui/PreferencesPage.h"

#include <QGroupBox>
#include <QPointer>
#include <QVariant>

class QLineEdit;

namespace orvella {

class DesignerPreferences;
class PrefsManager;

// The controls of one preferences page, in an etched box titled by the page.
class PrefsPanel : public QGroupBox
{
public:
    PrefsPanel(const QString &title, QWidget *parent);

    // A text field ten columns wide, as the number fields of the preferences pages are.
    static QLineEdit *numberField(QWidget *parent);

    // Copies the page's values into the controls.
    virtual void updateFromModel(const PrefsManager &manager) = 0;
};

// A page of the designer's own preferences: it makes a fresh panel for every display of the dialog
// and turns the user's edits into edits of the store, which only "Save & Close" writes. While the
// panel is refreshed from the store the signals its controls send are not edits.
class PrefsManager : public PreferencesPage
{
public:
    explicit PrefsManager(DesignerPreferences &store);

    QWidget *getPanel() const override { return m_panel; }

    // A new panel under the parent, filled from the store.
    void loadView(QWidget *parent);
    void updateView();
    void dropView();

    QVariant value(const char *key) const;

protected:
    // The model's element name, which the store files its keys under.
    virtual QString modelName() const = 0;
    // Builds the panel and connects its controls to the page's handlers.
    virtual PrefsPanel *initView(QWidget *parent) = 0;

    bool isUpdating() const { return m_updating; }
    void store(const char *key, const QVariant &value);

private:
    DesignerPreferences &m_store;
    QPointer<PrefsPanel> m_panel;
    bool m_updating = false;
};

} // namespace orvella
