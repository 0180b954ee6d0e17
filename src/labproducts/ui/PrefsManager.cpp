/*
 * Carries values between a preferences store and the panel that shows them. Loading builds a panel
 * and then fills it, and a flag raised around each fill lets the page handlers tell a refresh from
 * a user's edit.
 */
#include "labproducts/ui/PrefsManager.h"

#include "labproducts/DesignerPreferences.h"

#include <QLineEdit>

namespace orvella {

PrefsPanel::PrefsPanel(const QString &title, QWidget *parent)
    : QGroupBox(title, parent)
{
}

QLineEdit *PrefsPanel::numberField(QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setMinimumWidth(field->fontMetrics().averageCharWidth() * 10 + 16);
    return field;
}

PrefsManager::PrefsManager(DesignerPreferences &store)
    : m_store(store)
{
}

void PrefsManager::loadView(QWidget *parent)
{
    m_panel = initView(parent);
    updateView();
}

void PrefsManager::updateView()
{
    if (!m_panel)
        return;
    m_updating = true;
    m_panel->updateFromModel(*this);
    m_updating = false;
}

void PrefsManager::dropView()
{
    // Only the pointer is forgotten, the widget is not deleted here; updateView() then does
    // nothing until the next loadView().
    m_panel.clear();
}

QVariant PrefsManager::value(const char *key) const
{
    return m_store.getPreference(QString::fromLatin1(key));
}

void PrefsManager::store(const char *key, const QVariant &value)
{
    m_store.editPreference(modelName(), QString::fromLatin1(key), value);
}

} // namespace orvella
