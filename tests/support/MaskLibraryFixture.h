#pragma once

#include "support/TempHomeTest.h"

#include <QColor>
#include <QSize>
#include <QString>

#include <memory>

namespace orvella {
class DigitalCanvas;
class ImageProject;
class Layer;
} // namespace orvella

namespace orvella::test {

class DesignerHost;

// A temporary data home with a mask library ("Mask Files") of JPEGs of given sizes, a real
// project made current and, on request, the designer's stand-in window showing a new composite
// of its own folder with layers to mask and shadow. The scripted user answers every message.
class MaskLibraryFixture : public TempHomeTest
{
protected:
    MaskLibraryFixture();
    ~MaskLibraryFixture() override;

    void SetUp() override;
    void TearDown() override;

    static QString library();
    // A JPEG mask of the size (a grey ramp) in the library or a folder below it ("sub/oval.jpg").
    static QString writeMask(const QString &relativePath, const QSize &size);
    // A JPEG picture of the size at the path, its folder made.
    static QString writePicture(const QString &path, const QSize &size);
    // Bytes that are no picture, under a mask's name.
    static QString writeCorrupt(const QString &path);
    // A picture outside the library, to be added ("Desktop/<name>").
    QString outsidePicture(const QString &name, const QSize &size) const;

    // The host, shown, with a new composite of 8 x 10 inches (its folder in the project).
    DesignerHost &host();
    DigitalCanvas &canvas();
    Layer &addImageLayer(const QRectF &fractions, const QColor &colour = Qt::darkCyan);
    Layer &addTextLayer(const QRectF &fractions);

    std::unique_ptr<ImageProject> m_project;

private:
    std::unique_ptr<DesignerHost> m_host;
};

} // namespace orvella::test
