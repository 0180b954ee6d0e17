#pragma once

#include "base/IoResult.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace orvella {

class TemplateDesigner;

// Imports one TIFF or JPEG picture into the designer's canvas as one picture layer at the
// canvas's top-left corner, fitted to it: its "HR_" file a TIFF of the picture drawn onto black,
// its "LR_" file and, for a picture with transparency, its mask in the project's shared images
// folder. The caller decodes the picture (within the decode budget) and releases it afterwards.
//
// Threads: as PhotoshopReader; the canvas is read and changed on the GUI thread.
class TiffReader
{
public:
    TiffReader(TemplateDesigner *designer, const QString &file, const QImage &picture);

    // The scale that fits the picture to the canvas's current size.
    IoStatus setLayerScaleSize();
    double getScale() const { return m_scale; }
    // Writes the picture's files; the base file N.
    IoResult<QString> processPSDImageLayer(const QImage &picture);
    IoStatus addFrameLayer(const QString &baseFile);

private:
    TemplateDesigner *m_designer; // not owned
    QString m_file;
    QSize m_pictureSize;
    QSize m_canvasSize;
    double m_scale = 1.0;
};

} // namespace orvella
