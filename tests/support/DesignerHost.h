#pragma once

#include "canvas/DesignerViews.h"

#include <QMainWindow>

#include <memory>

namespace orvella {
class DigitalCanvasView;
class DigitalTemplateThumbs;
class ImageProject;
class SavedCompositeThumbs;
class TemplateDesigner;
} // namespace orvella

namespace orvella::test {

// A small window standing in for the composite designer's: the designer's core, the template
// browser, the saved-composites browser and the canvas view of the designer's current composite.
// It is the core's views, and opens New Composite over itself. Tests and the screenshot driver open
// the library's views in it over a real project. A main window as the designer's own is, so an edit
// panel laid over its browsers stands where the designer lays it.
//
// GUI thread; the views' calls may come from any thread and are handed to it.
class DesignerHost : public QMainWindow, public DesignerViews
{
public:
    static constexpr int WIDTH = 1000;
    static constexpr int HEIGHT = 700;

    // The project is not owned and outlives the host; it is also the browsers' project.
    DesignerHost(ImageProject &project, QWidget *parent = nullptr);
    ~DesignerHost() override;

    TemplateDesigner &designer() const { return *m_designer; }
    DigitalTemplateThumbs *templates() const { return m_templates; }
    SavedCompositeThumbs *composites() const { return m_composites; }
    QWidget *canvasPlace() const { return m_canvasPlace; }
    DigitalCanvasView *canvasView() const { return m_view; }

    QSize getContainerSize() const override;
    double getLabGuideLineValue() const override { return -1.0; }
    void repaint(DigitalCanvas *canvas) override;
    void showOutOfMemoryError(const QString &title, const QString &message) override;
    void showWarning(const QString &title, const QString &message) override;
    void showTextEditor(TextImage &text) override;
    void openNewComposite(const QString &widthText, const QString &heightText) override;
    TemplateGroup *getSelectedTemplateGroup() const override;
    void templatesChanged() override;

private:
    void showCurrentCanvas();

    ImageProject &m_project;
    std::unique_ptr<TemplateDesigner> m_designer;
    DigitalTemplateThumbs *m_templates = nullptr; // child
    SavedCompositeThumbs *m_composites = nullptr; // child
    QWidget *m_canvasPlace = nullptr;             // child
    DigitalCanvasView *m_view = nullptr;          // child of the place
};

} // namespace orvella::test
