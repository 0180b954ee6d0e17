#pragma once

#include "designer/FullScreenDesignerWindow.h"
#include "framework/WindowViewListener.h"

#include <QString>

#include <memory>

class QPushButton;

namespace orvella {

class CoverEditor;
class DigitalCanvas;
class ImageData;
class ImageProject;
class ProofDesign;
class WindowForm;

// The portfolio wizard's "Edit Cover Page": a designer window without menus that edits one canvas
// of a portfolio design (the edit copy of its cover, or its sheet) over the project's light table,
// with "Cancel" and "Save & Close" below. "Save & Close" writes the canvas and its thumb.jpg, then
// tells the listener with the save command; "Cancel" and the close box write nothing and tell it
// with the back command. Either way the canvas is closed and the window hidden; the listener keeps
// or drops the design's edit copy.
//
// GUI thread only. The project and the listener (neither owned) outlive the window.
class CoverDesigner : public FullScreenDesignerWindow
{
    Q_OBJECT

public:
    // Built, not shown; the main window (may be null) gives the window its icon, and its roles
    // (none without one) go to the light table and the image edit panel.
    CoverDesigner(QWidget *mainWindow,
                  LightTableRoles roles,
                  ImageProject &project,
                  WindowViewListener *listener);
    ~CoverDesigner() override;

    // A null tag keeps the command in force.
    void setSaveCommandTag(const QString &tag);
    void setBackCommandTag(const QString &tag);
    const QString &saveCommandTag() const { return m_saveCommand; }
    const QString &backCommandTag() const { return m_backCommand; }

    // The design's edit copy of its cover (its sheet) becomes the canvas shown; false when the
    // design has none or it cannot be shown (the reason is logged).
    bool editTemplateCover(ProofDesign &design);
    bool editTemplateSheet(ProofDesign &design);
    // With save the canvas is written first; then the canvas closes and the window hides.
    void dropDialog(bool save);
    // The canvas and its thumb.jpg (baseline JPEG, quality 0.95); the canvas is no longer
    // modified. Nothing without a canvas. A canvas that renders no picture keeps its old thumb.
    void saveCanvas(DigitalCanvas *canvas, bool flag);
    // As "Cancel": nothing written, the listener told with the back command.
    bool close();
    // A new image record of the project for the canvas, linked to it and flagged a composite; not
    // added to the project's images.
    std::shared_ptr<ImageData> importCanvas(DigitalCanvas &canvas);

    CoverEditor *coverEditor() const { return m_editor; }
    // The canvas being edited; null before a successful edit and after the window ended.
    DigitalCanvas *editedCanvas() const { return m_editedCanvas; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    // FullScreenDesigner: the zoom notice goes to the main window.
    void zoomChanged() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The console's buttons report here.
    class WindowPaneListener : public WindowViewListener
    {
    public:
        explicit WindowPaneListener(CoverDesigner &window)
            : m_window(window)
        {}

        void actionPerformed(const WindowEvent &event) override;
        void stateChanged(const WindowEvent &) override {}
        void changedUpdate(const WindowEvent &) override {}
        void insertUpdate(const WindowEvent &) override {}
        void removeUpdate(const WindowEvent &) override {}
        void focusGained(const WindowEvent &) override {}
        void focusLost(const WindowEvent &) override {}

    private:
        CoverDesigner &m_window;
    };

    void buildDisplay();
    void buildTemplatePanel(Parts &parts);
    WindowForm *loadConsoleForm();
    bool editCanvas(std::unique_ptr<DigitalCanvas> canvas);
    void retagButton(QPushButton *button, const QString &tag);
    // Tells the listener of a console command, as the console's own event.
    void tellListener(const WindowEvent &event);

    QWidget *m_mainWindow;            // not owned
    WindowViewListener *m_listener;   // not owned
    WindowPaneListener m_consoleListener;
    QString m_saveCommand = QStringLiteral("editor-save");
    QString m_backCommand = QStringLiteral("editor-back");
    CoverEditor *m_editor = nullptr;                 // child
    WindowForm *m_console = nullptr;                 // child
    QPushButton *m_saveButton = nullptr;             // child of the console
    QPushButton *m_cancelButton = nullptr;           // child of the console
    DigitalCanvas *m_editedCanvas = nullptr;         // the designer's
};

} // namespace orvella
