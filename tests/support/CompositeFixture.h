#pragma once

#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "project/ImageProject.h"

#include "support/CanvasFixture.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace orvella::test {

// The layer elements of a template.xml as the layer classes write them, as text: enough for the
// files each kind of layer hands to the lab. Header only.
struct CompositeXml
{
    // An image layer: one area with the placed image's id (none when null) and its mask file,
    // the layer's opacity mask, and a shadow of that base file (none when null).
    static QString imageLayer(const QString &imageId,
                              const QString &maskFile,
                              const QString &opacityMaskFile = QStringLiteral(""),
                              const QString &shadowBase = QString())
    {
        QString layer = QStringLiteral("<Layer><LayerType>type-layer</LayerType><Opacity>")
                        + (opacityMaskFile.isEmpty() ? QStringLiteral("1.0") : QStringLiteral("0.5"))
                        + QStringLiteral("</Opacity><OpacityMaskFile>") + opacityMaskFile
                        + QStringLiteral("</OpacityMaskFile><ImageArea><ImageMaskFile>") + maskFile
                        + QStringLiteral("</ImageMaskFile><ImageFrameFile></ImageFrameFile>");
        if (!imageId.isNull())
            layer += QStringLiteral("<Image>") + imageId + QStringLiteral("</Image>");
        layer += QStringLiteral("</ImageArea>");
        if (!shadowBase.isNull())
            layer += QStringLiteral("<ImageShadow><ImageMaskFile>") + shadowBase
                     + QStringLiteral("</ImageMaskFile></ImageShadow>");
        return layer + QStringLiteral("</Layer>");
    }

    // A frame layer with one frame image (its picture file and mask file) as the frame layer
    // writes it.
    static QString frameLayer(const QString &frameImage, const QString &maskFile)
    {
        return QStringLiteral("<Layer><LayerType>type-frame</LayerType><FrameImageArea><Image>") + frameImage
               + QStringLiteral("</Image><ImageMaskFile>") + maskFile
               + QStringLiteral("</ImageMaskFile></FrameImageArea></Layer>");
    }

    // A text layer whose colour file is the text file (its mask is the same name + "_mask").
    static QString textLayer(const QString &textFile)
    {
        return QStringLiteral("<Layer><LayerType>type-text</LayerType><TextMaskFile>") + textFile
               + QStringLiteral("</TextMaskFile></Layer>");
    }

    // A whole template.xml of the composite id (none when null) around the layers.
    static QString document(const QString &id, const QString &layers)
    {
        const QString idElement
            = id.isNull() ? QString() : QStringLiteral("<ImageDataID>") + id + QStringLiteral("</ImageDataID>");
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DigitalTemplate><Version>1.5</Version>")
               + idElement + layers + QStringLiteral("</DigitalTemplate>\n");
    }
};

// Saved composites written straight into the canvas fixture's project, as the designer leaves
// them: "Templates"/<folder> with template.xml, lowRes.jpg and description.txt, their lab files
// beside them, and the composite's project record. The layer elements are written as text, so
// the files of every layer kind (image, frame, text, shadow, opacity) can be laid out without
// the layer classes. Header only.
class CompositeFixture : public CanvasFixture, protected CompositeXml
{
protected:
    QString templatesFolder() const { return m_folder + QStringLiteral("/Templates"); }
    QString compositeFolder(const QString &folder) const { return templatesFolder() + QLatin1Char('/') + folder; }

    // The project record of a composite named name, marked a composite; its id is "id-<name>".
    std::shared_ptr<ImageData> compositeRecord(const QString &name)
    {
        auto record = std::make_shared<ImageData>(m_folder,
                                                  name + QStringLiteral(".comp"),
                                                  compositeFolder(name) + QStringLiteral("/lowRes.jpg"),
                                                  1700000000000,
                                                  m_project.get());
        record->setImageID(QStringLiteral("id-") + name);
        record->setIsCompositeImage(true);
        m_project->addImage(record, false);
        return record;
    }

    // The composite folder with a template.xml holding the id (none when null) and the layer
    // elements; lowRes.jpg when asked; description.txt holding the description when not null.
    QString writeComposite(const QString &folder,
                           const QString &id,
                           const QString &layers,
                           bool lowRes = true,
                           const QString &description = QString())
    {
        const QString path = compositeFolder(folder);
        EXPECT_TRUE(QDir().mkpath(path));
        writeText(path + QStringLiteral("/template.xml"), CompositeXml::document(id, layers));
        if (lowRes)
            writeGreyJpeg(path + QStringLiteral("/lowRes.jpg"), 128);
        if (!description.isNull())
            writeText(path + QStringLiteral("/description.txt"), description + QStringLiteral("\n"));
        return path;
    }

    // A small grey JPEG (a lab mask), its folder made.
    static QString writeGreyJpeg(const QString &file, int grey)
    {
        EXPECT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        QImage picture(20, 10, QImage::Format_Grayscale8);
        picture.fill(QColor(grey, grey, grey));
        EXPECT_TRUE(ImageUtils::saveJPEG(picture, file, 0.95f).ok()) << file.toStdString();
        return file;
    }

    static void writeText(const QString &file, const QString &text)
    {
        EXPECT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
        out.write(text.toUtf8());
    }

};

} // namespace orvella::test
