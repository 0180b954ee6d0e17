#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QDialog;
class QSlider;

namespace orvella {

class DesignerLayerFields;
class DesignerViews;
class TemplateDesignerPanel;

// The designer's opacity slider and the small undecorated window it shows in, 20 pixels below the
// opacity field. A press anywhere else, or the window's losing activation, closes it; closing
// takes one undo step, and marks the canvas modified when the slider moved. The layer fields own
// this; it reads the selected layers through the panel, the opacity field through the fields and
// tells a refusal through the panel's views. GUI thread.
class DesignerOpacityWindow final : public QObject
{
public:
    DesignerOpacityWindow(TemplateDesignerPanel &panel,
                          DesignerViews &views,
                          const DesignerLayerFields &fields);
    ~DesignerOpacityWindow() override;

    // The slider, a child of the panel while the window is closed; its moves go to moved.
    QSlider *makeSlider(const std::function<void(int value)> &moved);
    QSlider *slider() const;
    // Null while closed.
    QDialog *dialog() const;

    // A press on the opacity field: the window, unless a frame layer is selected, whose opacity
    // cannot be set.
    void fieldPressed();
    void show();
    void close();
    // The slider moved the selected layers' opacity since the window opened.
    void noteMoved() { m_moved = true; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TemplateDesignerPanel &m_panel;
    DesignerViews &m_views;
    const DesignerLayerFields &m_fields;
    QPointer<QDialog> m_dialog; // owned by the container's window
    QPointer<QSlider> m_slider; // the panel's, in the window while it shows
    bool m_moved = false;
};

} // namespace orvella
