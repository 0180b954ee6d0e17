/*
 * Drives HostedAlbumUpload::run against a fake storefront and checks what was sent, what was
 * recorded and what the display was told. Two fixtures supply the two kinds of job: a folder of
 * laid-out album pages, and the images of a project group with an optional cover and split
 * panoramas. Each test builds a job, runs it to its end, then reads the fake's uploads and event
 * calls beside the fields of RecordingDisplay. The display also steers a run: its hook can cancel
 * halfway, and its preset list answers which images to split.
 */
#include "storefront/HostedAlbumUpload.h"

#include "storefront/StorefrontUploadFixture.h"
#include "support/AlbumFixture.h"
#include "support/FakeStorefront.h"
#include "support/TempHomeTest.h"

#include "album/AlbumPageFile.h"
#include "image/ImageData.h"
#include "project/ProjectPreferences.h"
#include "base/settings/ImagePreferences.h"
#include "base/settings/ServiceAddresses.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>

namespace orvella::test {
namespace {

// Long side of a thumbnail in pixels, handed to each upload. The group tests repeat it as the
// literal 125, so a change here has to be made there too.
constexpr int kSmall = 125;

// What the run showed, with a hook on each progress step.
class RecordingDisplay : public HostedAlbumUpload::Display
{
public:
    void showUploadStarted() override { ++started; }
    void showProgress(int max) override { maximum = max; }
    // The text is stored before the hook runs, so a hook that cancels still leaves this step's
    // text behind. It shares one list with setProgressText, which keeps page texts and retry texts
    // in order of arrival.
    void setProgress(int value, const QString &text) override
    {
        texts.append(text);
        if (onProgress)
            onProgress(value);
    }
    void setProgressText(const QString &text) override { texts.append(text); }
    void closeProgress() override { ++closed; }
    // Answers with indexes set in advance by the test, counted from 0 in the offered list.
    QList<int> choosePanoramas(const QList<std::shared_ptr<ImageData>> &images) override
    {
        offered = int(images.size());
        return panoramas;
    }
    void showUploadSuccess() override { ++successes; }
    void showConnectionError(const QString &description) override { errors.append(description); }

