/*
 * Turns an image and its group into the text of a caption, hands it to the text image inherited
 * from the text layer and then refits the layer to it.
 */
#include "canvas/CaptionLayer.h"

#include "canvas/TextImage.h"
#include "image/ImageData.h"
#include "project/group/ImageGroup.h"

namespace orvella {

CaptionLayer::CaptionLayer(DigitalCanvas *canvas,
                           int sequence,
                           const QRectF &location,
                           ImageProject *project,
                           const QColor &color,
                           int captionType)
    : TextLayer(canvas, sequence, location, project, color, false, false)
    , m_captionType(captionType)
{
    getTextImage().setText(QString());
}

void CaptionLayer::updateCaption(const ImageData *image, const ImageGroup *group)
{
    QString caption;
    // Without a group the second type falls back to the name alone. A null image or another type
    // leaves the caption empty.
    if (image && (m_captionType == CAPTION_NAME || (m_captionType == CAPTION_NAME_GROUP && !group)))
        caption = image->getName();
    else if (image && m_captionType == CAPTION_NAME_GROUP) {
        const QString name = group->getGroupName();
        // A null group name is written as the word null, while an empty one leaves a blank first
        // line.
        caption = (name.isNull() ? QStringLiteral("null") : name) + QLatin1Char('\n') + image->getName();
    }
    getTextImage().setText(caption);
    updateCaption();
}

void CaptionLayer::updateCaption()
{
    TextImage &text = getTextImage();
    if (text.getText().trimmed().isEmpty())
        return;
    text.updateString();
    text.updateLayerSize();
}

} // namespace orvella
