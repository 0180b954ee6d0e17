#pragma once

#include "canvas/AlignmentModel.h"
#include "designer/NumberPanel.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QCheckBox;
class QDialog;

namespace orvella {

class DigitalCanvas;
class TemplateDesigner;

// Before a composite is saved: finds the layers' edges that almost line up, asks whether to fix
// them all, to choose among them in "Select Layers to Align" while the composite follows each
// choice, or to leave them. The panel is that list; the detection and the graph of joined edges
// are the AlignmentModel's. While the list is up the layers are numbered over the designer's
// window (NumberPanel), and the designer's zoom is back at 1.0.
//
// The canvas and the windows are not owned and outlive the run. GUI thread.
class AlignmentVerifier : public QWidget
{
    Q_OBJECT

public:
    static constexpr char DIALOG_TITLE[] = "Select Layers to Align";
    static constexpr char QUESTION_TITLE[] = "Fix alignment problems?";

    // The save's check: runs spawnAlignmentVerifier on the designer's composite over its window
    // when the designer preference asks for it, or else the program setting does. The save goes
    // on whatever the answer; nothing happens without a composite.
    static void verifyBeforeSave(TemplateDesigner &designer, QWidget *window);
    // The whole run over the window: nothing without a problem; otherwise the question, its
    // answer carried out, and the "Don't show this message again." tick stored.
    static void spawnAlignmentVerifier(DigitalCanvas &canvas, QWidget *window);

    // Takes the layers' saved edges now.
    AlignmentVerifier(DigitalCanvas &canvas, QWidget *window);
    ~AlignmentVerifier() override;

    std::vector<AlignmentModel::LayerModOption> locateProblems() const { return m_model.locateProblems(); }
    // Lays out the list of the problems and numbers the layers over the window.
    void buildAV(const std::vector<AlignmentModel::LayerModOption> &problems);
    void fixAll();
    // Every box cleared: the layers are back at their saved edges.
    void revertChanges();
    void drawNumbersOnCanvas();
    void resetGlass();
    void highLightLayerModOption(const AlignmentModel::LayerModOption &option, bool on);
    // The command of a button: "selectAll", "clearAll", "continue", "cancel".
    void actionPerformed(const QString &command);

    const AlignmentModel &model() const { return m_model; }
    const std::vector<QCheckBox *> &checkBoxes() const { return m_boxes; }
    NumberPanel *numberPanel() const { return m_numbers; }
    bool applyOnClose() const { return m_applyOnClose; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void optionClicked(int row, bool selected);
    // The boxes show the model's rows; the canvas shows the edges.
    void showSelection();
    // The moved layers' pictures and shadows catch up with their new edges.
    void finish();

    DigitalCanvas &m_canvas;
    QWidget *m_window; // not owned
    AlignmentModel m_model;
    std::vector<QCheckBox *> m_boxes; // children, one per row
    QPointer<NumberPanel> m_numbers;  // the window's child while shown
    QDialog *m_dialog = nullptr;      // not owned: the list's dialog while it is open
    bool m_applyOnClose = true;
};

} // namespace orvella
