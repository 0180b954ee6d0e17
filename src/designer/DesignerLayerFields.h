#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QString;
class QWidget;

namespace orvella {

class DesignerOpacityWindow;
class DesignerViews;
class Layer;
class TemplateDesignerPanel;

// The designer panel's controls for the selected layers' values: the X, Y, W and H fields in the
// unit the toggle chooses, the rotation field, the opacity field with its slider window, and the
// border-size box. It fills them from a layer without taking that for the user's edits, and hands
// the user's edits to the selected layers (X, Y, W and H through the panel's updateLayerSizes).
// While one of the fields has the focus the zoom keys are out, so that "-" types there. The panel
// owns this and the bars it builds hold its widgets; refusals are told through the panel's views.
// GUI thread.
class DesignerLayerFields final : public QObject
{
public:
    DesignerLayerFields(TemplateDesignerPanel &panel, DesignerViews &views);
    ~DesignerLayerFields() override;

    QLineEdit *makeField(QWidget *parent, const QString &name, const QString &text);
    // The opacity field ("opacity", "100"; Return opens the slider window) and its slider.
    QLineEdit *makeOpacityField(QWidget *parent);
    // Border sizes "0" to "15".
    QComboBox *makeBorderSizeBox(QWidget *parent);
    // Inches or pixels for X, Y, W and H ("swapunitofmeasure").
    QAbstractButton *makeUnitToggle(QWidget *parent);

    QLineEdit *field(const QString &name) const;
    QComboBox *borderSizeBox() const { return m_borderSize; }
    bool isUnitInches() const { return m_inches; }
    DesignerOpacityWindow &opacityWindow() const { return *m_opacity; }

    // Inches become pixels and back; the fields are filled again by the caller.
    void swapUnit();
    // Opacity 100, border size 0, X, Y, W, H and rotation 0.
    void showDefaults();
    // The layer's opacity, border size, rotation and place.
    void showValuesOf(const Layer &layer);
    // The layer's place in the X, Y, W and H fields, in the unit chosen.
    void showLayerPosition(const Layer &layer);
    bool anyHasFocus() const;
    void clearFocus();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fieldEdited(const QString &name);
    void borderSizeChosen();
    void opacitySliderMoved(int value);

    TemplateDesignerPanel &m_panel;
    DesignerViews &m_views;
    std::unique_ptr<DesignerOpacityWindow> m_opacity;
    std::vector<QPointer<QLineEdit>> m_fields; // by their names
    QComboBox *m_borderSize = nullptr;         // child of the full bar
    QAbstractButton *m_unitToggle = nullptr;   // child of the layers panel
    bool m_inches = true;
    bool m_internalUpdate = false;
    bool m_fillingPositions = false;
};

} // namespace orvella
