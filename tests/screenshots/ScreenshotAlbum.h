#pragma once

#include "support/AlbumCatalogueBuilder.h"
#include "support/AlbumFixture.h"

#include "album/AlbumPageFile.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

namespace orvella {
class AlbumMain;
class ImageData;
class ImageMain;
class ImageProject;
} // namespace orvella

namespace orvella::screenshots {

class ScreenshotRun;

// An album a shot writes into the open project, opens in the album column and removes again, so
// the shots that follow find the project as it was. GUI thread.
class ScreenshotAlbum
{
public:
    ScreenshotAlbum(ImageMain &window, QString albumId, QString albumName);

    // The first of the project's images holding a crop set, or null.
    static std::shared_ptr<ImageData> firstCroppedImage(ImageProject &project);

    // Writes the company's catalogue, the album's record (the fields given added to the catalogue
    // size's record) and its sides as 1.ap, 2.ap ... in order; the record file, or null when no
    // project is open or a file could not be written.
    QString write(const QList<AlbumPageFile::Content> &sides,
                  const test::AlbumCatalogueBuilder::Company &company = test::AlbumFixture::albumCompany(),
                  const QMap<QString, QString> &fields = {}) const;

    // View > "Album Builder", then opens the album and waits until the album column shows its
    // strip; false, with every shot named failed, when it does not.
    bool open(ScreenshotRun &run, const QStringList &shots, const QString &recordFile) const;

    // Writes the sides (none makes no album) and opens the album; false, with every shot named
    // failed, when there is no album column or either step fails. An album that did not open is
    // removed again.
    bool writeAndOpen(ScreenshotRun &run, const QStringList &shots, const QList<AlbumPageFile::Content> &sides) const;

    // File > "Close Album Builder", then removes the album from the project and its folder.
    void remove() const;

private:
    ImageMain &m_window;
    QString m_albumId;
    QString m_albumName;
};

} // namespace orvella::screenshots
