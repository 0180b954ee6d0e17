/*
 * Loads the lab and what comes with it, in a fixed order: the lab itself, the catalogue from
 * lab.zip, then the templates. A failure is logged or shown as a warning and the remaining steps
 * still run, so the window can start without a lab.
 */
#include "shell/ImageMainLab.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/DataHome.h"
#include "lab/OrvelLab.h"
#include "labproducts/ShippedLabTemplates.h"
#include "proofing/CatalogManager.h"
#include "proofing/SystemCatalog.h"
#include "shell/ImageMain.h"
#include "shell/ImageMainState.h"
#include "templates/StarterTemplates.h"

#include <QDir>

namespace orvella {

ImageMainLab::ImageMainLab(QWidget &window)
    : m_window(window)
{}

// Defined here because the header only forward-declares the two catalogue classes, and unique_ptr
// needs them complete to delete them.
ImageMainLab::~ImageMainLab() = default;

void ImageMainLab::load()
{
    std::shared_ptr<OrvelLab> lab;
    const IoResult<std::shared_ptr<OrvelLab>> read = ImageMainState::readLab();
    if (read)
        lab = read.value();
    else
        Console::log(read.errorMessage());

    if (lab) {
        ImageMain::setLab(lab);
        m_missing = false;
    } else {
        makeLabCurrent(nullptr);
        m_missing = true;
    }

    const QString archive = QDir(DataHome::getInstallDirectory()).filePath(QStringLiteral("lab.zip"));
    m_catalogManager = std::make_unique<CatalogManager>(archive);
    if (m_catalogManager->exists()) {
        const IoStatus opened = m_catalogManager->openArchive();
        if (!opened)
            Console::log(QStringLiteral("CatalogManager: could not open system-archive - ")
                         + opened.errorMessage());
    }
    // Made even when the archive is absent or did not open, so that systemCatalog() is not null
    // after loading. It takes the manager by reference, so the manager must be made first.
    m_systemCatalog = std::make_unique<SystemCatalog>(*m_catalogManager);
    if (!m_systemCatalog->initCatalog())
        Console::log(QStringLiteral("CatalogManager: could not open system catalog"));
    if (!m_catalogManager->closeArchive())
        Console::log(QStringLiteral("CatalogManager: could not shut system archive"));

    // A fresh data home starts with the installation's templates, the lab's products among them.
    StarterTemplates::installInto(DataHome::getDigitalTemplateDir());
    if (lab) {
        // Needs the lab's id, so it is skipped without a lab.
        const IoResult<bool> installed = ShippedLabTemplates::installFrom(archive, lab->getLabID());
        if (!installed)
            UiUtils::showMessageLater(&m_window,
                                      ShippedLabTemplates::refusalText(installed.status()),
                                      QStringLiteral("Lab Templates"),
                                      UserDialogs::WARNING_MESSAGE);
    }
}

QString ImageMainLab::titlePrefix()
{
    // Fetched once, so the test and the name returned concern the same lab even if another becomes
    // current meanwhile.
    const std::shared_ptr<OrvelLab> lab = AppState::getLab();
    return lab && !lab->getLabName().isEmpty() ? lab->getLabName()
                                               : QString::fromLatin1(ImageMain::PROGRAM_NAME);
}

} // namespace orvella
