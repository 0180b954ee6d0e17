#include "base/SystemUtils.h"

#include "base/SystemResources.h"
#include "base/settings/DataHome.h"
#include "image/ImageUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <cmath>

namespace orvella {

namespace {

constexpr int kLogoBoxWidth = 134;
constexpr int kLogoBoxHeight = 96;
constexpr int kLogoCentreX = 219;
constexpr int kLogoCentreY = 272;

int roundHalfUp(double value)
{
    return static_cast<int>(std::floor(value + 0.5));
}

// A logo built in first; else the one in the installation's lab archive.
QImage labLogo()
{
    const QString topOfResources = QStringLiteral("");
    for (const QString &name : {QStringLiteral("lab_logo.gif"), QStringLiteral("lab_logo.jpg")}) {
        const QImage builtIn = SystemResources::getImageIcon(name, topOfResources);
        if (!builtIn.isNull())
            return builtIn;
    }
    const QString labZip = QDir(DataHome::getInstallDirectory()).filePath(QStringLiteral("lab.zip"));
    if (!QFileInfo(labZip).isFile())
        return QImage();
    for (const QString &entry : {QStringLiteral("lab_logo.gif"), QStringLiteral("lab_logo.jpg")}) {
        const IoResult<QImage> logo = ImageUtils::getImageIconFromZipFile(labZip, entry);
        if (logo)
            return logo.value();
    }
    return QImage();
}

QImage plainSplashScreen()
{
    const QImage splash = SystemResources::getImageIcon(QStringLiteral("splash_screen.png"));
    if (!splash.isNull())
        return splash;
    return SystemResources::getImageIcon(QStringLiteral("lab_splash_screen.gif"));
}

} // namespace

QImage SystemUtils::getSplashScreen()
{
    const QImage logo = labLogo();
    if (!logo.isNull()) {
        const QImage splash = SystemResources::getImageIcon(QStringLiteral("splash_screen_lab.png"));
        if (splash.isNull())
            return SystemResources::getImageIcon(QStringLiteral("lab_splash_screen.gif"));
        const QImage composed = composeSplashScreen(splash, logo);
        if (!composed.isNull())
            return composed;
    }
    return plainSplashScreen();
}

QImage SystemUtils::composeSplashScreen(const QImage &splash, const QImage &logo)
{
    if (splash.isNull() || logo.isNull())
        return QImage();

    // The position comes from the logo's size fitted into the box by its aspect ratio.
    const double ratio = double(logo.width()) / logo.height();
    int displayWidth = 0;
    int displayHeight = 0;
    if (ratio < 1) {
        displayHeight = std::min(logo.height(), kLogoBoxHeight);
        displayWidth = roundHalfUp(displayHeight * ratio);
    } else {
        displayWidth = std::min(logo.width(), kLogoBoxWidth);
        displayHeight = roundHalfUp(displayWidth / ratio);
    }

    QImage logoOnWhite(logo.size(), QImage::Format_RGB32);
    if (logoOnWhite.isNull())
        return QImage();
    logoOnWhite.fill(Qt::white);
    {
        QPainter painter(&logoOnWhite);
        painter.drawImage(0, 0, logo);
    }
    // The scaling follows one rule only: landscape logos are fitted to the box's width, all
    // others (square ones too) to its height. So a landscape logo narrower than the box stays
    // unscaled even when it is higher than the box.
    if (ratio > 1) {
        if (logo.width() > kLogoBoxWidth)
            logoOnWhite = ImageUtils::scaleImage(logoOnWhite, double(kLogoBoxWidth) / logo.width());
    } else if (logo.height() > kLogoBoxHeight) {
        logoOnWhite = ImageUtils::scaleImage(logoOnWhite, double(kLogoBoxHeight) / logo.height());
    }
    if (logoOnWhite.isNull())
        return QImage();

    QImage composed(splash.size(), QImage::Format_ARGB32_Premultiplied);
    if (composed.isNull())
        return QImage();
    composed.fill(Qt::transparent);
    QPainter painter(&composed);
    painter.drawImage(0, 0, splash);
    painter.drawImage(kLogoCentreX - displayWidth / 2, kLogoCentreY - displayHeight / 2, logoOnWhite);
    painter.end();
    return composed;
}

} // namespace orvella
