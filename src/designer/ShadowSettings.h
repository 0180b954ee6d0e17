#pragma once

#include "framework/WindowViewListener.h"

#include <QColor>
#include <QDialog>
#include <QPointer>

class QCheckBox;
class QPushButton;

namespace orvella {

class DesignerEditing;
class DigitalCanvas;
class ImageProject;
class Layer;
class NumericField;
class OvColorChooser;

// "Shadow Settings": the designer's non-modal palette that switches a drop shadow on or off for
// the selected layers of its canvas and sets the shadow's blur radius, opacity, offsets and
// colour. The numbers and the colour change the selected layers' shadows at once, without an undo
// step; switching shadows on or off is one undo step and marks the canvas modified.
//
// The designer owns the dialog and the canvas; it replaces the canvas (setCanvas) and shows the
// selection (updateSettings) while the dialog lives, and destroys the dialog when it asks to be
// closed (closeRequested). GUI thread only.
class ShadowSettings : public QDialog, private WindowViewListener
{
    Q_OBJECT

public:
    static constexpr int TEXT_RADIUS = 6;
    static constexpr int TEXT_OFFSET = 2;
    static constexpr int RADIUS = 18;
    static constexpr int OPACITY = 70;
    static constexpr int OFFSET = 5;

    // The project (not owned, may be null) is read for its file version only; the editing (not
    // owned, may be null) takes the undo steps and the forwarded keys. The dialog docks at the
    // right of the owner's window, lower by the vertical offset, and shows itself.
    ShadowSettings(ImageProject *project,
                   DigitalCanvas &canvas,
                   int verticalOffset,
                   QWidget *owner,
                   DesignerEditing *editing);
    ~ShadowSettings() override;

    // Shows the layer's values (its shadow's, or the defaults of its kind); null for the defaults.
    void updateSettings(Layer *layer);
    // The canvas's first selected layer, else its first layer.
    void updateSettings();
    void setCanvas(DigitalCanvas &canvas);
    DigitalCanvas &getCanvas() const { return *m_canvas; }

    // Gives every selected layer a new shadow of the dialog's values, or takes them off; then one
    // undo step. A text shadow in a project before file version 1.3 warns once.
    void showShadows(bool show);
    // A new shadow of the dialog's values, the layer's user mask included, given to the layer.
    Layer &createShadow(Layer &layer);
    // The four numbers onto the selected layers' shadows; no undo step.
    void updateShadows();
    void showColor();
    void setColorFromColorChooser();

    QCheckBox *showShadowBox() const { return m_showShadow; }
    NumericField *radiusField() const { return m_radius; }
    NumericField *opacityField() const { return m_opacity; }
    NumericField *offsetXField() const { return m_offsetX; }
    NumericField *offsetYField() const { return m_offsetY; }
    QPushButton *colorButton() const { return m_colorButton; }
    QColor shownColor() const { return m_color; }

Q_SIGNALS:
    // The close box was pressed: the designer closes the dialog.
    void closeRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildDisplay(int verticalOffset);
    NumericField *addField(const QString &name, int value, int minimum, int maximum, int majorTick);
    void showButtonColor(const QColor &color);
    void fieldEdited(const NumericField *field);
    void warnAboutTextShadows();

    void actionPerformed(const WindowEvent &event) override;
    void stateChanged(const WindowEvent &) override {}
    void changedUpdate(const WindowEvent &) override {}
    void insertUpdate(const WindowEvent &) override {}
    void removeUpdate(const WindowEvent &) override {}
    void focusGained(const WindowEvent &) override {}
    void focusLost(const WindowEvent &) override {}

    ImageProject *m_project;    // not owned
    DigitalCanvas *m_canvas;    // not owned
    DesignerEditing *m_editing; // not owned
    QCheckBox *m_showShadow = nullptr;
    NumericField *m_radius = nullptr;
    NumericField *m_opacity = nullptr;
    NumericField *m_offsetX = nullptr;
    NumericField *m_offsetY = nullptr;
    QPushButton *m_colorButton = nullptr;
    QColor m_color = Qt::black;
    bool m_filling = false; // the fields are being set from a layer, not edited
    QPointer<OvColorChooser> m_chooser;
};

} // namespace orvella
