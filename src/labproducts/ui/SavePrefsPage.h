#pragma once

#include "labproducts/ui/PrefsManager.h"

class QCheckBox;

namespace orvella {

// The saving page: whether the alignment check runs before a composite is saved.
class SavePrefsPanel : public PrefsPanel
{
public:
    explicit SavePrefsPanel(QWidget *parent);

    void updateFromModel(const PrefsManager &manager) override;

    QCheckBox *alignmentBox() const { return m_alignment; }

private:
    QCheckBox *m_alignment = nullptr;
};

class SavePrefsManager : public PrefsManager
{
public:
    using PrefsManager::PrefsManager;

    QString label() const override { return QStringLiteral("Saving Options"); }
    bool isCompatible(const PreferencesPageConditions &) const override { return true; }

protected:
    QString modelName() const override;
    PrefsPanel *initView(QWidget *parent) override;
};

} // namespace orvella