    int started = 0;
    // Starts at -1, as 0 could be a real maximum; the same holds for offered, where -1 means the
    // choice was never asked for.
    int maximum = -1;
    int closed = 0;
    int successes = 0;
    int offered = -1;
    QStringList texts;
    QStringList errors;
    QList<int> panoramas;
    std::function<void(int)> onProgress;
};

// Takes the size from the encoded bytes, independent of the width and height declared with the
// upload. QImageReader opens the closed buffer itself, and unreadable bytes give an invalid QSize
// that equals no real size.
QSize jpegSize(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "jpeg");
    return reader.size();
}

// The pages of one album design: the fixture's album with laid-out sides, hosted anew.
class HostedAlbumUploadAlbumTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_TRUE(store.server.isListening());
        ServiceAddresses::setStorefrontAddress(store.server.url(QStringLiteral("/")));
        PhotographerAccount::setPhotographerID(QStringLiteral("77"));
        store.serveAlbumReview(QStringLiteral("901"));
        AlbumCatalogueBuilder::Company company = AlbumFixture::albumCompany();
        AlbumFixture::albumSize(company).maxPages = QStringLiteral("80");
        fixture
            = std::make_unique<AlbumFixture>(pathInHome(QStringLiteral("Orvella/Projects/Wedding")), company);
        // The kit's bare project has no preferences of its own.
        preferences = std::make_unique<ProjectPreferences>(fixture->kit.project.get());
        requests = std::make_unique<HostedAlbumRequests>(preferences.get(), "77");
    }
    // Releases in reverse order of SetUp: the requests were given a raw pointer to the
    // preferences, and the preferences one to the fixture's project. The photographer id is set
    // through a static call, not held by the fixture, so it is emptied here.
    void TearDown() override
    {
        requests.reset();
        preferences.reset();
        fixture.reset();
        PhotographerAccount::setPhotographerID(QString(""));
        TempHomeTest::TearDown();
    }

    // An album whose sides 1 .. sides are laid out with mat 7; the first holds an image.
    QString writeAlbum(int sides)
    {
        std::vector<std::pair<QString, AlbumPageFile::Content>> pages;
        // Files are named from 1.ap upwards, while uploads are named from mat0.jpg. An album comes
        // out one page longer than the sides written here: 2 sides give 3 pages, 5 sides give 6.
        for (int side = 1; side <= sides; ++side) {
            AlbumPageFile::Content page{
                QStringLiteral("side-%1").arg(side), AlbumFixture::matKey("7"), QString(), {}};
            if (side == 1) {
                // The page refers to its image and crop by id, so both are added to the project
                // before the page content is built.
                const auto image = fixture->kit.addImage(QStringLiteral("IMG_1.jpg"));
                const qint64 crop = fixture->kit.addCrop(*image, CropSet::PARENT_ALBUM)->getId();
                page.images = {{image->getID(),
                                AlbumFixture::matKey("7") + QStringLiteral("_1"),
                                crop,
                                QRectF(0, 0, 1, 1)}};
            }
            pages.emplace_back(QStringLiteral("%1.ap").arg(side), page);
        }
        return fixture->writeAlbum(AlbumFixture::record(), pages);
    }

    // Leaves reupload and type at their defaults, which makes it a job for a new online album; the
    // re-upload test sets both on its copy.
    HostedAlbumUpload::Job job(const QString &folder) const
    {
        HostedAlbumUpload::Job made;
        made.name = QStringLiteral("Smith Wedding");
        made.albumFolder = folder;
        made.settings.title = QStringLiteral("Smith");
        return made;
    }

    FakeStorefront store;
    std::unique_ptr<AlbumFixture> fixture;
    std::unique_ptr<ProjectPreferences> preferences;
    std::unique_ptr<HostedAlbumRequests> requests;
    // Googletest builds a new fixture for each test, so the counts start afresh; two runs within
    // one test add to the same counts.
    RecordingDisplay display;
};

TEST_F(HostedAlbumUploadAlbumTest, EveryPageGoesLargeThenSmallAndTheNamesFollowWithTwoPageImagesAliveAtMost)
{
    const QString folder = writeAlbum(2);
    HostedAlbumUpload upload(*requests, display, "digest", kSmall);
    upload.run(job(folder));

    const QList<FakeStorefront::Upload> sent = store.uploads();
    ASSERT_EQ(sent.size(), 6);
    // Uploads come in pairs: i / 2 is the page and i % 2 tells large from small. For i = 3 that is
    // mat1.jpg as a thumbnail.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const FakeStorefront::Upload &item = sent.at(i);
        EXPECT_EQ(item.imageName, QStringLiteral("mat%1.jpg").arg(i / 2));
        EXPECT_EQ(item.albumId, "901");
        EXPECT_EQ(item.photographerId, "77");
        EXPECT_EQ(item.sizeType, i % 2 == 0 ? "low_res" : "thumb");
        const int longSide = i % 2 == 0 ? HostedAlbumUpload::LARGE_SIZE : kSmall;
        EXPECT_EQ(std::max(item.width, item.height), longSide);
        // The declared size has to match the JPEG that was really sent, not just the requested
        // long side.
        EXPECT_EQ(jpegSize(item.jpeg), QSize(item.width, item.height));
    }
    // The closing call lists the album id, then each page name followed by its label, in upload
    // order.
    EXPECT_EQ(store.eventCalls().constLast(),
              "update_album 901|*|mat0.jpg|*|Album|*|mat1.jpg|*|Album|*|mat2.jpg|*|Album");
    EXPECT_EQ(display.maximum, 3);
    EXPECT_EQ(display.texts, (QStringList{"Uploaded 1 of 3", "Uploaded 2 of 3", "Uploaded 3 of 3"}));
    EXPECT_EQ(display.successes, 1);
    // With three pages in the album, holding them all at once would give 3 here.
    EXPECT_EQ(upload.peakPageImages(), 2);
    // The new design is recorded with the album's type.
    const QList<AlbumReview> records = preferences->getAlbumReviews();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first().getRemoteAlbumID(), "901");
    EXPECT_EQ(records.first().getAlbumType(), "mattedalbum");
}

