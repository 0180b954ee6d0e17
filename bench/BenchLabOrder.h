#pragma once

// What the benchmarks of a lab order and its upload start from: a project of linked originals,
// current with its lab, and the loopback servers the upload meets.

#include "base/AppState.h"
#include "image/ImageData.h"

#include "BenchOriginals.h"
#include "support/FakeLabUploadServer.h"
#include "support/FakeWebServer.h"
#include "support/LabUploadServing.h"
#include "support/OrderTestProject.h"

#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <iostream>
#include <memory>
#include <vector>

namespace orvella::bench {

// The project "bench" below the home, bound to the test lab and made the program's current project
// and lab (until AppState::resetForTests).
struct BenchOrderProject
{
    explicit BenchOrderProject(const QTemporaryDir &home)
        : kit(home.filePath(QStringLiteral("Orvella/Projects/bench")))
    {
        AppState::setProject(kit.project.get());
        AppState::setLab(kit.lab, kit.lab->getLabID(), QStringLiteral("Bench Lab"));
    }

    // That many linked originals of about that many bytes (makeLinkedOriginals) in the folder, each
    // the original of a new image of the project. Empty after a failure (told).
    std::vector<std::shared_ptr<ImageData>> addLinkedOriginals(const QString &folder, int count, qint64 bytes)
    {
        std::vector<std::shared_ptr<ImageData>> images;
        for (const QString &original : makeLinkedOriginals(folder, count, bytes))
            images.push_back(kit.addImage(QFileInfo(original).fileName(), original));
        return images;
    }

    test::OrderTestProject kit;
};

// The maker's site and the lab's upload server on loopback, as a timed upload of a lab order meets
// them (served as the tests' serveLabUpload does). The server reads with the system's receive
// window, as socat's receiver does, and keeps one copy of the data, so the client is what is timed.
struct BenchLabUpload
{
    // False, told, when a server could not start.
    bool serve()
    {
        if (!web.isListening() || !labServer.isListening()) {
            std::cerr << "the stand-in servers could not start" << std::endl;
            return false;
        }
        test::serveLabUpload(web, labServer);
        return true;
    }

    test::FakeWebServer web;
    test::FakeLabUploadServer labServer{test::FakeLabUploadServer::Purpose::Timing};
};

} // namespace orvella::bench
