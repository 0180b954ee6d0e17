/*
 * Declares a preferences panel for rulers, snapping and guide lines together with the manager that
 * drives it. The panel only holds and shows controls; the manager reaches them through the
 * accessors, connects their signals and writes the edits to the store. Values flow back through
 * updateFromModel(), which the base class calls after the panel is built and at each later
 * refresh.
 */
#pragma once

#include "labproducts/ui/PrefsManager.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace orvella {

// The rulers and guides page: what the grid option shows, the snap tolerance, the default guide
// lines of new canvases and whether layers stay inside the canvas.
class RulerPrefsPanel : public PrefsPanel
{
public:
    explicit RulerPrefsPanel(QWidget *parent);

    void updateFromModel(const PrefsManager &manager) override;
    // The radio buttons follow "Enable Default Guide Lines", each field its radio button too.
    void enableGuideControls(bool defaultGuides);

    // The accessors exist so that the manager can connect signals and read texts; the widgets stay
    // owned by the panel.
    QCheckBox *rulerBox() const { return m_ruler; }
    QCheckBox *layerGuidesBox() const { return m_layerGuides; }
    QCheckBox *customGuidesBox() const { return m_customGuides; }
    QCheckBox *snapToGridBox() const { return m_snapToGrid; }
    QLineEdit *toleranceField() const { return m_tolerance; }
    QCheckBox *defaultGuidesBox() const { return m_defaultGuides; }
    QRadioButton *inchesButton() const { return m_inches; }
    QRadioButton *percentButton() const { return m_percent; }
    QLineEdit *inchesField() const { return m_inchesValue; }
    QLineEdit *percentField() const { return m_percentValue; }
    QCheckBox *limitBoundsBox() const { return m_limitBounds; }

private:
    // Each builder creates its section under the panel and sets the control pointers of that
    // section, so all three must run before updateFromModel().
    QWidget *buildGridSection();
    QWidget *buildGuideSection();
    QWidget *buildCanvasSection();

    QCheckBox *m_ruler = nullptr;
    QCheckBox *m_layerGuides = nullptr;
    QCheckBox *m_customGuides = nullptr;
    QCheckBox *m_snapToGrid = nullptr;
    QLineEdit *m_tolerance = nullptr;
    QCheckBox *m_defaultGuides = nullptr;
    QRadioButton *m_inches = nullptr;
    QRadioButton *m_percent = nullptr;
    QLineEdit *m_inchesValue = nullptr;
    QLineEdit *m_percentValue = nullptr;
    QCheckBox *m_limitBounds = nullptr;
};

// Listed under all conditions. Its handlers return without storing while isUpdating() is true, and
// a new handler must do the same.
class RulerPrefsManager : public PrefsManager
{
public:
    using PrefsManager::PrefsManager;

    QString label() const override { return QStringLiteral("Ruler & Guide Lines"); }
    bool isCompatible(const PreferencesPageConditions &) const override { return true; }

protected:
    QString modelName() const override;
    PrefsPanel *initView(QWidget *parent) override;

private:
    // The key is captured by pointer in the connections, so pass only strings with static
    // lifetime.
    void switchChanged(const char *key, bool on);
    void unitChosen(RulerPrefsPanel *panel, bool inches);
    void toleranceEdited(const QString &text);
    void guideValueEdited(const QString &text);
};

} // namespace orvella