TEST_F(HostedAlbumUploadAlbumTest, APageLostOnTheWayIsSentAgainAndNoPageIsSkipped)
{
    const QString folder = writeAlbum(5);
    // Uploads count from 1 and each page takes two, so three pages use up 1 to 6 and the seventh
    // is the large image of mat3.jpg.
    store.breakOffUpload(7); // page 4's large image
    HostedAlbumUpload upload(*requests, display, "digest", kSmall);
    upload.run(job(folder));

    QStringList names;
    for (const FakeStorefront::Upload &item : store.uploads())
        names.append(item.imageName + QLatin1Char(' ') + item.sizeType);
    // Skips the six uploads before the break. The fake records the broken attempt as well, hence
    // mat3.jpg low_res twice; its thumbnail follows only after the repeat, and the later pages
    // keep their order.
    EXPECT_EQ(names.mid(6),
              (QStringList{"mat3.jpg low_res",
                           "mat3.jpg low_res",
                           "mat3.jpg thumb",
                           "mat4.jpg low_res",
                           "mat4.jpg thumb",
                           "mat5.jpg low_res",
                           "mat5.jpg thumb"}));
    EXPECT_TRUE(display.texts.contains(HostedAlbumUpload::RETRY_TEXT));
    EXPECT_EQ(display.texts.constLast(), "Uploaded 6 of 6");
    EXPECT_EQ(display.successes, 1);
    // A break that a repeat mends is told through the progress text, not as a connection error.
    EXPECT_TRUE(display.errors.isEmpty());
}

TEST_F(HostedAlbumUploadAlbumTest, ACancelEndsAfterThePageBeingSentWithoutNamesOrCompletion)
{
    const QString folder = writeAlbum(5);
    HostedAlbumUpload upload(*requests, display, "digest", kSmall);
    // Cancels from inside run, during the progress call itself. Two whole pages of two uploads
    // each have then gone out, so 4 of the 12 that five sides would need.
    display.onProgress = [&upload](int value) {
        if (value == 2)
            upload.cancel();
    };
    upload.run(job(folder));
    EXPECT_EQ(store.uploads().size(), 4);
    for (const QString &call : store.eventCalls())
        EXPECT_FALSE(call.startsWith("update_album")) << call.toStdString();
    EXPECT_EQ(display.successes, 0);
    EXPECT_TRUE(display.errors.isEmpty());
    // A cancelled run still closes the progress display, and does so once.
    EXPECT_EQ(display.closed, 1);
    // The online album and its record stay.
    EXPECT_EQ(preferences->getAlbumReviews().size(), 1);
}

TEST_F(HostedAlbumUploadAlbumTest, ARefusedCreationEndsTheRunWithTheMessageAndRecordsNothing)
{
    const QString folder = writeAlbum(2);
    // Replaces the fake's answer for this one request. Without an accepted creation there is no
    // online album to send pages to, so neither uploads nor a record may appear.
    store.answer(FakeStorefront::kAlbumReviewPath, "create_album", {"decline"});
    HostedAlbumUpload upload(*requests, display, "digest", kSmall);
    upload.run(job(folder));
    EXPECT_TRUE(store.uploads().isEmpty());
    EXPECT_EQ(display.errors.size(), 1);
    EXPECT_EQ(display.successes, 0);
    EXPECT_TRUE(preferences->getAlbumReviews().isEmpty());
}

