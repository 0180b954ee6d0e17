#pragma once

#include "canvas/Layer.h"

class QPainterPath;
class QWidget;

namespace orvella {

class TextImage;

// The layer kind that holds text: its whole content is one text image, and it keeps no image
// areas. It may turn to any angle; its colour is stored but never painted, and its element
// carries the text image's children instead of image areas and an opacity mask. Read back, a
// caption is a plain text layer.
//
// Threads: the canvas's thread only.
class TextLayer : public Layer
{
public:
    // A text layer of the canvas (not owned) fitted to its text; with openEditor the text editor
    // opens at once.
    TextLayer(DigitalCanvas *canvas,
              int sequence,
              const QRectF &location,
              ImageProject *project,
              const QColor &color,
              bool openEditor,
              bool clientOnly = false);
    // From a layer element of type "type-text"; fails without a Text child or on a missing or
    // malformed required child.
    static IoResult<std::unique_ptr<Layer>> fromXml(DigitalCanvas *canvas,
                                                    ImageProject *project,
                                                    const pugi::xml_node &element,
                                                    bool load,
                                                    bool clientOnly);
    ~TextLayer() override;

    QString getLayerType() const override { return QStringLiteral("type-text"); }
    QString getLayerName() const override { return QStringLiteral("Text Layer"); }

    void appendXML(pugi::xml_node parent, bool identity, bool imageData) override;
    std::unique_ptr<Layer> cloneLayer() const override;

    // No limits: a text layer turns to any angle.
    bool canRotate(float) const override { return true; }
    void setLayerRotation(float degrees) override;
    void rotateLayer(float degrees) override;
    void rotateLayout90() override;
    void setImageAreaShape(const QString &) override {}

    // The outline drawn along the glyphs.
    float getBorderSize() const;
    void setBorderSize(float size);
    QColor getBorderColor() const;
    void setBorderColor(const QColor &color);

    TextImage &getTextImage() const { return *m_text; }
    void setTextImage(std::unique_ptr<TextImage> text);
    QPainterPath getTextShape() const;
    void showTextEditor();
    // Writes the text's colour and mask files; true when the text fitted them.
    IoResult<bool> generateTextImageMasks();
    void resetFileNameAndHighRes() override;

    void paintLayer(QPainter &g) override;
    void flush() override;

protected:
    // For reading: the fields only, no text image yet.
    TextLayer(DigitalCanvas *canvas, ImageProject *project, bool clientOnly);
    IoStatus readTextElement(const pugi::xml_node &element, bool load);
    // The window that owns the text editor and the warnings; null off screen.
    QWidget *parentWindow() const;

private:
    std::unique_ptr<TextImage> m_text;
};

} // namespace orvella
