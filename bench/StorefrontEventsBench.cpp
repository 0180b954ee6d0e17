// The event image editor's update of an event of 300 images against a stand-in service on loopback
// that lacks every one of them: each image's "zoom", "low_res" and "thumb" sizes rendered from the
// 1000-pixel proxy of a 6000 x 4000 original, with the "Proof" watermark, and sent, its crop mask
// kept; seconds for the whole update and ms per image.
//
//   orvella_storefront_events_bench [images]

#include "base/AppState.h"
#include "base/UiUtils.h"
#include "base/settings/PhotographerAccount.h"
#include "base/settings/ImagePreferences.h"
#include "base/settings/ServiceAddresses.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "project/ImageProject.h"
#include "storefront/WebAlbumPreferences.h"
#include "storefront/ui/ManageImages.h"
#include "storefront/ui/SelectedImages.h"
#include "storefront/ui/WebAlbumManager.h"

#include "BenchEvents.h"
#include "BenchPicture.h"
#include "BenchProject.h"
#include "UnattendedUser.h"
#include "support/FakeStorefront.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>

#include <iostream>
#include <memory>

using namespace orvella;

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!bench::startInTemporaryHome(home))
        return 1;
    QApplication application(argc, argv);
    // Text that is not a number converts to 0 and is raised to 1, so the count is at least one and
    // the division per image at the end is defined.
    const int count = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 300;
    // Kept here as well as handed to the dialogs, because its count of what was shown is how the
    // bench learns that the update has ended.
    auto user = std::make_shared<bench::UnattendedUser>();
    UiUtils::setUserDialogs(user);

    test::FakeStorefront store;
    if (!store.server.isListening()) {
        std::cerr << "the stand-in service could not start" << std::endl;
        return 1;
    }
    store.server.serveMakerServices();
    ServiceAddresses::setStorefrontAddress(store.server.url(QStringLiteral("/")));
    PhotographerAccount::setPhotographerID(QStringLiteral("77"));
    ImagePreferences::setLowResSize(1000);
    WebAlbumPreferences::setShowWatermark(true);

    const std::unique_ptr<ImageProject> project = ImageProject::createProject(QStringLiteral("Bench"));
    if (!project)
        return 1;
    AppState::setProject(project.get());
    // One large file stands behind all the records: it is written once, and each record then has
    // its own proxies built from it in the loop.
    const QString original = home.filePath(QStringLiteral("large.jpg"));
    if (!ImageUtils::saveJPEG(bench::patterned({6000, 4000}), original, 0.9f).ok())
        return 1;
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("e") + QString::number(i) + QStringLiteral(".jpg");
        auto image = std::make_shared<ImageData>(project->getProjectDir(), name, original, 5, project.get());
        // The id differs from the name on purpose of lookup: "e0.jpg" has the id "id-e0.jpg",
        // while the lists given to the service below hold the names.
        image->setImageID(QStringLiteral("id-") + name);
        project->addImage(image);
        if (!image->updateImages().ok()) {
            std::cerr << "the proxies could not be made" << std::endl;
            return 1;
        }
        names.append(name);
    }
    // The event and its group are given the same names, and both are in place before the editor is
    // opened, which must show exactly this many images.
    store.serveEvent(100000, names);
    store.serveEventGroups({{QStringLiteral("Event"), names}});

    QWidget window;
    window.resize(1100, 750);
    // Declared after the window it is given, so it is destroyed before that window.
    WebAlbumManager screen(&window);
    screen.setProject(project.get());
    window.show();
    screen.showManageImages(QStringLiteral("77"), QStringLiteral("ev1"));
    ManageImages *editor = nullptr;
    // The condition stores the editor it finds as well as testing for it. If the wait fails, the
    // editor is still null and the || keeps the count from being asked of it.
    if (!bench::runUntil([&] { return (editor = screen.getMainPanel()->findChild<ManageImages *>()) != nullptr; })
        || editor->getSelectedImages()->getTotalNumSelectedImages() != count) {
        std::cerr << "the event editor did not open with the event's images" << std::endl;
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    editor->updateAlbum(false);
    // Counts the recorded uploads at the moment it is called, so the printed line and the exit
    // code each ask afresh.
    const auto uploads = [&] { return store.server.requests(test::FakeStorefront::kUploadPath).size(); };
    // The first thing shown to the user ends the wait, whatever it says, so a report of failure
    // would end it too. Nothing may have been shown before this point, or the wait would be over
    // at once.
    if (!bench::waitWithoutSpinning([&] { return user->shown > 0; }, 3600000)) {
        std::cerr << "the update did not end" << std::endl;
        return 1;
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    std::cout << "event update: " << count << " missing images from the proxies of 6000 x 4000 originals, "
              << uploads() << " sizes sent" << std::endl;
    // The bound is printed for the reader and not tested; a slow update still ends with 0.
    std::cout << "  " << seconds << " s, " << seconds * 1000.0 / count << " ms per image (bound: 60)" << std::endl;
    window.hide();
    // Three sizes an image: 300 images must have made 900 uploads. This is the check that tells a
    // complete update from one that ended early.
    return uploads() == 3 * count ? 0 : 1;
}