TEST_F(HostedAlbumUploadAlbumTest, AReuploadRemovesTheOnlinePagesFirstAndARefusedRemovalEndsQuietly)
{
    const QString folder = writeAlbum(2);
    // The job sets no online id. Its name and type match this record, whose id 55 the uploads are
    // expected to carry.
    preferences->addAlbumReview("Smith Wedding", "55", "mattedalbum");
    store.setReviewAlbumActive("55", true);
    HostedAlbumUpload::Job again = job(folder);
    again.reupload = true;
    again.type = QStringLiteral("mattedalbum");

    store.answer(FakeStorefront::kAlbumReviewPath, "delete_online_album_images", {"decline"});
    HostedAlbumUpload refused(*requests, display, "digest", kSmall);
    refused.run(again);
    EXPECT_TRUE(store.uploads().isEmpty());
    // Neither count can be negative, so a sum of 0 means no success and no error was shown.
    EXPECT_EQ(display.successes + int(display.errors.size()), 0);

    store.answer(FakeStorefront::kAlbumReviewPath, "delete_online_album_images", {"accept"});
    HostedAlbumUpload upload(*requests, display, "digest", kSmall);
    upload.run(again);
    EXPECT_EQ(store.reviewParameters("delete_online_album_images").constLast(), "77|*|55");
    // The store is shared by both runs, so six uploads in total also confirm that the refused run
    // sent nothing.
    ASSERT_EQ(store.uploads().size(), 6);
    EXPECT_EQ(store.uploads().first().albumId, "55");
    EXPECT_TRUE(store.reviewParameters("create_album").isEmpty());
    EXPECT_EQ(preferences->getAlbumReviews().size(), 1) << "no second record";
}

// The images of a group, with the cover and the panorama halves.
class HostedAlbumUploadGroupTest : public StorefrontUploadFixture
{
protected:
    // The base fixture provides the project, so its SetUp comes first. The preferences belong to
    // that project here, whereas the album fixture makes its own.
    void SetUp() override
    {
        StorefrontUploadFixture::SetUp();
        store.serveAlbumReview(QStringLiteral("902"));
        requests = std::make_unique<HostedAlbumRequests>(project().getProjectPreferences(), "77");
    }
    void TearDown() override
    {
        // Dropped before the base fixture lets go of the project whose preferences they point to.
        requests.reset();
        StorefrontUploadFixture::TearDown();
    }
    // The images are looked up by group name at this moment, so the photos and the group must be
    // added before job() is called.
    HostedAlbumUpload::Job job(bool cover, bool panoramas) const
    {
        HostedAlbumUpload::Job made;
        made.name = QStringLiteral("Picks");
        made.images = HostedAlbumUpload::groupImages(project(), made.name);
        made.settings.title = QStringLiteral("Picks");
        made.settings.addCover = cover;
        made.panoramas = panoramas;
        return made;
    }

    std::unique_ptr<HostedAlbumRequests> requests;
    RecordingDisplay display;
};

TEST_F(HostedAlbumUploadGroupTest, ACoverComesFirstThenEachImageAsItsProxyAndThumbnail)
{
    addPhoto("a.jpg", QSize(1200, 800));
    addPhoto("b.jpg", QSize(600, 900));
    userGroup("Picks", {"a.jpg", "b.jpg"});
    HostedAlbumUpload upload(*requests, display, "digest", kSmall);
    upload.run(job(true, false));

    QStringList names;
    for (const FakeStorefront::Upload &item : store.uploads())
        names.append(item.imageName + QLatin1Char(' ') + item.sizeType + QLatin1Char(' ')
                     + QString::number(item.width) + QLatin1Char('x') + QString::number(item.height));
    // Asked from the project instead of computed from kSmall, because an ordinary image's existing
    // thumbnail is sent without scaling.
    const QString thumbA = QStringLiteral("%1x%2")
                               .arg(project().getImageData("id-a.jpg")->getThumbImage(false).width())
                               .arg(project().getImageData("id-a.jpg")->getThumbImage(false).height());
    // Stops the test here if uploads are lacking, since names.at() below needs a valid index.
    ASSERT_EQ(names.size(), 6);
    // The long side becomes 430 and the other follows: 800 * 430 / 1200 = 286.7, rounded to 287.
    EXPECT_EQ(
        names.mid(0, 3),
        (QStringList{"cover.jpg low_res 430x430", "cover.jpg thumb 125x125", "id-a.jpg low_res 430x287"}));
    EXPECT_EQ(names.at(3), "id-a.jpg thumb " + thumbA) << "the thumbnail goes as it is";
    EXPECT_EQ(names.at(4), "id-b.jpg low_res 287x430");
    // The cover is not counted: three pictures go out, but the maximum is the two images of the
    // group.
    EXPECT_EQ(display.maximum, 2);
    EXPECT_EQ(store.eventCalls().constLast(),
              "update_album 902|*|cover.jpg|*|Album|*|id-a.jpg|*|Album|*|id-b.jpg|*|Album");
    EXPECT_EQ(store.reviewChanges().constLast(), "prepend_cover=yes");
}

