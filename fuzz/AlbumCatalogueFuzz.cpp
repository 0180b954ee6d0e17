#include "FuzzProcess.h"

#include "album/AlbumCompany.h"
#include "album/MatInformation.h"

#include <QFileInfo>

#include <cstddef>
#include <cstdint>

using namespace orvella;

// An album maker's company file, read as choosing the company reads it, then every size it
// describes as opening an album of that size reads it. The input is also the one file a size or a
// custom opening can name (as "F.XML"), so one input drives all three kinds of catalogue file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    fuzz::FuzzProcess::removeInHome(QStringLiteral("AlbumCatalogue"));
    const QString file = fuzz::FuzzProcess::writeInput(QStringLiteral("AlbumCatalogue/F/F.XML"), bytes);
    const QString folder = QFileInfo(file).absolutePath() + QStringLiteral("/");

    AlbumCompany catalogue;
    MatInformation information(fuzz::FuzzProcess::pathInHome(QStringLiteral("AlbumCatalogue")), catalogue);
    const QString company = information.setupParse(QStringLiteral("F"));
    if (!company.isNull() && catalogue.getCompanyFilePath(company) != folder + QStringLiteral("F.XML"))
        fuzz::FuzzProcess::fail(QStringLiteral("a company without the file it was read from"));
    // A size file may describe further sizes, so the order is walked as it was before reading.
    const QStringList sizes = catalogue.getSizeDescriptionOrder();
    for (const QString &sizeKey : sizes)
        (void)information.load(sizeKey);
    for (const QString &sizeKey : catalogue.getAllModelSizes(QString()).keys()) {
        (void)catalogue.getModelSizeDefaultMats(sizeKey);
        for (const QString &mat : catalogue.getAllModelSizeMats(sizeKey).keys())
            (void)catalogue.getAllModelSizeMatImages(mat);
    }
    fuzz::FuzzProcess::settle();
    return 0;
}
