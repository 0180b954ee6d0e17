#include "FuzzProcess.h"
#include "FuzzProject.h"

#include "base/XmlUtils.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "templates/CompositeUtils.h"

#include <QDir>
#include <QFile>
#include <QSize>

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace orvella;

// A composite's template.xml in the project's Templates folder (beside its lowRes.jpg), read as
// opening the project finds its composites, as a lab order gathers what the composite needs, and
// as turning an original updates the template's entries of that image. A template that was
// rewritten must still parse.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ImageProject &project = fuzz::FuzzProject::project();
    const QString templates = QDir(project.getProjectDir()).filePath(QStringLiteral("Templates"));
    const QString relative = QDir(fuzz::FuzzProcess::home()).relativeFilePath(templates);
    fuzz::FuzzProcess::removeInHome(relative);
    const QString file = fuzz::FuzzProcess::writeInput(
        relative + QStringLiteral("/1/template.xml"),
        QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    (void)fuzz::FuzzProcess::writeInput(relative + QStringLiteral("/1/lowRes.jpg"),
                                        QByteArrayLiteral("\xFF\xD8"));

    (void)CompositeUtils::getCompositeImageDataID(QDir(templates).filePath(QStringLiteral("1")));
    (void)CompositeUtils::getSavedCompositeImageDatas(project);

    ImageData composite(project.getProjectDir(), QStringLiteral("composite.jpg"), QString(), 1, &project);
    composite.setImageID(QStringLiteral("comp-1"));
    composite.setIsCompositeImage(true);
    (void)CompositeUtils::getCompositeImageAndArributes(project, composite);

    const QByteArray before = QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    CompositeUtils::updateTemplateImageEntries(
        project.getProjectDir(), QStringLiteral("id-a"), QSize(3000, 2000), 90);
    QFile updated(file);
    if (updated.open(QIODevice::ReadOnly) && updated.readAll() != before && !XmlUtils::getDocument(file))
        fuzz::FuzzProcess::fail(QStringLiteral("a rewritten template that does not parse"));
    fuzz::FuzzProcess::settle();
    return 0;
}