TEST_F(HostedAlbumUploadGroupTest, APanoramaGoesAsTwoHalvesNamedAfterTheFreeSuffixes)
{
    // An odd width shows where the spare column goes: 1001 splits into 501 on the left and 500 on
    // the right.
    QImage odd(1001, 4, QImage::Format_RGB32);
    const auto [left, right] = HostedAlbumUpload::splitHalves(odd);
    EXPECT_EQ(left.size(), QSize(501, 4));
    EXPECT_EQ(right.size(), QSize(500, 4));
    // The list is read and extended: pano_s1 is taken, so the pair becomes _s2 and _s3, and both
    // are added so that a later split cannot reuse them.
    QStringList used{"pano", "pano_s1"};
    EXPECT_EQ(HostedAlbumUpload::getSplitPageName("pano", used), (QStringList{"pano_s2", "pano_s3"}));
    EXPECT_EQ(used, (QStringList{"pano", "pano_s1", "pano_s2", "pano_s3"}));

    // Set before the photo is added, so that its proxy keeps the odd width of 1001; the ASSERT
    // below confirms this before the halves are reckoned.
    ImagePreferences::setLowResSize(1001);
    addPhoto("wide.jpg", QSize(1001, 300));
    addPhoto("b.jpg", QSize(600, 900));
    userGroup("Picks", {"wide.jpg", "b.jpg"});
    const QSize proxy = project().getImageData("id-wide.jpg")->getLowResImage(false).size();
    ASSERT_EQ(proxy.width(), 1001);
    // Index 0 is wide.jpg, so b.jpg is still sent whole.
    display.panoramas = {0};
    HostedAlbumUpload upload(*requests, display, "digest", kSmall);
    upload.run(job(false, true));

    EXPECT_EQ(display.offered, 2);
    QStringList names;
    for (const FakeStorefront::Upload &item : store.uploads())
        names.append(item.imageName + QLatin1Char(' ') + item.sizeType + QLatin1Char(' ')
                     + QString::number(item.width));
    // Both halves share the scale of the wider one, so they still fit together. The right half
    // gets 500 * 430 / 501 = 429.1, so 429, and its thumbnail 429 * 125 / 430 = 124.7, so 125.
    const double factor = 430.0 / 501.0;
    const int rightLarge = qRound(500 * factor);
    const int rightSmall = qRound(rightLarge * (125.0 / 430.0));
    // A split image sends both large halves before both thumbnails, unlike a page or whole image,
    // whose two sizes follow each other. The suffix comes after the full image id, extension
    // included.
    EXPECT_EQ(names.mid(0, 4),
              (QStringList{"id-wide.jpg_s1 low_res 430",
                           "id-wide.jpg_s2 low_res " + QString::number(rightLarge),
                           "id-wide.jpg_s1 thumb 125",
                           "id-wide.jpg_s2 thumb " + QString::number(rightSmall)}));
    EXPECT_EQ(store.eventCalls().constLast(),
              "update_album 902|*|id-wide.jpg_s1|*|Album|*|id-wide.jpg_s2|*|Album|*|id-b.jpg|*|Album");
}

} // namespace
} // namespace orvella::test
