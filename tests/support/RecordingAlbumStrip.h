#pragma once

#include "album/AlbumCompany.h"
#include "album/AlbumMatPage.h"
#include "album/AlbumStrip.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace orvella::test {

// A rectangular opening as a mat's catalogue entry holds it: its size and its centre's offset from
// the mat's centre, in catalogue units.
inline AlbumCompany::Attributes
rectangleOpening(double width, double height, double offsetX = 0, double offsetY = 0)
{
    return {{QStringLiteral("Width"), QString::number(width)},
            {QStringLiteral("Height"), QString::number(height)},
            {QStringLiteral("OffsetX"), QString::number(offsetX)},
            {QStringLiteral("OffsetY"), QString::number(offsetY)},
            {QStringLiteral("Shape"), QStringLiteral("Rectangle")}};
}

// A page strip for the tests of page sides: it answers from its fields and records what the sides
// asked of it, their repaints as its own display hears them. Page files are given by mat id.
class RecordingAlbumStrip : public AlbumStrip, private AlbumStripDisplay::Display
{
public:
    RecordingAlbumStrip()
        : AlbumStrip(true)
    {
        display().setDisplay(this);
    }

    bool isOrderCheck() const override { return orderCheck; }
    ImageProject *getProject() const override { return project; }
    const AlbumCompany &getAlbumCompany() const override { return catalogue; }
    QString getAlbumPageFile(const AlbumMatPage &side) const override
    {
        return pageFiles.value(side.getMatID());
    }
    QString getOrderSize(const QString &albumSize, const QString &matId, const QString &locationId) override
    {
        orderSizeQuestions.append(albumSize + QLatin1Char(' ') + matId + QLatin1Char(' ') + locationId);
        return orderSize;
    }
    void updateImagesInAlbum(const QString &imageId) override { imagesInAlbum.append(imageId); }
    void updateLabel(AlbumMatPage &) override { ++labelUpdates; }
    std::shared_ptr<const DefaultMats> getDefaultMats() override { return defaultMats; }

    bool orderCheck = true;
    ImageProject *project = nullptr; // not owned
    AlbumCompany catalogue;
    QMap<QString, QString> pageFiles; // mat id to page file
    QString orderSize;                // null: no rule gives one
    std::shared_ptr<const DefaultMats> defaultMats;

    QStringList orderSizeQuestions;
    QStringList imagesInAlbum;
    int labelUpdates = 0;
    int pageRepaints = 0;

private:
    void pagesChanged() override {}
    void labelChanged(const AlbumMat *) override {}
    void pageChanged(const AlbumMat *) override { ++pageRepaints; }
    void preferredSizeChanged(const QSize &) override {}
    void cursorChanged(int) override {}
};

} // namespace orvella::test
