#pragma once

#include <QVariant>
#include <QWidget>

#include <memory>
#include <mutex>

class QAbstractButton;
class QPainter;
class QIcon;

namespace orvella {

class ChangeListener;
class RepeatTimer;
class SpinnerEditor;
class SpinnerModel;

// The program's spin box: an editor for the model's value beside an up and a down arrow. An arrow
// steps at once when pressed and then every 150 ms while it is held (RepeatTimer). A number the
// model accepts is taken while the user types; a text it refuses stays until the value is next
// read, which puts the last accepted text back. GUI thread only.
class SpinnerControl : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRepeatMs = 150;

    // The black triangle on the arrow buttons, 7 x 4 pixels.
    class ArrowIcon
    {
    public:
        enum class Direction { Up, Down };
        static constexpr int kWidth = 7;
        static constexpr int kHeight = 4;

        // Draws the triangle with its box's top left corner at (x, y).
        static void paint(QPainter &painter, Direction direction, double x, double y);
        static QIcon icon(Direction direction);
    };

    explicit SpinnerControl(std::unique_ptr<SpinnerModel> model, QWidget *parent = nullptr);
    ~SpinnerControl() override;

    // A text in the editor that differs from the model's text is first offered to setValue.
    QVariant getValue();
    // Accepted: the editor shows the model's text and commits it; refused: the editor reverts.
    void setValue(const QVariant &value);
    // Accepted: the editor commits its text as typed; refused: nothing.
    void tryValue(const QVariant &value);
    void commitEdit();
    QVariant getNextValue();
    QVariant getPreviousValue();

    SpinnerModel *getModel() const { return m_model.get(); } // owned by the control
    void setModel(std::unique_ptr<SpinnerModel> model);
    // The control owns the editor's component from now on; the old one is deleted.
    void setEditor(SpinnerEditor *editor);
    QWidget *getEditor() const;
    SpinnerEditor *getSpinnerEditor() const { return m_editor; }

    // Enables or disables the arrows only: the editor keeps its state. Hides QWidget's own.
    void setEnabled(bool enabled);
    // True when both arrows are enabled.
    bool isEnabled() const;

    void addChangeListener(ChangeListener *listener);
    void removeChangeListener(ChangeListener *listener);
    QList<ChangeListener *> getChangeListeners() const;
    void fireStateChanged();

private:
    void armButton(QAbstractButton *button, bool up);
    void step();

    std::unique_ptr<SpinnerModel> m_model;
    SpinnerEditor *m_editor = nullptr; // lives with its component, a child of m_editorPanel
    QWidget *m_editorPanel = nullptr;
    QAbstractButton *m_upButton = nullptr;
    QAbstractButton *m_downButton = nullptr;
    RepeatTimer *m_repeat = nullptr; // child
    bool m_held = false;
    bool m_stepUp = true;
    std::recursive_mutex m_lock; // guards setValue's change of model and editor
};

} // namespace orvella
