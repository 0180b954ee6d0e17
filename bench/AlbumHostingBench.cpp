// Album design hosting of a 100-page album to a stand-in review service on loopback: the online
// album made, every page rendered at 430 pixels and at the thumbnail size and sent (s for the
// whole run), with the largest number of page images alive at once, which must be 2.
//
//   orvella_album_hosting_bench [pages]

#include "base/settings/PhotographerAccount.h"
#include "base/settings/ServiceAddresses.h"
#include "project/ImageProject.h"
#include "storefront/HostedAlbumRequests.h"
#include "storefront/HostedAlbumUpload.h"

#include "BenchAlbum.h"
#include "support/FakeWebServer.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <iostream>

namespace {

using namespace orvella;

const QString kAlbumId = QStringLiteral("1700000000001");

// Every text ends in CRLF, the last one too: {"accept", "901"} becomes "accept\r\n901\r\n", and an
// empty list gives an empty body.
QByteArray lines(const QStringList &texts)
{
    QByteArray body;
    for (const QString &text : texts)
        body += text.toUtf8() + "\r\n";
    return body;
}

// Registers fixed replies, so a function gets the same answer however often it is called. The
// server must already be listening, because the upload location handed out below contains its own
// address.
void serve(test::FakeWebServer &web)
{
    const QString review = QStringLiteral("/album_review_api.php");
    web.setFunctionReply(review, QStringLiteral("validate_event_name"), lines({"accept"}));
    web.setFunctionReply(review, QStringLiteral("create_album"), lines({"accept", "901"}));
    for (const char *function : {"update_review_album", "update_review_album_settings"})
        web.setFunctionReply(review, QString::fromLatin1(function), lines({"accept"}));
    const QString script = QStringLiteral("/phov_api.php");
    web.setFunctionReply(
        script, QStringLiteral("get_upload_location"), lines({web.url(QStringLiteral("/upload_image.php"))}));
    web.setFunctionReply(script, QStringLiteral("update_album"), lines({"success"}));
    // Set for the path as a whole and not for a named function. It is the path that
    // get_upload_location hands out above, so the two must be changed together.
    web.setReply(QStringLiteral("/upload_image.php"), QByteArray("success"));
}

// The run's windows are nobody's here.
class NoDisplay : public HostedAlbumUpload::Display
{
public:
    void showUploadStarted() override {}
    void showProgress(int) override {}
    // Keeps the latest value only; main prints it as the number of pages hosted.
    void setProgress(int value, const QString &) override { done = value; }
    void setProgressText(const QString &) override {}
    void closeProgress() override {}
    // An empty list means that no panorama is chosen, and the run goes on without waiting for
    // anybody.
    QList<int> choosePanoramas(const QList<std::shared_ptr<ImageData>> &) override { return {}; }
    // This flag is how main learns the outcome: it stays false unless the upload reports success,
    // so a run that stops early without an error message still counts as failed.
    void showUploadSuccess() override { succeeded = true; }
    void showConnectionError(const QString &description) override { error = description; }

    int done = 0;
    bool succeeded = false;
    QString error;
};

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!bench::startInTemporaryHome(home))
        return 1;
    QGuiApplication application(argc, argv);
    // Text that is not a number converts to 0 and is raised to 2, the least that leaves a cover
    // and one side. The default of 100 gives a cover and 99 sides.
    const int pages = argc > 1 ? std::max(2, QString::fromLocal8Bit(argv[1]).toInt()) : 100;

    test::FakeWebServer web;
    if (!web.isListening()) {
        std::cerr << "the stand-in service could not start" << std::endl;
        return 1;
    }
    web.serveMakerServices();
    serve(web);
    // The address is switched to the loopback server before the requests object is made and the
    // run starts.
    ServiceAddresses::setStorefrontAddress(web.url(QStringLiteral("/")));
    // The same number is passed to HostedAlbumRequests below; keep the two equal.
    PhotographerAccount::setPhotographerID(QStringLiteral("77"));

    const std::unique_ptr<ImageProject> project = bench::openAlbumProject(200);
    if (!project)
        return 1;
    // The cover and the sides make the album's pages.
    const QString folder = bench::writeEmptyTwoOpeningAlbum(*project, kAlbumId, pages - 1, 12, 10);
    if (folder.isNull())
        return 1;

    HostedAlbumRequests requests(project->getProjectPreferences(), QStringLiteral("77"));
    NoDisplay display;
    // Upload is given the requests and the display, which are declared before it and therefore
    // outlive it.
    HostedAlbumUpload upload(requests, display, QStringLiteral("digest"), 125);
    HostedAlbumUpload::Job job;
    job.name = QStringLiteral("Bench");
    job.albumFolder = folder;
    job.settings.title = QStringLiteral("Bench");

    QElapsedTimer timer;
    timer.start();
    // The clock, the success flag and the peak are all read straight after this call, with no
    // event loop in between, so the whole hosting has to be over when it returns.
    upload.run(job);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!display.succeeded) {
        std::cerr << "the hosting failed: " << display.error.toStdString() << std::endl;
        return 1;
    }
    std::cout << "host a " << display.done << "-page album: " << seconds << " s, at most "
              << upload.peakPageImages() << " page images alive at once (2 expected)" << std::endl;
    // The exit code demands exactly 2: a higher peak means more images held at once, and a lower
    // one also fails, since it means the pages no longer overlap as expected.
    return upload.peakPageImages() == 2 ? 0 : 1;
}
